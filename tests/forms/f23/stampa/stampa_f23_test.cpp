// The printed F23 on the recording drawing interface: three pages, the page
// image first on each, every value at its place in drawing order, the amounts
// in their boxes, the total always, the account debited on page 1 only.
#include <QFile>
#include <QRectF>
#include <QTextStream>
#include <gtest/gtest.h>

#include "app/Immagini.h"
#include "app/stampa/DisegnoRegistrato.h"
#include "app/stampa/RegoleStampa.h"
#include "forms/comune/ImmaginiDelProgramma.h"
#include "forms/f23/StampaF23.h"

using Voce = DisegnoRegistrato::Voce;

namespace
{
QString s(const char* t)
{
    return QString::fromUtf8(t);
}

// One drawn text with the x where it starts and the y of its baseline.
struct Atteso {
    QString testo;
    qreal x;
    qreal y;
};

// Builds the expected texts of a page in drawing order. The order of the calls counts, because
// confronta pairs entries by position.
class Attesi
{
public:
    // A text drawn in one piece is a single entry.
    Attesi& piano(const char* t, qreal x, qreal y)
    {
        m_v << Atteso { s(t), x, y };
        return *this;
    }
    // A text spread over boxes is one entry per character, passo points apart: "RM" at 294 gives R
    // at 294 and M at 308. A blank is an entry too, so " 00" at 448 with a step of 12 gives a
    // blank at 448 and zeros at 460 and 472.
    Attesi& caselle(const char* t, qreal x, qreal y, int passo = 14)
    {
        // Converted before counting, so that the loop steps through characters and not through
        // UTF-8 bytes.
        const QString c = s(t);
        for (int k = 0; k < c.size(); ++k)
            m_v << Atteso { c.mid(k, 1), x + k * passo, y };
        return *this;
    }
    QList<Atteso> m_v;
};

// Most values are in lower case to show which ones the print turns into capitals. Holder 1 has a
// birth province but no birth town, and the stored total of 999,99 disagrees with the amounts;
// pagina shows what must come out of both.
StampaF23::Valori modulo()
{
    StampaF23::Valori v;
    const std::pair<const char*, const char*> campi[] = {
        { "codfisc", "rssmra70c05h501u" }, { "cognome", "Rossi" }, { "nome", "Mario" }, { "natogg", "5" },
        { "natomm", "3" }, { "natoaaaa", "85" }, { "sesso", "m" }, { "comunenascita", "" },
        { "provnascita", "fi" }, { "comunedomicilio", "Roma" }, { "provdomicilio", "rm" },
        { "viaecivico", "via Appia 1" }, { "codfisc2", "BNCLGU80A01F205X" }, { "cognome2", "Bianchi" },
        { "nome2", "Luigi" }, { "natogg2", "00" }, { "natomm2", "1" }, { "natoaaaa2", "1980" },
        { "sesso2", "M" }, { "comunenascita2", "Milano" }, { "provnascita2", "MI" },
        { "comunedomicilio2", "Pavia" }, { "provdomicilio2", "PV" }, { "viaecivico2", "via Po 2" },
        { "estremicodiceufficio", "t5a" }, { "estremisubcodice", "ab" }, { "estremicodiceterritoriale", "h501" },
        { "estremicontenzioso", "s" }, { "estremicausale", "rc" }, { "estremianno", "2023" },
        { "estreminumero", "n123" }, { "erariocodicetributo0", "9a1t" }, { "erariorateazione0", "imposta" },
        { "erariodebito0", "123,45" }, { "erariocoddest0", "ab1" }, { "erariodebito1", "0" },
        { "erariodebito7", "5" }, { "erariocodicetributo7", "109t" }, { "totaleerariodebito", "999,99" },
        { "totaleerariodebitolettere", "centoventotto/45" }, { "concessionariodi", "roma" },
        { "delegairrevocabile", "banca uno" }, { "delegaagenzia", "ag. 3" }, { "delegaprovincia", "rm" },
        { "delegariferimento", "rif1" }, { "delegadata", "01gen2023" }, { "abirisc", "abc12" },
        { "cabrisc", "cab34" }, { "conto", "cc00x" }, { "abi", "a0306" }, { "cab", "c0320" },
        { "annotazioni", "nota" },
    };
    for (const auto& [k, t] : campi)
        v.insert(s(k), s(t));
    return v;
}

// The expected texts of page p. The total and its x are parameters because the caller works them
// out from the amounts.
QList<Atteso> pagina(int p, const char* totale, qreal xTotale)
{
    Attesi a;
    // Holder 1 has no birth town, so town and province both come from the domicile: ROMA and RM
    // are expected, and the typed "fi" is not printed.
    a.caselle("RSSMRA70C05H501U", 334, 249).piano("ROSSI", 48, 226).piano("MARIO", 306, 226);
    // The date of birth fills eight boxes, its parts padded with zeros: 5, 3 and 85 become 05, 03
    // and 0085.
    a.caselle("05030085", 447, 226).piano("M", 48, 249).piano("ROMA", 104, 249).caselle("RM", 294, 249);
    // Holder 2: day "00" prints no date of birth; the birth place wins.
    a.caselle("BNCLGU80A01F205X", 334, 306).piano("BIANCHI", 48, 283).piano("LUIGI", 306, 283);
    a.piano("M", 48, 306).piano("MILANO", 104, 306).caselle("MI", 294, 306);
    a.caselle("T5A", 45, 382).caselle("AB", 93, 382).caselle("H501", 136, 382).caselle("S", 221, 382);
    a.caselle("RC", 260, 382).caselle("2023", 294, 382).caselle("N123", 351, 382);
    // Rows 2 to 6 have no values in modulo and so leave no entry.
    for (int r = 0; r < 8; ++r) {
        // Rows are 24 points apart, from 428 for the first to 596 for the last. An amount of n
        // characters starts at 487 - 13n and advances 12 points per character: "123 45" starts at
        // 409, "5 00" at 435 and " 00" at 448. The decimal comma becomes a blank.
        const qreal y = 428 + 24 * r;
        if (r == 0)
            a.caselle("9A1T", 39, y).piano("IMPOSTA", 113, y).caselle("123 45", 409, y, 12).caselle("AB1", 504, y);
        else if (r == 1)
            a.caselle(" 00", 448, y, 12); // a lone 0 is printed: the test is on the text
        else if (r == 7)
            a.caselle("109T", 39, y).caselle("5 00", 435, y, 12);
    }
    a.caselle(totale, xTotale, 617, 12);
    a.piano("CENTOVENTOTTO/45", 42, 651).piano("ROMA", 283, 70).piano("BANCA UNO", 283, 107);
    a.piano("AG. 3", 314, 130).piano("RM", 524, 130).caselle("RIF1", 323, 164);
    // The date and the bank codes are printed as typed, in lower case here, unlike the capitals
    // above. The date has a box per character, while the two codes are drawn in one piece.
    a.caselle("01gen2023", 39, 737).piano("abc12", 175, 737).piano("cab34", 260, 737);
    // The account line belongs to the first page alone, and its three values also keep their
    // letter case.
    if (p == 1)
        a.piano("cc00x", 65, 773).piano("a0306", 170, 773).piano("c0320", 232, 773);
    return a.m_v;
}

// The texts of a page that show something (empty texts draw nothing).
QList<Voce> scritte(const DisegnoRegistrato& d, int p)
{
    QList<Voce> v;
    // Only empty texts are dropped. A lone blank stays, since caselle expects an entry for the
    // blank between units and cents.
    for (const Voce& t : d.testi(p))
        if (!t.testo.isEmpty())
            v << t;
    return v;
}

void confronta(const QList<Voce>& trovati, const QList<Atteso>& attesi, int p)
{
    // Comparing up to the shorter length avoids reading past the end when a text is missing or
    // extra. The size check after the loop then reports the difference.
    const qsizetype n = qMin(trovati.size(), attesi.size());
    for (qsizetype i = 0; i < n; ++i) {
        EXPECT_EQ(trovati[i].testo, attesi[i].testo) << "pagina " << p << " voce " << i;
        EXPECT_EQ(trovati[i].x, attesi[i].x) << "pagina " << p << " " << qPrintable(attesi[i].testo);
        EXPECT_EQ(trovati[i].y, attesi[i].y) << "pagina " << p << " " << qPrintable(attesi[i].testo);
        EXPECT_EQ(trovati[i].famiglia, s("Arial"));
        EXPECT_EQ(trovati[i].punti, 10);
    }
    EXPECT_EQ(trovati.size(), attesi.size()) << "pagina " << p;
}

class StampaF23Test : public ImmaginiDelProgramma
{
};

} // namespace

TEST_F(StampaF23Test, TrePagineConOgniValoreAlSuoPosto)
{
    // Checked first with an assertion, because disegna throws when a page image is missing and the
    // test could not go on.
    ASSERT_EQ(StampaF23::verificaImmagini(), QString());
    DisegnoRegistrato d;
    StampaF23::disegna(modulo(), d);
    ASSERT_EQ(d.pagine(), 3);
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        const auto voci = d.vociPagina(p);
        ASSERT_FALSE(voci.isEmpty());
        // The image must come first: it covers the whole page and would hide any text drawn before
        // it.
        EXPECT_EQ(voci.first().tipo, Voce::Immagine);
        EXPECT_EQ(voci.first().chiaveImmagine, StampaF23::immagine(p).cacheKey());
        EXPECT_EQ(voci.first().destinazione,
            QRectF(0, 0, RegoleStampa::LarghezzaPagina, RegoleStampa::AltezzaPagina));
        // The total is worked out from the amounts (128,45), not read.
        confronta(scritte(d, p), pagina(p, "128 45", 487 - 13 * 6), p);
    }
}

TEST_F(StampaF23Test, IlTotaleSiStampaAncheVuoto)
{
    DisegnoRegistrato d;
    StampaF23::disegna({}, d);
    ASSERT_EQ(d.pagine(), 3);
    for (int p = 1; p <= 3; ++p) {
        Attesi a;
        // With no amounts the total is ",00", printed as a blank and two zeros starting at 487 -
        // 39 = 448. It is the one text expected on an empty form.
        a.caselle(" 00", 448, 617, 12);
        confronta(scritte(d, p), a.m_v, p);
    }
}

TEST_F(StampaF23Test, ImportoNonValidoEImmagineMancante)
{
    StampaF23::Valori v = modulo();
    EXPECT_EQ(StampaF23::importoNonValido(v), QString());
    // The field suffix counts from 0 and the message from 1, so erariodebito4 is reported as row
    // 5.
    v.insert(s("erariodebito4"), s("12,3,4"));
    EXPECT_EQ(StampaF23::importoNonValido(v),
        s("Importo non valido nella sezione Dati del versamento, riga 5: correggerlo prima di stampare"));

    // From here no page image can be found. verificaImmagini must answer with a message, and
    // disegna must throw instead of producing pages without their background.
    Immagini::impostaCartella(s("/nessuna/cartella"));
    Immagini::dimenticaTutte();
    EXPECT_FALSE(StampaF23::verificaImmagini().isEmpty());
    DisegnoRegistrato d;
    EXPECT_THROW(StampaF23::disegna(modulo(), d), ErroreStampa);
}

// The page images' white boxes, from the layout table in printed-page points.
QList<QRectF> caselleBianche(int pagina)
{
    QList<QRectF> r;
    QFile f(QStringLiteral(BRIVON_SOURCE_DIR "/tools/f23/modello_f23.tsv"));
    // An unreadable table gives an empty list. The callers fail on that, since one asserts a
    // minimum number of boxes and the other a box for each text.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return r;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QStringList c = in.readLine().split(QLatin1Char('\t'));
        // The length is tested first so that a short line is never indexed past its end. The
        // second column is searched for the page's digit, so one line can serve several pages.
        if (c.size() < 9 || c[0] != QLatin1String("rett") || !c[1].contains(QString::number(pagina))
            || c[8] != QLatin1String("#ffffff"))
            continue;
        // The table's coordinates are scaled separately for the two axes, by about 0.971 across
        // and 0.993 down; a point at 100, 100 lands near 97.1, 99.3. Width and height are scaled
        // in the same way.
        const qreal sx = 20.4 / 21.0, sy = 29.5 / 29.7;
        r << QRectF(QPointF(c[2].toDouble() * sx, c[3].toDouble() * sy), QPointF(c[4].toDouble() * sx, c[5].toDouble() * sy));
    }
    return r;
}

TEST_F(StampaF23Test, OgniValoreCadeNellaSuaCasella)
{
    // Values as long as the fields let the user type them.
    StampaF23::Valori v = modulo();
    // Wide letters such as M and W give the greatest width a field can reach, which is what could
    // push a text over its box.
    v.insert(s("codfisc"), s("MMMMMMMMMMMMMMMM"));
    v.insert(s("estreminumero"), s("WWWWWWWWWWWWWWW"));
    v.insert(s("delegariferimento"), s("WWWWWWWWWWWWWWWWW"));
    v.insert(s("erariodebito3"), s("1.234.567,89"));
    v.insert(s("erariorateazione2"), s("descrizione del tributo uno"));
    v.insert(s("delegadata"), s("16012024"));
    DisegnoRegistrato d;
    StampaF23::disegna(v, d);
    for (int p = 1; p <= 3; ++p) {
        const QList<QRectF> caselle = caselleBianche(p);
        // A layout table that could not be read is caught here once per page, instead of as a
        // failure for every text.
        ASSERT_GT(caselle.size(), 50) << "pagina " << p;
        for (const Voce& t : d.testi(p)) {
            // Blanks leave no ink, so the one between units and cents may fall on a line between
            // boxes.
            if (t.testo.trimmed().isEmpty())
                continue;
            // The ink of the text: its width, from the baseline up to the
            // height of a capital and down to the descenders, clear of the
            // box's outline by a point on every side.
            const QRectF inchiostro(t.x, t.y - 7.5, d.larghezza(t.testo), 9.5);
            // The ink has to fit inside a single box, so a text lying across two neighbouring
            // boxes fails even if both are white.
            const bool dentro = std::any_of(caselle.begin(), caselle.end(),
                [&](const QRectF& c) { return c.adjusted(1, 1, -1, -1).contains(inchiostro); });
            EXPECT_TRUE(dentro) << "pagina " << p << ": " << qPrintable(t.testo) << " a " << t.x << ", " << t.y;
        }
    }
}

TEST_F(StampaF23Test, IlContoAddebitatoLontanoDaiBordiDelleSueCaselle)
{
    // Account, ABI and CAB as long as the fields let them be, on the first
    // page's baseline 773: each in a box of its own, at least 4 points below
    // its top and right of its left side, like the boxes above.
    StampaF23::Valori v = modulo();
    // These replace modulo's short account values with the longest ones; WWWWW is the widest text
    // for the ABI.
    v.insert(s("conto"), s("000012345678"));
    v.insert(s("abi"), s("WWWWW"));
    v.insert(s("cab"), s("01600"));
    DisegnoRegistrato d;
    StampaF23::disegna(v, d);
    const QList<QRectF> caselle = caselleBianche(1);
    QList<QRectF> usate;
    int trovati = 0;
    for (const Voce& t : d.testi(1)) {
        // The baseline picks out the account line from the rest of the page.
        if (t.y != 773 || t.testo.isEmpty())
            continue;
        ++trovati;
        // On baseline 773 the ink runs from 765.5 to 775.
        const QRectF inchiostro(t.x, t.y - 7.5, d.larghezza(t.testo), 9.5);
        // The margins are uneven: 4 points from the left and top edges, 2 from the right and
        // bottom ones.
        const auto c = std::find_if(caselle.begin(), caselle.end(), [&](const QRectF& c) {
            return c.adjusted(4, 4, -2, -2).contains(inchiostro);
        });
        ASSERT_NE(c, caselle.end()) << qPrintable(t.testo) << " a " << t.x;
        // Each box may be used once, so two of the three values drawn in the same box fail here.
        EXPECT_FALSE(usate.contains(*c)) << qPrintable(t.testo);
        usate << *c;
        // No other box's outline within 4 points of the text.
        for (const QRectF& altra : caselle) {
            if (altra != *c) {
                EXPECT_FALSE(altra.intersects(inchiostro.adjusted(-4, -4, 4, 4))) << qPrintable(t.testo);
            }
        }
    }
    // Without this count the loop would also pass on a page with no account line at all.
    EXPECT_EQ(trovati, 3);
}
