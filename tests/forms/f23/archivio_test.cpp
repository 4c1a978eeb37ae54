// Storing, replacing and loading the F23: both holders matched by exact tax
// code or added with the next taxpayer id, one transaction per action, and
// "Modifica" replacing only the row that was loaded.
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

#include "app/DbError.h"
#include "app/appoggioSQLite.h"
#include "common/Fixture.h"
#include "forms/f23/ArchivioF23.h"
#include "forms/f23/CampiF23.h"

namespace
{
// Decoding as UTF-8 keeps accented test texts such as "Forlì" and "'è" intact on their way to the
// database and back.
QString s(const char* t)
{
    return QString::fromUtf8(t);
}

// A form with a distinct text in each of its 55 fields and both holders.
ValoriF24 modulo(const QString& codfisc, const QString& codfisc2, const QString& marca = s("v"))
{
    // Field n gets marca, its number and "'è": with the default marker the first field holds
    // "v1'è", the second "v2'è". The apostrophe would break SQL built by pasting values in, the
    // accent a wrong encoding, and the number shows up two columns swapped with each other.
    ValoriF24 v;
    int n = 0;
    for (const auto& c : CampiF23::campiDelega())
        v.insert(c.controllo, marca + QString::number(++n) + s("'è"));
    // Both arrays follow the order of campiIntestazione and are indexed without a bound, so they
    // need an entry for each field that function returns. The first entry, the tax code, stays
    // empty here because the parameters fill it in below.
    const char* primo[] = { "", "Rossi", "Maria", "05", "", "ab", "F", "Forlì", "FC", "Bologna", "BO", "via Po 1" };
    const char* secondo[] = { "", "Bianchi", "Ugo", "1", "2", "1960", "M", "", "", "Roma", "RM", "via Appia 2" };
    for (int q = 1; q <= 2; ++q) {
        int i = 0;
        for (const auto& c : CampiF23::campiIntestazione(q)) {
            v.insert(c.controllo, s(q == 1 ? primo[i] : secondo[i]));
            ++i;
        }
    }
    // Set after the holder loop, which has just written an empty text under both of these keys.
    v.insert(s("codfisc"), codfisc);
    v.insert(s("codfisc2"), codfisc2);
    return v;
}

// Reads a whole row as column name to value. A failed query and an absent row both give an empty
// map, whose values read as 0 or empty text. The table name is joined into the statement because a
// placeholder can stand for a value but not for an identifier.
QVariantMap riga(const char* tabella, qint64 id)
{
    QSqlQuery q(appoggioSQLite::db());
    q.prepare(s("select * from ") + s(tabella) + s(" where id = ?"));
    q.addBindValue(id);
    QVariantMap m;
    if (!q.exec() || !q.next())
        return m;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        m.insert(r.fieldName(i), r.value(i));
    return m;
}
} // namespace

class ArchivioF23Test : public BancaDatiProva
{
protected:
    int conta(const char* tabella) { return valoreSql(s("select count(*) from ") + s(tabella)).toInt(); }
};

TEST_F(ArchivioF23Test, DueCodiciNuoviCreanoIContribuenti1E2ConDateIntere)
{
    // Both tables start empty, so the two unknown codes are numbered in holder order: 1 for the
    // first, 2 for the second.
    const ArchivioF23::Esito e = ArchivioF23::archivia(modulo(s("RSSMRA"), s("BNCUGO")));
    ASSERT_EQ(e.stato, ArchivioF23::Esito::Archiviata);
    EXPECT_EQ(e.idIntestazione, 1);
    EXPECT_EQ(e.idIntestazione2, 2);
    const QVariantMap d = riga("deleghef23", e.idDelega);
    EXPECT_EQ(d.value(s("idintestazione")).toLongLong(), 1);
    EXPECT_EQ(d.value(s("idintestazione2")).toLongLong(), 2);
    // Every field lands in its own column, as typed.
    int n = 0;
    // The counter restarts at 1 and walks campiDelega in the order modulo used, so the same n
    // rebuilds the text that was put into each field.
    for (const auto& c : CampiF23::campiDelega())
        EXPECT_EQ(d.value(c.colonna).toString(), s("v") + QString::number(++n) + s("'è")) << qPrintable(c.colonna);

    // Birth parts "05", "" and "ab" become 5, 0 and 0.
    const QVariantMap t1 = riga("intestazioni", 1);
    EXPECT_EQ(t1.value(s("codfisc")).toString(), s("RSSMRA"));
    EXPECT_EQ(t1.value(s("natogg")).toLongLong(), 5);
    EXPECT_EQ(t1.value(s("natomm")).toLongLong(), 0);
    EXPECT_EQ(t1.value(s("natoaaaa")).toLongLong(), 0);
    EXPECT_EQ(t1.value(s("comunenascita")).toString(), s("Forlì"));
    const QVariantMap t2 = riga("intestazioni", 2);
    EXPECT_EQ(t2.value(s("cognome")).toString(), s("Bianchi"));
    EXPECT_EQ(t2.value(s("natoaaaa")).toLongLong(), 1960);
}

TEST_F(ArchivioF23Test, CollegamentoDeiTitolari)
{
    // Read as a LIKE pattern, ABC%_1 would match both of these rows: in ABCXY1 the % takes X and
    // the _ takes Y. The first case needs the code compared literally, apart from letter case.
    sql(s("insert into intestazioni (id, codfisc, cognome) values (7, 'ABC%_1', 'Registrato')"));
    sql(s("insert into intestazioni (id, codfisc, cognome) values (8, 'ABCXY1', 'Altro')"));
    // A form left behind by a deleted taxpayer keeps its id from being reused.
    sql(s("insert into deleghef23 (id, idintestazione, idintestazione2) values (50, 0, 12)"));
    // id1 and id2 are the holder links expected in the result, and nuovi is how many rows the call
    // may add to intestazioni.
    struct Caso {
        const char* nome;
        const char* cf1;
        const char* cf2;
        qint64 id1;
        qint64 id2;
        int nuovi;
    };
    // The cases share one database, so their order matters. The highest taxpayer is 8, but the
    // form stored above still refers to 12, so the first new code gets 13; the last case then gets
    // 14.
    const Caso casi[] = {
        { "stesso codice in minuscolo, % e _ letterali", "abc%_1", "", 7, 0, 0 },
        { "secondo vuoto o di soli spazi: collegamento 0", "ABCXY1", "   ", 8, 0, 0 },
        { "stesso codice nuovo sui due titolari: una riga", "NUOVO", "nuovo", 13, 13, 1 },
        { "secondo nuovo dopo un primo già registrato", "ABCXY1", "ALTRO", 8, 14, 1 },
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Counted afresh for each case, since rows added by earlier cases stay in the table.
        const int prima = conta("intestazioni");
        const ArchivioF23::Esito e = ArchivioF23::archivia(modulo(s(c.cf1), s(c.cf2)));
        ASSERT_EQ(e.stato, ArchivioF23::Esito::Archiviata);
        EXPECT_EQ(e.idIntestazione, c.id1);
        EXPECT_EQ(e.idIntestazione2, c.id2);
        EXPECT_EQ(conta("intestazioni"), prima + c.nuovi);
    }
    // The registered taxpayer was not overwritten by the form's block.
    EXPECT_EQ(riga("intestazioni", 7).value(s("cognome")).toString(), s("Registrato"));
}

TEST_F(ArchivioF23Test, PrimoCodiceFiscaleVuotoNonScriveNulla)
{
    // The second holder carries a valid, unknown code on purpose: the missing first code must stop
    // the action before that taxpayer is added.
    for (const char* cf : { "", "  " }) {
        EXPECT_EQ(ArchivioF23::archivia(modulo(s(cf), s("BNCUGO"))).stato, ArchivioF23::Esito::CodiceFiscaleMancante);
    }
    EXPECT_EQ(conta("deleghef23"), 0);
    EXPECT_EQ(conta("intestazioni"), 0);
}

TEST_F(ArchivioF23Test, ModificaSostituisceSoloCioCheEraStatoCaricato)
{
    // The second code is empty, so this form starts with one holder; the first modifica below adds
    // the other.
    const qint64 id = ArchivioF23::archivia(modulo(s("RSSMRA"), s(""))).idDelega;
    const std::optional<ArchivioF23::DelegaCaricata> caricata = ArchivioF23::carica(id);
    ASSERT_TRUE(caricata);

    // Replaced under the same id.
    ArchivioF23::Esito e = ArchivioF23::modifica(caricata->riga, modulo(s("RSSMRA"), s("BNCUGO"), s("x")));
    ASSERT_EQ(e.stato, ArchivioF23::Esito::Archiviata);
    EXPECT_EQ(e.idDelega, id);
    EXPECT_EQ(conta("deleghef23"), 1);
    // estremianno is the sixth of the form's fields, so the marker "x" gives "x6'è". The new text
    // proves that the row's content was replaced and not just its holder links.
    EXPECT_EQ(riga("deleghef23", id).value(s("estremianno")).toString(), s("x6'è"));
    // BNCUGO was unknown until this call, which therefore also created taxpayer 2.
    EXPECT_EQ(riga("deleghef23", id).value(s("idintestazione2")).toLongLong(), 2);

    // The stored row no longer matches what was loaded: nothing written.
    const QVariantMap dopo = riga("deleghef23", id);
    e = ArchivioF23::modifica(caricata->riga, modulo(s("RSSMRA"), s(""), s("y")));
    EXPECT_EQ(e.stato, ArchivioF23::Esito::Cambiata);
    EXPECT_EQ(riga("deleghef23", id), dopo);

    // A row deleted meanwhile is not brought back.
    const ArchivioF23::Riga attuale = *ArchivioF23::leggiRiga(id);
    // attuale was read just before this delete and matches the row as last stored, so the absence
    // of the row is the one reason left for the refusal.
    sql(s("delete from deleghef23"));
    EXPECT_EQ(ArchivioF23::modifica(attuale, modulo(s("RSSMRA"), s(""))).stato, ArchivioF23::Esito::Cambiata);
    EXPECT_EQ(conta("deleghef23"), 0);
    // A default Riga comes from no load. It gets a result of its own, distinct from the one for a
    // row that changed or vanished.
    EXPECT_EQ(ArchivioF23::modifica(ArchivioF23::Riga {}, modulo(s("RSSMRA"), s(""))).stato,
        ArchivioF23::Esito::NessunaDelega);
}

TEST_F(ArchivioF23Test, UnErroreDentroModificaLasciaLaRigaComEra)
{
    const qint64 id = ArchivioF23::archivia(modulo(s("RSSMRA"), s(""))).idDelega;
    const ArchivioF23::Riga caricata = ArchivioF23::carica(id)->riga;
    const QVariantMap prima = riga("deleghef23", id);
    // The trigger makes the insert into deleghef23 fail inside modifica. A temp trigger belongs to
    // the connection that created it, so it works here because the archive code writes through
    // that same connection.
    sql(s("create temp trigger blocca before insert on deleghef23 begin select raise(abort, 'prova'); end"));
    EXPECT_THROW(ArchivioF23::modifica(caricata, modulo(s("NUOVO"), s("ALTRO"), s("z"))), DbError);
    EXPECT_EQ(riga("deleghef23", id), prima);
    EXPECT_EQ(conta("intestazioni"), 1); // the new holders were rolled back too
    sql(s("drop trigger blocca"));
    // The row loaded before the failure is still accepted, because the rolled-back attempt left
    // the stored row equal to it.
    EXPECT_EQ(ArchivioF23::modifica(caricata, modulo(s("NUOVO"), s(""), s("z"))).stato,
        ArchivioF23::Esito::Archiviata);
}

TEST_F(ArchivioF23Test, CaricamentoConTitolariMancanti)
{
    const qint64 id = ArchivioF23::archivia(modulo(s("RSSMRA"), s("BNCUGO"))).idDelega;
    // The form keeps pointing at taxpayer 2 after the deletion. Loading must still succeed, report
    // the link as stored and leave that holder's block empty.
    sql(s("delete from intestazioni where id = 2"));
    const std::optional<ArchivioF23::DelegaCaricata> d = ArchivioF23::carica(id);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->riga.idIntestazione2, 2);
    // Birth parts are stored as numbers, so the typed "05" comes back as "5" and the empty month
    // as "0".
    EXPECT_EQ(d->titolare1.value(s("natogg")), s("5"));
    EXPECT_EQ(d->titolare1.value(s("natomm")), s("0"));
    EXPECT_EQ(d->titolare1.value(s("ViaeCivico")), s("via Po 1"));
    // The missing holder's twelve fields are there, all empty.
    EXPECT_EQ(d->titolare2.size(), 12);
    for (auto it = d->titolare2.constBegin(); it != d->titolare2.constEnd(); ++it)
        EXPECT_TRUE(it.value().isEmpty()) << qPrintable(it.key());
    // No form was stored under the next id, and an unknown id gives an empty optional.
    EXPECT_FALSE(ArchivioF23::carica(id + 1));
}

TEST_F(ArchivioF23Test, RicercheLetteraliPerIlTitolareRichiesto)
{
    // The two codes differ in their last character, % against 0, and the two surnames in the
    // apostrophe, so each search below can tell a literal match from a loose one.
    sql(s("insert into intestazioni (id, codfisc, cognome, natogg) values (3, 'XX50%', 'D''Amico', 4)"));
    sql(s("insert into intestazioni (id, codfisc, cognome) values (4, 'XX500', 'Damico')"));
    // The search accepts a part of the code in any letter case, and the % must be found as a
    // character.
    EXPECT_EQ(ArchivioF23::cercaPerCodiceFiscale(s("x50%"), 1)->id, 3);
    EXPECT_EQ(ArchivioF23::cercaPerCodiceFiscale(s("500"), 2)->id, 4);
    const auto c = ArchivioF23::cercaPerCognome(s("d'am"), 2);
    ASSERT_TRUE(c);
    // For the second holder the keys carry the suffix 2, so the result can go straight into that
    // holder's fields; the plain key must be absent.
    EXPECT_EQ(c->campi.value(s("codfisc2")), s("XX50%"));
    EXPECT_EQ(c->campi.value(s("natogg2")), s("4"));
    EXPECT_FALSE(c->campi.contains(s("codfisc")));
    // Every surname contains the empty text, so without a special case this search would return
    // the first taxpayer.
    EXPECT_FALSE(ArchivioF23::cercaPerCognome(s(""), 1));
    // As a wildcard the underscore would match the first X of XX50%. Taken literally it is in
    // neither code, so nothing is found.
    EXPECT_FALSE(ArchivioF23::cercaPerCodiceFiscale(s("_X"), 1));
}
