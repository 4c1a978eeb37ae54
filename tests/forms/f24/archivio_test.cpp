/*
 * Exercises the F24 archive against a test database: storing, changing, duplicating and loading
 * forms, looking up taxpayers and reading a bank. Most tests build a form as a map from control
 * name to text, hand it to ArchivioF24, and then check the tables with SQL of their own, so the
 * writing code is not judged by the reading code alone. Snapshots of a whole row prove that it
 * stayed as it was, and a row's fingerprint tells modifica which state the caller had loaded.
 * Expected ids such as 1 and 2 hold only while each test starts with empty tables.
 */
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

#include "app/DbError.h"
#include "app/appoggioSQLite.h"
#include "common/Fixture.h"
#include "forms/f24/ArchivioF24.h"
#include "forms/f24/CampiF24.h"

namespace
{
QString s(const char* t)
{
    // Reading the literals as UTF-8 keeps the accent in texts such as "Forlì". An empty literal
    // gives an empty string that is not null.
    return QString::fromUtf8(t);
}

// A form with a distinct text in every one of its 180 fields.
ValoriF24 moduloCompleto(const QString& codfisc, const QString& marca = s("v"))
{
    ValoriF24 v;
    // The counter makes every text unique: with the default mark the first control gets v1'è and
    // the second v2'è. A value stored in the wrong column is then noticed, and the apostrophe and
    // the accent would reveal bad quoting or a wrong encoding.
    int n = 0;
    for (const auto& c : CampiF24::campiDelega())
        v.insert(c.controllo, marca + QString::number(++n) + QStringLiteral("'è"));
    v.insert(s("codfisc"), codfisc);
    v.insert(s("cognome"), s("Rossi"));
    v.insert(s("nome"), s("Maria"));
    // The leading zero and the empty year below test the conversion to integer columns: "07" is
    // stored as 7 and "" as 0.
    v.insert(s("natogg"), s("07"));
    v.insert(s("natomm"), s("3"));
    v.insert(s("natoaaaa"), s(""));
    v.insert(s("sesso"), s("F"));
    v.insert(s("comuneNascita"), s("Forlì"));
    v.insert(s("ProvNascita"), s("FC"));
    v.insert(s("ComuneDomicilio"), s("Bologna"));
    v.insert(s("ProvDomicilio"), s("BO"));
    v.insert(s("ViaeCivico"), s("via dell'Indipendenza 1"));
    return v;
}

// Every column of a stored row, by name.
QVariantMap rigaSalvata(qint64 id)
{
    QSqlQuery q(appoggioSQLite::db());
    q.prepare(s("select * from deleghef24 where id = ?"));
    q.addBindValue(id);
    // The map stays empty when the query fails or no row has this id, so two missing rows would
    // compare equal. Tests that rely on a snapshot must know that the row exists.
    QVariantMap m;
    if (!q.exec() || !q.next())
        return m;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        m.insert(r.fieldName(i), r.value(i));
    return m;
}
// The fingerprint of a stored form, as a window that loaded it keeps it.
QByteArray caricata(qint64 id)
{
    // The fingerprint is that of the row at the moment of the call. Passed straight to modifica it
    // is up to date; to play a stale window, take it before changing the row.
    return appoggioSQLite::improntaRiga(QStringLiteral("deleghef24"), id);
}

} // namespace

class ArchivioF24Test : public BancaDatiProva
{
protected:
    // The table name is joined into the statement because SQL cannot bind a name as a parameter,
    // so pass only names written in the tests.
    int conta(const char* tabella) { return valoreSql(s("select count(*) from ") + s(tabella)).toInt(); }
};

TEST_F(ArchivioF24Test, NuovoCodiceCreaIlContribuenteUnoEUnaRigaCompleta)
{
    const ValoriF24 v = moduloCompleto(s("RSSMRA80A41A944X"));
    const auto e = ArchivioF24::archivia(v);
    // An ASSERT stops the test here, since the ids read below mean nothing unless the form was
    // stored.
    ASSERT_EQ(e.stato, ArchivioF24::Esito::Archiviata);
    EXPECT_EQ(e.idIntestazione, 1);
    EXPECT_TRUE(e.nuovoContribuente);
    EXPECT_EQ(conta("intestazioni"), 1);
    EXPECT_EQ(conta("deleghef24"), 1);

    QSqlQuery t(appoggioSQLite::db());
    // typeof is asked for as well because the conversion to a number in the checks below would
    // also accept a year stored as text.
    ASSERT_TRUE(t.exec(s("select id, codfisc, cognome, natogg, natomm, natoaaaa, comunenascita, viaecivico,"
                         " typeof(natoaaaa) from intestazioni")));
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.value(0).toLongLong(), 1);
    EXPECT_EQ(t.value(1).toString(), s("RSSMRA80A41A944X"));
    EXPECT_EQ(t.value(2).toString(), s("Rossi"));
    EXPECT_EQ(t.value(3).toLongLong(), 7);
    EXPECT_EQ(t.value(4).toLongLong(), 3);
    EXPECT_EQ(t.value(5).toLongLong(), 0);
    EXPECT_EQ(t.value(6).toString(), s("Forlì"));
    EXPECT_EQ(t.value(7).toString(), s("via dell'Indipendenza 1"));
    EXPECT_EQ(t.value(8).toString(), s("integer"));

    const QVariantMap riga = rigaSalvata(e.idDelega);
    // 180 text columns plus id and idintestazione make 182. This also proves that the row was
    // found, as a missing one gives an empty map.
    ASSERT_EQ(riga.size(), 182);
    EXPECT_EQ(riga.value(s("idintestazione")).toLongLong(), 1);
    for (const auto& c : CampiF24::campiDelega())
        EXPECT_EQ(riga.value(c.colonna).toString(), v.value(c.controllo)) << c.colonna.toStdString();
}

TEST_F(ArchivioF24Test, CampiVuotiSalvatiComeTestoVuotoNonNull)
{
    ValoriF24 v;
    // Only the tax code is given, as without one nothing is stored. All 180 form fields and the
    // surname are absent from the map, and absent must be stored as empty text.
    v.insert(s("codfisc"), s("X"));
    const auto e = ArchivioF24::archivia(v);
    ASSERT_EQ(e.stato, ArchivioF24::Esito::Archiviata);
    EXPECT_EQ(valoreSql(s("select count(*) from pragma_table_info('deleghef24')")).toInt(), 182);
    // Each column is asked for on its own, with its name joined into the SQL. The query has no
    // where clause and relies on the single row stored above.
    for (const auto& c : CampiF24::campiDelega())
        EXPECT_EQ(valoreSql(s("select ") + c.colonna + s(" is null from deleghef24")).toInt(), 0)
            << c.colonna.toStdString();
    EXPECT_EQ(valoreSql(s("select cognome is null from intestazioni")).toInt(), 0);
}

TEST_F(ArchivioF24Test, ContribuenteTrovatoSoloConLoStessoCodice)
{
    struct Caso {
        const char* codice;
        qint64 idAtteso;
        bool nuovo;
    };
    const Caso casi[] = {
        { "ABCDEF80A01H501U", 2, false }, // same code
        { "abcdef80a01h501u", 2, false }, // lower case: same taxpayer
        { "%", 8, true }, // never a pattern
        { "_BCDEF80A01H501U", 8, true }, { "ABCDEF80A01H501", 8, true }, // a part is not the code
        { " ABCDEF80A01H501U", 8, true }, // blanks are part of the code
    };
    // Both tables are refilled for each case, so a taxpayer added by one case cannot be found by
    // the next. The highest id is then 7 again, which is why a new taxpayer is expected to get 8.
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.codice);
        sql(s("delete from intestazioni"));
        sql(s("delete from deleghef24"));
        // Ids 2 and 7 differ only in case. Either spelling must lead to 2, so the earlier row wins
        // even when the code typed is exactly that of row 7.
        sql(s("insert into intestazioni (id, codfisc, cognome) values (1, 'ZZZ', 'Uno'),"
              " (2, 'ABCDEF80A01H501U', 'Bianchi'), (7, 'abcdef80a01h501u', 'Doppio')"));
        ValoriF24 v = moduloCompleto(s(c.codice));
        v.insert(s("cognome"), s("Verdi"));
        const auto e = ArchivioF24::archivia(v);
        EXPECT_EQ(e.idIntestazione, c.idAtteso);
        EXPECT_EQ(e.nuovoContribuente, c.nuovo);
        // Three taxpayers were inserted: a known code leaves 3, a new one makes 4.
        EXPECT_EQ(conta("intestazioni"), c.nuovo ? 4 : 3);
        EXPECT_EQ(valoreSql(s("select idintestazione from deleghef24 where id = %1").arg(e.idDelega)).toLongLong(),
            c.idAtteso);
        // A known taxpayer keeps its stored surname.
        EXPECT_EQ(valoreSql(s("select cognome from intestazioni where id = 2")).toString(), s("Bianchi"));
    }
}

TEST_F(ArchivioF24Test, CodiceFiscaleVuotoNonScriveNulla)
{
    sql(s("insert into intestazioni (id, codfisc) values (1, 'A')"));
    // Code A belongs to taxpayer 1, so this adds a form but no taxpayer. Both counts are 1 from
    // here on and must stay so.
    const auto stored = ArchivioF24::archivia(moduloCompleto(s("A"), s("vecchio")));
    const QVariantMap prima = rigaSalvata(stored.idDelega);
    for (const char* codice : { "", "   " }) {
        SCOPED_TRACE(codice);
        const ValoriF24 v = moduloCompleto(s(codice), s("nuovo"));
        EXPECT_EQ(ArchivioF24::archivia(v).stato, ArchivioF24::Esito::CodiceFiscaleMancante);
        EXPECT_EQ(ArchivioF24::duplica(v).stato, ArchivioF24::Esito::CodiceFiscaleMancante);
        // The id exists and the fingerprint is fresh, so the missing tax code is the only reason
        // left for modifica to refuse.
        EXPECT_EQ(ArchivioF24::modifica(stored.idDelega, v, caricata(stored.idDelega)).stato, ArchivioF24::Esito::CodiceFiscaleMancante);
        EXPECT_EQ(conta("deleghef24"), 1);
        EXPECT_EQ(conta("intestazioni"), 1);
        EXPECT_EQ(rigaSalvata(stored.idDelega), prima);
    }
    EXPECT_EQ(ArchivioF24::messaggioCodiceFiscale(), s("Devi compilare il codice fiscale!!!"));
}

TEST_F(ArchivioF24Test, ModificaSostituisceSottoLoStessoId)
{
    // Three forms of one taxpayer are stored, and the middle one is changed. The row after it
    // shows whether the change touches a neighbour.
    ArchivioF24::archivia(moduloCompleto(s("PRIMO"), s("a")));
    const auto e = ArchivioF24::archivia(moduloCompleto(s("PRIMO"), s("b")));
    ArchivioF24::archivia(moduloCompleto(s("PRIMO"), s("c")));
    const QVariantMap altra = rigaSalvata(e.idDelega + 1);

    const ValoriF24 nuovi = moduloCompleto(s("secondo"), s("z"));
    const auto m = ArchivioF24::modifica(e.idDelega, nuovi, caricata(e.idDelega));
    ASSERT_EQ(m.stato, ArchivioF24::Esito::Archiviata);
    EXPECT_EQ(m.idDelega, e.idDelega);
    EXPECT_EQ(conta("deleghef24"), 3);
    // PRIMO is taxpayer 1 and "secondo" is unknown, so modifica creates taxpayer 2 and links the
    // form to it, while the number of forms stays 3.
    EXPECT_EQ(m.idIntestazione, 2);
    EXPECT_TRUE(m.nuovoContribuente);
    const QVariantMap riga = rigaSalvata(e.idDelega);
    EXPECT_EQ(riga.value(s("idintestazione")).toLongLong(), 2);
    for (const auto& c : CampiF24::campiDelega())
        EXPECT_EQ(riga.value(c.colonna).toString(), nuovi.value(c.controllo)) << c.colonna.toStdString();
    EXPECT_EQ(rigaSalvata(e.idDelega + 1), altra);

    // A row deleted meanwhile is not written back; no id writes nothing.
    const QByteArray primaRiga = caricata(1);
    sql(s("delete from deleghef24 where id = 1"));
    EXPECT_EQ(ArchivioF24::modifica(1, nuovi, primaRiga).stato, ArchivioF24::Esito::CambiataAltrove);
    EXPECT_EQ(conta("deleghef24"), 2);
    // Id 0 stands for a form that was never stored, and is reported differently from a row that
    // has disappeared.
    EXPECT_EQ(ArchivioF24::modifica(0, nuovi, {}).stato, ArchivioF24::Esito::NessunaDelega);
    EXPECT_EQ(conta("deleghef24"), 2);
}

TEST_F(ArchivioF24Test, ErroreDuranteLaModificaLasciaLaRigaComEra)
{
    const auto e = ArchivioF24::archivia(moduloCompleto(s("PRIMO")));
    const QVariantMap prima = rigaSalvata(e.idDelega);
    // The trigger makes any insert into deleghef24 fail with the text "prova". Being temporary, it
    // exists only on the connection that creates it, so the archive has to work on that same
    // connection to meet it.
    sql(s("create temp trigger blocca before insert on deleghef24 begin select raise(abort, 'prova'); end"));

    // PRIMO is already a taxpayer, while NUOVO would have to be added before the form is written.
    // The second case shows that both writes are undone together.
    for (const char* codice : { "PRIMO", "NUOVO" }) {
        SCOPED_TRACE(codice);
        try {
            ArchivioF24::modifica(e.idDelega, moduloCompleto(s(codice), s("altro")), caricata(e.idDelega));
            // Reached only if modifica did not throw. ADD_FAILURE records the failure without
            // leaving the test, so the state of the tables is still checked below.
            ADD_FAILURE() << "nessun errore";
        } catch (const DbError& err) {
            EXPECT_EQ(err.testo(), s("prova"));
        }
        EXPECT_EQ(rigaSalvata(e.idDelega), prima);
        EXPECT_EQ(conta("deleghef24"), 1);
        EXPECT_EQ(conta("intestazioni"), 1); // the new taxpayer went back too
    }
    // Storing fails the same way and leaves no taxpayer behind.
    EXPECT_THROW(ArchivioF24::archivia(moduloCompleto(s("TERZO"))), DbError);
    EXPECT_EQ(conta("intestazioni"), 1);
    EXPECT_EQ(conta("deleghef24"), 1);

    // Nothing is left pending: once the trigger is gone the next store works.
    sql(s("drop trigger blocca"));
    // The new taxpayer gets id 2, which shows that the failed attempts with NUOVO and TERZO left
    // no row behind. The first control now holds mark x and number 1.
    EXPECT_EQ(ArchivioF24::modifica(e.idDelega, moduloCompleto(s("NUOVO"), s("x")), caricata(e.idDelega)).idIntestazione, 2);
    EXPECT_EQ(rigaSalvata(e.idDelega).value(s("erariocodicetributo0")).toString(), s("x1'è"));
}

TEST_F(ArchivioF24Test, DuplicaAggiungeUnaRigaELasciaLOriginale)
{
    const auto e = ArchivioF24::archivia(moduloCompleto(s("PRIMO")));
    const QVariantMap prima = rigaSalvata(e.idDelega);
    // The code is in lower case, yet it must lead to the taxpayer stored as PRIMO, so the copy
    // shares its idintestazione.
    const ValoriF24 copia = moduloCompleto(s("primo"), s("copia"));
    const auto d = ArchivioF24::duplica(copia);
    ASSERT_EQ(d.stato, ArchivioF24::Esito::Archiviata);
    EXPECT_NE(d.idDelega, e.idDelega);
    EXPECT_EQ(d.idIntestazione, e.idIntestazione);
    EXPECT_EQ(conta("deleghef24"), 2);
    EXPECT_EQ(rigaSalvata(e.idDelega), prima);

    // The window then loads the copy by its new id.
    const auto caricata = ArchivioF24::carica(d.idDelega);
    ASSERT_TRUE(caricata);
    EXPECT_EQ(caricata->riga.id(), d.idDelega);
    // The 0 given as taxpayer id does not affect the comparison, since valori returns only the 180
    // form texts.
    EXPECT_EQ(caricata->riga.valori(), RigaF24::daValori(copia, 0).valori());
}

TEST_F(ArchivioF24Test, CaricaRigaEContribuente)
{
    EXPECT_FALSE(ArchivioF24::carica(99));

    const ValoriF24 v = moduloCompleto(s("PRIMO"));
    const auto e = ArchivioF24::archivia(v);
    auto c = ArchivioF24::carica(e.idDelega);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->contribuenteTrovato);
    EXPECT_EQ(c->riga.idIntestazione(), 1);
    EXPECT_EQ(c->contribuente.value(s("codfisc")), s("PRIMO"));
    // The birth date makes the round trip through integers: "07" comes back as "7" and the empty
    // year as "0", not as typed.
    EXPECT_EQ(c->contribuente.value(s("natogg")), s("7"));
    EXPECT_EQ(c->contribuente.value(s("natoaaaa")), s("0"));
    EXPECT_EQ(c->contribuente.value(s("ViaeCivico")), s("via dell'Indipendenza 1"));

    // A taxpayer deleted since: its fields come back empty.
    sql(s("delete from intestazioni"));
    c = ArchivioF24::carica(e.idDelega);
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->contribuenteTrovato);
    ASSERT_EQ(c->contribuente.size(), 12);
    for (const QString& t : c->contribuente)
        EXPECT_TRUE(t.isEmpty());

    // Columns without a value (added by an upgrade) read as empty text.
    sql(s("update deleghef24 set iban = null, idoperaz = null"));
    c = ArchivioF24::carica(e.idDelega);
    EXPECT_TRUE(c->riga.testo(s("iban")).isEmpty());
    EXPECT_EQ(c->riga.testo(s("abi")), v.value(s("abi")));
}

TEST_F(ArchivioF24Test, RicercaContribuenteLetterale)
{
    // Rows 3 and 5 share the start of the code, so a search for BNCLRA has two matches and must
    // return the lower id. The null and 0 values check how such columns turn into text.
    sql(s("insert into intestazioni (id, codfisc, cognome, nome, natogg, natomm, natoaaaa, sesso, comunenascita)"
          " values (3, 'BNCLRA70B02F205Z', 'D''Angelo', 'Lara', 5, 0, 1970, 'F', null),"
          " (5, 'BNCLRA70B02F205Y', 'Rossi & figli', 'Sara', null, 12, 1971, 'F', 'Roma'),"
          " (9, 'XXX', '100% Srl', '', 1, 1, 2000, '', '')"));
    struct Caso {
        bool perCognome;
        const char* testo;
        qint64 idAtteso; // 0: nothing found
    };
    // The text may stand anywhere in the column and in either case. Percent, underscore and
    // backslash are ordinary characters: "0%" finds "100% Srl" because it really contains it,
    // while "Ros_i" does not find "Rossi". Empty or blank text finds nothing instead of the first
    // row.
    const Caso casi[] = {
        { false, "BNCLRA", 3 },
        { false, "bnclra70b02f205y", 5 },
        { false, "205Y", 5 },
        { false, "%", 0 },
        { false, "_", 0 },
        { false, "", 0 },
        { false, "   ", 0 },
        { false, "nessuno", 0 },
        { true, "d'ang", 3 },
        { true, "& FIGLI", 5 },
        { true, "100%", 9 },
        { true, "0%", 9 },
        { true, "Ros_i", 0 },
        { true, "\\", 0 },
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.testo);
        const auto t
            = c.perCognome ? ArchivioF24::cercaPerCognome(s(c.testo)) : ArchivioF24::cercaPerCodiceFiscale(s(c.testo));
        // No result is turned into 0, which no inserted taxpayer has as its id, so one number
        // covers both outcomes.
        EXPECT_EQ(t ? t->id : 0, c.idAtteso);
    }
    const auto t = ArchivioF24::cercaPerCodiceFiscale(s("bnclra"));
    ASSERT_TRUE(t);
    ASSERT_EQ(t->campi.size(), 12);
    EXPECT_EQ(t->campi.value(s("codfisc")), s("BNCLRA70B02F205Z"));
    EXPECT_EQ(t->campi.value(s("cognome")), s("D'Angelo"));
    EXPECT_EQ(t->campi.value(s("natogg")), s("5"));
    EXPECT_EQ(t->campi.value(s("natomm")), s("0"));
    EXPECT_EQ(t->campi.value(s("natoaaaa")), s("1970"));
    // The column is null in the database but reads as empty text, whereas the month 0 above stays
    // "0".
    EXPECT_EQ(t->campi.value(s("comuneNascita")), s(""));
    EXPECT_EQ(ArchivioF24::cercaPerCognome(s("sara")), std::nullopt); // the name is not searched
}

TEST_F(ArchivioF24Test, LetturaBanca)
{
    sql(s("insert into banche (id, nome, agenzia, prov, abi, cab, cc, iban) values"
          " (4, 'Banca d''Italia', 'Sede', 'RM', '01000', '03200', '123', null)"));
    EXPECT_FALSE(ArchivioF24::leggiBanca(5));
    const auto b = ArchivioF24::leggiBanca(4);
    ASSERT_TRUE(b);
    // One bank row fills two pairs of controls: abi and cab are repeated in abiRisc and cabRisc.
    // The null iban becomes empty text.
    const ValoriF24 atteso = { { s("DelegaIrrevocabile"), s("Banca d'Italia") }, { s("DelegaAgenzia"), s("Sede") },
        { s("DelegaProvincia"), s("RM") }, { s("abi"), s("01000") }, { s("cab"), s("03200") },
        { s("abiRisc"), s("01000") }, { s("cabRisc"), s("03200") }, { s("conto"), s("123") }, { s("iban"), s("") } };
    EXPECT_EQ(*b, atteso);
    // The date must be missing from the map, not just empty, so that applying the map leaves the
    // date control alone.
    EXPECT_FALSE(b->contains(s("DelegaData")));
}
