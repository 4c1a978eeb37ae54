/*
 * Compares the columns a database file really has, read back through SQLite, with the layout that
 * Schema declares, for newly created files and for files brought up from an older layout. Two
 * helpers render both sides as "name type" strings, so one list comparison covers names, types and
 * order. The upgrade tests create, close and reopen the file through appoggioSQLite, and the order
 * of those steps matters.
 */
#include <QFile>
#include <QSqlQuery>
#include <QSqlError>

#include "app/Schema.h"
#include "app/appoggioSQLite.h"
#include "common/Fixture.h"

namespace {

QStringList colonneNelFile(const QString& tabella)
{
    QStringList c;
    QSqlQuery q(appoggioSQLite::db());
    q.exec(QStringLiteral("pragma table_info(") + tabella + QStringLiteral(")"));
    while (q.next())
        c << q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString().toLower();
    return c;
}

// Must build the same format as colonneNelFile. Types are not lowered here, so Schema has to
// declare them in lower case to match.
QStringList colonneAttese(const QString& tabella)
{
    QStringList c;
    for (const Schema::Colonna& col : Schema::colonne(tabella))
        c << col.nome + QLatin1Char(' ') + col.tipo;
    return c;
}

} // namespace

class SchemaTest : public BancaDatiProva {};

TEST_F(SchemaTest, NuovoFileHaLeSeiTabelleConColonneInOrdine)
{
    // Counts written by hand catch a column lost from Schema itself, which comparing the file with
    // Schema would not show.
    const std::pair<const char*, int> attese[] = {{"intestazioni", 13}, {"deleghef24", 182}, {"deleghef24sempl", 148},
                                                  {"deleghef24eid", 160}, {"deleghef23", 56}, {"banche", 8}};
    for (const auto& [tab, n] : attese) {
        const QString t = QString::fromLatin1(tab);
        EXPECT_EQ(colonneNelFile(t).size(), n) << tab;
        EXPECT_EQ(colonneNelFile(t), colonneAttese(t)) << tab;
    }
    // Indexes are zero-based: at(79) is the 80th column.
    EXPECT_EQ(Schema::nomiColonne(QStringLiteral("deleghef24eid")).at(79), QStringLiteral("tipo15"));
    EXPECT_EQ(Schema::nomiColonne(QStringLiteral("deleghef24sempl")).at(133), QStringLiteral("credito9"));
    EXPECT_EQ(Schema::nomiColonne(QStringLiteral("deleghef24")).at(180), QStringLiteral("erariocodiceufficio"));
    EXPECT_EQ(colonneNelFile(QStringLiteral("intestazioni")).at(4), QStringLiteral("natogg integer"));
    EXPECT_EQ(colonneNelFile(QStringLiteral("deleghef24sempl")).last(), QStringLiteral("selstampanota boolean"));
}

TEST_F(SchemaTest, FileSecondoAvvioNonCambia)
{
    EXPECT_EQ(Schema::aggiornaDatabase(appoggioSQLite::db()), 0);
}

TEST_F(SchemaTest, IstruzioneDiCreazioneDiIntestazioni)
{
    EXPECT_EQ(Schema::istruzioneCreazione(QStringLiteral("intestazioni")),
              QStringLiteral("CREATE TABLE intestazioni (id integer, codfisc varchar, cognome varchar, nome varchar, "
                             "natogg integer, natomm integer, natoaaaa integer, sesso varchar, comunenascita varchar, "
                             "provnascita varchar, comunedomicilio varchar, provdomicilio varchar, viaecivico varchar, "
                             "PRIMARY KEY(id))"));
}

class AggiornamentoTest : public CartellaDatiProva {};

TEST_F(AggiornamentoTest, FileVecchioPortatoAlleColonneAttualiConservandoLeRighe)
{
    // An old file: made by hand with the layout before the upgrade steps.
    ASSERT_FALSE(appoggioSQLite::connettidb());
    // Leaves a connection open on a current file, whose tables are then replaced by the older
    // ones.
    ASSERT_TRUE(appoggioSQLite::creaDatabase());
    QSqlQuery q(appoggioSQLite::db());
    for (const QString& t : Schema::tabelle())
        ASSERT_TRUE(q.exec(QStringLiteral("drop table ") + t)) << q.lastError().text().toStdString();
    Schema::creaTabelleVersionePrecedente(appoggioSQLite::db());
    // The amount goes in as text with Italian separators, so any numeric conversion during the
    // upgrade would show.
    ASSERT_TRUE(q.exec(QStringLiteral("insert into deleghef24 (id, idintestazione, erariodebito0) values (4, 1, '1.234,56')")));
    ASSERT_TRUE(q.exec(QStringLiteral("insert into banche (nome, cc) values ('Banca d''Italia', '123')")));
    appoggioSQLite::chiudi();

    ASSERT_TRUE(appoggioSQLite::connettidb());
    EXPECT_EQ(Schema::aggiornaDatabase(appoggioSQLite::db()), 9);
    // A query belongs to the connection it was made on, so it is made anew after the reopening.
    q = QSqlQuery(appoggioSQLite::db());
    for (const QString& t : Schema::tabelle())
        EXPECT_EQ(colonneNelFile(t), colonneAttese(t)) << t.toStdString();
    // Naming iban makes the select fail if the upgraded table lacks that column.
    ASSERT_TRUE(q.exec(QStringLiteral("select erariodebito0, iban from deleghef24 where id = 4")) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("1.234,56"));
    ASSERT_TRUE(q.exec(QStringLiteral("select nome from banche")) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Banca d'Italia"));

    EXPECT_EQ(Schema::aggiornaDatabase(appoggioSQLite::db()), 0);
}

TEST_F(AggiornamentoTest, SoloDeleghef24eidSenzaCodiceUfficio)
{
    ASSERT_TRUE(appoggioSQLite::creaDatabase());
    QSqlQuery q(appoggioSQLite::db());
    ASSERT_TRUE(q.exec(QStringLiteral("alter table deleghef24eid drop column codiceatto")));
    ASSERT_TRUE(q.exec(QStringLiteral("alter table deleghef24eid drop column codiceufficio")));
    // Two columns are missing but the result is 1, so the return value does not count columns.
    EXPECT_EQ(Schema::aggiornaDatabase(appoggioSQLite::db()), 1);
    EXPECT_EQ(colonneNelFile(QStringLiteral("deleghef24eid")), colonneAttese(QStringLiteral("deleghef24eid")));
}

TEST_F(AggiornamentoTest, ConnessioneSuFileMancanteNonLoCrea)
{
    EXPECT_FALSE(appoggioSQLite::connettidb());
    EXPECT_FALSE(appoggioSQLite::apri());
    // SQLite by default creates a missing file on opening, so the absence is checked explicitly.
    EXPECT_FALSE(QFile::exists(appoggioSQLite::dbfile()));
}

TEST_F(AggiornamentoTest, FileCheNonEUnDatabaseNonSiApre)
{
    QDir().mkpath(cartellaDati());
    QFile f(appoggioSQLite::dbfile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // SQLite notices a bad header only on its first read, so a refusal means connettidb looks into
    // the file.
    f.write(QByteArray(4096, 'x'));
    f.close();
    EXPECT_FALSE(appoggioSQLite::connettidb());
}

TEST_F(AggiornamentoTest, CreazioneFallitaNonLasciaFile)
{
    // The data folder is a file: nothing can be created under it.
    QDir().mkpath(m_tmp.path());
    QFile f(cartellaDati());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QString errore;
    EXPECT_FALSE(appoggioSQLite::creaDatabase(&errore));
    EXPECT_FALSE(errore.isEmpty());
}
