// The printed ordinary F24 on the recording drawing interface: three pages,
// the page image first on each, every value at its place in drawing order,
// the totals worked out from the amounts, the IBAN on page 1 only.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/Immagini.h"
#include "app/stampa/DisegnoRegistrato.h"
#include "app/stampa/RegoleStampa.h"
#include "app/stampa/VociAttese.h"
#include "common/StampaQt.h"
#include "forms/comune/ImmaginiDelProgramma.h"
#include "forms/f24/StampaF24.h"
#include "forms/f24/stampa/ModuloDiProva.h"

using Voce = DisegnoRegistrato::Voce;

namespace
{

Attesi pagina(bool conIban)
{
    // The entries must be added in the order in which the form is drawn, which is not from top to
    // bottom: the operation code at 498 comes before the Erario rows at 249. For caselle the last
    // number is the distance between boxes, so the 16 characters of the tax code run from 113 to
    // 113 + 15 * 14 = 323. For importo the first number is the right edge of the amount.
    Attesi a;
    a.caselle("RSSMRA70C05H501U", 113, 119, 14)
        .piano("ROSSI", 113, 141)
        .piano("MARIO", 408, 141)
        .caselle("05031970", 113, 164, 14)
        .piano("M", 238, 164)
        .piano("ROMA", 269, 164)
        .caselle("RM", 524, 164, 14)
        .piano("MILANO", 113, 189)
        .caselle("MI", 323, 189, 14)
        .piano("VIA DANTE 7", 357, 189)
        .caselle("BNCLGU80A01F205X", 184, 212, 14)
        .caselle("62", 527, 212, 14)
        .caselle("ABC123456789012345", 311, 498, 14);
    // Erario
    a.caselle("t5a", 22, 320, 14).caselle("12345678901", 79, 320, 14);
    for (int r = 0; r < 6; ++r) {
        const qreal y = 249 + 12 * r;
        // The byte arrays have names because constData only points into them; they must live until
        // the call that reads the pointer has finished.
        const QByteArray codice = QStringLiteral("40%1a").arg(r).toUtf8();
        const QByteArray rata = (QStringLiteral("0%1").arg(r + 1) + QStringLiteral("02")).toUtf8();
        a.piano(codice.constData(), 155, y).piano(rata.constData(), 218, y).piano("2023", 266, y);
        a.importo("1234 50", 387, y).importo("10 00", 471, y);
    }
    // Six rows of 1234.50 make 7407 and six of 10 make 60, leaving 7347. This balance ends at 554,
    // while those of the other sections end at 552.
    a.piano("+", 473, 320).importo("7407 00", 387, 320).importo("60 00", 471, 320).importo("7347 00", 554, 320);
    // INPS
    for (int r = 0; r < 4; ++r) {
        const qreal y = 357 + 12 * r;
        a.piano("5100", 25, y).piano("DM10", 59, y).piano("1234567890", 93, y).piano("012023", 215, y);
        a.piano("122023", 263, y).importo("100 00", 387, y).importo("25 50", 471, y);
    }
    // Four rows of 100 and of 25.50 give 400 and 102, hence 298.
    a.piano("+", 473, 403).importo("400 00", 387, 403).importo("102 00", 471, 403).importo("298 00", 552, 403);
    // Regioni: credits above debits, so "-" and no balance
    for (int r = 0; r < 4; ++r) {
        const qreal y = 439 + 12 * r;
        a.caselle("08", 25, y, 14).piano("3802", 158, y).piano("0101", 221, y).piano("2023", 269, y);
        a.importo("50 00", 387, y).importo("60 00", 471, y);
    }
    // 200 minus 240 is -40. Only the sign tells the reader, but the grand total still counts the
    // amount.
    a.piano("-", 473, 487).importo("200 00", 387, 487).importo("240 00", 471, 487);
    // Local taxes: no credit at all, then the deduction
    for (int r = 0; r < 4; ++r) {
        const qreal y = 522 + 12 * r;
        // The body code keeps its lower case and has boxes 10 points apart, while the marks typed
        // as "x" print in capitals.
        a.caselle("h501", 25, y, 10).piano("X", 73, y).piano("X", 87, y).piano("X", 102, y).piano("X", 113, y);
        a.piano("2", 130, y).piano("3918", 155, y).piano("0101", 221, y).piano("2023", 269, y);
        a.importo("200 00", 387, y);
    }
    a.piano("+", 473, 571).importo("800 00", 387, 571).importo("800 00", 552, 571);
    a.importo("200 00", 144, 585);
    // INAIL
    for (int r = 0; r < 3; ++r) {
        const qreal y = 609 + 12 * r;
        a.piano("12345", 102, y).piano("12345678", 141, y).piano("12", 206, y).piano("123456", 235, y);
        a.piano("P", 280, y).importo("30 00", 387, y).importo("5 00", 471, y);
    }
    a.piano("+", 473, 643).importo("90 00", 387, 643).importo("15 00", 471, 643).importo("75 00", 552, 643);
    // Other bodies: a typed 0 credit prints, a zero credit total does not
    a.caselle("0001", 25, 664, 10);
    for (int r = 0; r < 2; ++r) {
        const qreal y = 664 + 12 * r;
        a.piano("1234", 68, y).piano("AB", 107, y).piano("123456789", 144, y).piano("012023", 215, y);
        // An amount below one unit has a blank in place of the whole part, so 0 prints as " 00"
        // with the space.
        a.piano("122023", 263, y).importo("40 00", 387, y).importo(" 00", 471, y);
    }
    a.piano("+", 473, 690).importo("80 00", 387, 690).importo("80 00", 552, 690);
    // Grand total, delegation
    a.importo("8560 00", 552, 714);
    a.piano("BANCA DI PROVA", 334, 56).piano("AGENZIA 12", 334, 80).piano("MI", 507, 80);
    a.caselle("16012024", 31, 785, 14).piano("03069", 170, 785).piano("09606", 255, 785);
    // The 25 characters stand 7 points apart, from 134 to 134 + 24 * 7 = 302.
    if (conIban)
        a.caselle("60X0542811101000000123456", 134, 807, 7);
    return a;
}

// The three page images from the program's resources.
class StampaF24Test : public ImmaginiDelProgramma
{
};

} // namespace

TEST_F(StampaF24Test, TrePagineConLImmagineDellaPaginaPerPrima)
{
    // An empty message means that all the page images could be loaded. Drawing throws when one is
    // missing, so this stops the test with a clearer reason.
    ASSERT_EQ(StampaF24::verificaImmagini(), QString());
    DisegnoRegistrato d;
    StampaF24::disegna(moduloCompleto(), d);
    EXPECT_EQ(d.pagine(), 3);

    const QSize dimensioni = StampaF24::immagine(1).size();
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        const auto voci = d.vociPagina(p);
        ASSERT_FALSE(voci.isEmpty());
        EXPECT_EQ(voci.first().tipo, Voce::Immagine);
        // Equal cache keys mean that the very same loaded picture was drawn. This needs immagine
        // to return its kept copy: a picture read again from the resources would have a new key.
        EXPECT_EQ(voci.first().chiaveImmagine, StampaF24::immagine(p).cacheKey());
        EXPECT_EQ(voci.first().destinazione, QRectF(0, 0, 578.267716535433, 836.220472440945));
        // The source is the whole picture, whatever its size in pixels, and the target is a fixed
        // rectangle, so a picture of another resolution still covers the same area.
        EXPECT_EQ(voci.first().sorgente, QRectF(QPointF(0, 0), QSizeF(dimensioni)));
        // Starts at 1 because entry 0 is the page image; everything after it must be text in one
        // plain font and size.
        for (qsizetype i = 1; i < voci.size(); ++i) {
            EXPECT_EQ(voci[i].tipo, Voce::Testo);
            EXPECT_EQ(voci[i].famiglia, QStringLiteral("Arial"));
            EXPECT_EQ(voci[i].punti, 10);
            EXPECT_FALSE(voci[i].grassetto);
        }
    }
    // Three different pictures of one size.
    EXPECT_NE(StampaF24::immagine(1).cacheKey(), StampaF24::immagine(2).cacheKey());
    EXPECT_EQ(StampaF24::immagine(2).size(), dimensioni);
    EXPECT_EQ(StampaF24::immagine(3).size(), dimensioni);
}

TEST_F(StampaF24Test, ModuloCompletoOgniValoreAlSuoPostoEIbanSoloInPrimaPagina)
{
    const auto valori = moduloCompleto();
    DisegnoRegistrato d;
    StampaF24::disegna(valori, d);
    ASSERT_EQ(d.pagine(), 3);
    for (int p = 1; p <= 3; ++p)
        confronta(d.testi(p), pagina(p == 1).voci(), p);
}

TEST_F(StampaF24Test, ModuloVuotoStampaSoloISegniEIlTotaleComplessivo)
{
    DisegnoRegistrato d;
    StampaF24::disegna({}, d);
    ASSERT_EQ(d.pagine(), 3);
    Attesi a;
    // These are the baselines of the six section balances. A balance of zero gets a plus but no
    // amount, whereas the grand total is printed even when it is zero.
    for (int y : { 320, 403, 487, 571, 643, 690 })
        a.piano("+", 473, y);
    a.importo(" 00", 552, 714);
    for (int p = 1; p <= 3; ++p)
        confronta(d.testi(p), a.voci(), p);
}

TEST_F(StampaF24Test, SaldiETotaliSoloSopraZeroIlComplessivoSempre)
{
    // Erario rows only; `attesi` lists what the totals line and the grand
    // total print.
    const struct {
        const char* debito;
        const char* credito;
        const char* segno;
        const char* totDebito; // "" = not printed
        const char* totCredito;
        const char* saldo;
        const char* complessivo;
    } casi[] = {
        { "100", "30", "+", "100 00", "30 00", "70 00", "70 00" },
        { "10", "30", "-", "10 00", "30 00", "", "-20 00" },
        { "30", "30", "+", "30 00", "30 00", "", " 00" },
        { "0", "", "+", "", "", "", " 00" },
        { "abc", "", "+", "", "", "", " 00" },
        { "-5", "", "-", "", "", "", "-5 00" },
        { "0,5", "", "+", " 50", "", " 50", " 50" },
    };
    // Three rules meet here: totals and balances print only above zero, the sign is minus only
    // below zero, and the grand total always prints. With 10 and 30 the balance is -20, so the
    // section shows just "-" and the grand total shows -20 00. Text that is no number, such as
    // "abc", counts as zero.
    for (const auto& c : casi) {
        SCOPED_TRACE(c.debito);
        StampaF24::Valori v;
        // Row 2 lies at 249 + 2 * 12 = 273, the height expected for both amounts below.
        v.insert(QStringLiteral("erariodebito2"), QString::fromUtf8(c.debito));
        v.insert(QStringLiteral("erariocredito2"), QString::fromUtf8(c.credito));
        DisegnoRegistrato d;
        StampaF24::disegnaValori(v, 1, d);
        Attesi a;
        // The row prints whatever was typed unless it is empty, so even "0" and "abc" get an
        // entry. Its text is taken from testoImporto, because this test is about the totals; those
        // are spelled out in the cases.
        if (*c.debito)
            a.importo(RegoleStampa::testoImporto(QString::fromUtf8(c.debito)).toUtf8().constData(), 387, 273);
        if (*c.credito)
            a.importo(RegoleStampa::testoImporto(QString::fromUtf8(c.credito)).toUtf8().constData(), 471, 273);
        a.piano(c.segno, 473, 320);
        if (*c.totDebito)
            a.importo(c.totDebito, 387, 320);
        if (*c.totCredito)
            a.importo(c.totCredito, 471, 320);
        if (*c.saldo)
            a.importo(c.saldo, 554, 320);
        // The other five sections are empty and print just their plus.
        for (int y : { 403, 487, 571, 643, 690 })
            a.piano("+", 473, y);
        a.importo(c.complessivo, 552, 714);
        confronta(d.testi(1), a.voci(), 1);
    }
}

TEST_F(StampaF24Test, DataDiNascitaSoloConIlGiornoECifreCompletate)
{
    const struct {
        const char* gg;
        const char* mm;
        const char* aaaa;
        const char* stampata; // "" = not printed
    } casi[] = {
        { "5", "3", "1970", "05031970" },
        { "", "3", "1970", "" },
        { "0", "3", "1970", "" },
        { "00", "3", "1970", "" },
        { "5", "", "", "05000000" },
        { "15", "12", "70", "15120070" },
    };
    // The day decides: empty, "0" or "00" prints nothing at all, even with month and year present.
    // With a day, the missing parts are filled with zeros, so 5 alone gives 05000000 and the year
    // 70 becomes 0070.
    for (const auto& c : casi) {
        SCOPED_TRACE(c.gg);
        StampaF24::Valori v;
        v.insert(QStringLiteral("natogg"), QString::fromUtf8(c.gg));
        v.insert(QStringLiteral("natomm"), QString::fromUtf8(c.mm));
        v.insert(QStringLiteral("natoaaaa"), QString::fromUtf8(c.aaaa));
        DisegnoRegistrato d;
        StampaF24::disegnaValori(v, 1, d);
        QString data;
        // Each digit is a text of its own in its box, so the pieces are joined in drawing order.
        // Sex and place of birth share baseline 164; they must stay out of the map or they would
        // end up in the joined date.
        for (const Voce& t : d.testi(1))
            if (t.y == 164)
                data += t.testo;
        EXPECT_EQ(data, QString::fromUtf8(c.stampata));
    }
}

TEST_F(StampaF24Test, IbanSenzaIlCodicePaeseEMaiNelleAltrePagine)
{
    StampaF24::Valori v;
    // The second "IT", further inside, must survive: only the first two characters are dropped,
    // not every match. The rest turns to capitals.
    v.insert(QStringLiteral("iban"), QStringLiteral("it60x05428ITa1"));
    DisegnoRegistrato d;
    StampaF24::disegna(v, d);
    for (int p = 1; p <= 3; ++p) {
        QString iban;
        // No text is drawn at a negative position here, so -1 marks that the first character has
        // not been met yet.
        qreal primo = -1;
        for (const Voce& t : d.testi(p)) {
            if (t.y != 807)
                continue;
            if (primo < 0)
                primo = t.x;
            iban += t.testo;
        }
        if (p == 1) {
            EXPECT_EQ(iban, QStringLiteral("60X05428ITA1"));
            EXPECT_EQ(primo, 134);
        } else {
            EXPECT_EQ(iban, QString()) << p;
        }
    }
}

TEST_F(StampaF24Test, ImmagineMancanteFermaLaStampaPrimaDiDisegnare)
{
    QTemporaryDir vuota;
    Immagini::impostaCartella(vuota.path());
    // Pictures loaded earlier stay in memory, so without this call the empty folder would go
    // unnoticed and the form would still print.
    Immagini::dimenticaTutte();
    EXPECT_EQ(StampaF24::verificaImmagini(),
        QStringLiteral("Impossibile caricare l'immagine della pagina 1 del modello F24: stampa annullata."));
    DisegnoRegistrato d;
    EXPECT_THROW(StampaF24::disegna(moduloCompleto(), d), ErroreStampa);
    // The images must be checked before the first page is started, otherwise a half-drawn form
    // would remain in the recording.
    EXPECT_TRUE(d.voci().isEmpty());
}

// Needs no images, since importoNonValido looks only at the texts. Drawing itself treats an
// unreadable amount as zero, so this check is what keeps such a form from being printed with wrong
// totals.
TEST(ImportoNonValidoF24, NominaLaSezioneELaRigaDelPrimoImportoIlleggibile)
{
    const struct {
        const char* colonna;
        const char* testo;
        const char* atteso; // empty: the form prints
    } casi[] = {
        { "erariodebito0", "1 000,00", "Importo non valido nella sezione Erario, riga 1: correggerlo prima di stampare" },
        { "erariocredito5", "abc", "Importo non valido nella sezione Erario, riga 6: correggerlo prima di stampare" },
        { "inpscredito3", "12,5x", "Importo non valido nella sezione INPS, riga 4: correggerlo prima di stampare" },
        { "regionidebito1", "--1", "Importo non valido nella sezione Regioni, riga 2: correggerlo prima di stampare" },
        { "localidebito2", "1,2,3",
            "Importo non valido nella sezione IMU e altri tributi locali, riga 3: correggerlo prima di stampare" },
        { "localidetrazioneici", "due",
            "Importo non valido nella sezione IMU e altri tributi locali, detrazione: correggerlo prima di stampare" },
        { "altridebito2", "x", "Importo non valido nella sezione INAIL, riga 3: correggerlo prima di stampare" },
        { "altricredito21", "?",
            "Importo non valido nella sezione Altri enti previdenziali e assicurativi, riga 2: correggerlo prima di "
            "stampare" },
        // Readable amounts, blanks and non-amount fields never refuse.
        { "erariodebito0", "1.234,56", "" },
        { "erariodebito0", "  ", "" },
        { "erariocodicetributo0", "abc", "" },
    };
    // Columns count rows from 0 and the message from 1: erariocredito5 is named as row 6. In
    // altricredito21 the last digit alone is the row, so it is row 2 of the other bodies and not
    // row 22 of INAIL. The deduction has no row and is named by its label.
    for (const auto& c : casi) {
        SCOPED_TRACE(c.colonna);
        StampaF24::Valori v;
        // A readable amount is present in every case, so a refusal can come only from the column
        // under test.
        v.insert(QStringLiteral("erariodebito1"), QStringLiteral("10,00"));
        v.insert(QString::fromLatin1(c.colonna), QString::fromUtf8(c.testo));
        EXPECT_EQ(StampaF24::importoNonValido(v), QString::fromUtf8(c.atteso));
    }
    // Two unreadable amounts: the first in the form's order is named.
    StampaF24::Valori due;
    // The INPS amount is inserted first, yet the Erario one must be named: the order of insertion
    // does not count.
    due.insert(QStringLiteral("inpsdebito0"), QStringLiteral("x"));
    due.insert(QStringLiteral("erariocredito2"), QStringLiteral("y"));
    EXPECT_EQ(StampaF24::importoNonValido(due),
        QStringLiteral("Importo non valido nella sezione Erario, riga 3: correggerlo prima di stampare"));
}
