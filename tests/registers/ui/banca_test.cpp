/*
 * Drives the bank entry window, the bank list, the bank picker and the help window as a user
 * would, then checks the widgets, the database rows and the recorded messages and beeps. Windows
 * are reached through istanza(), which opens or returns the current one, and aperta(), which gives
 * null once it is closed. The picker hands its result over through
 * GlobaliBanca::IdBancaPerModulo(). Tests that need existing rows call banche() before a window
 * reads the table, and call smaltisci() after clicks whose effect on a window's lifetime is
 * checked.
 */
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include "app/ui/ListaPigra.h"

#include "app/GlobaliBanca.h"
#include "registers/ui/AiutoPiva.h"
#include "registers/ui/FinestraElencoBanche.h"
#include "registers/ui/FinestraElencoBancheSel.h"
#include "registers/ui/FinestraNuovaAnagrafica.h"
#include "registers/ui/FinestraNuovaBanca.h"
#include "registers/ui/FinestreRegistro.h"

namespace
{

// Reads the seven fields in the same order scriviBanca() writes them, so a list written there can
// be compared directly with the one returned here. A change of order must be made in both.
QStringList campiBanca(FinestraNuovaBanca* w)
{
    QStringList r;
    for (QLineEdit* c : { ctrl<QLineEdit>(w, "nome"), ctrl<QLineEdit>(w, "agenzia"), ctrl<QLineEdit>(w, "prov"),
             ctrl<QLineEdit>(w, "abi"), ctrl<QLineEdit>(w, "cab"), ctrl<QLineEdit>(w, "conto"),
             ctrl<QLineEdit>(w, "iban") })
        r << c->text();
    return r;
}

// A list shorter than seven entries clears the remaining fields, because QStringList::value()
// gives an empty string past the end. Extra entries are ignored.
void scriviBanca(FinestraNuovaBanca* w, const QStringList& v)
{
    int i = 0;
    for (QLineEdit* c : { ctrl<QLineEdit>(w, "nome"), ctrl<QLineEdit>(w, "agenzia"), ctrl<QLineEdit>(w, "prov"),
             ctrl<QLineEdit>(w, "abi"), ctrl<QLineEdit>(w, "cab"), ctrl<QLineEdit>(w, "conto"),
             ctrl<QLineEdit>(w, "iban") })
        c->setText(v.value(i++));
}

// Column 0 in row order, so comparing the result checks the sorting and filtering as well as the
// names.
QStringList nomi(const ListaPigra* l)
{
    QStringList r;
    for (int i = 0; i < l->righe(); ++i)
        r << l->testo(i, 0);
    return r;
}

} // namespace

// Adds bank rows to the shared register fixture. Tests that count on an empty banche table do not
// call banche().
class BancaTest : public FinestreRegistroTest
{
protected:
    // Ids 3, 5 and 7 differ from row positions 0, 1 and 2, so a window that confused a row number
    // with an id would fail the checks. The doubled quote is SQL escaping for the single one in
    // "Banca d'Italia".
    void banche()
    {
        sql(QStringLiteral("insert into banche (id, nome, agenzia, prov, abi, cab, cc, iban) values"
                           " (3, 'Banca d''Italia', 'Roma', 'RM', '01000', '03200', '12', 'IT00'),"
                           " (5, 'Cassa Rurale', 'Forlì', 'FC', '08000', '13200', '34', ''),"
                           " (7, 'banca locale', 'Cesena', 'FC', '1', '2', '3', '4')"));
    }
};

TEST_F(BancaTest, ArchiviaMetteIlContoInCcEChiudeLaFinestra)
{
    FinestraNuovaBanca* w = FinestraNuovaBanca::istanza();
    w->show();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Intestazione Banca"));
    EXPECT_EQ(w->centralWidget()->size(), QSize(700, 450));
    EXPECT_EQ(ctrl<QLineEdit>(w, "nome")->mapTo(w->centralWidget(), QPoint()), QPoint(251, 76));
    EXPECT_EQ(ctrl<QLineEdit>(w, "abi")->maxLength(), 5);
    // Leading zeros in "04567" and "000012345678" must survive, so these codes are handled as
    // text. The three-digit "123" is stored as typed, without padding to five.
    scriviBanca(w,
        { QStringLiteral("Banca d'Italia"), QStringLiteral("Sede"), QStringLiteral("R"), QStringLiteral("123"),
            QStringLiteral("04567"), QStringLiteral("000012345678"), QStringLiteral("IT60X0542811101000000123456") });
    QTest::mouseClick(ctrl<QPushButton>(w, "PushButton1"), Qt::LeftButton);
    smaltisci();
    EXPECT_EQ(FinestraNuovaBanca::aperta(), nullptr);
    EXPECT_TRUE(seam->messaggi.isEmpty());
    // In SQLite, joining with a null gives null, so a single column left null would make the whole
    // comparison fail. The account number typed in "conto" is read back from column cc.
    EXPECT_EQ(
        valoreSql(QStringLiteral("select nome || '|' || agenzia || '|' || prov || '|' || abi || '|' || cab || '|' || cc"
                                 " || '|' || iban from banche"))
            .toString(),
        QStringLiteral("Banca d'Italia|Sede|R|123|04567|000012345678|IT60X0542811101000000123456"));
}

// Both register windows refuse to store a record without its key field.
TEST_F(BancaTest, ArchiviaSenzaCampoChiaveAvvisaETieneLaFinestra)
{
    // Both windows are reduced to QWidget pointers and callbacks, so one loop can run the same
    // checks on two unrelated classes. The table name is kept to count its rows afterwards.
    struct Caso {
        const char* nome;
        std::function<QWidget*()> prepara; // opens the window with the key empty
        std::function<void()> archivia;
        std::function<QWidget*()> aperta;
        QString messaggio;
        QString tabella;
    };
    const Caso casi[] = {
        { "anagrafica",
            [] {
                auto* w = FinestraNuovaAnagrafica::istanza();
                ctrl<QLineEdit>(w, "cognome")->setText(QStringLiteral("Rossi"));
                return static_cast<QWidget*>(w);
            },
            [] { FinestraNuovaAnagrafica::aperta()->PushButton1_Action(); },
            [] { return static_cast<QWidget*>(FinestraNuovaAnagrafica::aperta()); },
            QStringLiteral("Devi compilare il codice fiscale!!!"), QStringLiteral("intestazioni") },
        { "banca",
            [] {
                auto* w = FinestraNuovaBanca::istanza();
                ctrl<QLineEdit>(w, "agenzia")->setText(QStringLiteral("Sede"));
                return static_cast<QWidget*>(w);
            },
            [] { FinestraNuovaBanca::aperta()->PushButton1_Action(); },
            [] { return static_cast<QWidget*>(FinestraNuovaBanca::aperta()); },
            QStringLiteral("Devi compilare il nome della banca!!!"), QStringLiteral("banche") },
    };
    for (const Caso& c : casi) {
        // The message list is compared as a whole, so the message from the previous case has to go
        // first.
        seam->messaggi.clear();
        QWidget* w = c.prepara();
        w->show();
        c.archivia();
        smaltisci();
        EXPECT_EQ(seam->messaggi, QStringList { c.messaggio }) << c.nome;
        // The same pointer is expected, not just a window that is open: closing and reopening
        // would lose what the user typed.
        EXPECT_EQ(c.aperta(), w) << c.nome;
        EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from ") + c.tabella).toInt(), 0) << c.nome;
    }
}

TEST_F(BancaTest, UnInserimentoFallitoMostraLErroreETieneFinestraECampi)
{
    // The trigger makes the insert itself fail with a known text. A temp trigger acts only on the
    // connection that created it, so the window has to write through the connection that sql()
    // uses.
    sql(QStringLiteral(
        "create temp trigger blocca before insert on banche begin select raise(abort, 'disco pieno'); end"));
    FinestraNuovaBanca* w = FinestraNuovaBanca::istanza();
    w->show();
    const QStringList valori = { QStringLiteral("Banca"), QStringLiteral("Sede"), QStringLiteral("FC"),
        QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4") };
    scriviBanca(w, valori);
    QTest::mouseClick(ctrl<QPushButton>(w, "PushButton1"), Qt::LeftButton);
    smaltisci();
    // Stops the test here if the count is wrong, since first() on an empty list is not valid.
    ASSERT_EQ(seam->messaggi.size(), 1);
    EXPECT_TRUE(seam->messaggi.first().contains(QStringLiteral("disco pieno")));
    EXPECT_EQ(FinestraNuovaBanca::aperta(), w);
    EXPECT_EQ(campiBanca(w), valori);
    // The id stays 0, the value for a window with no loaded row, so the user can still correct the
    // data and archive it as a new bank.
    EXPECT_EQ(w->IdIntestazione, 0);
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from banche")).toInt(), 0);
}

TEST_F(BancaTest, CaricaEModificaUnaBanca)
{
    banche();
    FinestraNuovaBanca* w = FinestraNuovaBanca::istanza();
    w->show();
    // With no bank loaded there is no row to update, so the button action only beeps.
    w->PushButton2_Action();
    EXPECT_EQ(seam->beeps, 1);

    ctrl<QLineEdit>(w, "nome")->setText(QStringLiteral("in digitazione"));
    // Id 42 is not among 3, 5 and 7. A failed load must leave both the typed text and the id
    // untouched, so it cannot clear the fields before it knows that the row exists.
    w->RecuperoDatiDaDB(QStringLiteral("42"));
    EXPECT_EQ(seam->messaggi, QStringList { QStringLiteral("Nessuna scheda trovata con i parametri richiesti!!!") });
    EXPECT_EQ(ctrl<QLineEdit>(w, "nome")->text(), QStringLiteral("in digitazione"));
    EXPECT_EQ(w->IdIntestazione, 0);

    w->RecuperoDatiDaDB(QStringLiteral("5"));
    EXPECT_EQ(campiBanca(w),
        (QStringList { QStringLiteral("Cassa Rurale"), QStringLiteral("Forlì"), QStringLiteral("FC"),
            QStringLiteral("08000"), QStringLiteral("13200"), QStringLiteral("34"), QString() }));
    EXPECT_EQ(w->IdIntestazione, 5);
    ctrl<QLineEdit>(w, "conto")->setText(QStringLiteral("99"));
    // Unlike a successful archive, a change leaves the window open. The count of 3 below shows
    // that row 5 was updated and no fourth row was added.
    w->PushButton2_Action();
    smaltisci();
    EXPECT_EQ(FinestraNuovaBanca::aperta(), w);
    EXPECT_EQ(valoreSql(QStringLiteral("select cc from banche where id = 5")).toString(), QStringLiteral("99"));
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from banche")).toInt(), 3);
}

TEST_F(BancaTest, ElencoBancheVediEdElimina)
{
    banche();
    FinestraElencoBanche* e = FinestraElencoBanche::istanza();
    e->show();
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Elenco banche"));
    ListaPigra* l = ctrl<ListaPigra>(e, "ListaF24");
    // "banca locale" comes last: a lower-case b sorts after a capital C byte by byte, and its id
    // is the highest. A sort that ignored case would put it second.
    EXPECT_EQ(nomi(l),
        (QStringList {
            QStringLiteral("Banca d'Italia"), QStringLiteral("Cassa Rurale"), QStringLiteral("banca locale") }));
    EXPECT_EQ(l->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Agenzia"));

    // Rows count from zero, so row 1 is "Cassa Rurale" with id 5. The selection keeps the id as
    // text, while the entry window holds it as a number.
    l->seleziona(1);
    EXPECT_EQ(e->IdSchedaSelezionata, QStringLiteral("5"));
    QTest::mouseClick(ctrl<QPushButton>(e, "BottoneVedi"), Qt::LeftButton);
    ASSERT_NE(FinestraNuovaBanca::aperta(), nullptr);
    EXPECT_EQ(FinestraNuovaBanca::aperta()->IdIntestazione, 5);

    // The click runs inside rispondiConferma(), which is given true as the answer. Once row 5 is
    // gone the selection must be cleared too, or the buttons would still act on an id that no
    // longer exists.
    EXPECT_TRUE(
        rispondiConferma(true, [&] { QTest::mouseClick(ctrl<QPushButton>(e, "BottoneElimina"), Qt::LeftButton); }));
    EXPECT_EQ(nomi(l), (QStringList { QStringLiteral("Banca d'Italia"), QStringLiteral("banca locale") }));
    EXPECT_TRUE(e->IdSchedaSelezionata.isEmpty());
    EXPECT_FALSE(ctrl<QPushButton>(e, "BottoneElimina")->isEnabled());
    // The entry window showing the deleted bank stays open.
    EXPECT_NE(FinestraNuovaBanca::aperta(), nullptr);
}

// ---- bank picker -------------------------------------------------------------

TEST_F(BancaTest, IlSelettoreTrovaLaBancaDalTestoDigitato)
{
    banche();
    FinestraElencoBancheSel* s = FinestraElencoBancheSel::istanza();
    // The text matches inside the name and regardless of case: "d'it" finds "d'Italia". The quote
    // must reach the query as data, or it would end the SQL string and cause an error message.
    s->RiempiElenco(QStringLiteral("d'it"));
    EXPECT_EQ(nomi(ctrl<ListaPigra>(s, "ListaF24")), QStringList { QStringLiteral("Banca d'Italia") });
    EXPECT_TRUE(seam->messaggi.isEmpty());
    s->RiempiElenco(QStringLiteral("BANCA"));
    EXPECT_EQ(nomi(ctrl<ListaPigra>(s, "ListaF24")),
        (QStringList { QStringLiteral("Banca d'Italia"), QStringLiteral("banca locale") }));
    // A percent sign is searched for literally. Taken as a LIKE wildcard it would return all three
    // banks instead of none.
    s->RiempiElenco(QStringLiteral("%"));
    EXPECT_EQ(ctrl<ListaPigra>(s, "ListaF24")->righe(), 0);
    EXPECT_FALSE(ctrl<QPushButton>(s, "BottoneVedi")->isEnabled());
    // Empty text means no filter, so the three rows come back.
    s->RiempiElenco(QString());
    EXPECT_EQ(ctrl<ListaPigra>(s, "ListaF24")->righe(), 3);
}

TEST_F(BancaTest, SelezionaChiudiEChiusuraDecidonoLaBancaScelta)
{
    banche();
    // One way of leaving the picker per value. Only Seleziona may set the chosen id; the other
    // three must leave it empty.
    enum class Modo { Seleziona, Chiudi, Chiusura, ComandoW };
    const struct {
        const char* nome;
        Modo modo;
        QString atteso;
    } casi[] = {
        { "Seleziona", Modo::Seleziona, QStringLiteral("3") },
        { "Chiudi", Modo::Chiudi, QString() },
        { "chiusura della finestra", Modo::Chiusura, QString() },
        { "Comando+W", Modo::ComandoW, QString() },
    };
    for (const auto& c : casi) {
        GlobaliBanca::IdBancaPerModulo() = QStringLiteral("99"); // left over from an earlier choice
        // Each pass gets a new picker because the previous one was closed. Opening it clears the
        // old "99", so leaving without a choice cannot pass an earlier bank on to the form.
        FinestraElencoBancheSel* s = FinestraElencoBancheSel::istanza();
        EXPECT_TRUE(GlobaliBanca::IdBancaPerModulo().isEmpty()) << c.nome;
        // The filter leaves only "Banca d'Italia", so the click on row 0 below selects id 3.
        s->RiempiElenco(QStringLiteral("ital"));
        s->show();
        QApplication::setActiveWindow(s);
        // Qt matches window shortcuts only in the active window, which matters for the case that
        // sends a key.
        ASSERT_TRUE(QTest::qWaitForWindowActive(s));
        ListaPigra* l = ctrl<ListaPigra>(s, "ListaF24");
        // Item views take mouse events on their viewport, and the row rectangle is in its
        // coordinates. Clicking the list widget itself would miss the row.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->rettangoloRiga(0).center());
        EXPECT_EQ(s->IdSchedaSelezionata, QStringLiteral("3")) << c.nome;
        EXPECT_TRUE(ctrl<QPushButton>(s, "BottoneVedi")->isEnabled()) << c.nome;
        switch (c.modo) {
        case Modo::Seleziona:
            QTest::mouseClick(ctrl<QPushButton>(s, "BottoneVedi"), Qt::LeftButton);
            break;
        case Modo::Chiudi:
            QTest::mouseClick(ctrl<QPushButton>(s, "PushButton1"), Qt::LeftButton);
            break;
        case Modo::Chiusura:
            s->close();
            break;
        case Modo::ComandoW:
            // On macOS Qt maps ControlModifier to the Command key, hence the name of the case.
            QTest::keyClick(s, Qt::Key_W, Qt::ControlModifier);
            break;
        }
        smaltisci();
        EXPECT_EQ(FinestraElencoBancheSel::aperta(), nullptr) << c.nome;
        EXPECT_EQ(GlobaliBanca::IdBancaPerModulo(), c.atteso) << c.nome;
    }
}

TEST_F(BancaTest, SceltaModaleDentroLaFinestraDelModulo)
{
    banche();
    QWidget modulo;
    modulo.show();
    bool eraModale = false;
    // Queued before scegli() because that call blocks until the picker closes; the lambda then
    // runs from the event loop inside it. A failing ASSERT_NE leaves only the lambda, not the
    // test.
    QTimer::singleShot(0, [&] {
        FinestraElencoBancheSel* s = FinestraElencoBancheSel::aperta();
        ASSERT_NE(s, nullptr);
        eraModale = s->isModal() || s->windowModality() != Qt::NonModal;
        ctrl<ListaPigra>(s, "ListaF24")->seleziona(1);
        s->BottoneVedi_Action();
    });
    // The three names all contain an "a", so row 1 is still "Cassa Rurale" and the call returns
    // "5". The same id must also be in the shared global.
    EXPECT_EQ(FinestraElencoBancheSel::scegli(&modulo, QStringLiteral("a")), QStringLiteral("5"));
    EXPECT_TRUE(eraModale);
    EXPECT_EQ(GlobaliBanca::IdBancaPerModulo(), QStringLiteral("5"));
}

TEST_F(BancaTest, DoppioClicNelSelettoreApreLaBancaESenzaSceglierla)
{
    banche();
    FinestraElencoBancheSel* s = FinestraElencoBancheSel::istanza();
    s->RiempiElenco(QString());
    s->show();
    ListaPigra* l = ctrl<ListaPigra>(s, "ListaF24");
    // Row 2 is "banca locale", id 7. A double click opens it for viewing and leaves the picker
    // open with its selection, so the user can still confirm or cancel.
    doppioClic(l, l->rettangoloRiga(2).center());
    ASSERT_NE(FinestraNuovaBanca::aperta(), nullptr);
    EXPECT_EQ(FinestraNuovaBanca::aperta()->IdIntestazione, 7);
    EXPECT_EQ(FinestraElencoBancheSel::aperta(), s);
    EXPECT_TRUE(ctrl<QPushButton>(s, "BottoneVedi")->isEnabled());
    EXPECT_TRUE(GlobaliBanca::IdBancaPerModulo().isEmpty());
}

// ---- lookup help -------------------------------------------------------------

TEST_F(BancaTest, AiutoMostraIlSuoTestoInUnaSolaFinestraSenzaBloccare)
{
    const QString testo = AiutoPiva::testo();
    // Counts UTF-8 bytes, not characters: accented letters such as "è" take two bytes each, so the
    // character count is lower.
    EXPECT_EQ(testo.toUtf8().size(), 413);
    EXPECT_EQ(testo.count(QLatin1Char('\r')), 2);
    EXPECT_FALSE(testo.contains(QLatin1Char('\n')));
    EXPECT_TRUE(testo.startsWith(QStringLiteral("Inserisci i primi numeri della partita IVA")));
    EXPECT_TRUE(
        testo.contains(QStringLiteral("è già in archivio i campi verranno compilati automaticamente.\rSe i dati")));
    EXPECT_TRUE(testo.endsWith(QStringLiteral("nel campo Cognome/Ragione sociale")));

    AiutoPiva* a = AiutoPiva::istanza();
    a->show();
    EXPECT_EQ(AiutoPiva::istanza(), a);
    EXPECT_EQ(a->windowTitle(), QStringLiteral("Aiuto"));
    EXPECT_EQ(a->windowModality(), Qt::NonModal);
    EXPECT_EQ(a->menuWidget(), nullptr);
    // The text separates its three lines with carriage returns while the label uses line feeds.
    // Splitting each by its own separator compares the lines alone.
    EXPECT_EQ(ctrl<QLabel>(a, "StaticText1")->text().split(QLatin1Char('\n')), testo.split(QLatin1Char('\r')));
    EXPECT_TRUE(ctrl<QLabel>(a, "StaticText1")->wordWrap());
    EXPECT_EQ(ctrl<QLabel>(a, "StaticText1")->textInteractionFlags(), Qt::NoTextInteraction);

    // A QPointer becomes null when its object is destroyed, so it can tell a deleted window from
    // one that is merely hidden. A plain pointer would dangle.
    QPointer<AiutoPiva> vecchia = a;
    QTest::mouseClick(ctrl<QPushButton>(a, "PushButton1"), Qt::LeftButton);
    smaltisci();
    EXPECT_EQ(AiutoPiva::aperta(), nullptr);
    EXPECT_TRUE(vecchia.isNull()); // the closed window is gone; the next call builds a new one
    EXPECT_NE(AiutoPiva::istanza(), nullptr);
}

TEST_F(BancaTest, ArchiviaSuUnaBancaCaricataNonSalvaESuona)
{
    banche();
    FinestraNuovaBanca* w = FinestraNuovaBanca::istanza();
    w->show();
    w->RecuperoDatiDaDB(QStringLiteral("5"));
    ctrl<QLineEdit>(w, "nome")->setText(QStringLiteral("Altra banca"));
    // The archive button only adds new banks. With bank 5 loaded it must beep and store nothing,
    // so an edited copy does not become a fourth row.
    QTest::mouseClick(ctrl<QPushButton>(w, "PushButton1"), Qt::LeftButton);
    smaltisci();
    EXPECT_EQ(seam->beeps, 1);
    EXPECT_TRUE(seam->messaggi.isEmpty());
    EXPECT_EQ(FinestraNuovaBanca::aperta(), w);
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from banche")).toInt(), 3);
}

TEST_F(BancaTest, UnaBancaCaricataMostraLInizioDiOgniCampoEITestiInteri)
{
    // 40004 characters exceed the 32767 that a QLineEdit accepts by default, so the text comes
    // back whole only if the field's limit was raised. The ending "fine" would be the first part
    // lost to truncation.
    const QString lunghissimo = QString(40000, QLatin1Char('y')) + QStringLiteral("fine");
    const QString iban = QStringLiteral("IT02L1234512345123456789012");
    // Both values go straight into the SQL text, which works because neither contains a single
    // quote.
    sql(QStringLiteral("insert into banche (id, nome, agenzia, prov, abi, cab, cc, iban) values"
                       " (8, '%1', 'Agenzia', 'FC', '1', '2', '3', '%2')")
            .arg(lunghissimo, iban));
    FinestraNuovaBanca* w = FinestraNuovaBanca::istanza();
    w->show();
    w->RecuperoDatiDaDB(QStringLiteral("8"));
    for (const char* nome : { "nome", "iban" }) {
        SCOPED_TRACE(nome);
        QLineEdit* e = ctrl<QLineEdit>(w, nome);
        // The string_view compares the characters; comparing two const char pointers with == would
        // compare addresses.
        EXPECT_EQ(e->text(), std::string_view(nome) == "iban" ? iban : lunghissimo);
        // setText() leaves the cursor at the end, which scrolls a long value so that its start is
        // hidden. Position 0 keeps the beginning in view.
        EXPECT_EQ(e->cursorPosition(), 0);
    }
}
