/*
 * Checks that the indexes listed in Schema::indici() reach a database file that has none, and that
 * the program's own searches go through them. The helpers read names and definitions from
 * sqlite_master, so the first test can compare the file before and after Schema::aggiornaDatabase.
 * The second test runs real program actions while StatementiRegistrati records their SQL, then
 * passes the recorded selects to accessiSenzaIndice.
 */
#include <QSqlQuery>
#include <functional>

#include "app/Schema.h"
#include "app/appoggioSQLite.h"
#include "common/Fixture.h"
#include "common/PianiQuery.h"
#include "forms/f24/ArchivioF24.h"
#include "registers/ArchivioAnagrafiche.h"

namespace {

QStringList nelFile(const QString& tipo)
{
    QStringList r;
    QSqlQuery q(appoggioSQLite::db());
    // SQLite keeps a NULL sql for the indexes it makes itself, and NULL joined to text is NULL, so
    // coalesce keeps their names in the list. The fixed order lets two snapshots be compared
    // directly.
    q.exec(QStringLiteral("select name || ': ' || coalesce(sql, '') from sqlite_master where type = '") + tipo
           + QStringLiteral("' order by name"));
    while (q.next())
        r << q.value(0).toString();
    return r;
}

QStringList nomiIndici()
{
    QStringList r;
    for (const auto& [nome, su] : Schema::indici())
        r << nome;
    return r;
}

QStringList indiciNelFile()
{
    QStringList r;
    for (const QString& riga : nelFile(QStringLiteral("index")))
        r << riga.section(QLatin1Char(':'), 0, 0);
    return r;
}

} // namespace

class IndiciTest : public BancaDatiProva {};

TEST_F(IndiciTest, FileSenzaIndiciLiAcquistaAllAvvioConTabelleIdentiche)
{
    for (const QString& n : nomiIndici())
        sql(QStringLiteral("drop index ") + n);
    sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (7, 'RSSMRA80A01H501U', 'Rossi')"));
    const QStringList tabellePrima = nelFile(QStringLiteral("table"));
    // An empty list also rules out indexes made by SQLite itself, so the later comparison with the
    // schema's names can be exact.
    ASSERT_TRUE(indiciNelFile().isEmpty());

    EXPECT_EQ(Schema::aggiornaDatabase(appoggioSQLite::db()), 0);
    QStringList attesi = nomiIndici();
    // The names from the file come back in name order, so the expected ones need the same order.
    attesi.sort();
    EXPECT_EQ(indiciNelFile(), attesi);
    EXPECT_EQ(nelFile(QStringLiteral("table")), tabellePrima);
    EXPECT_EQ(valoreSql(QStringLiteral("select cognome from intestazioni where id = 7")).toString(), QStringLiteral("Rossi"));

    // A second start changes nothing.
    EXPECT_EQ(Schema::aggiornaDatabase(appoggioSQLite::db()), 0);
    EXPECT_EQ(indiciNelFile(), attesi);
}

TEST_F(IndiciTest, RicercheECollegamentiPassanoPerGliIndici)
{
    sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (1, 'RSSMRA80A01H501U', 'Rossi')"));
    sql(QStringLiteral("insert into deleghef24 (id, idintestazione) values (1, 1)"));
    sql(QStringLiteral("insert into deleghef23 (id, idintestazione, idintestazione2) values (1, 2, 1)"));

    const auto f24 = [](const char* codfisc) {
        ValoriF24 v;
        v.insert(QStringLiteral("codfisc"), QString::fromLatin1(codfisc));
        v.insert(QStringLiteral("cognome"), QStringLiteral("Verdi"));
        return v;
    };
    const struct {
        const char* cosa;
        std::function<void()> azione;
    } casi[] = {
        {"F24 archiviato con un contribuente noto", [&] { ArchivioF24::archivia(f24("rssmra80a01h501u")); }},
        {"F24 archiviato con un contribuente nuovo", [&] { ArchivioF24::archivia(f24("VRDLGU70B02F205X")); }},
        {"F24 del contribuente", [] { ArchivioAnagrafiche::delegheF24(1); }},
        {"F23 del contribuente", [] { ArchivioAnagrafiche::delegheF23(1); }},
        {"prossimo id libero", [] { appoggioSQLite::GetLastID(QStringLiteral("id"), QStringLiteral("intestazioni")); }},
    };
    for (const auto& c : casi) {
        // A new recorder for each case keeps the statements of one action apart from those of the
        // next.
        StatementiRegistrati registro;
        c.azione();
        int letture = 0;
        for (const QString& s : registro.eseguiti()) {
            if (!s.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive))
                continue;
            ++letture;
            const QStringList cattivi = accessiSenzaIndice(s);
            EXPECT_TRUE(cattivi.isEmpty()) << c.cosa << ": " << s.toStdString() << " -> "
                                           << cattivi.join(QStringLiteral("; ")).toStdString();
        }
        // Without this, a case that ran no select would pass with nothing checked.
        EXPECT_GT(letture, 0) << c.cosa;
    }
    // The lower-case code must find Rossi, so only the second F24 adds a taxpayer and delega 2
    // points to id 1. Delega 3 points to id 3, not 2: the F23 row stored above already names 2.
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from intestazioni")).toInt(), 2);
    EXPECT_EQ(valoreSql(QStringLiteral("select idintestazione from deleghef24 where id = 2")).toInt(), 1);
    EXPECT_EQ(valoreSql(QStringLiteral("select idintestazione from deleghef24 where id = 3")).toInt(), 3);
}
