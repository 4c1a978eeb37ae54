// Storing, updating and loading the F24 with identification elements: the
// 159 columns of a store, the taxpayer added or found, the update that
// replaces only what was loaded, and the load with its taxpayer.
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

#include "app/DbError.h"
#include "app/appoggioSQLite.h"
#include "common/Fixture.h"
#include "forms/f24elements/ArchivioF24EI.h"
#include "forms/f24elements/CampiF24EI.h"

namespace
{
// Decodes as UTF-8 because the test texts hold letters such as "ì" and "è", which a Latin-1
// reading would split into two characters.
QString s(const char* t)
{
    return QString::fromUtf8(t);
}

// A form with a distinct text in every text column and a taxpayer block.
ValoriF24EI moduloCompleto(const QString& codfisc, const QString& marca = s("v"))
{
    ValoriF24EI v;
    int n = 0;
    // The counter rises only on text columns, giving "v1'è", "v2'è" and so on, so two swapped
    // columns cannot go unnoticed. The apostrophe would break an SQL statement with the value
    // pasted into it, and the "è" checks the encoding. A different marca makes every text column
    // differ from another form's.
    for (const auto& c : CampiF24EI::campiDelega())
        v.insert(c.colonna, c.booleano ? s("1") : marca + QString::number(++n) + s("'è"));
    v.insert(s("codfisc"), codfisc);
    v.insert(s("cognome"), s("Rossi"));
    v.insert(s("nome"), s("Maria"));
    v.insert(s("natogg"), s("07"));
    // Deliberately not a clean number, like the "07" and the empty year beside it: the store test
    // expects 7, 12 and 0 in the table.
    v.insert(s("natomm"), s("12abc"));
    v.insert(s("natoaaaa"), s(""));
    v.insert(s("sesso"), s("F"));
    v.insert(s("comunenascita"), s("Forlì"));
    v.insert(s("provnascita"), s("FC"));
    v.insert(s("comunedomicilio"), s("Bologna"));
    v.insert(s("provdomicilio"), s("BO"));
    v.insert(s("viaecivico"), s("via dell'Indipendenza 1"));
    return v;
}

// Every column of a stored row, by name, in the table's order.
QList<std::pair<QString, QVariant>> rigaSalvata(qint64 id)
{
    // An empty list means the query failed or no row has this id, so callers check the size before
    // they index. A list is used instead of a map because the tests also check the position of
    // columns.
    QSqlQuery q(appoggioSQLite::db());
    q.prepare(s("select * from deleghef24eid where id = ?"));
    q.addBindValue(id);
    QList<std::pair<QString, QVariant>> m;
    if (!q.exec() || !q.next())
        return m;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        m.append({ r.fieldName(i), r.value(i) });
    return m;
}
} // namespace

class ArchivioF24EITest : public BancaDatiProva
{
protected:
    // The table name is joined into the statement, since SQL cannot bind a name as a parameter;
    // pass only literals.
    int conta(const char* tabella) { return valoreSql(s("select count(*) from ") + s(tabella)).toInt(); }
};

TEST_F(ArchivioF24EITest, ArchiviaScriveOgniColonnaEIlNuovoContribuente)
{
    const ValoriF24EI v = moduloCompleto(s("RSSMRA80A41A944X"));
    const auto e = ArchivioF24EI::archivia(v);
    ASSERT_EQ(e.stato, ArchivioF24EI::Esito::Archiviata);
    // The taxpayer table starts empty, so the first one added gets id 1.
    EXPECT_EQ(e.idIntestazione, 1);
    EXPECT_TRUE(e.nuovoContribuente);

    const auto riga = rigaSalvata(e.idDelega);
    // The 160 are the 159 stored columns plus the id. This must stop the test on failure, because
    // the lines below index into the list.
    ASSERT_EQ(riga.size(), 160);
    EXPECT_EQ(riga[0].first, s("id"));
    EXPECT_EQ(riga[1].first, s("idintestazione"));
    EXPECT_EQ(riga[1].second.toLongLong(), 1);
    // Column by column, in the table's order: tipo0, elementi0, ... importo27.
    const auto& campi = CampiF24EI::campiDelega();
    // Positions are shifted by 2, since id and idintestazione come before the form's own columns.
    for (size_t i = 0; i < campi.size(); ++i) {
        SCOPED_TRACE(campi[i].colonna.toStdString());
        EXPECT_EQ(riga[qsizetype(i) + 2].first, campi[i].colonna);
        // A flag is compared as a boolean because the form holds it as the text "1", whatever type
        // the database returns.
        if (campi[i].booleano)
            EXPECT_TRUE(riga[qsizetype(i) + 2].second.toBool());
        else
            EXPECT_EQ(riga[qsizetype(i) + 2].second.toString(), v.value(campi[i].colonna));
    }
    // The 28 payment rows have five columns each (tipo, elementi, codice, anno, importo), 140 in
    // all, so they run from position 4 to 4 + 140 - 1 = 143.
    EXPECT_EQ(riga[4].first, s("tipo0"));
    EXPECT_EQ(riga[143].first, s("importo27"));

    QSqlQuery t(appoggioSQLite::db());
    // typeof is asked as well because a stored text '7' would also pass the numeric checks below.
    ASSERT_TRUE(t.exec(s("select codfisc, natogg, natomm, natoaaaa, comunenascita, typeof(natogg) from intestazioni")));
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.value(0).toString(), s("RSSMRA80A41A944X"));
    EXPECT_EQ(t.value(1).toLongLong(), 7);
    EXPECT_EQ(t.value(2).toLongLong(), 12);
    EXPECT_EQ(t.value(3).toLongLong(), 0);
    EXPECT_EQ(t.value(4).toString(), s("Forlì"));
    EXPECT_EQ(t.value(5).toString(), s("integer"));
}

TEST_F(ArchivioF24EITest, ContribuenteEsistenteSoloConLoStessoCodice)
{
    // Two taxpayers share the code on purpose, to fix which one is chosen: id 4, not 9.
    sql(s("insert into intestazioni (id, codfisc, cognome) values (4, 'RSSMRA80A41A944X', 'Vecchio')"));
    sql(s("insert into intestazioni (id, codfisc, cognome) values (9, 'RSSMRA80A41A944X', 'Doppio')"));
    struct Caso {
        const char* codfisc;
        qint64 atteso; // 0: a new taxpayer
    };
    // Under LIKE, the codes ending in "%" and "_" would both match the stored RSSMRA80A41A944X.
    // Expecting a new taxpayer for each shows that the codes are compared as plain text.
    const Caso casi[] = {
        { "rssmra80a41a944x", 4 }, // ASCII case aside, lowest id
        { "RSSMRA80A41", 0 }, // only the beginning: no match
        { "RSSMRA80A41A944X%", 0 }, // a "%" is an ordinary character
        { "RSSMRA80A41A944_", 0 },
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.codfisc);
        // Counted again for each case, because the cases that add a taxpayer leave it in the table
        // for the next ones.
        const int prima = conta("intestazioni");
        const auto e = ArchivioF24EI::archivia(moduloCompleto(s(c.codfisc)));
        if (c.atteso) {
            EXPECT_EQ(e.idIntestazione, c.atteso);
            EXPECT_EQ(conta("intestazioni"), prima);
        } else {
            EXPECT_TRUE(e.nuovoContribuente);
            EXPECT_EQ(conta("intestazioni"), prima + 1);
        }
    }
    // The form said "Rossi", so finding a taxpayer links to the existing record without
    // overwriting its data.
    EXPECT_EQ(valoreSql(s("select cognome from intestazioni where id = 4")).toString(), s("Vecchio"));
}

TEST_F(ArchivioF24EITest, CodiceFiscaleVuotoOBiancoNonScriveNulla)
{
    // Blanks alone count as a missing code, and the refusal comes before either table is written.
    for (const char* codice : { "", "   " }) {
        EXPECT_EQ(
            ArchivioF24EI::archivia(moduloCompleto(s(codice))).stato, ArchivioF24EI::Esito::CodiceFiscaleMancante);
    }
    EXPECT_EQ(conta("intestazioni"), 0);
    EXPECT_EQ(conta("deleghef24eid"), 0);
}

TEST_F(ArchivioF24EITest, ArchiviaCaricaArchiviaDaLaStessaRiga)
{
    const auto e = ArchivioF24EI::archivia(moduloCompleto(s("RSSMRA80A41A944X")));
    const auto d = ArchivioF24EI::carica(e.idDelega);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->contribuenteTrovato);
    // The date parts come back as the integers stored, so "07" returns as "7" and the empty year
    // as "0".
    EXPECT_EQ(d->contribuente.value(s("natogg")), s("7"));
    EXPECT_EQ(d->contribuente.value(s("natoaaaa")), s("0"));

    // carica returns the row and its taxpayer apart, while archivia wants both in one set of
    // values, so they are merged first.
    ValoriF24EI di_nuovo = d->riga;
    for (auto it = d->contribuente.constBegin(); it != d->contribuente.constEnd(); ++it)
        di_nuovo.insert(it.key(), it.value());
    const auto e2 = ArchivioF24EI::archivia(di_nuovo);
    auto prima = rigaSalvata(e.idDelega);
    auto dopo = rigaSalvata(e2.idDelega);
    // The id is the one column that must differ between the two rows. The rest has to match,
    // idintestazione included, which proves that the second store found the same taxpayer again.
    prima.removeFirst();
    dopo.removeFirst();
    EXPECT_EQ(prima, dopo);
}

TEST_F(ArchivioF24EITest, ModificaTieneLIdESostituisceSoloQuelloCaricato)
{
    const auto e = ArchivioF24EI::archivia(moduloCompleto(s("RSSMRA80A41A944X")));
    // modifica needs the row as it was loaded: it compares this copy with the table before it
    // replaces anything.
    const ValoriF24EI caricata = ArchivioF24EI::carica(e.idDelega)->riga;

    ValoriF24EI nuovi = moduloCompleto(s("BNCLGU80A01F205X"), s("n"));
    nuovi.insert(s("selstampanota"), s("0"));
    const auto m = ArchivioF24EI::modifica(e.idDelega, caricata, nuovi);
    ASSERT_EQ(m.stato, ArchivioF24EI::Esito::Archiviata);
    EXPECT_EQ(m.idDelega, e.idDelega);
    EXPECT_EQ(conta("deleghef24eid"), 1);
    const auto d = ArchivioF24EI::carica(e.idDelega);
    EXPECT_EQ(d->riga.value(s("importo27")), nuovi.value(s("importo27")));
    EXPECT_EQ(d->riga.value(s("selstampanota")), s("0"));
    // Changing the code moves the row to another taxpayer, here a newly added one.
    EXPECT_EQ(d->contribuente.value(s("codfisc")), s("BNCLGU80A01F205X"));

    // The stored row is no longer what `caricata` holds: nothing is written.
    const auto riga = rigaSalvata(e.idDelega);
    EXPECT_EQ(ArchivioF24EI::modifica(e.idDelega, caricata, moduloCompleto(s("RSSMRA80A41A944X"), s("x"))).stato,
        ArchivioF24EI::Esito::DelegaCambiata);
    EXPECT_EQ(rigaSalvata(e.idDelega), riga);

    // Deleted meanwhile: nothing is stored again under its id.
    const ValoriF24EI attuale = ArchivioF24EI::carica(e.idDelega)->riga;
    sql(s("delete from deleghef24eid"));
    EXPECT_EQ(ArchivioF24EI::modifica(e.idDelega, attuale, nuovi).stato, ArchivioF24EI::Esito::DelegaCambiata);
    EXPECT_EQ(conta("deleghef24eid"), 0);
    // Id 0 means that no stored row was chosen, a different answer from a row that has changed or
    // gone.
    EXPECT_EQ(ArchivioF24EI::modifica(0, attuale, nuovi).stato, ArchivioF24EI::Esito::NessunaDelega);
}

TEST_F(ArchivioF24EITest, ErroreDuranteLaModificaLasciaLaRigaComEra)
{
    const auto e = ArchivioF24EI::archivia(moduloCompleto(s("RSSMRA80A41A944X")));
    const ValoriF24EI caricata = ArchivioF24EI::carica(e.idDelega)->riga;
    const auto riga = rigaSalvata(e.idDelega);
    // The trigger makes every insert into the table fail, and modifica runs into it, so its
    // replacement includes an insert. The error text 'prova' lets the test recognise this failure.
    sql(s("create temp trigger blocca before insert on deleghef24eid begin select raise(abort, 'prova'); end"));
    try {
        ArchivioF24EI::modifica(e.idDelega, caricata, moduloCompleto(s("ZZZMRA80A41A944X"), s("n")));
        // Reached only if modifica did not throw; FAIL records the failure and leaves the test.
        FAIL() << "nessun errore";
    } catch (const DbError& err) {
        EXPECT_TRUE(err.testo().contains(s("prova")));
    }
    EXPECT_EQ(rigaSalvata(e.idDelega), riga);
    EXPECT_EQ(conta("intestazioni"), 1); // the new taxpayer was rolled back too
    sql(s("drop trigger blocca"));
    // The same loaded copy is still accepted, so the failed attempt left nothing behind that would
    // count as a change.
    EXPECT_EQ(ArchivioF24EI::modifica(e.idDelega, caricata, moduloCompleto(s("ZZZMRA80A41A944X"))).stato,
        ArchivioF24EI::Esito::Archiviata);
}

TEST_F(ArchivioF24EITest, CaricaSenzaContribuenteESenzaRiga)
{
    // Taxpayer 55 does not exist. The row must still load, with contribuenteTrovato false and
    // empty taxpayer values.
    sql(s("insert into deleghef24eid (id, idintestazione, importo0, selstampanota) values (7, 55, '1,5', 1)"));
    const auto d = ArchivioF24EI::carica(7);
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->contribuenteTrovato);
    EXPECT_EQ(d->contribuente.value(s("codfisc")), QString());
    EXPECT_EQ(d->riga.value(s("importo0")), s("1,5"));
    EXPECT_EQ(d->riga.value(s("selstampanota")), s("1"));
    EXPECT_EQ(d->riga.value(s("codiceatto")), QString()); // NULL reads empty
    // An id without a row gives an empty result, unlike row 7, which loads without its taxpayer.
    EXPECT_FALSE(ArchivioF24EI::carica(8));
}
