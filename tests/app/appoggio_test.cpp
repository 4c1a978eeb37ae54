/*
 * Checks how appoggioSQLite works out the next free id and deletes a single row. The tests fill
 * tables through sql(), call the function, then compare its result or read the table back with
 * valoreSql(). A refused name or an exhausted id range must surface as a DbError, while a row that
 * does not exist only gives false.
 */
#include <QSqlQuery>

#include "app/DbError.h"
#include "app/appoggioSQLite.h"
#include "common/Fixture.h"

class AppoggioTest : public BancaDatiProva {};

TEST_F(AppoggioTest, GetLastIdMaggiorePiuUno)
{
    EXPECT_EQ(appoggioSQLite::GetLastID(QStringLiteral("id"), QStringLiteral("intestazioni")), 1);
    sql(QStringLiteral("insert into intestazioni (id, codfisc) values (1,'A'),(2,'B'),(7,'C')"));
    EXPECT_EQ(appoggioSQLite::GetLastID(QStringLiteral("id"), QStringLiteral("intestazioni")), 8);
    // The count is per table: banche is still empty, so it starts from 1.
    EXPECT_EQ(appoggioSQLite::GetLastID(QStringLiteral("id"), QStringLiteral("banche")), 1);
}

TEST_F(AppoggioTest, GetLastIdNonRiusaIdDiContribuentiConModuliRimasti)
{
    sql(QStringLiteral("insert into intestazioni (id, codfisc) values (1,'A'),(2,'B')"));
    sql(QStringLiteral("insert into deleghef24 (idintestazione) values (2)"));
    // Ids still referenced by forms count too, in both columns: after the delete the table's own
    // highest id is 1, but the 9 here makes the next one 10.
    sql(QStringLiteral("insert into deleghef23 (idintestazione, idintestazione2) values (1, 9)"));
    sql(QStringLiteral("delete from intestazioni where id = 2"));
    EXPECT_EQ(appoggioSQLite::GetLastID(QStringLiteral("id"), QStringLiteral("intestazioni")), 10);
}

TEST_F(AppoggioTest, GetLastIdRifiutaNomiEstranei)
{
    EXPECT_THROW(appoggioSQLite::GetLastID(QStringLiteral("id"), QStringLiteral("intestazioni; drop table banche")), DbError);
    EXPECT_THROW(appoggioSQLite::GetLastID(QStringLiteral("max(id)"), QStringLiteral("banche")), DbError);
}

TEST_F(AppoggioTest, EliminaRigaTogliSoloQuellaRiga)
{
    sql(QStringLiteral("insert into banche (id, nome) values (1,'A'),(2,'B'),(3,'C')"));
    // Shares the number 2 with the bank being deleted, and must survive.
    sql(QStringLiteral("insert into deleghef24 (idintestazione) values (2)"));
    EXPECT_TRUE(appoggioSQLite::eliminaRiga(QStringLiteral("banche"), 2));
    EXPECT_EQ(valoreSql(QStringLiteral("select group_concat(id) from banche")).toString(), QStringLiteral("1,3"));
    EXPECT_FALSE(appoggioSQLite::eliminaRiga(QStringLiteral("banche"), 99));
    EXPECT_THROW(appoggioSQLite::eliminaRiga(QStringLiteral("banche where 1=1 --"), 1), DbError);
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from banche")).toInt(), 2);
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from deleghef24")).toInt(), 1);
}

TEST_F(AppoggioTest, GetLastIdAlLimiteRifiutaInveceDiTraboccare)
{
    // The largest signed 64-bit value: adding one would overflow.
    sql(QStringLiteral("insert into intestazioni (id, codfisc) values (9223372036854775807, 'X')"));
    EXPECT_THROW(appoggioSQLite::GetLastID(QStringLiteral("id"), QStringLiteral("intestazioni")), DbError);
    sql(QStringLiteral("insert into banche (id, nome) values (9223372036854775807, 'Ultima')"));
    EXPECT_THROW(appoggioSQLite::GetLastID(QStringLiteral("id"), QStringLiteral("banche")), DbError);
}
