// The F23 window at work on the database: holder lookups on Tab, the bank
// choice on Return, the total and "Auto", storing, duplicating, updating,
// loading, printing, and the doors other windows open it through.
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "app/ui/ListaPigra.h"
#include "FinestraF23Dati.h"
#include "app/ApritoreModuli.h"
#include "app/stampa/ModuliStampabili.h"
#include "forms/f24/ui/InterazionePdf.h"
#include "forms/f23/ui/RegistraF23.h"
#include "registers/ui/FinestraElencoBancheSel.h"
#include "registers/ui/FinestraNuovaAnagrafica.h"

namespace
{
using ComportamentoF23 = FinestraF23Dati;

QString s(const char* t)
{
    return QString::fromUtf8(t);
}

const QString NonTrovata = s("Nessuna scheda trovata con i parametri richiesti!!!");
const QString ContribuenteMancante
    = s("Il contribuente di questo modello non è più in anagrafica: i suoi dati sono vuoti.");

// The twelve values of holder q, 1 or 2, in the order of campiIntestazione, to compare a whole
// block at once.
QStringList titolare(const FinestraNuovoF23& f, int q)
{
    QStringList r;
    for (const CampiF23::Campo& c : CampiF23::campiIntestazione(q))
        r << f.valore(c.controllo);
    return r;
}

// A snapshot of the window for the checks that an action changed nothing. Besides the field values
// it holds the ids and the state of the two buttons, which decide what the next action would
// write.
struct Stato {
    QHash<QString, QString> valori;
    qint64 id1, id2, idDelega;
    QString didascalia;
    bool modifica;
    bool operator==(const Stato&) const = default;
};

Stato stato(const FinestraNuovoF23& f)
{
    // The values must follow the declaration order of Stato, since the three ids share a type and
    // a swap would compile.
    return { f.valori(), f.IdIntestazione, f.IdIntestazione2, f.IdDelegaInModifica, f.BottoneArchivia()->text(),
        f.BottoneModifica()->isEnabled() };
}
} // namespace

TEST_F(ComportamentoF23, TotaleEImportoInLettere)
{
    // Before any amount is entered the total is empty, not ",00". That is why "Auto" writes
    // "ZERO/" with nothing after the slash.
    EXPECT_EQ(f->valore(s("TotaleErarioDebito")), QString());
    QTest::mouseClick(f->BevelButton1(), Qt::LeftButton);
    EXPECT_EQ(f->valore(s("TotaleErarioDebitoLettere")), s("ZERO/"));

    const std::pair<const char*, const char*> casi[] = {
        { "1234,50", "MILLEDUECENTOTRENTAQUATTRO/50" },
        { "1,00", "UN/00" },
        { "2000,00", "DUEMILA/00" },
        { "21,30", "VENTIUNO/30" },
        { "40,00", "QUARANTA/00" },
    };
    for (const auto& [importo, lettere] : casi) {
        // Row 7 is the last of the eight, so these cases also show that the sum reaches the end of
        // the list.
        digita(s("ErarioDebito"), s(importo), 7);
        QTest::mouseClick(f->BevelButton1(), Qt::LeftButton);
        EXPECT_EQ(f->valore(s("TotaleErarioDebitoLettere")), s(lettere)) << importo;
    }
    // Exact cents over the eight rows; text that does not parse counts 0 in red.
    digita(s("ErarioDebito"), s(""), 7);
    // Once the total has been worked out, clearing the amount gives ",00" and not the empty text
    // of a new window.
    EXPECT_EQ(f->valore(s("TotaleErarioDebito")), s(",00"));
    for (int r = 0; r < 8; ++r)
        digita(s("ErarioDebito"), s("0,1"), r);
    EXPECT_EQ(f->valore(s("TotaleErarioDebito")), s(",80"));
    digita(s("ErarioDebito"), s("999999,99"), 0);
    digita(s("ErarioDebito"), s("1x"), 1);
    // 999999,99 plus six times 0,10 is 1000000,59; the unreadable "1x" adds nothing.
    EXPECT_EQ(f->valore(s("TotaleErarioDebito")), s("1000000,59"));
    EXPECT_EQ(f->campo(s("ErarioDebito"), 1)->palette().color(QPalette::Text), QColor(Qt::red));
    // The words "Auto" wrote followed every change of the total.
    EXPECT_EQ(f->valore(s("TotaleErarioDebitoLettere")), s("UNMILIONE/59"));
}

TEST_F(ComportamentoF23, LeLettereSeguonoAutoMaiIlTestoDigitato)
{
    // Typing the amount alone writes no words. The click on "Auto" does, and from then on they
    // follow the total.
    digita(s("ErarioDebito"), s("100"), 0);
    QTest::mouseClick(f->BevelButton1(), Qt::LeftButton);
    ASSERT_EQ(f->valore(s("TotaleErarioDebitoLettere")), s("CENTO/00"));
    digita(s("ErarioDebito"), s("1000"), 0);
    EXPECT_EQ(f->valore(s("TotaleErarioDebitoLettere")), s("MILLE/00"));
    // The sum is now 1000 + 21,30 = 1021,30.
    digita(s("ErarioDebito"), s("21,30"), 3);
    EXPECT_EQ(f->valore(s("TotaleErarioDebitoLettere")), s("MILLEVENTIUNO/30"));

    // Words the user typed stay as typed, whatever the total does.
    digita(s("TotaleErarioDebitoLettere"), s("MILLE E VENTUNO/30"));
    // The total becomes 1023,30. The typed words differ from the "MILLEVENTIUNO/30" that "Auto"
    // had written, so they no longer count as its own.
    digita(s("ErarioDebito"), s("2"), 5);
    EXPECT_EQ(f->valore(s("TotaleErarioDebito")), s("1023,30"));
    EXPECT_EQ(f->valore(s("TotaleErarioDebitoLettere")), s("MILLE E VENTUNO/30"));

    // A load keeps the stored words, even those that spell one of the totals
    // the amounts pass through while they are set one by one.
    sql(s("insert into deleghef23 (id, idintestazione, idintestazione2, erariodebito0, erariodebito1,"
          " totaleerariodebitolettere) values (7, 0, 0, '1', '2', 'UN/00'), (8, 0, 0, '1', '2', 'TRE/00')"));
    f->RecuperoDatiDaDB(s("7"));
    // Setting 1 and then 2 takes the total through 1,00, whose words are exactly the stored
    // "UN/00". Words updated during the load would have become "TRE/00".
    EXPECT_EQ(f->valore(s("TotaleErarioDebito")), s("3,00"));
    EXPECT_EQ(f->valore(s("TotaleErarioDebitoLettere")), s("UN/00"));
    // The total goes from 3,00 to 5,00. "UN/00" does not spell 3,00, so it is treated as typed
    // text and kept.
    digita(s("ErarioDebito"), s("3"), 0);
    EXPECT_EQ(f->valore(s("TotaleErarioDebitoLettere")), s("UN/00"));
    // Stored words that are what "Auto" writes for the loaded total follow
    // a later change.
    f->RecuperoDatiDaDB(s("8"));
    EXPECT_EQ(f->valore(s("TotaleErarioDebitoLettere")), s("TRE/00"));
    // 2 + 2 makes 4,00, and "TRE/00" was the wording of the previous total, so it is rewritten.
    digita(s("ErarioDebito"), s("2"), 0);
    EXPECT_EQ(f->valore(s("TotaleErarioDebitoLettere")), s("QUATTRO/00"));
    EXPECT_TRUE(seam->messaggi.isEmpty());
}

TEST_F(ComportamentoF23, UnTotaleFuoriMisuraNonSiSatura)
{
    // Each amount is 9e18 cents, which fits a 64-bit integer, but the two together do not.
    f->impostaValore(s("ErarioDebito_0"), s("90000000000000000,00"));
    f->impostaValore(s("ErarioDebito_1"), s("90000000000000000,00"));
    digita(s("ErarioDebito"), s("5"), 2);
    // The amount that would carry the sum past the range is unreadable: red,
    // counted 0, and it blocks printing.
    EXPECT_EQ(f->valore(s("TotaleErarioDebito")), s("90000000000000005,00"));
    EXPECT_EQ(f->campo(s("ErarioDebito"), 1)->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_NE(f->campo(s("ErarioDebito"), 0)->palette().color(QPalette::Text), QColor(Qt::red));
    // Printing must stop at the unreadable amount: the message names row 2, for the field with
    // suffix 1, and no print dialog opens.
    f->StampaModulo(false);
    EXPECT_EQ(seam->messaggi,
        QStringList({ s("Importo non valido nella sezione Dati del versamento, riga 2: correggerlo prima di stampare") }));
    EXPECT_EQ(seam->dialoghiStampa, 0);
    // With a small amount in that row the sum fits again: 90000000000000000 + 1 + 5. The red must
    // go away with its cause.
    digita(s("ErarioDebito"), s("1"), 1);
    EXPECT_EQ(f->valore(s("TotaleErarioDebito")), s("90000000000000006,00"));
    EXPECT_NE(f->campo(s("ErarioDebito"), 1)->palette().color(QPalette::Text), QColor(Qt::red));
}

TEST_F(ComportamentoF23, RicercheDeiTitolariConTab)
{
    contribuenti();
    // Part of a stored code: the lowest id whose code contains it.
    digita(s("codfisc"), s("rssmra80"));
    // XRSSMRA80, under id 9, contains the typed text too, so this also checks which match is
    // chosen. The focus must still move to the next field after the lookup.
    EXPECT_EQ(tab(s("codfisc")), s("cognome"));
    EXPECT_EQ(titolare(*f, 1),
        QStringList({ s("RSSMRA80A01H501U"), s("Rossi"), s("Mario"), s("5"), s("1"), s("1980"), s("M"), s("Roma"),
            s("RM"), s("Forlì"), s("FC"), s("Via Emilia 1") }));
    EXPECT_EQ(f->IdIntestazione, 3);
    EXPECT_EQ(f->IdIntestazione2, 0);

    // Holder 2 by surname, typed literally (the apostrophe).
    digita(s("cognome2"), s("d'ang"));
    EXPECT_EQ(tab(s("cognome2")), s("nome2"));
    EXPECT_EQ(f->valore(s("codfisc2")), s("BNCNNA90B41F205X"));
    // A day stored as 0 is shown as "0" and not as an empty field.
    EXPECT_EQ(f->valore(s("natogg2")), s("0"));
    EXPECT_EQ(f->IdIntestazione2, 6);
    // The lookup for holder 2 must leave the link of holder 1 alone.
    EXPECT_EQ(f->IdIntestazione, 3);

    // Empty or blank text, or no match: nothing changes, nothing said.
    const Stato prima = stato(*f);
    // The last text holds percent signs, which would be wildcards in a LIKE pattern; taken
    // literally they match no code.
    for (const char* testo : { "", "   ", "%%nessuno" }) {
        digita(s("codfisc"), s(testo));
        // Taken after typing, because typing already changes the code field. The comparison then
        // measures the effect of Tab alone.
        const Stato dopoDigitato = stato(*f);
        tab(s("codfisc"));
        EXPECT_EQ(stato(*f), dopoDigitato) << testo;
    }
    (void)prima;
    EXPECT_TRUE(seam->messaggi.isEmpty());

    // Tab in a deed code refreshes holder 1 from its tax code.
    f->impostaValore(s("codfisc"), s("BARI"));
    digita(s("codfisc"), s("XRSS"));
    // Typed over the surname so that the refresh can be seen: the Tab below has to put back the
    // one stored under the code that contains XRSS.
    f->impostaValore(s("cognome"), s("a mano"));
    EXPECT_EQ(tab(s("EstremiCausale")), s("EstremiAnno"));
    EXPECT_EQ(f->valore(s("cognome")), s("Altro"));
    EXPECT_EQ(f->IdIntestazione, 9);
}

TEST_F(ComportamentoF23, SceltaDellaBancaConInvio)
{
    banche();
    // A part of the name in lower case is enough to narrow the list to one of the two stored
    // banks.
    digita(s("DelegaIrrevocabile"), s("italiana"));
    int righe = -1;
    // Queued before the key press, because the press returns only after the picker has closed. The
    // timer runs while the picker is open, and chooses in it as a user would.
    QTimer::singleShot(0, [&] {
        FinestraElencoBancheSel* b = FinestraElencoBancheSel::aperta();
        ASSERT_NE(b, nullptr);
        auto* l = b->findChild<ListaPigra*>(s("ListaF24"));
        righe = l->righe();
        l->seleziona(0);
        QTest::mouseClick(b->findChild<QPushButton*>(s("BottoneVedi")), Qt::LeftButton);
    });
    QTest::keyClick(f->campo(s("DelegaIrrevocabile")), Qt::Key_Return);
    // The initial -1 would remain if the timer's code had not reached the list, so this also
    // proves that the picker opened.
    EXPECT_EQ(righe, 1);
    QStringList visti;
    for (const CampiF23::Campo& c : CampiF23::campiBanca())
        visti << f->valore(c.controllo);
    // One chosen bank fills eight fields. Its ABI and CAB appear twice, once with the bank's
    // details and once with the account to debit.
    EXPECT_EQ(visti,
        QStringList({ s("Banca Italiana di Prova"), s("Agenzia 4"), s("BO"), s("03069"), s("02477"), s("000012345"),
            s("03069"), s("02477") }));

    // The window closed while the picker is open: nothing is touched after it.
    smaltisci();
    QTimer::singleShot(0, [&] {
        FinestraElencoBancheSel* b = FinestraElencoBancheSel::aperta();
        ASSERT_NE(b, nullptr);
        // The form window deletes itself on closing, while its key handler is still waiting for
        // the picker. The choice made next must not reach the fields of a window that is gone.
        f->close();
        b->findChild<ListaPigra*>(s("ListaF24"))->seleziona(0);
        QTest::mouseClick(b->findChild<QPushButton*>(s("BottoneVedi")), Qt::LeftButton);
    });
    QTest::keyClick(f->campo(s("DelegaIrrevocabile")), Qt::Key_Return);
    EXPECT_TRUE(chiusa());
}

TEST_F(ComportamentoF23, ArchiviaDueCodiciNuoviEChiude)
{
    // The birth month is left blank, the day has a leading zero and the year is not a number. They
    // are stored as 0, 5 and 0.
    digita(s("codfisc"), s("RSSMRA70"));
    digita(s("natogg"), s("05"));
    digita(s("natoaaaa"), s("ab"));
    digita(s("codfisc2"), s("BNCUGO60"));
    digita(s("cognome2"), s("Bianchi"));
    digita(s("ErarioDebito"), s("10,5"), 2);
    digita(s("EstremiNumero"), s("atto 1"));
    f->Annotazioni()->setPlainText(s("nota\nseconda"));
    QTest::mouseClick(f->BottoneArchivia(), Qt::LeftButton);
    // A first storing succeeds without a message and closes the window; "Duplica", in a later
    // test, gives one and stays open.
    EXPECT_TRUE(seam->messaggi.isEmpty());
    EXPECT_TRUE(chiusa());
    ASSERT_EQ(conta(s("deleghef23")), 1);
    const auto d = riga(s("deleghef23"), valoreSql(s("select id from deleghef23")).toLongLong());
    EXPECT_EQ(d.value(s("idintestazione")).toLongLong(), 1);
    EXPECT_EQ(d.value(s("idintestazione2")).toLongLong(), 2);
    // The amount is kept as typed, "10,5", while the total beside it is stored in its worked-out
    // form, "10,50".
    EXPECT_EQ(d.value(s("erariodebito2")).toString(), s("10,5"));
    EXPECT_EQ(d.value(s("totaleerariodebito")).toString(), s("10,50"));
    EXPECT_EQ(d.value(s("estreminumero")).toString(), s("atto 1"));
    EXPECT_EQ(d.value(s("annotazioni")).toString(), s("nota\nseconda"));
    const auto t = riga(s("intestazioni"), 1);
    EXPECT_EQ(t.value(s("natogg")).toLongLong(), 5);
    EXPECT_EQ(t.value(s("natomm")).toLongLong(), 0);
    EXPECT_EQ(t.value(s("natoaaaa")).toLongLong(), 0);
    EXPECT_EQ(riga(s("intestazioni"), 2).value(s("cognome")).toString(), s("Bianchi"));
}

TEST_F(ComportamentoF23, CodiceFiscaleVuotoOErroreTengonoLaFinestra)
{
    digita(s("codfisc2"), s("BNCUGO60"));
    // An arbitrary link, set so that an action that reset or replaced it before failing would show
    // up in the comparison.
    f->IdIntestazione = 4;
    const Stato prima = stato(*f);
    QTest::mouseClick(f->BottoneArchivia(), Qt::LeftButton);
    EXPECT_EQ(seam->messaggi, QStringList({ s("Devi compilare il codice fiscale!!!") }));
    EXPECT_EQ(stato(*f), prima);

    digita(s("codfisc"), s("RSSMRA70"));
    const Stato conCodice = stato(*f);
    // The trigger lets the taxpayers be added and fails at the form itself. The window must report
    // the database's own text, and the taxpayers must be rolled back.
    sql(s("create temp trigger blocca before insert on deleghef23 begin select raise(abort, 'guasto di prova'); end"));
    QTest::mouseClick(f->BottoneArchivia(), Qt::LeftButton);
    EXPECT_EQ(seam->messaggi.last(), s("Archiviazione non riuscita: guasto di prova"));
    EXPECT_FALSE(chiusa());
    // The ids are part of the comparison: a link to a taxpayer that was rolled back must not
    // remain in the window.
    EXPECT_EQ(stato(*f), conCodice);
    EXPECT_EQ(conta(s("intestazioni")), 0);
}

TEST_F(ComportamentoF23, CaricaDuplicaEModifica)
{
    contribuenti();
    // The row is inconsistent on purpose: its second holder does not exist, its total of 7 is not
    // the sum of 1,50 and 2, its words spell no number, and one bank code is NULL.
    sql(s("insert into deleghef23 (id, idintestazione, idintestazione2, erariodebito0, erariodebito1,"
          " totaleerariodebito, totaleerariodebitolettere, abirisc) values (4, 3, 99, '1,50', '2', '7', 'a mano', NULL)"));
    // Holder 2 of the window before the load must not survive it.
    f->impostaValore(s("cognome2"), s("precedente"));
    f->RecuperoDatiDaDB(s("4"));
    // Holder 2's taxpayer (99) is gone: said once, its block empty.
    EXPECT_EQ(seam->messaggi, QStringList({ ContribuenteMancante }));
    seam->messaggi.clear();
    EXPECT_EQ(f->IdDelegaInModifica, 4);
    EXPECT_EQ(f->IdIntestazione, 3);
    // The link is kept as stored although its taxpayer is gone.
    EXPECT_EQ(f->IdIntestazione2, 99);
    EXPECT_EQ(f->valore(s("codfisc")), s("RSSMRA80A01H501U"));
    EXPECT_EQ(titolare(*f, 2), QStringList(12, QString()));
    EXPECT_EQ(f->valore(s("TotaleErarioDebito")), s("3,50")); // recomputed, not read
    EXPECT_EQ(f->valore(s("TotaleErarioDebitoLettere")), s("a mano"));
    EXPECT_TRUE(f->BottoneModifica()->isEnabled());
    EXPECT_EQ(f->BottoneArchivia()->text(), s("Duplica"));

    // An unknown id: the message, and nothing changes.
    const Stato caricato = stato(*f);
    // The form loaded before stays in place with its id, so "Modifica" would still act on form 4.
    f->RecuperoDatiDaDB(s("77"));
    EXPECT_EQ(seam->messaggi, QStringList({ NonTrovata }));
    EXPECT_EQ(stato(*f), caricato);

    // "Duplica" stores a copy and goes on with it.
    digita(s("ErarioRateazione"), s("copia"), 0);
    QTest::mouseClick(f->BottoneArchivia(), Qt::LeftButton);
    EXPECT_EQ(seam->messaggi.last(), s("Delega duplicata correttamente"));
    const qint64 copia = valoreSql(s("select max(id) from deleghef23")).toLongLong();
    // The copy takes the id after the highest one stored.
    EXPECT_EQ(copia, 5);
    EXPECT_EQ(f->IdDelegaInModifica, copia);
    // Holder 2's block was empty when the copy was stored, so the missing taxpayer 99 is not
    // carried over and the link becomes 0.
    EXPECT_EQ(f->IdIntestazione2, 0);
    // The change was typed before duplicating. It belongs to the copy, and the original row must
    // not show it.
    EXPECT_EQ(riga(s("deleghef23"), 4).value(s("erariorateazione0")).toString(), QString());

    // Someone else changed the copy: "Modifica" writes nothing and keeps the window.
    sql(s("update deleghef23 set conto = 'altrove' where id = 5"));
    digita(s("ErarioRateazione"), s("modificata"), 0);
    QTest::mouseClick(f->BottoneModifica(), Qt::LeftButton);
    EXPECT_FALSE(chiusa());
    EXPECT_TRUE(seam->messaggi.last().contains(s("nessuna modifica registrata")));
    // The row still has the text stored by "Duplica", so the refused change left nothing behind.
    EXPECT_EQ(riga(s("deleghef23"), 5).value(s("erariorateazione0")).toString(), s("copia"));

    // Loaded again, "Modifica" replaces the row under its id and closes.
    f->RecuperoDatiDaDB(s("5"));
    digita(s("ErarioRateazione"), s("modificata"), 0);
    QTest::mouseClick(f->BottoneModifica(), Qt::LeftButton);
    EXPECT_TRUE(chiusa());
    EXPECT_EQ(conta(s("deleghef23")), 2);
    const auto d = riga(s("deleghef23"), 5);
    EXPECT_EQ(d.value(s("erariorateazione0")).toString(), s("modificata"));
    // The other user's account survives because the window was loaded again before the change, and
    // "Modifica" writes back all the values it shows.
    EXPECT_EQ(d.value(s("conto")).toString(), s("altrove"));
}

TEST_F(ComportamentoF23, ModificaDopoUnIdSconosciutoNonScriveNulla)
{
    // Inserted once just to record how the row looks, then deleted so that the load below meets an
    // unknown id.
    sql(s("insert into deleghef23 (id, idintestazione, idintestazione2) values (77, 0, 0)"));
    const auto prima = riga(s("deleghef23"), 77);
    sql(s("delete from deleghef23"));
    f->RecuperoDatiDaDB(s("77"));
    EXPECT_EQ(seam->messaggi, QStringList({ NonTrovata }));
    EXPECT_EQ(f->IdDelegaInModifica, 0);
    // The row now exists under the very id that failed to load. If the window had remembered 77,
    // "Modifica" would overwrite it.
    sql(s("insert into deleghef23 (id, idintestazione, idintestazione2) values (77, 0, 0)"));
    digita(s("codfisc"), s("RSSMRA70"));
    // Enabled by hand to reach the action, since no form was loaded.
    f->BottoneModifica()->setEnabled(true);
    QTest::mouseClick(f->BottoneModifica(), Qt::LeftButton);
    // With no form to modify the window closes, and neither the row nor the taxpayer typed above
    // is written.
    EXPECT_TRUE(chiusa());
    EXPECT_EQ(riga(s("deleghef23"), 77), prima);
    EXPECT_EQ(conta(s("intestazioni")), 0);
}

TEST_F(ComportamentoF23, StampaInPdfOppureBloccataDaUnImportoNonValido)
{
    SeamPdf pdf;
    QTemporaryDir cartella;
    // The path that printing will write to. The existence check below works because the temporary
    // folder starts empty.
    pdf->filePdf = cartella.filePath(s("f23.pdf"));
    digita(s("codfisc"), s("rssmra70c05h501u"));
    digita(s("ErarioDebito"), s("12,3,4"), 4);
    // The amount is checked before the print dialog, so a refused print neither asks for anything
    // nor creates a file.
    f->StampaModulo(false);
    EXPECT_EQ(pdf->messaggi,
        QStringList({ s("Importo non valido nella sezione Dati del versamento, riga 5: correggerlo prima di stampare") }));
    EXPECT_EQ(pdf->dialoghiStampa, 0);
    EXPECT_FALSE(QFile::exists(pdf->filePdf));

    // Corrected: three pages from the values the window shows, nothing stored.
    digita(s("ErarioDebito"), s("123,45"), 4);
    digita(s("conto"), s("cc01"));
    // Printing must read the window without altering it, so the values are compared again
    // afterwards.
    const auto prima = f->valori();
    QTest::mouseClick(f->PushButton4(), Qt::LeftButton);
    EXPECT_EQ(pdf->dialoghiStampa, 1);
    // The single message is the refusal from the first attempt; a successful print adds none.
    EXPECT_EQ(pdf->messaggi.size(), 1);
    EXPECT_EQ(f->valori(), prima);
    EXPECT_EQ(conta(s("deleghef23")), 0);
    ASSERT_EQ(paginePdf(pdf->filePdf), 3);
    const auto parole = parolePdf(pdf->filePdf);
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        double x0 = 0, x1 = 0;
        // Each character sits in a box of its own, so the PDF gives them back as separate words.
        // The code was typed in lower case and is printed in capitals.
        EXPECT_EQ(rigaPdf(parole, p, 249, 330, 570, &x0), s("R S S M R A 7 0 C 0 5 H 5 0 1 U"));
        EXPECT_NEAR(x0, 334, 1.0);
        // Row 5 lies at 428 + 4 * 24 = 524. The comma is printed as a blank, which leaves no word,
        // so the five digits read as an even series.
        EXPECT_EQ(rigaPdf(parole, p, 524, 400, 490, &x0, &x1), s("1 2 3 4 5"));
        EXPECT_NEAR(x0, 409, 1.0);
        // The one amount is also the total, so the same digits appear at the same x on the total's
        // line.
        EXPECT_EQ(rigaPdf(parole, p, 617, 380, 490, &x0), s("1 2 3 4 5"));
        EXPECT_NEAR(x0, 409, 1.0);
        EXPECT_EQ(rigaPdf(parole, p, 773, 60, 300), p == 1 ? s("cc01") : QString());
    }
}

TEST_F(ComportamentoF23, PorteDegliAltriAmbiti)
{
    // Must come before the calls to ApritoreModuli and ModuliStampabili below, which look the form
    // up by its table name.
    registraModuloF23();
    contribuenti();
    sql(s("insert into deleghef23 (id, idintestazione, idintestazione2, erariodebito0, delegadata)"
          " values (8, 3, 6, '5', '01012024')"));
    // The window is a single instance. Closing the fixture's one makes the door open a new window
    // instead of reusing it.
    f->close();
    ASSERT_TRUE(chiusa());

    // The taxpayer window's F23 list opens the stored form through the door.
    ASSERT_TRUE(ApritoreModuli::registrato(s("deleghef23")));
    ASSERT_TRUE(ApritoreModuli::apri(s("deleghef23"), 8));
    // The fixture's pointer went null when the first window closed, so it is set to the new one
    // for the checks that follow.
    f = FinestraNuovoF23::aperta();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->IdDelegaInModifica, 8);
    EXPECT_EQ(f->valore(s("cognome2")), s("D'Angelo"));
    EXPECT_TRUE(f->BottoneModifica()->isEnabled());

    // "Nuovo" keeps what the window holds and only disables "Modifica".
    EXPECT_EQ(FinestraNuovoF23::apriPerNuovo(), f.data());
    // The stored form's values stay as a starting point, but with "Modifica" off they can only be
    // stored as a copy.
    EXPECT_FALSE(f->BottoneModifica()->isEnabled());
    EXPECT_EQ(f->BottoneArchivia()->text(), s("Duplica"));

    // The printable family reads the stored row with both holders.
    const ModuliStampabili::Famiglia* fam = ModuliStampabili::trova(s("deleghef23"));
    ASSERT_NE(fam, nullptr);
    const auto v = fam->leggi(appoggioSQLite::db(), 8);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->value(s("codfisc")), s("RSSMRA80A01H501U"));
    EXPECT_EQ(v->value(s("cognome2")), s("D'Angelo"));
    EXPECT_EQ(fam->importoNonValido(*v), QString());
    // An id with no stored row gives no values, which a caller can tell apart from an empty form.
    EXPECT_FALSE(fam->leggi(appoggioSQLite::db(), 9));
}

TEST_F(ComportamentoF23, SenzaArchivioOgniAzioneLoDice)
{
    contribuenti();
    digita(s("codfisc"), s("RSSMRA"));
    f->impostaValore(s("DelegaIrrevocabile"), s("banca"));
    // Closed after the fields are filled, so the actions have real values to lose. The reference
    // state is taken next, before any of them runs.
    appoggioSQLite::db().close();
    const Stato prima = stato(*f);
    // The handlers are called directly with the key's text, "\t" for Tab and "\r" for Return.
    const std::pair<const char*, std::function<void()>> azioni[] = {
        { "Tab nel codice fiscale", [&] { f->codfisc_KeyDown(nullptr, s("\t")); } },
        { "Invio sulla banca", [&] { f->DelegaIrrevocabile_KeyDown(f->campo(s("DelegaIrrevocabile")), s("\r")); } },
        { "Archivia", [&] { f->BottoneArchivia_Action(); } },
        { "Vedi da un'altra finestra", [&] { FinestraNuovoF23::apriDelega(1); } },
    };
    for (const auto& [nome, azione] : azioni) {
        // Cleared each time so that every action is required to give the message itself, and
        // exactly once.
        seam->messaggi.clear();
        azione();
        smaltisci();
        EXPECT_EQ(seam->messaggi, QStringList({ s("Archivio non disponibile") })) << nome;
        // The window must have stayed open; this is asserted because the next check dereferences
        // the pointer.
        ASSERT_FALSE(f.isNull()) << nome;
        EXPECT_EQ(stato(*f), prima) << nome;
    }
    // Return on the bank field must stop at the message without leaving a picker open.
    EXPECT_EQ(FinestraElencoBancheSel::aperta(), nullptr);
}
