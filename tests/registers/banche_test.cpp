/*
 * Checks the bank archive end to end on the fixture's database: rows go in through ArchivioBanche
 * or plain SQL and are read back through the other route, so a fault on one side can't hide behind
 * the other. Searches return a list definition, which nomi runs through a ModelloElenco to get the
 * names in list order. Failures are provoked with ids that don't exist and with a trigger that
 * aborts the insert.
 */
#include <QSqlQuery>

#include "app/DbError.h"
#include "common/Fixture.h"
#include "registers/ArchivioBanche.h"

class BancheTest : public BancaDatiProva
{
protected:
    QStringList nomi(const DefinizioneElenco& d)
    {
        // All rows are read before rowCount is asked, so the loop covers the whole result. The
        // order is kept, because the expected lists compare position by position.
        ModelloElenco m;
        m.imposta(d);
        m.leggiTutto();
        QStringList r;
        for (int i = 0; i < m.rowCount(); ++i)
            r << m.testo(i, 0);
        return r;
    }
};

TEST_F(BancheTest, InserisciScriveIlContoInCcECaricaRilegge)
{
    Banca b;
    b.nome = QStringLiteral("Banca d'Italia");
    b.agenzia = QStringLiteral("Sede di Forlì");
    b.prov = QStringLiteral("F");
    b.abi = QStringLiteral("123");
    // The leading zeros in cab and cc are the point: a value that passed through a number would
    // come back as 4567 or 12345678.
    b.cab = QStringLiteral("04567");
    b.cc = QStringLiteral("000012345678");
    b.iban = QStringLiteral("IT60X0542811101000000123456");
    const qint64 id = ArchivioBanche::inserisci(b);
    EXPECT_EQ(valoreSql(QStringLiteral("select cc from banche where id = ") + QString::number(id)).toString(),
        QStringLiteral("000012345678"));

    const auto letta = ArchivioBanche::carica(QString::number(id));
    ASSERT_TRUE(letta);
    EXPECT_EQ(letta->id, id);
    for (auto campo :
        { &Banca::nome, &Banca::agenzia, &Banca::prov, &Banca::abi, &Banca::cab, &Banca::cc, &Banca::iban })
        EXPECT_EQ((*letta).*campo, b.*campo);
    // Text that is no number and an id without a row both give an empty result.
    EXPECT_FALSE(ArchivioBanche::carica(QStringLiteral("x")));
    EXPECT_FALSE(ArchivioBanche::carica(id + 1));
}

TEST_F(BancheTest, AggiornaLaRigaCaricataOppureNulla)
{
    Banca b;
    b.nome = QStringLiteral("Vecchia");
    const qint64 id = ArchivioBanche::inserisci(b);
    // A null name must be stored as empty text. In SQL, NULL || '/' || '99' is NULL, so the "/99"
    // below appears only when the column holds ''.
    b.nome = QString();
    b.cc = QStringLiteral("99");
    b.impronta = ArchivioBanche::carica(id)->impronta; // as the window loaded it
    EXPECT_TRUE(ArchivioBanche::aggiorna(id, b));
    EXPECT_EQ(valoreSql(QStringLiteral("select nome || '/' || cc from banche")).toString(), QStringLiteral("/99"));
    // An unknown id reports false and must not create a row, hence the count of 1 afterwards.
    EXPECT_FALSE(ArchivioBanche::aggiorna(id + 1, b));
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from banche")).toInt(), 1);
}

TEST_F(BancheTest, UnInserimentoFallitoNonLasciaNulla)
{
    // A temp trigger belongs to one SQLite connection, so it works here only because the archive
    // writes through the connection that sql uses.
    sql(QStringLiteral("create temp trigger blocca before insert on banche begin select raise(abort, 'no'); end"));
    Banca b;
    b.nome = QStringLiteral("X");
    EXPECT_THROW(ArchivioBanche::inserisci(b), DbError);
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from banche")).toInt(), 0);
}

TEST_F(BancheTest, CercaNelNomeConTestoLetterale)
{
    // The names come in pairs that a wildcard would confuse: with % and _ unescaped, "100%" would
    // also find "Cassa 1000 rurale" and "a_U" would also find "BancaXUno".
    sql(QStringLiteral("insert into banche (nome, agenzia) values ('Banca d''Italia','Roma'),('banca locale','x'),"
                       "('Cassa 100% rurale','y'),('Cassa 1000 rurale','z'),('Banca_Uno','u'),('BancaXUno','v')"));
    // Matching ignores case but the order doesn't: it goes by character code, so X comes before _
    // and "banca locale" follows every capitalised name. An empty filter keeps all six rows.
    const struct {
        const char* filtro;
        QStringList attesi;
    } casi[] = {
        { "d'it", { QStringLiteral("Banca d'Italia") } },
        { "BANCA",
            { QStringLiteral("Banca d'Italia"), QStringLiteral("BancaXUno"), QStringLiteral("Banca_Uno"),
                QStringLiteral("banca locale") } },
        { "100%", { QStringLiteral("Cassa 100% rurale") } },
        { "a_U", { QStringLiteral("Banca_Uno") } },
        { "nessuna", {} },
        { "",
            { QStringLiteral("Banca d'Italia"), QStringLiteral("BancaXUno"), QStringLiteral("Banca_Uno"),
                QStringLiteral("Cassa 100% rurale"), QStringLiteral("Cassa 1000 rurale"),
                QStringLiteral("banca locale") } },
    };
    for (const auto& c : casi)
        EXPECT_EQ(nomi(ArchivioBanche::cerca(QString::fromUtf8(c.filtro))), c.attesi) << c.filtro;
    EXPECT_EQ(nomi(ArchivioBanche::elenco()).size(), 6);
}
