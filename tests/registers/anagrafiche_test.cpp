/*
 * Runs the taxpayer register against a test database: storing, loading, changing, searching,
 * listing, linked tax forms and the rule that a fiscal code belongs to one row. Records go in
 * through the register when its own checks are under test, and through raw SQL when a test needs
 * chosen ids or rows the register would refuse. Results are read back through the register or
 * straight from the tables. Before a change, the tests copy impronta from a loaded row into the
 * new record.
 */
#include <QSqlQuery>
#include <QSqlRecord>
#include <limits>

#include "app/DbError.h"
#include "common/Fixture.h"
#include "forms/f24/ArchivioF24.h"
#include "registers/ArchivioAnagrafiche.h"

namespace
{

// Gives every column an empty text first, so a test names just the values it cares about and the
// record is still complete.
Anagrafica nuova(const QString& codfisc, const QString& cognome = QStringLiteral("Rossi"))
{
    Anagrafica a;
    for (const auto& c : ArchivioAnagrafiche::campi())
        a.imposta(QString::fromLatin1(c.colonna), QString());
    // Set after the loop, which would blank them again.
    a.imposta(QStringLiteral("codfisc"), codfisc);
    a.imposta(QStringLiteral("cognome"), cognome);
    return a;
}

} // namespace

// Adds nothing to the fixture: TEST_F takes the suite name from a class, and this one supplies it.
class AnagraficheTest : public BancaDatiProva
{
};

TEST(NumeroIniziale, ParteInteraDelTestoDigitato)
{
    // The number ends at the first character that cannot continue it, so "1.9" gives 1 and "3,9"
    // gives 3. Leading blanks are skipped and a minus sign is kept. Text without digits gives 0,
    // and a number too large for 64 bits stops at the maximum instead of wrapping.
    const struct {
        const char* testo;
        qint64 atteso;
    } casi[] = { { "05", 5 }, { "7", 7 }, { "1.9", 1 }, { "3,9", 3 }, { "ab", 0 }, { "", 0 }, { " 12", 12 },
        { "12a", 12 }, { "-2", -2 }, { "1984", 1984 }, { "99999999999999999999", std::numeric_limits<qint64>::max() } };
    for (const auto& c : casi)
        EXPECT_EQ(ArchivioAnagrafiche::numeroIniziale(QString::fromLatin1(c.testo)), c.atteso) << c.testo;
}

TEST_F(AnagraficheTest, InserisciEPoiCaricaRestituisceIDodiciCampi)
{
    Anagrafica a;
    // Paired by position with campi(): a column added or moved there needs the same change here,
    // or values land in the wrong fields.
    const QStringList valori
        = { QStringLiteral("RSSMRA80A01H501U"), QStringLiteral("Rossi"), QStringLiteral("Mario"), QStringLiteral("05"),
              QStringLiteral("1.9"), QStringLiteral("1980"), QStringLiteral("M"), QStringLiteral("Forlì"),
              QStringLiteral("FC"), QStringLiteral("Roma"), QStringLiteral("RM"), QStringLiteral("Via d'Azeglio 1") };
    int i = 0;
    for (const auto& c : ArchivioAnagrafiche::campi())
        a.imposta(QString::fromLatin1(c.colonna), valori.at(i++));

    const qint64 id = ArchivioAnagrafiche::inserisci(a);
    // Joins storage type and value in one text: "05" must be stored as the integer 5, while a text
    // column would give "text05".
    EXPECT_EQ(valoreSql(QStringLiteral("select typeof(natogg) || natogg from intestazioni")).toString(),
        QStringLiteral("integer5"));

    const auto letta = ArchivioAnagrafiche::carica(id);
    ASSERT_TRUE(letta);
    EXPECT_EQ(letta->id, id);
    // The values at positions 3 and 4 come back as whole numbers, "05" as "5" and "1.9" as "1".
    // The others return exactly as typed, accent and apostrophe included.
    QStringList attesi = valori;
    attesi[3] = QStringLiteral("5");
    attesi[4] = QStringLiteral("1");
    i = 0;
    for (const auto& c : ArchivioAnagrafiche::campi())
        EXPECT_EQ(letta->valore(QString::fromLatin1(c.colonna)), attesi.at(i++)) << c.colonna;
    // An unknown id gives an empty result, not an exception.
    EXPECT_FALSE(ArchivioAnagrafiche::carica(id + 1));
}

TEST_F(AnagraficheTest, NuovoIdNonRiusaQuelloDiUnContribuenteConModuliRimasti)
{
    // After the delete the highest id left in intestazioni is 1, so counting on from that table
    // alone would give 2. The new taxpayer would then inherit the form still filed under 2; the
    // expected id is therefore 3.
    sql(QStringLiteral("insert into intestazioni (id, codfisc) values (1,'A'),(2,'B')"));
    sql(QStringLiteral("insert into deleghef24 (idintestazione) values (2)"));
    sql(QStringLiteral("delete from intestazioni where id = 2"));
    EXPECT_EQ(ArchivioAnagrafiche::inserisci(nuova(QStringLiteral("C"))), 3);
}

TEST_F(AnagraficheTest, CercaTrovaIlPiuBassoIdConIlTestoLetterale)
{
    // Id 5 goes in before 3, so returning the first row inserted would fail the first case. Row 3
    // also holds the fragment in its middle and in lower case. With "_" as a wildcard, "B_C" would
    // find AB%CD at id 7 before the expected row 9.
    sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome) values "
                       "(5,'RSSMRA80','Secondo'),(3,'xrssmra99','Primo'),(7,'AB%CD','Percento'),"
                       "(8,'ABxCD','Lettera'),(9,'AB_CD','Sottolineato'),(10,'D''ORIA','Apostrofo'),"
                       "(11,'A\\B','Barra')"));
    const struct {
        const char* frammento;
        const char* cognome; // nullptr: nothing found
    } casi[] = {
        { "RSSMRA", "Primo" }, // lowest id among several, either case
        { "rssmra8", "Secondo" }, // case of the letters does not matter
        { "B%C", "Percento" }, // "%" only matches itself
        { "B_C", "Sottolineato" }, // "_" only matches itself
        { "D'OR", "Apostrofo" }, // an apostrophe is an ordinary character
        { "A\\B", "Barra" }, // so is a backslash
        { "ZZZ", nullptr },
        { "", nullptr }, // nothing typed: no lookup
        { "   ", nullptr },
    };
    for (const auto& c : casi) {
        const auto a = ArchivioAnagrafiche::cerca(QString::fromUtf8(c.frammento));
        if (!c.cognome) {
            EXPECT_FALSE(a) << c.frammento;
            continue;
        }
        // Must stop the test here, because the next line reads through the result.
        ASSERT_TRUE(a) << c.frammento;
        EXPECT_EQ(a->valore(QStringLiteral("cognome")), QString::fromLatin1(c.cognome)) << c.frammento;
    }
}

TEST_F(AnagraficheTest, AggiornaScriveSoloLaRigaIndicata)
{
    // The second row is there to show that a change to the first leaves it alone.
    const qint64 a = ArchivioAnagrafiche::inserisci(nuova(QStringLiteral("AAA"), QStringLiteral("Uno")));
    const qint64 b = ArchivioAnagrafiche::inserisci(nuova(QStringLiteral("BBB"), QStringLiteral("Due")));
    Anagrafica m = nuova(QStringLiteral("AAA2"), QStringLiteral("Unò"));
    m.imposta(QStringLiteral("natoaaaa"), QStringLiteral("1970"));
    m.impronta = ArchivioAnagrafiche::carica(a)->impronta; // as the window loaded it
    EXPECT_TRUE(ArchivioAnagrafiche::aggiorna(a, m));
    EXPECT_EQ(ArchivioAnagrafiche::carica(a)->valore(QStringLiteral("cognome")), QStringLiteral("Unò"));
    EXPECT_EQ(ArchivioAnagrafiche::carica(a)->valore(QStringLiteral("natoaaaa")), QStringLiteral("1970"));
    EXPECT_EQ(ArchivioAnagrafiche::carica(b)->valore(QStringLiteral("cognome")), QStringLiteral("Due"));

    sql(QStringLiteral("delete from intestazioni where id = ") + QString::number(b));
    // A vanished row gives false and is not created again, as the count below confirms. This holds
    // even though m carries AAA2, the code row a now has: no duplicate is reported.
    EXPECT_FALSE(ArchivioAnagrafiche::aggiorna(b, m));
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from intestazioni")).toInt(), 1);
}

TEST_F(AnagraficheTest, UnaScritturaFallitaNonLasciaNulla)
{
    // A temporary trigger exists just for the connection that made it, so this blocks the
    // register's insert because both use the same one. In SQLite, raise(abort) undoes the
    // statement but leaves an open transaction open.
    sql(QStringLiteral("create temp trigger blocca before insert on intestazioni begin select raise(abort, 'scrittura "
                       "bloccata'); end"));
    try {
        ArchivioAnagrafiche::inserisci(nuova(QStringLiteral("AAA")));
        FAIL() << "nessun errore";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.testo().contains(QStringLiteral("scrittura bloccata"))) << e.testo().toStdString();
    }
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from intestazioni")).toInt(), 0);
    // The connection is usable again right after.
    sql(QStringLiteral("drop trigger blocca"));
    // Id 1 shows that the failed attempt used up no number.
    EXPECT_EQ(ArchivioAnagrafiche::inserisci(nuova(QStringLiteral("AAA"))), 1);
}

TEST_F(AnagraficheTest, ElencoPerCognomeInOrdineDeiByte)
{
    // In UTF-8 the first bytes are B 0x42, R 0x52, b 0x62 and Á 0xC3, so capitals come before
    // small letters and accented letters last. A language-aware order would put Ávila first.
    sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome, nome) values "
                       "(1,'C1','bianchi','x'),(2,'C2','Rossi','a'),(3,'C3','Ávila','b'),(4,'C4','Bianchi','c'),"
                       "(5,'C5','Rossi','d')"));
    ModelloElenco m;
    m.imposta(ArchivioAnagrafiche::elenco());
    EXPECT_EQ(m.columnCount(), 3);
    QStringList cognomi;
    QList<qint64> id;
    for (int i = 0; i < m.rowCount(); ++i) {
        cognomi << m.testo(i, 1);
        id << m.id(i);
    }
    EXPECT_EQ(cognomi,
        (QStringList { QStringLiteral("Bianchi"), QStringLiteral("Rossi"), QStringLiteral("Rossi"),
            QStringLiteral("bianchi"), QStringLiteral("Ávila") }));
    EXPECT_EQ(id, (QList<qint64> { 4, 2, 5, 1, 3 }));
}

TEST_F(AnagraficheTest, ModuliCollegatiAlContribuente)
{
    sql(QStringLiteral("insert into deleghef24 (id, idintestazione, delegadata, totalecomplessivo) values "
                       "(1, 4, '16/01/2023', '100,00'), (2, 5, '16/02/2023', '5,00'), (3, 4, '16/03/2023', '7,00')"));
    // An F23 form can name two taxpayers. For taxpayer 4, row 1 matches by the first column, row 2
    // by the second, and row 3 by both yet must appear once. Row 4 names neither.
    sql(QStringLiteral(
        "insert into deleghef23 (id, idintestazione, idintestazione2, delegadata, totaleerariodebito) values "
        "(1, 4, 0, 'a', '1'), (2, 9, 4, 'b', '2'), (3, 4, 4, 'c', '3'), (4, 9, 5, 'd', '4')"));
    auto righe = [](QSqlQuery q) {
        QStringList r;
        while (q.next())
            r << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|')
                    + q.value(2).toString();
        // Sorted so that the comparison does not depend on the order in which the rows arrive.
        r.sort();
        return r;
    };
    EXPECT_EQ(righe(ArchivioAnagrafiche::delegheF24(4)),
        (QStringList { QStringLiteral("16/01/2023|100,00|1"), QStringLiteral("16/03/2023|7,00|3") }));
    EXPECT_EQ(righe(ArchivioAnagrafiche::delegheF23(4)),
        (QStringList { QStringLiteral("a|1|1"), QStringLiteral("b|2|2"), QStringLiteral("c|3|3") }));
    EXPECT_TRUE(righe(ArchivioAnagrafiche::delegheF24(7)).isEmpty());
}

TEST_F(AnagraficheTest, UnCodiceFiscaleGiaPresenteNonSiArchiviaNeSiAssegnaAUnAltro)
{
    // The third code is itself made of wildcard characters, so "a%_" must be found by plain
    // comparison. Read as patterns, "A%" would match it and "_NCNNA90" would match BNCNNA90.
    sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome) values"
                       " (1, 'RSSMRA80A01H501U', 'Rossi'), (2, 'BNCNNA90', 'Bianchi'), (3, 'A%_', 'Segni')"));
    const struct {
        const char* codfisc;
        bool presente;
    } nuovi[] = {
        { "RSSMRA80A01H501U", true },
        { "rssmra80a01h501u", true },
        { "RsSmRa80A01h501U", true },
        { "bncnna90", true },
        { "a%_", true },
        { "RSSMRA80A01H501", false }, // a part is another code
        { "RSSMRA80A01H501U ", false }, // exact: a trailing blank differs
        { "A%", false }, // never a pattern
        { "_NCNNA90", false },
    };
    for (const auto& c : nuovi) {
        SCOPED_TRACE(c.codfisc);
        const QString codfisc = QString::fromLatin1(c.codfisc);
        EXPECT_EQ(ArchivioAnagrafiche::codiceFiscalePresente(codfisc), c.presente);
        if (!c.presente)
            continue;
        try {
            ArchivioAnagrafiche::inserisci(nuova(codfisc, QStringLiteral("Doppio")));
            // Records the failure without leaving the test, so the remaining codes are still
            // tried.
            ADD_FAILURE() << "archiviato";
        } catch (const ArchivioAnagrafiche::CodiceFiscalePresente& e) {
            EXPECT_EQ(e.testo(), QStringLiteral("Codice fiscale già presente in anagrafica"));
        }
    }
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from intestazioni")).toInt(), 3);

    // A change may keep its own code in any case, never take another's.
    Anagrafica stesso = nuova(QStringLiteral("rssmra80a01h501u"), QStringLiteral("Rossi"));
    // The code differs from the stored one in case alone, so the duplicate check has to leave out
    // the row being changed.
    stesso.impronta = ArchivioAnagrafiche::carica(1)->impronta;
    EXPECT_TRUE(ArchivioAnagrafiche::aggiorna(1, stesso));
    Anagrafica altrui = nuova(QStringLiteral("RSSMRA80A01H501U"), QStringLiteral("Bianchi"));
    altrui.impronta = ArchivioAnagrafiche::carica(2)->impronta;
    EXPECT_THROW(ArchivioAnagrafiche::aggiorna(2, altrui), ArchivioAnagrafiche::CodiceFiscalePresente);
    // The refused change must leave the old code in place.
    EXPECT_EQ(valoreSql(QStringLiteral("select codfisc from intestazioni where id = 2")).toString(),
        QStringLiteral("BNCNNA90"));

    // Rows stored twice by an earlier version stay, and each can still be changed.
    sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (4, 'BNCNNA90', 'Bianchi bis')"));
    // Raw SQL got the duplicate past the check. Moving row 4 to a free code must work although row
    // 2 still holds the old one.
    Anagrafica bis = nuova(QStringLiteral("BNCNNA91"), QStringLiteral("Bianchi bis"));
    bis.impronta = ArchivioAnagrafiche::carica(4)->impronta;
    EXPECT_TRUE(ArchivioAnagrafiche::aggiorna(4, bis));
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from intestazioni")).toInt(), 4);
}

// Pasted control characters never reach the pattern: a NUL would end it
// early and match every taxpayer. Text that is left blank looks up nothing.
TEST_F(AnagraficheTest, RicercaSenzaCaratteriDiControllo)
{
    // With two rows, a pattern that matched everything would return a taxpayer where none is
    // expected.
    ArchivioAnagrafiche::inserisci(nuova(QStringLiteral("AAABBB"), QStringLiteral("Uno")));
    ArchivioAnagrafiche::inserisci(nuova(QStringLiteral("CCCDDD"), QStringLiteral("Due")));
    // The text is a QString because a C string would end at the NUL. Control characters are
    // dropped and the rest is joined: "CC", NUL, "CD" becomes "CCCD", which is found inside
    // CCCDDD.
    const struct {
        QString testo;
        const char* cognome; // nullptr: nothing found
    } casi[] = {
        {QString(QChar(0)), nullptr},
        {QStringLiteral("\t\r\n"), nullptr},
        {QStringLiteral("ZZZ") + QChar(0), nullptr},
        {QStringLiteral("CC") + QChar(0) + QStringLiteral("CD"), "Due"},
        {QChar(0) + QStringLiteral("DDD"), "Due"},
    };
    for (const auto& c : casi) {
        // Shown as hex, since control characters would be unreadable in a failure message.
        SCOPED_TRACE(c.testo.toUtf8().toHex().toStdString());
        const auto a = ArchivioAnagrafiche::cerca(c.testo);
        // The F24 archive has its own lookup by fiscal code, which must treat the same text in the
        // same way.
        const auto f = ArchivioF24::cercaPerCodiceFiscale(c.testo);
        if (!c.cognome) {
            EXPECT_FALSE(a);
            EXPECT_FALSE(f);
        } else {
            ASSERT_TRUE(a && f);
            EXPECT_EQ(a->valore(QStringLiteral("cognome")), QString::fromLatin1(c.cognome));
            EXPECT_EQ(f->campi.value(QStringLiteral("cognome")), QString::fromLatin1(c.cognome));
        }
    }
}
