/*
 * Drives the application's real windows with Qt test events and checks what a user would see:
 * shortcuts, menus, the timed notice, the about box, the backup and restore windows and modal
 * dialogs. The fixture prepares a data folder and the activation rule, then closes and deletes
 * leftover windows after each test. Windows obtained from istanza() or mostra() are checked
 * through aperta() once they close, with the pending deletions run in between. Opened addresses
 * and messages are read from the fixture's seam object. The last tests instead build an
 * InterazioneQt and answer its real dialogs from a timer queued before the blocking call.
 */
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>

#include "app/Immagini.h"
#include "app/Impostazioni.h"
#include "app/ui/BarraMenu1.h"
#include "app/ui/FinestraChiusura.h"
#include "app/ui/FinestraInfo.h"
#include "app/ui/FinestraMessaggio.h"
#include "app/ui/InterazioneQt.h"
#include "app/ui/RegolaAttivazione.h"
#include "app/ui/Tela.h"
#include "backup/ui/EseguiBackUp.h"
#include "backup/ui/EseguiRipristino.h"
#include "common/Fixture.h"
#include "navigation/FGSourceListItem.h"
#include "navigation/ui/FinestraPrincipale.h"
#include "support/ControlloVersione.h"

namespace {

// Runs the deleteLater() calls queued so far; the null receiver means those of all objects. The
// event type has to be named, because an ordinary processEvents() call leaves deferred deletions
// waiting.
void eliminaChiuse() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Searches all descendants by Qt object name and by type. The result is null when either does not
// match, so callers that use it at once depend on the exact name.
template <class W>
W* figlio(QWidget* w, const char* nome)
{
    return w->findChild<W*>(QString::fromLatin1(nome));
}

// Gives true only once the window system has made the window active. Key clicks and focus changes
// depend on that, so callers assert the result before going on.
bool attiva(QWidget* w)
{
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

} // namespace

// The base class is set up first and torn down last, so the data folder and the seam exist for as
// long as windows are open.
class FinestreTest : public CartellaDatiProva {
protected:
    void SetUp() override
    {
        CartellaDatiProva::SetUp();
        // As the program has it from its start.
        RegolaAttivazione::installa();
    }
    void TearDown() override
    {
        QApplication::closeAllWindows();
        // A window set to delete itself on close does so through deleteLater(). Emptying the queue
        // here keeps it from reaching the next test or outliving the base class data.
        eliminaChiuse();
        CartellaDatiProva::TearDown();
    }
};

// --- Command+W -------------------------------------------------------------

TEST_F(FinestreTest, CtrlWChiudeLeFinestreCheChiudono)
{
    // chiude is true when the key press must leave the window hidden.
    struct Caso {
        const char* nome;
        Qt::Key tasto;
        Qt::KeyboardModifiers modificatori;
        bool chiude;
    };
    // W closes the window whenever Ctrl is held, whatever other modifiers join it, and never
    // without Ctrl. The Q and Z rows show that Ctrl with another letter is not enough. On macOS Qt
    // reports the Command key as ControlModifier.
    const Caso casi[] = {
        {"Ctrl+W", Qt::Key_W, Qt::ControlModifier, true},
        {"Ctrl+Shift+W", Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier, true},
        {"Ctrl+Alt+W", Qt::Key_W, Qt::ControlModifier | Qt::AltModifier, true},
        {"Ctrl+Meta+W", Qt::Key_W, Qt::ControlModifier | Qt::MetaModifier, true},
        {"Ctrl+Alt+Shift+W", Qt::Key_W, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, true},
        {"Alt+Shift+W", Qt::Key_W, Qt::AltModifier | Qt::ShiftModifier, false},
        {"W", Qt::Key_W, Qt::NoModifier, false},
        {"Shift+W", Qt::Key_W, Qt::ShiftModifier, false},
        {"Alt+W", Qt::Key_W, Qt::AltModifier, false},
        {"Ctrl+Q", Qt::Key_Q, Qt::ControlModifier, false},
        {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, false},
    };
    for (const Caso& c : casi) {
        // Each case gets its own window, since one closed by the case before could not receive the
        // next key.
        FinestraChiusura w;
        w.impostaContenuto(new QWidget(&w), 200, 100);
        ASSERT_TRUE(attiva(&w)) << c.nome;
        QTest::keyClick(&w, c.tasto, c.modificatori);
        // Hidden is compared with expected to close: after Ctrl+W isVisible() is false, so the
        // left side is true and matches chiude.
        EXPECT_EQ(!w.isVisible(), c.chiude) << c.nome;
    }
}

TEST_F(FinestreTest, CtrlWConIlFuocoSuUnCampo)
{
    FinestraChiusura w;
    auto* contenuto = new QWidget(&w);
    auto* campo = new QLineEdit(contenuto);
    w.impostaContenuto(contenuto, 200, 100);
    ASSERT_TRUE(attiva(&w));
    campo->setFocus();
    // The key goes to the field and not to the window, so this covers the case where a line edit
    // is the first to receive it.
    QTest::keyClick(campo, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(FinestreTest, CtrlWNonChiudeLeAltreFinestre)
{
    FinestraBase base;
    base.impostaContenuto(new QWidget(&base), 200, 100);
    BarraMenu1::applica(&base);
    EseguiBackUp* backup = EseguiBackUp::istanza();
    FinestraInfo* info = FinestraInfo::istanza();
    // The list type is spelled out because the three pointers have different classes and no common
    // type could be deduced from them.
    for (QWidget* w : std::initializer_list<QWidget*>{&base, backup, info}) {
        ASSERT_TRUE(attiva(w)) << w->metaObject()->className();
        QTest::keyClick(w, Qt::Key_W, Qt::ControlModifier);
        EXPECT_TRUE(w->isVisible()) << w->metaObject()->className();
    }
}

// --- Menu bar --------------------------------------------------------------

TEST_F(FinestreTest, MenuVociEScorciatoie)
{
    FinestraBase w;
    w.impostaContenuto(new QWidget(&w), 200, 100);
    BarraMenu1* barra = BarraMenu1::applica(&w);
    EXPECT_EQ(w.menuBar(), barra);

    // An empty testo marks a separator, for which only the object name is compared. An empty
    // scorciatoia on an ordinary item means that the item must have no shortcut.
    struct Voce {
        QString nome;
        QString testo;
        QKeySequence scorciatoia;
    };
    // Menus and items are compared by position, so the order here is the order on screen. The
    // object names matter too: BarraMenu1::azione() is called with them in the next test.
    const QList<QPair<QString, QList<Voce>>> attesi = {
        {QStringLiteral("&Archivio"),
         {{QStringLiteral("ArchivioFormatodistampa"), QStringLiteral("Formato di stampa"), QKeySequence(Qt::CTRL | Qt::Key_P)},
          {QStringLiteral("UntitledSeparator"), QString(), {}},
          {QStringLiteral("FileQuit"), QStringLiteral("Esci"), QKeySequence(Qt::CTRL | Qt::Key_Q)},
          {QStringLiteral("ArchivioInfosuBrivon"), QStringLiteral("Info su Brivon"), {}}}},
        {QStringLiteral("&Composizione"),
         {{QStringLiteral("EditUndo"), QStringLiteral("Annulla"), QKeySequence(Qt::CTRL | Qt::Key_Z)},
          {QStringLiteral("UntitledMenu0"), QString(), {}},
          {QStringLiteral("EditCut"), QStringLiteral("Taglia"), QKeySequence(Qt::CTRL | Qt::Key_X)},
          {QStringLiteral("EditCopy"), QStringLiteral("Copia"), QKeySequence(Qt::CTRL | Qt::Key_C)},
          {QStringLiteral("EditPaste"), QStringLiteral("Incolla"), QKeySequence(Qt::CTRL | Qt::Key_V)},
          {QStringLiteral("EditClear"), QStringLiteral("Cancella"), {}}}},
        {QStringLiteral("BackUp/Ripristino"),
         {{QStringLiteral("BackUpRipristinoEseguireBackup"), QStringLiteral("Eseguire Backup"), {}},
          {QStringLiteral("BackUpRipristinoEseguireripristino"), QStringLiteral("Eseguire ripristino"), {}}}},
    };
    const QList<QAction*> menu = barra->actions();
    // The loop indexes attesi with positions from the real menu, so a size mismatch has to end the
    // test before an index can run past the end.
    ASSERT_EQ(menu.size(), attesi.size());
    for (int i = 0; i < menu.size(); ++i) {
        EXPECT_EQ(menu[i]->text(), attesi[i].first);
        const QList<QAction*> voci = menu[i]->menu()->actions();
        // Same guard for the items of one menu; the menu title is printed because the sizes alone
        // would not tell which one differs.
        ASSERT_EQ(voci.size(), attesi[i].second.size()) << attesi[i].first.toStdString();
        for (int j = 0; j < voci.size(); ++j) {
            const Voce& v = attesi[i].second[j];
            EXPECT_EQ(voci[j]->objectName(), v.nome);
            EXPECT_EQ(voci[j]->isSeparator(), v.testo.isEmpty()) << v.nome.toStdString();
            if (!voci[j]->isSeparator()) {
                EXPECT_EQ(voci[j]->text(), v.testo);
                EXPECT_EQ(voci[j]->shortcut(), v.scorciatoia) << v.nome.toStdString();
            }
        }
    }

    // Command+W belongs to no menu item.
    for (QAction* m : menu)
        for (QAction* a : m->menu()->actions())
            EXPECT_NE(a->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W)) << a->objectName().toStdString();
}

TEST_F(FinestreTest, ModificheSoloConUnCampoDiTesto)
{
    FinestraBase w;
    auto* contenuto = new QWidget(&w);
    auto* campo = new QLineEdit(contenuto);
    auto* bottone = new QPushButton(contenuto);
    // Moved down so that the button does not cover the field. It serves as a focus holder that is
    // not a text field.
    bottone->move(0, 40);
    w.impostaContenuto(contenuto, 200, 100);
    BarraMenu1::applica(&w);
    ASSERT_TRUE(attiva(&w));
    const QStringList modifiche = {QStringLiteral("EditUndo"), QStringLiteral("EditCut"), QStringLiteral("EditCopy"),
                                   QStringLiteral("EditPaste"), QStringLiteral("EditClear")};

    bottone->setFocus();
    // Handles whatever the focus change has queued before the enabled states are read.
    QApplication::processEvents();
    for (const QString& n : modifiche)
        EXPECT_FALSE(BarraMenu1::azione(n)->isEnabled()) << n.toStdString();
    // These items do not depend on the focus and must stay enabled while the editing ones are off.
    for (const char* n : {"ArchivioFormatodistampa", "FileQuit", "ArchivioInfosuBrivon", "BackUpRipristinoEseguireBackup",
                          "BackUpRipristinoEseguireripristino"})
        EXPECT_TRUE(BarraMenu1::azione(QString::fromLatin1(n))->isEnabled()) << n;

    campo->setFocus();
    QApplication::processEvents();
    // The field is still empty here, with nothing selected and nothing to undo, yet all five items
    // must be enabled: the focused field decides, not its contents.
    for (const QString& n : modifiche)
        EXPECT_TRUE(BarraMenu1::azione(n)->isEnabled()) << n.toStdString();

    // The items act on the focused field.
    campo->setText(QStringLiteral("Mario Rossi"));
    // Six characters from position 0 are "Mario " with its space, so clearing them leaves exactly
    // "Rossi".
    campo->setSelection(0, 6);
    BarraMenu1::azione(QStringLiteral("EditClear"))->trigger();
    EXPECT_EQ(campo->text(), QStringLiteral("Rossi"));
    // "Cancella" deletes the selection only.
    campo->setCursorPosition(0);
    // The cursor stands before the R with nothing selected. An item that worked like the Delete
    // key would leave "ossi" here.
    BarraMenu1::azione(QStringLiteral("EditClear"))->trigger();
    EXPECT_EQ(campo->text(), QStringLiteral("Rossi"));

    // A read-only field can only be copied from.
    campo->setReadOnly(true);
    // Changing the read-only flag moves no focus, so the focus goes to the button and back. The
    // states checked below are those of a read-only field that has just received it.
    bottone->setFocus();
    campo->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(BarraMenu1::azione(QStringLiteral("EditCopy"))->isEnabled());
    for (const char* n : {"EditUndo", "EditCut", "EditPaste", "EditClear"})
        EXPECT_FALSE(BarraMenu1::azione(QString::fromLatin1(n))->isEnabled()) << n;
}

// --- Transient notice --------------------------------------------------------

TEST_F(FinestreTest, AvvisoSiChiudeDaSoloDueSecondiDopoLaCreazione)
{
    FinestraMessaggio* w = FinestraMessaggio::mostra(QStringLiteral("Richiesta inviata correttamente"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Untitled"));
    EXPECT_EQ(w->Messaggio()->text(), QStringLiteral("Richiesta inviata correttamente"));
    EXPECT_EQ(w->Messaggio()->alignment(), Qt::AlignCenter);
    // The label ends at 180 + 200 = 380, 20 pixels short of the window's 400, and at 20 + 155 =
    // 175 of its 200 in height.
    EXPECT_EQ(w->Messaggio()->geometry(), QRect(180, 20, 200, 155));
    EXPECT_EQ(w->size(), QSize(400, 200));
    EXPECT_TRUE(w->findChildren<QMenuBar*>().isEmpty());
    // The schedule, read from the window's own timer: one shot, two seconds
    // from the creation.
    QTimer* timer = w->Timer1();
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), 2000);
    EXPECT_TRUE(timer->isActive());

    // A second notice reuses the window and its clock: the time left goes
    // on running down, it does not start again. The clock is seen to run
    // down with no event handled, so the timer cannot fire meanwhile.
    const QDeadlineTimer limite(60000);
    // Sleeps without handling events, so remainingTime() goes down while the timeout cannot be
    // delivered. The loop ends at the first reading below Durata, and the 60 second limit keeps a
    // stuck clock from hanging the test.
    while (timer->remainingTime() >= FinestraMessaggio::Durata && !limite.hasExpired())
        QThread::msleep(1);
    const int rimastoPrima = timer->remainingTime();
    // The second mostra() can only be a reuse if the first notice is still open at this point.
    ASSERT_EQ(FinestraMessaggio::aperta(), w);
    EXPECT_EQ(FinestraMessaggio::mostra(QStringLiteral("Secondo avviso, con un testo lungo che va a capo dentro "
                                                        "l'etichetta senza allargare la finestra")),
              w);
    EXPECT_EQ(w->Timer1(), timer);
    EXPECT_TRUE(timer->isActive());
    // A restarted timer would be back at about 2000 ms, above the value read before the second
    // call. That is why the loop waited for the reading to drop first.
    EXPECT_LE(timer->remainingTime(), rimastoPrima);
    // Shows that the loop ended because the clock ran and not because the limit expired; without
    // this the comparison above would prove little.
    EXPECT_LT(rimastoPrima, 2000);
    // The long text has to wrap inside the same label: neither the label nor the window may differ
    // from the sizes seen with the short text.
    EXPECT_EQ(w->Messaggio()->size(), QSize(200, 155));
    EXPECT_EQ(w->size(), QSize(400, 200));
    EXPECT_TRUE(w->Messaggio()->wordWrap());

    // When it fires, the notice closes (the clock run down at once here).
    timer->start(0);
    // The wait returns as soon as the notice is gone, and 30 seconds is only the ceiling. The
    // pointer w must not be used after this.
    EXPECT_TRUE(QTest::qWaitFor([] { return FinestraMessaggio::aperta() == nullptr; }, 30000));
}

TEST_F(FinestreTest, AvvisoChiusoPrimaSiPortaViaIlTimer)
{
    FinestraMessaggio* w = FinestraMessaggio::mostra(QString());
    EXPECT_TRUE(w->isVisible());
    // A QPointer turns null when its object is destroyed, so the timer can still be asked about
    // after the window has been deleted.
    QPointer<QTimer> timer = w->Timer1();
    w->close();
    // The close only queues the deletion, so both checks below need it carried out first.
    eliminaChiuse();
    EXPECT_EQ(FinestraMessaggio::aperta(), nullptr);
    EXPECT_TRUE(timer.isNull());
    // The next notice is a new window with its own two seconds.
    FinestraMessaggio* nuovo = FinestraMessaggio::mostra(QStringLiteral("Nuovo"));
    EXPECT_TRUE(nuovo->Timer1()->isActive());
    EXPECT_EQ(nuovo->Timer1()->interval(), 2000);
}

// --- About box ----------------------------------------------------------------

TEST_F(FinestreTest, InfoAspetto)
{
    FinestraInfo* w = FinestraInfo::istanza();
    w->show();
    // Makes sure the style has been applied, so that the palette and fonts read below are the
    // final ones.
    w->ensurePolished();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(w->size(), QSize(600, 308));
    // Equal minimum and maximum sizes mean that the user cannot resize the box.
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_FALSE(w->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_TRUE(w->findChildren<QMenuBar*>().isEmpty());

    auto* tela = figlio<Tela>(w, "Canvas1");
    auto* versione = figlio<QLabel>(w, "TestoVersione");
    // Both pointers are used directly below, so a missing widget ends the test here.
    ASSERT_TRUE(tela && versione);
    EXPECT_EQ(tela->geometry(), QRect(0, 0, 600, 158));
    EXPECT_EQ(versione->parentWidget(), tela);
    // The position is relative to the canvas, which is the label's parent: 135 + 20 = 155, just
    // inside the 158 pixel banner.
    EXPECT_EQ(versione->geometry(), QRect(3, 135, 100, 20));
    EXPECT_EQ(versione->text(), QStringLiteral("v2022.12.1"));
    versione->ensurePolished();
    EXPECT_EQ(versione->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(versione->font().pixelSize(), 10);

    EXPECT_EQ(figlio<QLabel>(w, "StaticText1")->text(), QStringLiteral("Brivon"));
    // The text is a description, an empty line and the author line, of which only the opening
    // words are checked. The size is asserted before the lines are indexed.
    const QStringList righe = figlio<QLabel>(w, "StaticText2")->text().split(QLatin1Char('\n'));
    ASSERT_EQ(righe.size(), 3);
    EXPECT_EQ(righe[0], QStringLiteral("Brivon è un semplice software per gestire, archiviare e stampare in modo semplice "
                                       "i modelli per il pagamento delle imposte."));
    EXPECT_TRUE(righe[1].isEmpty());
    EXPECT_TRUE(righe[2].startsWith(QStringLiteral("L'autore: ")));

    // The button bar spans the box, neighbours sharing one border line.
    const std::tuple<const char*, const char*, QRect, bool> bottoni[] = {
        {"BevelButton2", "Contact us", QRect(0, 286, 178, 22), false},
        {"BevelButton3", "Sito di Dravonte", QRect(177, 286, 246, 22), true},
        {"BevelButton4", "Chiudi", QRect(422, 286, 178, 22), false},
    };
    // The rectangles overlap by one pixel column: the first covers x from 0 to 177 and the second
    // starts at 177; the second ends at 422, where the third starts. The third reaches 422 + 178 =
    // 600, the box width, and 286 + 22 = 308 is its height.
    for (const auto& [nome, testo, rect, grassetto] : bottoni) {
        auto* b = figlio<QPushButton>(w, nome);
        ASSERT_NE(b, nullptr) << nome;
        EXPECT_EQ(b->text(), QString::fromUtf8(testo));
        EXPECT_EQ(b->geometry(), rect) << nome;
        EXPECT_EQ(b->font().bold(), grassetto) << nome;
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << nome;
        EXPECT_FALSE(b->isDefault()) << nome;
    }
}

// With no browser or mail program to take the address, the user is told
// which could not be opened; the window stays.
TEST_F(FinestreTest, SeNessunProgrammaApreLIndirizzoLoDice)
{
    Impostazioni::imposta(QStringLiteral("Generale/IndirizzoContatto"), QStringLiteral("scrivici@esempio.it"));
    Impostazioni::imposta(QStringLiteral("Generale/SitoWeb"), QStringLiteral("https://www.esempio.it/brivon"));
    const QString browser = QStringLiteral(
        "Impossibile aprire l'indirizzo https://www.esempio.it/brivon: non è stato possibile aprire il browser.");
    // premi opens a window, follows the link in it and returns that window, which must then be the
    // parent of any message shown.
    const struct {
        const char* nome;
        std::function<QWidget*()> premi;
        QString messaggio;
    } casi[] = {
        {"Contact us",
         [] {
             FinestraInfo* w = FinestraInfo::istanza();
             w->show();
             QTest::mouseClick(figlio<QPushButton>(w, "BevelButton2"), Qt::LeftButton);
             return w;
         },
         QStringLiteral("Impossibile scrivere a scrivici@esempio.it: non è stato possibile aprire il programma di posta.")},
        {"Sito di Dravonte",
         [] {
             FinestraInfo* w = FinestraInfo::istanza();
             w->show();
             QTest::mouseClick(figlio<QPushButton>(w, "BevelButton3"), Qt::LeftButton);
             return w;
         },
         browser},
        {"Sito web",
         [] {
             FinestraPrincipale* w = FinestraPrincipale::istanza();
             w->show();
             // The handler is called directly with an item that carries nothing but the tag. The
             // item lives on the stack, so it is valid only for the duration of the call.
             FGSourceListItem voce;
             voce.Tag = qint64(FinestraPrincipale::SitoWeb);
             w->MenuPrincipale_SelectedItem(&voce);
             return w;
         },
         browser},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        // seam->indirizzoAperto sets the simulated outcome: a successful opening must show
        // nothing, a failed one exactly the expected text.
        for (const bool aperto : {true, false}) {
            // Without this the message from one case's failed opening would still be listed during
            // the next case's successful one.
            seam->messaggi.clear();
            seam->indirizzoAperto = aperto;
            QWidget* w = c.premi();
            EXPECT_EQ(seam->messaggi, aperto ? QStringList() : QStringList{c.messaggio});
            // The parent is compared only when a message is expected, as a successful opening has
            // none to attach.
            if (!aperto) {
                EXPECT_EQ(seam->padreMessaggio, w);
            }
            EXPECT_TRUE(w->isVisible());
        }
    }
    // Raised just while the windows close, the main window among them, and lowered again so that
    // later tests do not find it set.
    ForzaQuit = true;
    QApplication::closeAllWindows();
    ForzaQuit = false;
}

TEST_F(FinestreTest, InfoBottoni)
{
    Impostazioni::imposta(QStringLiteral("Generale/IndirizzoContatto"), QStringLiteral("scrivici@esempio.it"));
    Impostazioni::imposta(QStringLiteral("Generale/SitoWeb"), QStringLiteral("https://www.esempio.it/brivon"));
    FinestraInfo* w = FinestraInfo::istanza();
    w->show();
    QTest::mouseClick(figlio<QPushButton>(w, "BevelButton2"), Qt::LeftButton);
    QTest::mouseClick(figlio<QPushButton>(w, "BevelButton3"), Qt::LeftButton);
    // The order follows the clicks. The contact setting holds a bare address and gains the mailto:
    // prefix, while the site is passed on as it was set.
    EXPECT_EQ(seam->indirizzi,
              (QList<QUrl>{QUrl(QStringLiteral("mailto:scrivici@esempio.it")), QUrl(QStringLiteral("https://www.esempio.it/brivon"))}));
    EXPECT_TRUE(w->isVisible());

    // An address that is not web or mail is refused, and the box stays.
    Impostazioni::imposta(QStringLiteral("Generale/SitoWeb"), QStringLiteral("file:///etc/passwd"));
    // The box is the one already open, so this click has to read the new setting and not a value
    // kept from when the box was created.
    QTest::mouseClick(figlio<QPushButton>(w, "BevelButton3"), Qt::LeftButton);
    // The count stays at the two addresses opened before, and the refusal shows as one message
    // instead.
    EXPECT_EQ(seam->indirizzi.size(), 2);
    EXPECT_EQ(seam->messaggi.size(), 1);
    EXPECT_TRUE(w->isVisible());

    // Neither Ctrl+W nor Escape may dismiss the box; the Chiudi button pressed next does.
    QTest::keyClick(w, Qt::Key_W, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    QTest::mouseClick(figlio<QPushButton>(w, "BevelButton4"), Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    eliminaChiuse();
    EXPECT_EQ(FinestraInfo::aperta(), nullptr);
}

TEST_F(FinestreTest, InfoSfondoDelBanner)
{
    // The picture folder outlives this test, so the current one is kept and put back at the end.
    const QString prima = Immagini::cartella();
    // Saving an image does not create missing folders, so the folder has to exist before the
    // banner is written.
    QDir().mkpath(cartellaDati());
    Immagini::impostaCartella(cartellaDati());
    // Drops pictures loaded earlier, which could otherwise be served although the new folder does
    // not hold them.
    Immagini::dimenticaTutte();

    // No picture: the box opens all the same, with a plain banner.
    FinestraInfo* w = FinestraInfo::istanza();
    EXPECT_TRUE(figlio<Tela>(w, "Canvas1")->sfondo().isNull());
    w->show();
    // Lets events run briefly so that the box can paint itself with no picture loaded.
    QTest::qWait(10);
    w->close();
    // The first box must be really gone, so that the next istanza() builds a new one that looks
    // for the picture again.
    eliminaChiuse();

    // As large as the canvas, 600 by 158, so the colour can be checked without any scaling.
    QImage banner(600, 158, QImage::Format_RGB32);
    banner.fill(QColor(10, 60, 120));
    ASSERT_TRUE(banner.save(cartellaDati() + QStringLiteral("/ritagliof24.png")));
    w = FinestraInfo::istanza();
    Tela* tela = figlio<Tela>(w, "Canvas1");
    EXPECT_EQ(tela->sfondo().size(), QSize(600, 158));
    const QImage schermo = tela->grab().toImage();
    // A point in the upper middle of the banner, well away from the version label, which starts at
    // y 135 and ends before x 103.
    EXPECT_EQ(schermo.pixelColor(300, 20), QColor(10, 60, 120));

    Immagini::impostaCartella(prima);
    // The banner made here must not stay cached for the tests that follow.
    Immagini::dimenticaTutte();
}

// --- Backup and restore windows --------------------------------------------------

// Whatever the locale of the machine running the test: each case names its own.
TEST(NomeBackup, DataBreveConTrattini)
{
    // The name carries the locale's short date with slashes turned into hyphens, since a slash
    // would split a file name. The US date 12/1/22 becomes 12-1-22, without padding, while the
    // dots of the German 01.12.22 stay as they are.
    const struct {
        QLocale locale;
        QDate data;
        const char* atteso;
    } casi[] = {
        {QLocale(QLocale::Italian, QLocale::Italy), QDate(2022, 12, 1), "Brivon_01-12-22.backup"},
        {QLocale(QLocale::Italian, QLocale::Italy), QDate(2031, 3, 25), "Brivon_25-03-31.backup"},
        // A system left on the bare "C" locale gets the Italian date.
        {QLocale::c(), QDate(2022, 12, 1), "Brivon_01-12-22.backup"},
        {QLocale(QLocale::English, QLocale::UnitedStates), QDate(2022, 12, 1), "Brivon_12-1-22.backup"},
        {QLocale(QLocale::German, QLocale::Germany), QDate(2022, 12, 1), "Brivon_01.12.22.backup"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(EseguiBackUp::nomeProposto(c.data, c.locale), QString::fromLatin1(c.atteso)) << c.locale.name().toStdString();
}

TEST_F(FinestreTest, FinestreDiBackupERipristino)
{
    EseguiBackUp* b = EseguiBackUp::istanza();
    EXPECT_EQ(b->windowTitle(), QStringLiteral("BackUp dati"));
    EXPECT_EQ(b->centralWidget()->size(), QSize(300, 222));
    EXPECT_EQ(figlio<QLabel>(b, "StaticText1")->text(),
              QStringLiteral("Stai per eseguire la copia di sicurezza dei dati presenti in questo software. Troverai il "
                             "file di archivio sulla tua scrivania alla fine della procedura."));
    EXPECT_EQ(figlio<QLabel>(b, "StaticText2")->text(), QStringLiteral("Nome del file da salvare"));
    // Today's date and the default locale vary, so the field is compared with the function's own
    // result; the exact formats are covered by the test above.
    EXPECT_EQ(figlio<QLineEdit>(b, "NomeFileBackUp")->text(), EseguiBackUp::nomeProposto(QDate::currentDate()));
    EXPECT_EQ(figlio<QLineEdit>(b, "NomeFileBackUp")->geometry(), QRect(20, 148, 260, 22));
    EXPECT_EQ(figlio<QPushButton>(b, "PushButton1")->text(), QStringLiteral("Annulla"));
    EXPECT_EQ(figlio<QPushButton>(b, "PushButton2")->text(), QStringLiteral("Esegui"));
    EXPECT_TRUE(b->findChildren<QMenuBar*>().isEmpty());

    EseguiRipristino* r = EseguiRipristino::istanza();
    EXPECT_EQ(r->windowTitle(), QStringLiteral("Ripristino dati"));
    EXPECT_EQ(r->centralWidget()->size(), QSize(300, 222));
    EXPECT_EQ(figlio<QLabel>(r, "StaticText1")->text(),
              QStringLiteral("Devi selezionare un documento di salvataggio per ripristinare i dati inseriti nel database.\n"
                             "ATTENZIONE: tutti i dati attualmente inseriti verranno sostituiti da quelli del backup "
                             "selezionato."));
    EXPECT_EQ(figlio<QPushButton>(r, "PushButton1")->text(), QStringLiteral("Annulla"));
    EXPECT_EQ(figlio<QPushButton>(r, "PushButton2")->text(), QStringLiteral("Ripristina"));

    b->show();
    r->show();
    QTest::mouseClick(figlio<QPushButton>(b, "PushButton1"), Qt::LeftButton);
    QTest::mouseClick(figlio<QPushButton>(r, "PushButton1"), Qt::LeftButton);
    // Annulla has to close each window, and the pending deletions must run before aperta() is
    // expected to give null.
    eliminaChiuse();
    EXPECT_EQ(EseguiBackUp::aperta(), nullptr);
    EXPECT_EQ(EseguiRipristino::aperta(), nullptr);
}

// --- Questions -------------------------------------------------------------

TEST_F(FinestreTest, LaDomandaMostraLIconaRichiesta)
{
    const struct {
        Interazione::Icona icona;
        QMessageBox::Icon attesa;
    } casi[] = {
        {Interazione::Icona::Nessuna, QMessageBox::NoIcon},
        {Interazione::Icona::Avviso, QMessageBox::Warning},
    };
    InterazioneQt vera;
    for (const auto& c : casi) {
        // Starts from an icon that no case expects, so the comparison fails if the callback never
        // reads the box.
        QMessageBox::Icon vista = QMessageBox::Critical;
        // domanda() blocks until it is answered, so the callback is queued first and runs inside
        // the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A failure here leaves only the callback, not the test.
            ASSERT_NE(box, nullptr);
            vista = box->icon();
            // Any button would do: the click just lets domanda() return, and its answer is not
            // looked at.
            box->buttons().first()->click();
        });
        vera.domanda(QStringLiteral("Sei sicuro?"), QString(), {QStringLiteral("Sì"), QStringLiteral("No")}, 1, 1,
                     nullptr, c.icona);
        EXPECT_EQ(vista, c.attesa);
    }
}

// Once a dialog has gone, the window it showed over is the active one again,
// as a window manager would make it: without one, its keys would otherwise
// do nothing until a click.
TEST_F(FinestreTest, DopoUnDialogoLaFinestraSottoTornaAttiva)
{
    InterazioneQt vera;
    QPrinter stampante;
    // The second case passes no parent, so the dialog must give the activation back to whichever
    // window was active when it opened.
    const struct {
        const char* nome;
        std::function<void(QWidget*)> mostra;
    } casi[] = {
        {"messaggio", [&](QWidget* p) { vera.messaggio(QStringLiteral("Avviso"), p); }},
        {"messaggio sopra la finestra attiva", [&](QWidget*) { vera.messaggio(QStringLiteral("Avviso"), nullptr); }},
        {"domanda",
         [&](QWidget* p) {
             vera.domanda(QStringLiteral("Sicuro?"), QString(), {QStringLiteral("Sì"), QStringLiteral("No")}, 0, 1, p);
         }},
        {"formato pagina", [&](QWidget* p) { vera.dialogoFormatoPagina(stampante, p); }},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        QWidget sotto;
        sotto.resize(200, 100);
        // The window has to be active beforehand, otherwise there would be no activation to return
        // to it.
        ASSERT_TRUE(attiva(&sotto));
        bool aperto = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // Waits until the dialog has really taken the activation. If it never did, the window
            // below would still be active and the last check would pass without proving anything.
            aperto = d && QTest::qWaitForWindowActive(d);
            // reject() belongs to QDialog, so the same callback can dismiss all three kinds of
            // dialog.
            if (d)
                d->reject();
        });
        c.mostra(&sotto);
        ASSERT_TRUE(aperto);
        // The window system changes the active window on its own time, so the test polls for up to
        // five seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &sotto; }, 5000));
    }
}

TEST_F(FinestreTest, UnDialogoIlCuiPadreSparisceRispondeAnnullato)
{
    // The window that owns the dialog is deleted while the dialog waits
    // (a form closed by another window, the program quitting).
    InterazioneQt vera;
    QPrinter stampante;
    // mostra gives an int so that the calls can be compared alike: the message has no answer and
    // counts as 0, the question must answer 1, the index of "No", and the page dialog must return
    // a value that converts to 0.
    const struct {
        const char* nome;
        std::function<int(QWidget*)> mostra;
        int annullato;
    } casi[] = {
        {"messaggio", [&](QWidget* p) { vera.messaggio(QStringLiteral("Avviso"), p); return 0; }, 0},
        {"domanda",
         [&](QWidget* p) {
             return vera.domanda(QStringLiteral("Sicuro?"), QString(), {QStringLiteral("Sì"), QStringLiteral("No")}, 0,
                                 1, p);
         },
         1},
        {"formato pagina", [&](QWidget* p) { return int(vera.dialogoFormatoPagina(stampante, p)); }, 0},
    };
    for (const auto& c : casi) {
        // Allocated on the heap because the callback deletes it; a local window would be destroyed
        // a second time at the end of the loop body.
        auto* padre = new FinestraChiusura();
        padre->impostaContenuto(new QWidget(padre), 200, 100);
        padre->show();
        bool aperto = false;
        QTimer::singleShot(0, [&] {
            aperto = QApplication::activeModalWidget() != nullptr;
            // The dialog call is still on the stack and running its event loop here, so it has to
            // survive the loss of its parent and return by itself.
            delete padre;
        });
        // The window no longer exists when the call returns, so padre must not be used after this.
        EXPECT_EQ(c.mostra(padre), c.annullato) << c.nome;
        // Proves that a dialog was open when the parent went away. A call that opened nothing
        // could return the expected 0 just as well.
        EXPECT_TRUE(aperto) << c.nome;
    }
}
