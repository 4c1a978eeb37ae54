/*
 * Compares ModelloElenco, a list model that reads its rows page by page, with the result of one
 * plain SQL statement over the same table. The tests give imposta a definition from
 * ArchivioAnagrafiche or ArchivioBanche, which reads the first page at once; later pages come
 * through canFetchMore and fetchMore, or through leggiTutto. Expected rows are ordered by the sort
 * column and then by id, so that equal or NULL names still have a single right order. Some tests
 * also write between pages, remove the table or add a hidden column.
 */
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>

#include "app/DbError.h"
#include "app/ModelloElenco.h"
#include "app/Schema.h"
#include "app/appoggioSQLite.h"
#include "common/Fixture.h"
#include "common/PianiQuery.h"
#include "registers/ArchivioAnagrafiche.h"
#include "registers/ArchivioBanche.h"

namespace {

// Reads the first column of a plain statement to its end, as the reference for the paged reading.
// A statement that fails gives an empty list.
QList<qint64> idAttesi(const QString& sql)
{
    QList<qint64> r;
    QSqlQuery q(appoggioSQLite::db());
    q.exec(sql);
    while (q.next())
        r << q.value(0).toLongLong();
    return r;
}

// Covers only the rows the model has read so far, so a comparison with the full table needs the
// remaining pages fetched first.
QList<qint64> idLetti(const ModelloElenco& m)
{
    QList<qint64> r;
    for (int i = 0; i < m.rowCount(); ++i)
        r << m.id(i);
    return r;
}

// `n` taxpayers 1..n in one statement; the surname repeats every `giri` ids
// and is NULL where `nulli` says so.
QString contribuenti(int n, int giri, const char* nulli)
{
    // The recursion emits 1 before it tests the limit, so `n` must be at least 1. `nulli` is an
    // SQL condition on i. The factor 7919 scatters the surnames over the ids: with `giri` 3, ids
    // 1, 2 and 3 get C00002, C00001 and C00000. With `giri` 100000 and up to 100000 rows no
    // surname repeats, because the two numbers share no factor.
    return QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < ")
        + QString::number(n)
        + QStringLiteral(") insert into intestazioni (id, codfisc, cognome, nome) select i, printf('CF%06d', i), "
                         "case when ")
        + QString::fromLatin1(nulli) + QStringLiteral(" then null else printf('C%05d', (i * 7919) % ")
        + QString::number(giri) + QStringLiteral(") end, printf('N%d', i) from n");
}

} // namespace

class ModelloElencoTest : public BancaDatiProva {};

TEST_F(ModelloElencoTest, PagineInOrdineSenzaRipetereNePerdereRighe)
{
    // SQLite sorts NULL before other values, so NULL surnames open the list: 266 of them in the
    // 800-row case. With `giri` 3, each surname covers 300 of the 900 rows, and only the id can
    // tell where the next page starts.
    const struct {
        const char* cosa;
        int righe;
        int giri;
        const char* nulli;
    } casi[] = {
        {"cognomi tutti diversi", 700, 100000, "0"},
        {"molti pari merito a cavallo delle pagine", 900, 3, "0"},
        {"più di una pagina di cognomi NULL", 800, 50, "i % 3 = 0"},
        {"un cognome NULL alla fine di una pagina", 600, 7, "i = 1 or i = 300"},
        {"nessuna riga", 0, 1, "0"},
        {"esattamente una pagina", ModelloElenco::RighePerPagina, 10, "0"},
    };
    for (const auto& c : casi) {
        sql(QStringLiteral("delete from intestazioni"));
        // The generator would still insert one row for a count of 0.
        if (c.righe > 0)
            sql(contribuenti(c.righe, c.giri, c.nulli));
        ModelloElenco m;
        m.imposta(ArchivioAnagrafiche::elenco());
        // imposta has already read the first page, so the count is right before any fetchMore: one
        // page, or the whole table when that is shorter.
        EXPECT_EQ(m.rowCount(), qMin(c.righe, ModelloElenco::RighePerPagina)) << c.cosa;
        while (m.canFetchMore({}))
            m.fetchMore({});
        EXPECT_EQ(idLetti(m), idAttesi(QStringLiteral("select id from intestazioni order by cognome, id"))) << c.cosa;
        if (c.righe > 0) {
            const int ultima = m.rowCount() - 1;
            // The table numbers both texts by id, so the last row shows whether its columns belong
            // to its id. For id 42 they are CF000042 and N42.
            const QString atteso = QStringLiteral("CF%1").arg(m.id(ultima), 6, 10, QLatin1Char('0'));
            EXPECT_EQ(m.testo(ultima, 0), atteso) << c.cosa;
            EXPECT_EQ(m.data(m.index(ultima, 2)).toString(), QStringLiteral("N") + QString::number(m.id(ultima)))
                << c.cosa;
        }
    }
}

TEST_F(ModelloElencoTest, FiltroDelSelettoreSulleSuePagine)
{
    sql(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000) "
                       "insert into banche (id, nome, agenzia) select i, case when i % 2 = 0 then 'Banca '"
                       " || (i % 17) else 'Cassa_' || (i % 5) end, 'Ag' || i from n"));
    // The text typed is searched literally. "a_" must find the Cassa_ names but not "Banca 3",
    // which an unescaped underscore would match through its space. "%" finds nothing, as no name
    // contains one, while the empty filter keeps all 1000 rows.
    const struct {
        const char* filtro;
        const char* condizione;
    } casi[] = {
        {"banca", "nome like '%banca%'"},
        {"a_", "nome like '%a\\_%' escape '\\'"},
        {"", "nome is not null"},
        {"%", "0"},
    };
    for (const auto& c : casi) {
        ModelloElenco m;
        m.imposta(ArchivioBanche::cerca(QString::fromLatin1(c.filtro)));
        m.leggiTutto();
        EXPECT_EQ(idLetti(m), idAttesi(QStringLiteral("select id from banche where ") + QString::fromLatin1(c.condizione)
                                   + QStringLiteral(" order by nome, id")))
            << c.filtro;
        EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Banca"));
        EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Agenzia"));
    }
}

TEST_F(ModelloElencoTest, ScrittureDelProgrammaConCentomilaRigheAperte)
{
    sql(contribuenti(100000, 100000, "0"));
    // Leaves the upgrade below something to do, so that it really changes the schema while the
    // list is open.
    for (const auto& [nome, su] : Schema::indici())
        if (nome == QLatin1String("banche_nome"))
            sql(QStringLiteral("drop index ") + nome);

    ModelloElenco m;
    m.imposta(ArchivioAnagrafiche::elenco());
    ASSERT_EQ(m.rowCount(), ModelloElenco::RighePerPagina);
    // Both pages read the sort index from where they start.
    EXPECT_TRUE(accessiSenzaIndice(m.istruzionePagina(false)).isEmpty()) << pianoQuery(m.istruzionePagina(false)).join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(accessiSenzaIndice(m.istruzionePagina(true)).isEmpty()) << pianoQuery(m.istruzionePagina(true)).join(QStringLiteral("; ")).toStdString();

    const qint64 letto = m.id(10);
    // Position 50000 lies well past the first page, so this row is deleted before the model gets
    // to it.
    const qint64 nonLetto = idAttesi(QStringLiteral("select id from intestazioni order by cognome, id limit 1 offset 50000")).first();
    // A delete, a store and the start-up upgrade, each in its own
    // transaction, while the list is open; none of them may find a statement
    // still running.
    EXPECT_TRUE(appoggioSQLite::eliminaRiga(QStringLiteral("intestazioni"), letto));
    EXPECT_TRUE(appoggioSQLite::eliminaRiga(QStringLiteral("intestazioni"), nonLetto));
    Anagrafica a;
    a.imposta(QStringLiteral("codfisc"), QStringLiteral("NUOVO"));
    a.imposta(QStringLiteral("cognome"), QStringLiteral("C00000"));
    // The highest id is 100000, so the new row gets 100001. Its surname C00000 places it near the
    // top, in the part of the list already read.
    const qint64 nuovo = ArchivioAnagrafiche::inserisci(a);
    EXPECT_EQ(nuovo, 100001);
    Schema::aggiornaDatabase(appoggioSQLite::db());
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from sqlite_master where name = 'banche_nome'")).toInt(), 1);
    // SQLite refuses a vacuum while a transaction is open or another statement on the connection
    // is still running, so success shows that the model holds neither between pages.
    QSqlQuery vuoto(appoggioSQLite::db());
    EXPECT_TRUE(vuoto.exec(QStringLiteral("vacuum"))) << vuoto.lastError().text().toStdString();

    // Scrolling on reads the rows as they are now.
    QSignalSpy errori(&m, &ModelloElenco::erroreLettura);
    while (m.canFetchMore({}))
        m.fetchMore({});
    EXPECT_EQ(errori.count(), 0);
    // The row deleted after it was read is still in the model, the unread one is missing, and the
    // new one sorts before the point reached: 100000 - 1.
    EXPECT_EQ(m.rowCount(), 100000 - 1);
    EXPECT_EQ(m.riga(nonLetto), -1);
    EXPECT_NE(m.riga(letto), -1); // read before it was deleted

    m.ricarica();
    m.leggiTutto();
    // The same number for another reason: after a fresh read both deleted rows are gone and the
    // new one is in, 100000 - 2 + 1.
    EXPECT_EQ(m.rowCount(), 100000 - 1);
    EXPECT_EQ(m.riga(letto), -1);
    EXPECT_EQ(m.id(1), nuovo); // "C00000" after the first "C00000" (id 100000), by id
}

TEST_F(ModelloElencoTest, ErroreDiLetturaLasciaLaListaVuotaConLeSueColonne)
{
    sql(QStringLiteral("drop table banche"));
    ModelloElenco m;
    // The definition is taken before the read fails, so the two columns remain. canFetchMore must
    // then be false, or a view would go on asking for pages that cannot be read.
    EXPECT_THROW(m.imposta(ArchivioBanche::elenco()), DbError);
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.columnCount(), 2);
    EXPECT_FALSE(m.canFetchMore({}));
}

// Long pages of a one-table list are read in two steps (ids in list order,
// then the rows in the table's order): the rows, their order and the place
// the next page starts must be those of the plain statement, with NULL and
// repeated sort keys, gaps and negative ids, a filter, and a change of the
// rows between pages.
TEST_F(ModelloElencoTest, PagineLungheUgualiAllaLetturaSemplice)
{
    // Each i gives a distinct id: 1 becomes 3 and 7 becomes -7. Surnames are NULL for multiples of
    // 11, empty for other multiples of 13, and otherwise one of 211 values. NULL and the empty
    // text sort apart but read back as the same text, so the id in each compared line tells them
    // apart.
    sql(QStringLiteral(
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 60000) "
        "insert into intestazioni (id, codfisc, cognome, nome) "
        "select case when i % 7 = 0 then -i else i * 3 end, printf('CF%05d', i), "
        "case when i % 11 = 0 then null when i % 13 = 0 then '' else printf('C%03d', (i * 7919) % 211) end, "
        "case when i % 5 = 0 then null else printf('N%d', i) end from n"));
    // Joins the columns in the order the list shows them, with the id last, so that one text
    // comparison covers values and order. `lette` builds the same lines from the model.
    const auto attese = [this](const QString& dove) {
        QStringList r;
        QSqlQuery q(appoggioSQLite::db());
        EXPECT_TRUE(q.exec(QStringLiteral("select codfisc, cognome, nome, id from intestazioni ") + dove
                           + QStringLiteral(" order by cognome, id")));
        while (q.next())
            r << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|')
                    + q.value(2).toString() + QLatin1Char('|') + q.value(3).toString();
        return r;
    };
    const auto lette = [](const ModelloElenco& m) {
        QStringList r;
        for (int i = 0; i < m.rowCount(); ++i)
            r << m.testo(i, 0) + QLatin1Char('|') + m.testo(i, 1) + QLatin1Char('|') + m.testo(i, 2) + QLatin1Char('|')
                    + QString::number(m.id(i));
        return r;
    };

    ModelloElenco m;
    m.imposta(ArchivioAnagrafiche::elenco());
    m.leggiTutto();
    // Compared whole, reported briefly (the lists are long).
    EXPECT_TRUE(lette(m) == attese(QString())) << m.rowCount();

    // The condition carries a bound value, which must hold for every page and not just the first.
    // NULL names never satisfy like and drop out.
    DefinizioneElenco filtro = ArchivioAnagrafiche::elenco();
    filtro.condizione = QStringLiteral("nome like ?");
    filtro.valori = QVariantList{QStringLiteral("N1%")};
    m.imposta(filtro);
    m.leggiTutto();
    EXPECT_TRUE(lette(m) == attese(QStringLiteral("where nome like 'N1%'"))) << m.rowCount();

    // Rows stored and deleted after the first pages were read: the next
    // pages read the rows as they are now, after the last row read.
    m.imposta(ArchivioAnagrafiche::elenco());
    while (m.rowCount() < 2000 && m.canFetchMore({}))
        m.fetchMore({});
    const QString ultima = lette(m).last();
    // The last row read is spared because the check below looks it up in the table to find where
    // the next page has to start. Even ids above 100 go on both sides of that point.
    sql(QStringLiteral("delete from intestazioni where id % 2 = 0 and id > 100 and id <> %1").arg(m.id(m.rowCount() - 1)));
    // ZZZ sorts after every generated surname, so this row must turn up at the very end of the
    // later pages.
    sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome, nome) values (900001, 'NUOVO', 'ZZZ', 'X')"));
    const int lettePrima = m.rowCount();
    m.leggiTutto();
    const QStringList tutte = attese(QString());
    const QStringList dopo = lette(m).mid(lettePrima);
    ASSERT_GE(tutte.indexOf(ultima), 0);
    // Only the rows read after the change are compared; the earlier ones may include rows that are
    // now deleted.
    EXPECT_TRUE(dopo == tutte.mid(tutte.indexOf(ultima) + 1)) << dopo.size() << " " << tutte.size();
    EXPECT_EQ(m.rowCount(), lettePrima + int(tutte.size()) - int(tutte.indexOf(ultima)) - 1);
}

// A hidden column is read with every row, in the plain and the two-step
// reading of long pages alike, and never shown.
TEST_F(ModelloElencoTest, ColonnaNascostaLettaConOgniRigaENonMostrata)
{
    sql(QStringLiteral(
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 40000) "
        "insert into intestazioni (id, codfisc, cognome, nome, provnascita) "
        "select i, printf('CF%05d', i), printf('C%03d', (i * 7919) % 211), printf('N%d', i), "
        "case when i % 3 = 0 then null else printf('P%d', i) end from n"));
    DefinizioneElenco d = ArchivioAnagrafiche::elenco();
    const int visibili = int(d.colonne.size());
    // A hidden column takes the position after the visible ones: testo reaches it at index
    // `visibili`, while columnCount leaves it out.
    d.nascoste = QStringList{QStringLiteral("provnascita")};
    ModelloElenco m;
    m.imposta(d);
    EXPECT_EQ(m.columnCount(), visibili);
    m.leggiTutto();
    ASSERT_EQ(m.rowCount(), 40000);
    // Mismatches are counted and reported once, since a check per row could print 40000 failures.
    int diverse = 0;
    for (int i = 0; i < m.rowCount(); ++i) {
        const qint64 id = m.id(i);
        const QString attesa = id % 3 == 0 ? QString() : QStringLiteral("P%1").arg(id);
        if (m.testo(i, visibili) != attesa || m.data(m.index(i, 0)).toString() != m.testo(i, 0))
            ++diverse;
    }
    EXPECT_EQ(diverse, 0);
    EXPECT_FALSE(m.data(m.index(0, visibili)).isValid());
}
