/*
 * Points the program's data and config folders into a temporary directory, then reloads its
 * settings; the database fixture builds on that and queries through the program's own connection.
 */
#include "common/Fixture.h"

#include <QSqlError>
#include <QSqlQuery>

#include "app/Impostazioni.h"
#include "app/appoggioSQLite.h"

void CartellaDatiProva::SetUp()
{
    ASSERT_TRUE(m_tmp.isValid());
    qputenv("XDG_DATA_HOME", cartellaDati().toUtf8());
    qputenv("XDG_CONFIG_HOME", cartellaConfig().toUtf8());
    Impostazioni::ricarica();
}

void CartellaDatiProva::TearDown()
{
    // Closed here because m_tmp deletes its directory only after TearDown, when the fixture is
    // destroyed.
    appoggioSQLite::chiudi();
    Impostazioni::ricarica();
}

QString CartellaDatiProva::cartellaDati() const { return m_tmp.path() + QStringLiteral("/data"); }
QString CartellaDatiProva::cartellaConfig() const { return m_tmp.path() + QStringLiteral("/config"); }

void BancaDatiProva::SetUp()
{
    // Must come first: the database has to be created with the folders already redirected.
    CartellaDatiProva::SetUp();
    QString errore;
    ASSERT_TRUE(appoggioSQLite::creaDatabase(&errore)) << errore.toStdString();
}

void BancaDatiProva::sql(const QString& istruzione)
{
    QSqlQuery q(appoggioSQLite::db());
    ASSERT_TRUE(q.exec(istruzione)) << q.lastError().text().toStdString() << " in " << istruzione.toStdString();
}

QVariant BancaDatiProva::valoreSql(const QString& query)
{
    QSqlQuery q(appoggioSQLite::db());
    // A failed statement and an empty result look the same to the caller.
    if (!q.exec(query) || !q.next())
        return {};
    return q.value(0);
}
