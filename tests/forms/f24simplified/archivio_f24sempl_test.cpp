// Storing, updating and loading the simplified F24: the stored row holds all
// 147 values, an update replaces only the row it loaded, a failure writes
// nothing.
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

#include "common/Fixture.h"
#include "app/DbError.h"
#include "app/appoggioSQLite.h"
#include "forms/f24simplified/ArchivioF24Sempl.h"
#include "forms/f24simplified/TotaleF24Sempl.h"

namespace
{

class ArchivioF24SemplTest : public BancaDatiProva
{
protected:
    // A filled form with a given tax code. The cells are [row][column] and end up in numbered
    // columns: [0][0] is `sezione0`, [4][3] is `ravv4`, [9][12] is `credito9`. The total is passed
    // as ready text, and here it agrees with the single credit of 30,50.
    static ValoriF24Sempl modulo(const QString& codfisc)
    {
        ValoriF24Sempl v;
        v.campi.insert(QStringLiteral("codfisc"), codfisc);
        v.campi.insert(QStringLiteral("cognome"), QStringLiteral("Rossi"));
        v.campi.insert(QStringLiteral("natogg"), QStringLiteral("05"));
        v.celle[0][0] = QStringLiteral("EL");
        v.celle[9][12] = QStringLiteral("30,50");
        v.celle[4][3] = QStringLiteral("X");
        v.campi.insert(QStringLiteral("DelegaData"), QStringLiteral("16062024"));
        v.campi.insert(QStringLiteral("Annotazioni"), QStringLiteral("riga 1\nriga 2"));
        v.campi.insert(QStringLiteral("totalecomplessivo"), QStringLiteral("-30,50"));
        v.campi.insert(QStringLiteral("IdOperaz"), QStringLiteral("OP1"));
        v.stampaNota = true;
        return v;
    }
    QSqlRecord riga(qint64 id)
    {
        QSqlQuery q(appoggioSQLite::db());
        q.prepare(QStringLiteral("select * from deleghef24sempl where id = ?"));
        q.addBindValue(id);
        // A missing row is reported here as a failure, but the helper still returns a record,
        // whose values are then not to be relied on.
        EXPECT_TRUE(q.exec());
        EXPECT_TRUE(q.next());
        return q.record();
    }
    qint64 conta(const QString& tabella)
    {
        return valoreSql(QStringLiteral("select count(*) from ") + tabella).toLongLong();
    }
};

TEST_F(ArchivioF24SemplTest, RigaMemorizzataConTutteLeColonne)
{
    const auto e = ArchivioF24Sempl::archivia(modulo(QStringLiteral("RSSMRA60A01H501U")));
    ASSERT_EQ(e.stato, ArchivioF24Sempl::Esito::Archiviata);
    const QSqlRecord r = riga(e.idDelega);
    // Counts the columns that hold a value, leaving out the id. A cell that was not filled counts
    // too, so it must be stored as empty text and not as null.
    int impostate = 0;
    for (int i = 0; i < r.count(); ++i)
        if (r.fieldName(i) != QLatin1String("id") && !r.isNull(i))
            ++impostate;
    EXPECT_EQ(impostate, 147);
    EXPECT_EQ(r.value(QStringLiteral("sezione0")).toString(), QStringLiteral("EL"));
    EXPECT_EQ(r.value(QStringLiteral("credito9")).toString(), QStringLiteral("30,50"));
    EXPECT_EQ(r.value(QStringLiteral("ravv4")).toString(), QStringLiteral("X"));
    // An empty text, not a null: the count above would otherwise fall short of 147.
    EXPECT_EQ(r.value(QStringLiteral("debito3")).toString(), QString());
    EXPECT_EQ(r.value(QStringLiteral("selstampanota")).toInt(), 1);
    EXPECT_EQ(r.value(QStringLiteral("totalecomplessivo")).toString(), QStringLiteral("-30,50"));
    EXPECT_EQ(r.value(QStringLiteral("idintestazione")).toLongLong(), e.idIntestazione);
    // "05" is stored as the number 5.
    EXPECT_EQ(valoreSql(QStringLiteral("select natogg from intestazioni")).toInt(), 5);

    // Loading gives back the same values, cell for cell.
    const auto d = ArchivioF24Sempl::carica(e.idDelega);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->contribuenteTrovato);
    EXPECT_EQ(d->contribuente.value(QStringLiteral("cognome")), QStringLiteral("Rossi"));
    // Compares the loaded row with one built straight from the database record, so a column lost
    // or swapped in loading shows up even if it is not named here.
    EXPECT_EQ(d->riga, RigaF24Sempl::daRecord(riga(e.idDelega)));
    EXPECT_EQ(d->riga.cella(9, 12), QStringLiteral("30,50"));
    EXPECT_EQ(d->riga.campo(QStringLiteral("Annotazioni")), QStringLiteral("riga 1\nriga 2"));
    EXPECT_TRUE(d->riga.stampaNota());
    // An id that is not stored gives an empty result, not an error.
    EXPECT_FALSE(ArchivioF24Sempl::carica(e.idDelega + 1));
}

TEST_F(ArchivioF24SemplTest, CodiceFiscaleEContribuente)
{
    struct Caso
    {
        QString codfisc;
        ArchivioF24Sempl::Esito::Stato stato;
        // The cases run in order on the same database, so this is the running count of taxpayers.
        // If "%" were matched as a pattern it would find the one already stored, and the count
        // would stay at 1 instead of reaching 2.
        qint64 contribuentiDopo;
    } casi[] = {
        {QString(), ArchivioF24Sempl::Esito::CodiceFiscaleMancante, 0},
        {QStringLiteral("   "), ArchivioF24Sempl::Esito::CodiceFiscaleMancante, 0},
        {QStringLiteral("RSSMRA60A01H501U"), ArchivioF24Sempl::Esito::Archiviata, 1},
        // the same code in another case links the stored taxpayer
        {QStringLiteral("rssmra60a01h501u"), ArchivioF24Sempl::Esito::Archiviata, 1},
        // a "%" is an ordinary character, not a pattern
        {QStringLiteral("%"), ArchivioF24Sempl::Esito::Archiviata, 2},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.codfisc.toStdString());
        EXPECT_EQ(ArchivioF24Sempl::archivia(modulo(c.codfisc)).stato, c.stato);
        EXPECT_EQ(conta(QStringLiteral("intestazioni")), c.contribuentiDopo);
    }
    // Three of the five cases are stored. The second and third share one taxpayer but are separate
    // forms.
    EXPECT_EQ(conta(QStringLiteral("deleghef24sempl")), 3);
}

TEST_F(ArchivioF24SemplTest, ModificaSostituisceSoloLaRigaCaricata)
{
    const auto e = ArchivioF24Sempl::archivia(modulo(QStringLiteral("RSSMRA60A01H501U")));
    // The row as loaded is handed back with the update, which compares it with what is stored now;
    // this is how a change made in between is noticed.
    const RigaF24Sempl caricata = ArchivioF24Sempl::carica(e.idDelega)->riga;

    // Changed behind the window's back: nothing written.
    sql(QStringLiteral("update deleghef24sempl set debito0 = '5' where id = %1").arg(e.idDelega));
    ValoriF24Sempl nuovo = modulo(QStringLiteral("RSSMRA60A01H501U"));
    // Column 11 is the debit, so this cell is the same `debito0` that was changed from outside,
    // and the check shows which of the two values won.
    nuovo.celle[0][11] = QStringLiteral("100,00");
    EXPECT_EQ(ArchivioF24Sempl::modifica(caricata, nuovo).stato, ArchivioF24Sempl::Esito::Cambiata);
    EXPECT_EQ(riga(e.idDelega).value(QStringLiteral("debito0")).toString(), QStringLiteral("5"));

    // Loaded again, the update replaces the row under the same id.
    const RigaF24Sempl ricaricata = ArchivioF24Sempl::carica(e.idDelega)->riga;
    const auto m = ArchivioF24Sempl::modifica(ricaricata, nuovo);
    EXPECT_EQ(m.stato, ArchivioF24Sempl::Esito::Archiviata);
    EXPECT_EQ(riga(e.idDelega).value(QStringLiteral("debito0")).toString(), QStringLiteral("100,00"));
    // The row was replaced, not added beside the old one.
    EXPECT_EQ(conta(QStringLiteral("deleghef24sempl")), 1);

    // Deleted meanwhile: not stored again.
    const RigaF24Sempl ultima = ArchivioF24Sempl::carica(e.idDelega)->riga;
    // No stored row can now match the loaded one, so the result is the same `Cambiata` as for a
    // changed row, and the deleted form does not come back.
    sql(QStringLiteral("delete from deleghef24sempl"));
    EXPECT_EQ(ArchivioF24Sempl::modifica(ultima, nuovo).stato, ArchivioF24Sempl::Esito::Cambiata);
    EXPECT_EQ(conta(QStringLiteral("deleghef24sempl")), 0);
}

TEST_F(ArchivioF24SemplTest, FallimentoNonScriveNulla)
{
    const auto e = ArchivioF24Sempl::archivia(modulo(QStringLiteral("RSSMRA60A01H501U")));
    const RigaF24Sempl caricata = ArchivioF24Sempl::carica(e.idDelega)->riga;
    // The insert fails after the delete: the stored form stays as it was.
    sql(QStringLiteral("create trigger blocca before insert on deleghef24sempl begin select raise(abort, 'disco pieno'); end"));
    EXPECT_THROW(ArchivioF24Sempl::modifica(caricata, modulo(QStringLiteral("NUOVOCF"))), DbError);
    EXPECT_EQ(ArchivioF24Sempl::carica(e.idDelega)->riga, caricata);
    // The update names a tax code that is not stored. Its taxpayer must not stay behind when the
    // form fails, so the two writes stand or fall together.
    EXPECT_EQ(conta(QStringLiteral("intestazioni")), 1);
    // The trigger is still in place, so a first store fails as well, and again the new taxpayer is
    // not kept.
    EXPECT_THROW(ArchivioF24Sempl::archivia(modulo(QStringLiteral("ALTROCF"))), DbError);
    EXPECT_EQ(conta(QStringLiteral("intestazioni")), 1);
}

TEST_F(ArchivioF24SemplTest, RigheVecchieEStampa)
{
    // A row from before the last two columns, linked to no taxpayer.
    sql(QStringLiteral("insert into deleghef24sempl (id, idintestazione, debito0) values (7, 0, '10')"));
    // The row sets three columns and leaves the others null. Loading must accept the nulls: the
    // note flag reads as false and the texts as empty.
    const auto d = ArchivioF24Sempl::carica(7);
    ASSERT_TRUE(d);
    // A form without its taxpayer still loads; this flag tells the caller that the taxpayer's data
    // are missing.
    EXPECT_FALSE(d->contribuenteTrovato);
    EXPECT_FALSE(d->riga.stampaNota());
    EXPECT_EQ(d->riga.campo(QStringLiteral("IdOperaz")), QString());
    const auto v = ArchivioF24Sempl::leggiPerStampa(appoggioSQLite::db(), 7);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->value(QStringLiteral("debito0")), QStringLiteral("10"));
    // For printing, the values are all text, so a null flag becomes "0" and not an empty string.
    EXPECT_EQ(v->value(QStringLiteral("selstampanota")), QStringLiteral("0"));
    EXPECT_FALSE(ArchivioF24Sempl::leggiPerStampa(appoggioSQLite::db(), 8));
}

// Needs no database, hence a plain TEST: the calculation sees nothing but the function that gives
// it the cells.
TEST(TotaleF24Sempl, DebitoMenoCreditoInCentesimi)
{
    // Column 11 adds, column 12 subtracts: 10000 - 3050 = 6950 cents, shown as "69,50". A credit
    // alone makes the total negative. In the last case the 50 in column 10 is left out, "abc"
    // counts 0 and is reported once, and only the 5 remains.
    struct Caso
    {
        std::vector<std::tuple<int, int, QString>> celle;
        QString totale;
        size_t nonValidi;
    } casi[] = {
        {{}, QStringLiteral("0,00"), 0},
        {{{0, 11, QStringLiteral("100,00")}, {4, 12, QStringLiteral("30,50")}}, QStringLiteral("69,50"), 0},
        {{{4, 12, QStringLiteral("30,50")}}, QStringLiteral("-30,50"), 0},
        {{{2, 11, QStringLiteral("1.234,56")}}, QStringLiteral("1.234,56"), 0},
        {{{0, 11, QStringLiteral("0,1")}, {1, 11, QStringLiteral("0,2")}}, QStringLiteral("0,30"), 0},
        // a deduction is not in the total; text that does not parse counts 0
        {{{0, 10, QStringLiteral("50")}, {1, 11, QStringLiteral("abc")}, {2, 11, QStringLiteral("5")}},
            QStringLiteral("5,00"), 1},
    };
    for (const auto& c : casi) {
        const auto e = TotaleF24Sempl::calcola([&c](int r, int col) {
            for (const auto& [rr, cc, t] : c.celle)
                if (rr == r && cc == col)
                    return t;
            // Cells that a case does not list are empty. They add nothing and are not reported as
            // unreadable, as the first case shows with "0,00" and no errors.
            return QString();
        });
        EXPECT_EQ(e.testo, c.totale);
        EXPECT_EQ(e.nonValidi.size(), c.nonValidi);
    }
}

} // namespace
