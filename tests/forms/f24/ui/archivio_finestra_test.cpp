// The F24 window with the database: storing a new form ("Archivia"), a copy
// ("Duplica") and a change ("Modifica"), each as one transaction; the
// taxpayer lookups on Tab, the bank choice on Return, loading a stored form.
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include "app/ui/ListaPigra.h"

#include "FinestraF24Dati.h"
#include "app/appoggioSQLite.h"
#include "forms/f24/ArchivioF24.h"
#include "registers/ui/AiutoPiva.h"
#include "registers/ui/FinestraElencoBancheSel.h"

namespace
{

using ArchivioFinestra = FinestraF24Dati;

const QString NonTrovata = QStringLiteral("Nessuna scheda trovata con i parametri richiesti!!!");
const QString ContribuenteMancante
    = QStringLiteral("Il contribuente di questo modello non è più in anagrafica: i suoi dati sono vuoti.");

// The twelve taxpayer fields as the window shows them.
QStringList campiContribuente(const FinestraNuovoF24& f)
{
    // The values follow the order of campiIntestazione(), which the tests rely on when they
    // compare the result with a literal list.
    QStringList r;
    for (const CampiF24::Campo& c : CampiF24::campiIntestazione())
        r << f.valore(c.controllo);
    return r;
}

// What the user sees and what the window keeps, for "nothing changed".
struct Stato {
    // Covers the field texts, both ids, the caption that tells "Archivia" from "Duplica", and
    // whether "Modifica" can be pressed. The defaulted comparison takes in every member, so a
    // member added here is checked by all the "nothing changed" tests at once.
    QHash<QString, QString> valori;
    qint64 idIntestazione;
    qint64 idDelega;
    QString didascalia;
    bool modifica;
    bool operator==(const Stato&) const = default;
};

Stato stato(const FinestraNuovoF24& f)
{
    return { f.valori(), f.IdIntestazione, f.IdDelegaInModifica, f.BottoneArchivia()->text(),
        f.BottoneModifica()->isEnabled() };
}

} // namespace

// ---- "Archivia" ---------------------------------------------------------------

TEST_F(ArchivioFinestra, ArchiviaUnNuovoCodiceCreaContribuenteEDelegaEChiude)
{
    digita(QStringLiteral("codfisc"), QStringLiteral("RSSMRA80A01H501U"));
    digita(QStringLiteral("cognome"), QStringLiteral("Rossi"));
    digita(QStringLiteral("natogg"), QStringLiteral("07"));
    digita(QStringLiteral("natomm"), QStringLiteral("3"));
    digita(QStringLiteral("ErarioDebito"), QStringLiteral("1.234,5"), 0);
    digita(QStringLiteral("AltriDebito2"), QStringLiteral("10"), 1);
    digita(QStringLiteral("InpsCausale"), QStringLiteral("dm10"), 2);
    f->Annotazioni()->setPlainText(QStringLiteral("riga uno\nriga due"));
    QTest::mouseClick(f->BottoneArchivia(), Qt::LeftButton);

    EXPECT_TRUE(seam->messaggi.isEmpty());
    EXPECT_TRUE(chiusa());
    ASSERT_EQ(conta(QStringLiteral("intestazioni")), 1);
    // The database starts empty, so the first taxpayer stored gets id 1.
    const auto t = riga(QStringLiteral("intestazioni"), 1);
    EXPECT_EQ(t.value(QStringLiteral("codfisc")).toString(), QStringLiteral("RSSMRA80A01H501U"));
    // The birth date parts are stored as numbers: "07" comes back as 7, and the year, never typed,
    // as 0 rather than NULL.
    EXPECT_EQ(t.value(QStringLiteral("natogg")).toLongLong(), 7);
    EXPECT_EQ(t.value(QStringLiteral("natomm")).toLongLong(), 3);
    EXPECT_EQ(t.value(QStringLiteral("natoaaaa")).toLongLong(), 0);

    ASSERT_EQ(conta(QStringLiteral("deleghef24")), 1);
    const qint64 id = valoreSql(QStringLiteral("select id from deleghef24")).toLongLong();
    const auto d = riga(QStringLiteral("deleghef24"), id);
    // Pins the number of columns in the table, so that a column added to or dropped from the
    // schema shows up here. The loop below then wants a value in each of them, even for fields the
    // user left empty.
    EXPECT_EQ(d.size(), 182);
    for (auto it = d.begin(); it != d.end(); ++it)
        EXPECT_FALSE(it.value().isNull()) << it.key().toStdString();
    EXPECT_EQ(d.value(QStringLiteral("idintestazione")).toLongLong(), 1);
    // Amounts are stored as typed, with their thousands point and single decimal; they aren't
    // brought to the "1234,50" form that the totals have.
    EXPECT_EQ(d.value(QStringLiteral("erariodebito0")).toString(), QStringLiteral("1.234,5"));
    // A column's name is the control's name in lower case followed by the row, so row 1 of
    // "AltriDebito2" lands in "altridebito21".
    EXPECT_EQ(d.value(QStringLiteral("altridebito21")).toString(), QStringLiteral("10"));
    EXPECT_EQ(d.value(QStringLiteral("inpscausale2")).toString(), QStringLiteral("dm10"));
    EXPECT_EQ(d.value(QStringLiteral("annotazioni")).toString(), QStringLiteral("riga uno\nriga due"));
    // 1234,50 from Erario plus 10 from the second Altri block: the total is stored along with the
    // amounts it comes from.
    EXPECT_EQ(d.value(QStringLiteral("totalecomplessivo")).toString(), QStringLiteral("1244,50"));
    // An empty and a null QString compare equal, so this line alone wouldn't notice a NULL; the
    // loop over the columns above does.
    EXPECT_EQ(d.value(QStringLiteral("erariocredito0")).toString(), QString());
}

TEST_F(ArchivioFinestra, IlCodiceDigitatoTrovaIlContribuenteSoloSeUgualeAMenoDelleMaiuscole)
{
    contribuenti();
    struct Caso {
        const char* codice;
        qint64 collegato;
        qint64 contribuenti;
    };
    // "collegato" is the taxpayer id the stored form must point to, and "contribuenti" the row
    // count afterwards. The two stored taxpayers have ids 3 and 6, so a new one gets 7 and makes
    // three.
    const Caso casi[] = {
        { "rssmra80a01h501u", 3, 2 }, // lower case: the stored taxpayer, no new row
        { "%", 7, 3 }, // a wildcard is an ordinary character: a new taxpayer
        { "RSSMRA80A01H501_", 7, 3 }, { "RSSMRA80A01H501", 7, 3 }, // part of a code is another code
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.codice);
        // Takes away the taxpayer added by the previous case but keeps 3 and 6, so that each case
        // starts from the same two rows and a new one gets id 7 again.
        sql(QStringLiteral("delete from intestazioni where id > 6"));
        sql(QStringLiteral("delete from deleghef24"));
        // Storing a new form closes the window, and it deletes itself, so every case after the
        // first needs another one.
        if (!f)
            apri();
        // None of the cases expects 6: on storing, the code in the field decides the taxpayer, not
        // the id kept from a lookup.
        f->IdIntestazione = 6; // left by an earlier lookup of another taxpayer
        digita(QStringLiteral("codfisc"), QString::fromLatin1(c.codice));
        // Differs from the stored "Rossi" on purpose, so that an overwrite of the known taxpayer's
        // row would be seen below.
        digita(QStringLiteral("cognome"), QStringLiteral("Diverso"));
        QTest::mouseClick(f->BottoneArchivia(), Qt::LeftButton);
        EXPECT_TRUE(chiusa());
        EXPECT_EQ(conta(QStringLiteral("intestazioni")), c.contribuenti);
        EXPECT_EQ(valoreSql(QStringLiteral("select idintestazione from deleghef24")).toLongLong(), c.collegato);
        // A known taxpayer's row is never changed.
        EXPECT_EQ(valoreSql(QStringLiteral("select cognome from intestazioni where id = 3")).toString(),
            QStringLiteral("Rossi"));
    }
    EXPECT_TRUE(seam->messaggi.isEmpty());
}

TEST_F(ArchivioFinestra, SenzaCodiceFiscaleNienteVieneScrittoELaFinestraResta)
{
    // A code made of spaces counts as missing, just like an empty one.
    for (const char* codice : { "", "   " }) {
        SCOPED_TRACE(std::string("[") + codice + "]");
        seam->messaggi.clear();
        digita(QStringLiteral("codfisc"), QString::fromLatin1(codice));
        digita(QStringLiteral("ErarioDebito"), QStringLiteral("5"), 0);
        // Neither zero nor the id of a stored row: the refused press must leave even this value
        // alone, and the snapshot taken next includes it.
        f->IdIntestazione = 4;
        const Stato prima = stato(*f);
        QTest::mouseClick(f->BottoneArchivia(), Qt::LeftButton);
        EXPECT_EQ(seam->messaggi, QStringList { QStringLiteral("Devi compilare il codice fiscale!!!") });
        // An assertion rather than an expectation, because the window deletes itself on closing
        // and the lines below read from it.
        ASSERT_FALSE(chiusa());
        EXPECT_EQ(stato(*f), prima);
        EXPECT_EQ(conta(QStringLiteral("deleghef24")), 0);
        EXPECT_EQ(conta(QStringLiteral("intestazioni")), 0);
    }
}

TEST_F(ArchivioFinestra, UnArchiviaFallitoMostraLErroreETieneTutto)
{
    // The trigger makes the form's insert fail while the taxpayer's can still succeed. In SQLite
    // raise(abort) undoes just the failing statement and leaves the transaction open, so the
    // taxpayer row disappears only if the store rolls back as a whole. Being temporary, the
    // trigger exists for one connection alone, so the window must be writing through the same one
    // as sql().
    sql(QStringLiteral(
        "create temp trigger blocca before insert on deleghef24 begin select raise(abort, 'disco pieno'); end"));
    digita(QStringLiteral("codfisc"), QStringLiteral("NUOVO00A01H501Z"));
    digita(QStringLiteral("ErarioDebito"), QStringLiteral("12"), 0);
    // An id with no row behind it. Storing has to work out a new taxpayer id on the way, and after
    // the failure this one must still be there.
    f->IdIntestazione = 9;
    const Stato prima = stato(*f);
    QTest::mouseClick(f->BottoneArchivia(), Qt::LeftButton);
    ASSERT_EQ(seam->messaggi.size(), 1);
    EXPECT_TRUE(seam->messaggi.front().contains(QStringLiteral("disco pieno")));
    ASSERT_FALSE(chiusa());
    EXPECT_EQ(stato(*f), prima);
    // The taxpayer row went back with the form's.
    EXPECT_EQ(conta(QStringLiteral("intestazioni")), 0);
    EXPECT_EQ(conta(QStringLiteral("deleghef24")), 0);
}

// ---- Loading, "Modifica" and "Duplica" ------------------------------------------

class CaricamentoFinestra : public FinestraF24Dati
{
protected:
    // Stores the whole form through the window and returns its id; the
    // window is open again, empty, afterwards.
    qint64 archiviaCompleto()
    {
        // With contribuenti() called beforehand, the form's code matches taxpayer 3, so storing
        // adds no taxpayer and the form is linked to that row.
        f->impostaValori(moduloCompleto());
        f->impostaValore(QStringLiteral("nome"), QStringLiteral("Mario"));
        QTest::mouseClick(f->BottoneArchivia(), Qt::LeftButton);
        EXPECT_TRUE(chiusa());
        apri();
        // Read after the window is reopened; ids grow, so the highest belongs to the form just
        // stored.
        return valoreSql(QStringLiteral("select max(id) from deleghef24")).toLongLong();
    }
};

TEST_F(CaricamentoFinestra, CaricareRiempieOgniControlloERicalcolaITotali)
{
    contribuenti();
    const qint64 id = archiviaCompleto();
    ASSERT_GT(id, 0);
    // A stored total that disagrees with the amounts is not read back.
    sql(QStringLiteral("update deleghef24 set totalecomplessivo = '999' where id = %1").arg(id));

    // The window shows something else first: all of it gives way.
    f->impostaValore(QStringLiteral("ErarioCodiceAtto"), QStringLiteral("vecchio"));
    // "ErarioCodiceAtto" and "conto" both have a stored value of their own, so old text left in
    // either would fail the field-by-field comparison below.
    f->impostaValore(QStringLiteral("conto"), QStringLiteral("123"));
    // The id arrives as text and is read as a number, so leading zeros make no difference: "001"
    // loads form 1.
    f->RecuperoDatiDaDB(QStringLiteral("00%1").arg(id));

    EXPECT_TRUE(seam->messaggi.isEmpty());
    const ValoriF24 atteso = moduloCompleto();
    for (const CampiF24::Campo& c : CampiF24::campiDelega()) {
        // The grand total is left out because it's recomputed on loading and moduloCompleto()
        // gives no value for it; it's checked further down.
        if (c.controllo != CampiF24::totaleComplessivo()) {
            EXPECT_EQ(f->valore(c.controllo), atteso.value(c.controllo)) << c.controllo.toStdString();
        }
    }
    // The taxpayer block comes from the stored taxpayer (3, matched by code).
    EXPECT_EQ(campiContribuente(*f),
        (QStringList { QStringLiteral("RSSMRA80A01H501U"), QStringLiteral("Rossi"), QStringLiteral("Mario"),
            QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("1980"), QStringLiteral("M"),
            QStringLiteral("Roma"), QStringLiteral("RM"), QStringLiteral("Forlì"), QStringLiteral("FC"),
            QStringLiteral("Via Emilia 1") }));
    // Both ids are set by loading: the taxpayer's, for the link, and the form's, which "Modifica"
    // will write to. The caption and the enabled button go with the second.
    EXPECT_EQ(f->IdIntestazione, 3);
    EXPECT_EQ(f->IdDelegaInModifica, id);
    EXPECT_EQ(f->BottoneArchivia()->text(), QStringLiteral("Duplica"));
    EXPECT_TRUE(f->BottoneModifica()->isEnabled());

    // Totals as a fresh computation from the loaded amounts gives them.
    const ValoriF24 totali = TotaliF24::tutti(f->valori());
    // Makes sure the loop below has something to compare; an empty result would pass it without
    // checking anything.
    ASSERT_EQ(totali.size(), 25);
    for (auto it = totali.begin(); it != totali.end(); ++it)
        EXPECT_EQ(f->valore(it.key()), it.value()) << it.key().toStdString();
    EXPECT_NE(f->valore(QStringLiteral("totalecomplessivo")), QStringLiteral("999"));
    EXPECT_EQ(f->valore(QStringLiteral("TotaleErarioDebito")).isEmpty(), false);

    // Loading the same id again gives the same state.
    const Stato primo = stato(*f);
    f->RecuperoDatiDaDB(QString::number(id));
    EXPECT_EQ(stato(*f), primo);
}

TEST_F(CaricamentoFinestra, UnIdSconosciutoAvvisaENonCambiaNulla)
{
    contribuenti();
    const qint64 id = archiviaCompleto();
    f->RecuperoDatiDaDB(QString::number(id));
    // Differs from the stored amount, so that a failed load which fetched the old form again, or
    // cleared the fields first, would change the snapshot.
    f->impostaValore(QStringLiteral("ErarioDebito_0"), QStringLiteral("1,00")); // typed since
    const Stato prima = stato(*f);
    // Text that isn't a number, or no text at all, gets the same message as a number with no row
    // behind it.
    for (const char* sconosciuto : { "99", "", "abc" }) {
        SCOPED_TRACE(sconosciuto);
        seam->messaggi.clear();
        f->RecuperoDatiDaDB(QString::fromLatin1(sconosciuto));
        EXPECT_EQ(seam->messaggi, QStringList { NonTrovata });
        EXPECT_EQ(stato(*f), prima);
    }

    // On a new window nothing switches to duplicate mode either.
    f->close();
    ASSERT_TRUE(chiusa());
    apri();
    // Here the window has no form loaded yet. Switching the caption or enabling "Modifica" before
    // the row is known to exist would leave the user changing a form that isn't there.
    f->RecuperoDatiDaDB(QStringLiteral("99"));
    EXPECT_EQ(f->BottoneArchivia()->text(), QStringLiteral("Archivia"));
    EXPECT_FALSE(f->BottoneModifica()->isEnabled());
    EXPECT_EQ(f->IdDelegaInModifica, 0);
}

TEST_F(CaricamentoFinestra, UnModuloSenzaContribuenteSvuotaIlBloccoDelContribuente)
{
    contribuenti();
    const qint64 id = archiviaCompleto();
    // Taxpayer 77 doesn't exist, and the columns not named here are NULL. The row therefore tries
    // two things in one load: a missing taxpayer and empty columns.
    sql(QStringLiteral("insert into deleghef24 (id, idintestazione, erariodebito0) values (40, 77, '3')"));
    f->RecuperoDatiDaDB(QString::number(id));
    // The taxpayer block has to be filled first, otherwise finding it empty after the second load
    // would prove nothing.
    ASSERT_EQ(f->valore(QStringLiteral("cognome")), QStringLiteral("Rossi"));

    f->RecuperoDatiDaDB(QStringLiteral("40"));
    EXPECT_EQ(seam->messaggi, QStringList { ContribuenteMancante });
    EXPECT_EQ(campiContribuente(*f), QStringList(12, QString()));
    // The link is kept even though no taxpayer answers to it, and the form counts as loaded: the
    // message is a warning, not a refusal.
    EXPECT_EQ(f->IdIntestazione, 77);
    EXPECT_EQ(f->IdDelegaInModifica, 40);
    EXPECT_EQ(f->valore(QStringLiteral("ErarioDebito_0")), QStringLiteral("3"));
    EXPECT_EQ(f->valore(QStringLiteral("ErarioCodiceAtto")), QString()); // a NULL column
    // Debit 3 and no other amounts, worked out on loading since the stored total is NULL.
    EXPECT_EQ(f->valore(QStringLiteral("totalecomplessivo")), QStringLiteral("3,00"));
}

TEST_F(CaricamentoFinestra, ModificaSostituisceLaRigaSottoLoStessoId)
{
    contribuenti();
    const qint64 id = archiviaCompleto();
    f->RecuperoDatiDaDB(QString::number(id));
    digita(QStringLiteral("ErarioDebito"), QStringLiteral("7,5"), 0);
    // Lower case again finds the stored taxpayer, here number 6, so the form moves from taxpayer 3
    // to 6 and no row is added to intestazioni.
    digita(QStringLiteral("codfisc"), QStringLiteral("bncnna90b41f205x")); // another stored taxpayer
    QTest::mouseClick(f->BottoneModifica(), Qt::LeftButton);

    EXPECT_TRUE(seam->messaggi.isEmpty());
    EXPECT_TRUE(chiusa());
    EXPECT_EQ(conta(QStringLiteral("deleghef24")), 1);
    EXPECT_EQ(conta(QStringLiteral("intestazioni")), 2);
    const auto d = riga(QStringLiteral("deleghef24"), id);
    EXPECT_EQ(d.value(QStringLiteral("erariodebito0")).toString(), QStringLiteral("7,5"));
    EXPECT_EQ(d.value(QStringLiteral("idintestazione")).toLongLong(), 6);
    // A field the user didn't touch must come through the rewrite with the value it was loaded
    // with.
    EXPECT_EQ(d.value(QStringLiteral("erariocodiceatto")).toString(),
        moduloCompleto().value(QStringLiteral("ErarioCodiceAtto")));
}

TEST_F(CaricamentoFinestra, UnaModificaFallitaLasciaLaRigaComEraEMostraLErrore)
{
    contribuenti();
    const qint64 id = archiviaCompleto();
    // Holds the entire row as stored, so that the comparison after the failure covers all its
    // columns and not just the two edited fields.
    const auto salvata = riga(QStringLiteral("deleghef24"), id);
    f->RecuperoDatiDaDB(QString::number(id));
    digita(QStringLiteral("ErarioDebito"), QStringLiteral("7,5"), 0);
    digita(QStringLiteral("codfisc"), QStringLiteral("ALTRO00A01H501Z")); // would add a taxpayer
    // The trigger fires on insert, and "Modifica" runs into it: a change is written through an
    // insert and not a plain update. Whatever was done to the old row or to the taxpayers before
    // that point has to be rolled back.
    sql(QStringLiteral(
        "create temp trigger blocca before insert on deleghef24 begin select raise(abort, 'disco pieno'); end"));
    const Stato prima = stato(*f);
    QTest::mouseClick(f->BottoneModifica(), Qt::LeftButton);

    ASSERT_EQ(seam->messaggi.size(), 1);
    EXPECT_TRUE(seam->messaggi.front().contains(QStringLiteral("disco pieno")));
    ASSERT_FALSE(chiusa());
    EXPECT_EQ(stato(*f), prima);
    // The window must still know which form it is changing, or the second press at the end of the
    // test couldn't write to the right row.
    EXPECT_EQ(f->IdDelegaInModifica, id);
    EXPECT_EQ(riga(QStringLiteral("deleghef24"), id), salvata);
    EXPECT_EQ(conta(QStringLiteral("deleghef24")), 1);
    // Still the two from contribuenti(): the taxpayer for the new code went back together with the
    // form.
    EXPECT_EQ(conta(QStringLiteral("intestazioni")), 2);

    // Without the fault the same press goes through.
    sql(QStringLiteral("drop trigger blocca"));
    QTest::mouseClick(f->BottoneModifica(), Qt::LeftButton);
    EXPECT_TRUE(chiusa());
    EXPECT_EQ(riga(QStringLiteral("deleghef24"), id).value(QStringLiteral("erariodebito0")).toString(),
        QStringLiteral("7,5"));
}

TEST_F(CaricamentoFinestra, ModificaSenzaCodiceFiscaleAvvisaENonScriveNulla)
{
    contribuenti();
    const qint64 id = archiviaCompleto();
    const auto salvata = riga(QStringLiteral("deleghef24"), id);
    f->RecuperoDatiDaDB(QString::number(id));
    // The code is cleared after loading, so the id of taxpayer 3 is still in the window; it
    // doesn't take the place of the missing code.
    digita(QStringLiteral("codfisc"), QString());
    const Stato prima = stato(*f);
    QTest::mouseClick(f->BottoneModifica(), Qt::LeftButton);
    EXPECT_EQ(seam->messaggi, QStringList { QStringLiteral("Devi compilare il codice fiscale!!!") });
    ASSERT_FALSE(chiusa());
    EXPECT_EQ(stato(*f), prima);
    EXPECT_EQ(riga(QStringLiteral("deleghef24"), id), salvata);

    // With no loaded form "Modifica" does nothing at all.
    seam->messaggi.clear();
    f->IdDelegaInModifica = 0;
    // Called directly, since this reaches the handler whatever the state of the button. Zero means
    // that no form is loaded, and that is tested before the fiscal code: the field is still empty
    // here, yet no message appears.
    f->BottoneModifica_Action();
    EXPECT_TRUE(seam->messaggi.isEmpty());
    EXPECT_FALSE(chiusa());
}

TEST_F(CaricamentoFinestra, DuplicaAggiungeUnaCopiaEPoiMostraLaCopia)
{
    contribuenti();
    const qint64 id = archiviaCompleto();
    const auto salvata = riga(QStringLiteral("deleghef24"), id);
    f->RecuperoDatiDaDB(QString::number(id));
    digita(QStringLiteral("DelegaData"), QStringLiteral("16022024"));
    QString messaggioDurante;
    // No form has this id, so if the message never came the comparison with the copy's id would
    // fail.
    qint64 idDurante = -1;
    // Runs while the message is being shown, which is the one moment to see whether the window has
    // already moved to the copy. A switch made after the message would leave the old id here.
    seam->alMessaggio = [&](const QString& t) {
        messaggioDurante = t;
        idDurante = f->IdDelegaInModifica;
    };
    QTest::mouseClick(f->BottoneArchivia(), Qt::LeftButton);

    EXPECT_EQ(seam->messaggi, QStringList { QStringLiteral("Delega duplicata correttamente") });
    ASSERT_FALSE(chiusa());
    EXPECT_EQ(conta(QStringLiteral("deleghef24")), 2);
    // The changed date goes to the copy alone; the form loaded first keeps each of its columns.
    EXPECT_EQ(riga(QStringLiteral("deleghef24"), id), salvata);
    const qint64 copia = valoreSql(QStringLiteral("select max(id) from deleghef24")).toLongLong();
    EXPECT_NE(copia, id);
    // The window names the copy, already when the message is shown.
    EXPECT_EQ(f->IdDelegaInModifica, copia);
    EXPECT_EQ(idDurante, copia);
    EXPECT_EQ(f->IdIntestazione, 3);
    EXPECT_EQ(f->BottoneArchivia()->text(), QStringLiteral("Duplica"));
    EXPECT_TRUE(f->BottoneModifica()->isEnabled());
    EXPECT_EQ(riga(QStringLiteral("deleghef24"), copia).value(QStringLiteral("delegadata")).toString(),
        QStringLiteral("16022024"));

    // "Modifica" now changes the copy, not the form loaded first.
    digita(QStringLiteral("DelegaData"), QStringLiteral("17022024"));
    // This second press tells the two rows apart: had the window kept the first id, the new date
    // would land in the original.
    QTest::mouseClick(f->BottoneModifica(), Qt::LeftButton);
    EXPECT_TRUE(chiusa());
    EXPECT_EQ(riga(QStringLiteral("deleghef24"), id), salvata);
    EXPECT_EQ(riga(QStringLiteral("deleghef24"), copia).value(QStringLiteral("delegadata")).toString(),
        QStringLiteral("17022024"));
}

// ---- Lookups -------------------------------------------------------------------

TEST_F(ArchivioFinestra, TabNelCodiceFiscaleCompilaIDodiciCampiEIlContribuente)
{
    contribuenti();
    struct Caso {
        const char* campo;
        const char* digitato; // typed in `campo`
        const char* codfisc; // typed in `codfisc` first
        qint64 id;
    };
    // Tab matches any part of a code or name, without regard to case, while storing a form wants
    // the whole code. In the last case the key is pressed in "codfiscCoobl", but the search uses
    // "f205" from "codfisc" and finds taxpayer 6.
    const Caso casi[] = {
        { "codfisc", "h501", "", 3 }, // part of a stored code
        { "codfisc", "bncnna", "", 6 }, // lower case
        { "cognome", "d'ang", "", 6 }, // an apostrophe, literally
        { "codfiscCoobl", "COOBBLIGATO", "f205", 6 }, // the holder's code decides
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.campo + std::string(" ") + c.digitato);
        // Clears the id and the twelve fields left by the previous case, so that a lookup that did
        // nothing can't pass on old values.
        f->IdIntestazione = 0;
        for (const CampiF24::Campo& k : CampiF24::campiIntestazione())
            f->impostaValore(k.controllo, QString());
        const QString campo = QString::fromLatin1(c.campo);
        if (*c.codfisc)
            digita(QStringLiteral("codfisc"), QString::fromLatin1(c.codfisc));
        digita(campo, QString::fromLatin1(c.digitato));
        QTest::keyClick(f->campo(campo), Qt::Key_Tab);
        EXPECT_EQ(f->IdIntestazione, c.id);
        // Each field is compared with its own column in the stored row, so two swapped fields
        // would show up as well.
        const auto t = riga(QStringLiteral("intestazioni"), c.id);
        for (const CampiF24::Campo& k : CampiF24::campiIntestazione())
            EXPECT_EQ(f->valore(k.controllo), t.value(k.colonna).toString()) << k.controllo.toStdString();
        // The key goes on: the focus has left the field.
        EXPECT_NE(QApplication::focusWidget(), f->campo(campo));
        if (campo == QLatin1String("codfiscCoobl")) {
            EXPECT_EQ(f->valore(campo), QStringLiteral("COOBBLIGATO"));
        }
    }
    // The last case loaded taxpayer 6, whose birth day is 0: the number is shown as "0" and not
    // turned into an empty field.
    EXPECT_EQ(f->valore(QStringLiteral("natogg")), QStringLiteral("0"));
    EXPECT_TRUE(seam->messaggi.isEmpty());
}

TEST_F(ArchivioFinestra, TabSenzaTestoOSenzaRisultatiNonCambiaNulla)
{
    contribuenti();
    struct Caso {
        const char* campo;
        const char* testo;
    };
    // Blank text starts no search, as it would match everyone. "%" and "_" are looked for
    // literally and no stored code contains them; read as wildcards they would match both
    // taxpayers.
    const Caso casi[] = {
        { "codfisc", "" },
        { "codfisc", "   " },
        { "cognome", "" },
        { "codfiscCoobl", "" },
        { "codfisc", "%" },
        { "codfisc", "_" },
        { "cognome", "Nessuno" },
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.campo + std::string(" [") + c.testo + "]");
        // Needed for the "codfiscCoobl" case: its lookup goes by the holder's code, and one left
        // from an earlier case could find somebody.
        f->impostaValore(QStringLiteral("codfisc"), QString());
        f->impostaValore(QStringLiteral("nome"), QStringLiteral("già scritto"));
        // This id and the name above belong to no stored taxpayer, so any lookup that filled the
        // block or reset the link would be noticed.
        f->IdIntestazione = 12;
        const QString campo = QString::fromLatin1(c.campo);
        digita(campo, QString::fromLatin1(c.testo));
        // Taken after the typing and before Tab, so the comparison isolates what the key does.
        const Stato prima = stato(*f);
        QTest::keyClick(f->campo(campo), Qt::Key_Tab);
        EXPECT_EQ(stato(*f), prima);
    }
    EXPECT_TRUE(seam->messaggi.isEmpty());

    // A failing query says so and changes nothing.
    sql(QStringLiteral("drop table intestazioni"));
    digita(QStringLiteral("codfisc"), QStringLiteral("RSS"));
    const Stato prima = stato(*f);
    QTest::keyClick(f->campo(QStringLiteral("codfisc")), Qt::Key_Tab);
    // A search that finds nothing is silent, but one that fails gives exactly one message.
    EXPECT_EQ(seam->messaggi.size(), 1);
    EXPECT_EQ(stato(*f), prima);
}

TEST_F(ArchivioFinestra, InvioNellaBancaApreIlSelettoreEScegliereCompilaINoveCampi)
{
    banche();
    digita(QStringLiteral("DelegaData"), QStringLiteral("16012024"));
    // One of the fields the bank fills in, given another value first: choosing a bank overwrites
    // it and doesn't just fill the gaps.
    digita(QStringLiteral("abiRisc"), QStringLiteral("11111"));
    digita(QStringLiteral("DelegaIrrevocabile"), QStringLiteral("ital"));

    // Filled in by the timer's function and checked once the picker is closed. The starting values
    // can't pass, so a function that never got to the list makes the test fail.
    struct Esito {
        bool modale = false;
        int righe = -1;
    } visto;
    // The picker shows the banks whose name holds the typed text; the user
    // picks the first with "Seleziona".
    QTimer::singleShot(0, [&] {
        // Runs inside the picker's own event loop. The picker is modal and holds up the key press
        // that opened it, so the timer has to be set before the key is sent; afterwards nobody
        // would be there to close the picker.
        FinestraElencoBancheSel* s = FinestraElencoBancheSel::aperta();
        ASSERT_NE(s, nullptr);
        visto.modale = s->windowModality() != Qt::NonModal;
        auto* l = s->findChild<ListaPigra*>(QStringLiteral("ListaF24"));
        // "ital" is found in "Banca Italiana di Prova" whatever the case, and not in "Cassa
        // Rurale": one row, which is then at index 0.
        visto.righe = l->righe();
        l->seleziona(0);
        QTest::mouseClick(s->findChild<QPushButton*>(QStringLiteral("BottoneVedi")), Qt::LeftButton);
    });
    // Comes back when the picker has closed, so the window's fields can be read straight away.
    QTest::keyClick(f->campo(QStringLiteral("DelegaIrrevocabile")), Qt::Key_Return);
    EXPECT_TRUE(visto.modale);
    EXPECT_EQ(visto.righe, 1);

    // Bank 2's ABI and CAB appear twice, since one choice fills both "abi" and "cab" and the pair
    // "abiRisc" and "cabRisc".
    const QStringList attesi = { QStringLiteral("Banca Italiana di Prova"), QStringLiteral("Agenzia 4"),
        QStringLiteral("BO"), QStringLiteral("03069"), QStringLiteral("02477"), QStringLiteral("03069"),
        QStringLiteral("02477"), QStringLiteral("000012345"), QStringLiteral("IT60X0542811101000000123456") };
    QStringList visti;
    for (const char* n : { "DelegaIrrevocabile", "DelegaAgenzia", "DelegaProvincia", "abi", "cab", "abiRisc", "cabRisc",
             "conto", "iban" })
        visti << f->valore(QString::fromLatin1(n));
    EXPECT_EQ(visti, attesi);
    // The date is in the same group of fields but isn't part of the bank, so it stays as typed.
    EXPECT_EQ(f->valore(QStringLiteral("DelegaData")), QStringLiteral("16012024"));
    EXPECT_TRUE(seam->messaggi.isEmpty());

    // Closed with "Chiudi", the picker changes nothing, even with a bank
    // chosen before.
    smaltisci();
    // By now the name field holds the full bank name, so the next picker still has a bank to list;
    // closing it must leave the nine fields as they are.
    const Stato prima = stato(*f);
    QTimer::singleShot(0, [&] {
        FinestraElencoBancheSel* s = FinestraElencoBancheSel::aperta();
        ASSERT_NE(s, nullptr);
        QTest::mouseClick(s->findChild<QPushButton*>(QStringLiteral("PushButton1")), Qt::LeftButton);
    });
    // The timer is set before the key here too, for the same reason: the press doesn't return
    // until "Chiudi" has closed the picker.
    QTest::keyClick(f->campo(QStringLiteral("DelegaIrrevocabile")), Qt::Key_Return);
    EXPECT_EQ(stato(*f), prima);

    // Keys other than Return (the keypad's Enter included) open no picker.
    QTest::keyClick(f->campo(QStringLiteral("DelegaIrrevocabile")), Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(f->campo(QStringLiteral("DelegaIrrevocabile")), Qt::Key_Tab);
    smaltisci();
    // Checked after pending events have run, so a picker opened late by one of the two keys would
    // be seen as well.
    EXPECT_EQ(FinestraElencoBancheSel::aperta(), nullptr);
}

TEST_F(ArchivioFinestra, UnaBancaSenzaIbanSvuotaIlCampoEIlTestoLungoRestaIntero)
{
    banche();
    // Longer than the fields' limits: kept whole all the same.
    sql(QStringLiteral("update banche set abi = '0800012345', cab = '01800123' where id = 5"));
    // Bank 5 has an empty IBAN. This old value must go, or the form would pair one bank's name
    // with another's account.
    f->impostaValore(QStringLiteral("iban"), QStringLiteral("IT00"));
    f->impostaValore(QStringLiteral("DelegaIrrevocabile"), QStringLiteral("rurale"));
    // Set ahead of the direct handler call below, which waits for the picker just as a real key
    // press does.
    QTimer::singleShot(0, [&] {
        FinestraElencoBancheSel* s = FinestraElencoBancheSel::aperta();
        ASSERT_NE(s, nullptr);
        s->findChild<ListaPigra*>(QStringLiteral("ListaF24"))->seleziona(0);
        s->BottoneVedi_Action();
    });
    // "\r" is the text a Return key press carries, so the handler is tried here without going
    // through the keyboard.
    f->DelegaIrrevocabile_KeyDown(f->campo(QStringLiteral("DelegaIrrevocabile")), QStringLiteral("\r"));
    EXPECT_EQ(f->valore(QStringLiteral("iban")), QString());
    // Ten characters, kept whole when the program fills the field; the limit on length doesn't cut
    // text taken from the database.
    EXPECT_EQ(f->valore(QStringLiteral("abi")), QStringLiteral("0800012345"));
    EXPECT_EQ(f->valore(QStringLiteral("abiRisc")), QStringLiteral("0800012345"));
    EXPECT_EQ(f->valore(QStringLiteral("cabRisc")), QStringLiteral("01800123"));
    EXPECT_EQ(f->valore(QStringLiteral("DelegaProvincia")), QStringLiteral("TN"));
}

TEST_F(ArchivioFinestra, AiutoMostraUnaSolaFinestraDiAiuto)
{
    QTest::mouseClick(f->PushButton5(), Qt::LeftButton);
    AiutoPiva* a = AiutoPiva::aperta();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isVisible());
    // The help stays open beside the form, so the user can read it while typing, and the second
    // click on the button can reach the window.
    EXPECT_EQ(a->windowModality(), Qt::NonModal);
    QTest::mouseClick(f->PushButton5(), Qt::LeftButton);
    // The same pointer, so the second click reuses the open help window and doesn't build another.
    EXPECT_EQ(AiutoPiva::aperta(), a);
}

// ---- "Chiudi" ------------------------------------------------------------------

TEST_F(ArchivioFinestra, ChiudiNonChiedeENonScrive)
{
    // Something has been typed that would be lost, yet closing asks no question and stores
    // nothing.
    digita(QStringLiteral("codfisc"), QStringLiteral("RSSMRA80A01H501U"));
    QTest::mouseClick(f->PushButton3(), Qt::LeftButton);
    EXPECT_TRUE(chiusa());
    EXPECT_TRUE(seam->messaggi.isEmpty());
    EXPECT_TRUE(seam->domande.isEmpty());
    EXPECT_EQ(conta(QStringLiteral("deleghef24")), 0);
    EXPECT_EQ(conta(QStringLiteral("intestazioni")), 0);
}

TEST_F(CaricamentoFinestra, UnTestoLungoSiCaricaInteroEMostraIlSuoInizio)
{
    contribuenti();
    // 40,004 characters with a recognisable ending, so a cut at the end can't go unnoticed.
    const QString lunghissimo = QString(40000, QLatin1Char('x')) + QStringLiteral("fine");
    const QString iban = QStringLiteral("IT02L1234512345123456789012");
    // "%1" and "%2" each fill two columns. Passing both texts in a single arg() call replaces them
    // in one pass, so nothing inside the first text is taken for a placeholder.
    sql(QStringLiteral("insert into deleghef24 (id, idintestazione, erariocodiceatto, iban, conto, delegaagenzia)"
                       " values (50, 3, '%1', '%2', '%1', '%2')")
            .arg(lunghissimo, iban));
    f->RecuperoDatiDaDB(QStringLiteral("50"));
    // The texts are held by reference; they are locals of the same test and outlive the array.
    const struct {
        const char* campo;
        const QString& testo;
    } casi[] = { { "ErarioCodiceAtto", lunghissimo }, { "conto", lunghissimo }, { "iban", iban },
        { "DelegaAgenzia", iban } };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.campo);
        QLineEdit* e = f->campo(QString::fromLatin1(c.campo));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->text(), c.testo); // never cut at the toolkit's 32,767
        EXPECT_EQ(e->cursorPosition(), 0); // "IT..." in sight, not the end
    }
}

// A window still showing a form deleted meanwhile, whose id another stored
// form got: "Modifica" says so, writes nothing and keeps the window.
TEST_F(CaricamentoFinestra, ModificaDiUnModuloEliminatoNonToccaQuelloNuovo)
{
    contribuenti();
    const qint64 id = archiviaCompleto();
    f->RecuperoDatiDaDB(QString::number(id));
    // The highest id is freed here, so the next form stored takes it over; the assertion on
    // archivia() below makes sure this really happens, as the test would mean nothing otherwise.
    sql(QStringLiteral("delete from deleghef24 where id = ") + QString::number(id));
    // Stored straight through ArchivioF24, as another part of the program would do it, while the
    // window goes on showing the deleted form.
    ValoriF24 altro;
    altro.insert(QStringLiteral("codfisc"), QStringLiteral("ALTRO00A01H501Z"));
    altro.insert(QStringLiteral("DelegaAgenzia"), QStringLiteral("Agenzia dell'altro"));
    ASSERT_EQ(ArchivioF24::archivia(altro).idDelega, id);
    // The row as the other form wrote it, with which the id is compared after the press.
    const auto nuovo = riga(QStringLiteral("deleghef24"), id);

    digita(QStringLiteral("ErarioDebito"), QStringLiteral("7,5"), 0);
    const Stato prima = stato(*f);
    QTest::mouseClick(f->BottoneModifica(), Qt::LeftButton);
    // The id alone can't tell the two forms apart, because a row with that id does exist. The
    // window has to notice that it's no longer the row it loaded.
    EXPECT_EQ(seam->messaggi, QStringList{appoggioSQLite::testoCambiataAltrove()});
    ASSERT_FALSE(chiusa());
    EXPECT_EQ(stato(*f), prima);
    // The window keeps its id and the typed amount, so the user loses nothing and can still copy
    // the data.
    EXPECT_EQ(f->IdDelegaInModifica, id);
    EXPECT_EQ(riga(QStringLiteral("deleghef24"), id), nuovo);
    EXPECT_EQ(conta(QStringLiteral("deleghef24")), 1);
}
