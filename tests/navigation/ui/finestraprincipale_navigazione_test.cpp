// The navigation tree of the main window: its rows, expanding and collapsing
// the groups, and what a click on each entry does.
#include <QApplication>
#include <QSet>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "app/Immagini.h"
#include "app/Impostazioni.h"
#include "app/Versione.h"
#include "app/appoggioSQLite.h"
#include "app/ui/FinestraInfo.h"
#include "app/ui/Istanza.h"
#include "forms/f23/ui/FinestraNuovoF23.h"
#include "forms/f24/ui/FinestraNuovoF24.h"
#include "forms/f24simplified/ui/FinestraNuovoF24Sempl.h"
#include "import/ui/FinestraImportazione.h"
#include "import/ui/FinestraImportazioneF24Sempl.h"
#include "registers/ui/FinestraElencoAnagrafiche.h"
#include "registers/ui/FinestraElencoBanche.h"
#include "registers/ui/FinestraNuovaAnagrafica.h"
#include "registers/ui/FinestraNuovaBanca.h"
#include <functional>
#include "common/Fixture.h"
#include "navigation/FGSourceListItem.h"
#include "navigation/ui/FGSourceList.h"
#include "navigation/ui/FinestraPrincipale.h"
#include "support/ControlloVersione.h"
#include "support/ui/FinestraFeedback.h"

namespace
{

// The texts of the rows now showing, top to bottom. Children of collapsed groups are absent, so a
// position in this list is also a row number, but only until a group opens or closes.
QStringList righe(FGSourceList* m)
{
    QStringList r;
    for (qint64 i = 0; i < m->ListCount(); ++i)
        r << m->RowText(i);
    return r;
}

class NavigazioneProva : public CartellaDatiProva
{
protected:
    // A fatal failure here keeps the test body from running, so the tests can use w and menu
    // without checking them. The window must be active, not just visible, because the key tests
    // rely on the focused control.
    void SetUp() override
    {
        CartellaDatiProva::SetUp();
        ForzaQuit = false;
        w = FinestraPrincipale::istanza();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        menu = w->MenuPrincipale();
    }
    // The windows opened by clicks are closed before the main one. Each is looked up with
    // aperta(), which creates nothing, so a test that opened none passes straight through.
    void TearDown() override
    {
        if (FinestraInfo* i = FinestraInfo::aperta())
            i->close();
        // a ticket history opened by a click: its late outcome is dropped with it
        if (FinestraFeedback* f = FinestraFeedback::aperta())
            f->close();
        // The casts give the list one element type; the two pointers are of different classes.
        for (QWidget* f : {static_cast<QWidget*>(FinestraImportazione::aperta()),
                           static_cast<QWidget*>(FinestraImportazioneF24Sempl::aperta())})
            if (f)
                f->close();
        if (FinestraPrincipale::aperta()) {
            // Without the flag the close would ask for confirmation, as it does for the user.
            ForzaQuit = true;
            FinestraPrincipale::aperta()->close();
        }
        // Deletions put off by the closes above are carried out now, so that the next SetUp gets a
        // new window and not this one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ForzaQuit = false;
        CartellaDatiProva::TearDown();
    }
    // A click in the middle of a row's text, clear of the disclosure zone.
    void clic(qint64 riga)
    {
        // Rows are 20 pixels high, so row 3 is clicked at y = 3 * 20 + 10 = 70. The scroll offset
        // is not counted: the helper hits the right row only while the list is scrolled to the
        // top.
        QTest::mouseClick(menu->viewport(), Qt::LeftButton, {}, QPoint(120, int(riga) * 20 + 10));
    }
    void doppioClic(qint64 riga)
    {
        QTest::mouseDClick(menu->viewport(), Qt::LeftButton, {}, QPoint(120, int(riga) * 20 + 10));
    }
    // Gives the first row with this text, or -1 if none shows. "Nuovo", "Nuova" and "Elenco" recur
    // under several groups, so the tests reach them by their distance from the group: +1 for the
    // first child, +2 for the second.
    qint64 riga(const QString& testo) const { return righe(menu).indexOf(testo); }

    FinestraPrincipale* w = nullptr;
    FGSourceList* menu = nullptr;
};

// The order matters: these are rows 6 to 12 at startup, and the tests compare them as a sequence.
const QStringList Gruppi = {
    QStringLiteral("Modelli F24"),
    QStringLiteral("Modelli F24 semplificati"),
    QStringLiteral("Modelli F24 Elementi Identificativi"),
    QStringLiteral("Modelli F23"),
    QStringLiteral("Anagrafiche"),
    QStringLiteral("Banche"),
    QStringLiteral("Importazione dati"),
};

TEST_F(NavigazioneProva, TrediciRigheAllAvvioVentisetteConTuttiIGruppiAperti)
{
    const QString lungo = Versione::LongVersion();
    QStringList attese = { QStringLiteral("Brivon v") + lungo, QStringLiteral("Info su Brivon ") + lungo,
        QStringLiteral("Assistenza"), QStringLiteral("Sito web"), QStringLiteral("Quit"), QStringLiteral("Funzioni") };
    // Two section rows, four entries and seven groups make the 13 rows. Each group has two
    // children, hence 13 + 7 * 2 = 27 with all of them open.
    attese += Gruppi;
    EXPECT_EQ(righe(menu), attese);
    EXPECT_EQ(menu->ListCount(), 13);
    EXPECT_EQ(menu->ListIndex(), -1);
    EXPECT_EQ(menu->Style(), 1);
    // A click gives it the keys; Tab never reaches it.
    EXPECT_EQ(menu->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(menu->geometry(), QRect(0, 0, 300, 300));

    // icons: the groups a folder, every tagged entry the books
    for (qint64 r = 0; r < menu->ListCount(); ++r) {
        FGSourceListItem::Ptr v = menu->ItemAtRowNumber(r);
        ASSERT_TRUE(v);
        if (v->Section)
            continue;
        const bool gruppo = Gruppi.contains(v->Name);
        EXPECT_EQ(v->Icon, gruppo ? Immagini::folder1() : Immagini::books()) << v->Name.toStdString();
        // A tag of zero marks a row that is a group, any other value an entry. The comparison
        // checks both directions at once.
        EXPECT_EQ(v->Tag.toLongLong() == 0, gruppo) << v->Name.toStdString();
        EXPECT_FALSE(v->Icon.isNull());
    }

    // expanding from the last group up keeps the rows above in place
    for (int g = Gruppi.size() - 1; g >= 0; --g)
        menu->ExpandItemAtRow(riga(Gruppi[g]));
    const QStringList tutte = righe(menu);
    ASSERT_EQ(tutte.size(), 27);
    // The first six rows never change, so the groups and their children start at row 6.
    const QStringList figli = tutte.mid(6);
    EXPECT_EQ(figli,
        (QStringList { Gruppi[0], QStringLiteral("Nuovo"), QStringLiteral("Elenco"), Gruppi[1], QStringLiteral("Nuovo"),
            QStringLiteral("Elenco"), Gruppi[2], QStringLiteral("Nuovo"), QStringLiteral("Elenco"), Gruppi[3],
            QStringLiteral("Nuovo"), QStringLiteral("Elenco"), Gruppi[4], QStringLiteral("Nuova"),
            QStringLiteral("Elenco"), Gruppi[5], QStringLiteral("Nuova"), QStringLiteral("Elenco"), Gruppi[6],
            QStringLiteral("Per F24 semplificati"), QStringLiteral("Per F23") }));
    // One tag for each row of the fully open list. The numbers do not follow the row order: the
    // group at row 12 has 13 and 14, while the next one goes back to 5 and 6. An entry moved in
    // the list must keep its own tag.
    const qint64 tag[27]
        = { 0, 9998, 9996, 9999, 9997, 0, 0, 1, 2, 0, 3, 4, 0, 13, 14, 0, 5, 6, 0, 7, 8, 0, 9, 10, 0, 11, 12 };
    for (qint64 r = 0; r < 27; ++r)
        EXPECT_EQ(menu->ItemAtRowNumber(r)->Tag.toLongLong(), tag[r]) << r;
}

TEST_F(NavigazioneProva, DoppioClicApreEChiudeUnGruppo)
{
    // a section, or an entry without children, changes no row
    doppioClic(0);
    doppioClic(riga(QStringLiteral("Assistenza")));
    EXPECT_EQ(menu->ListCount(), 13);

    // "Banche" is at row 11, so its children take rows 12 and 13 and the count goes from 13 to 15.
    // The group's own row stays put, which lets the second double click use the same number.
    const qint64 banche = riga(QStringLiteral("Banche"));
    doppioClic(banche);
    EXPECT_EQ(menu->ListCount(), 15);
    EXPECT_EQ(menu->RowText(banche + 1), QStringLiteral("Nuova"));
    EXPECT_EQ(menu->RowText(banche + 2), QStringLiteral("Elenco"));
    doppioClic(banche);
    EXPECT_EQ(menu->ListCount(), 13);
    EXPECT_EQ(righe(menu).mid(6), Gruppi);
    EXPECT_TRUE(seam->messaggi.isEmpty());
    EXPECT_TRUE(seam->domande.isEmpty());
}

TEST_F(NavigazioneProva, OgniVoceFaLaSuaAzione)
{
    // groups, sections, the blank area below the rows and the entries whose
    // windows come later open nothing
    for (const QString& t : { QStringLiteral("Funzioni"), QStringLiteral("Modelli F24"), QStringLiteral("Banche") })
        clic(riga(t));
    // The 13 rows end at y = 260; row 20 would be clicked at y = 410, where there is none.
    clic(20);
    menu->ExpandItemAtRow(riga(QStringLiteral("Importazione dati")));
    clic(riga(QStringLiteral("Importazione dati")) + 1);
    EXPECT_EQ(FinestraInfo::aperta(), nullptr);
    EXPECT_EQ(Istanza<FinestraNuovaAnagrafica>::aperta(), nullptr);
    EXPECT_TRUE(seam->indirizzi.isEmpty());
    EXPECT_TRUE(seam->domande.isEmpty());
    EXPECT_TRUE(seam->messaggi.isEmpty());

    // "Info su Brivon": the about box, once however often clicked
    clic(1);
    FinestraInfo* info = FinestraInfo::aperta();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isVisible());
    clic(1);
    // The same pointer means that the second click reused the box instead of making another.
    EXPECT_EQ(FinestraInfo::aperta(), info);

    // "Sito web": the address of the settings
    Impostazioni::imposta(QStringLiteral("Generale/SitoWeb"), QStringLiteral("https://esempio.dravonte.it/"));
    clic(riga(QStringLiteral("Sito web")));
    EXPECT_EQ(seam->indirizzi, QList<QUrl> { QUrl(QStringLiteral("https://esempio.dravonte.it/")) });
    // anything but a web or mail address is refused
    Impostazioni::imposta(QStringLiteral("Generale/SitoWeb"), QStringLiteral("file:///etc/passwd"));
    clic(riga(QStringLiteral("Sito web")));
    // Still one address, the one from the first click: the refused one is not opened, and the user
    // gets one message instead.
    EXPECT_EQ(seam->indirizzi.size(), 1);
    EXPECT_EQ(seam->messaggi.size(), 1);

    // "Quit": the quit confirmation decides; "Annulla" keeps everything
    seam->risposte.push_back(1);
    const QStringList prima = righe(menu);
    clic(riga(QStringLiteral("Quit")));
    ASSERT_EQ(seam->domande.size(), 1);
    EXPECT_EQ(seam->domande.front().testo, QStringLiteral("Sei sicuro di voler chiudere Brivon?"));
    // Had the quit closed the window, its deletion would still be pending; carrying it out now
    // makes sure that aperta() tells the truth.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FinestraPrincipale::aperta(), w);
    EXPECT_EQ(righe(menu), prima);
}

TEST_F(NavigazioneProva, LeVociElencoApronoLaListaDeiModelliArchiviatiDellaLoroFamiglia)
{
    const struct {
        QString gruppo;
        QString titolo;
    } casi[] = {
        {QStringLiteral("Modelli F24"), QStringLiteral("Elenco F24 archiviati")},
        {QStringLiteral("Modelli F24 semplificati"), QStringLiteral("Elenco F24 semplificati archiviati")},
        {QStringLiteral("Modelli F23"), QStringLiteral("Elenco F23 archiviati")},
        {QStringLiteral("Modelli F24 Elementi Identificativi"), QStringLiteral("Elenco F24 elementi identificativi archiviati")},
    };
    for (const auto& c : casi) {
        menu->ExpandItemAtRow(riga(c.gruppo));
        // The children follow their group directly, with "Nuovo" at +1 and "Elenco" at +2.
        clic(riga(c.gruppo) + 2); // "Elenco"
        clic(riga(c.gruppo) + 2); // again: the same window, brought to the front
        int aperte = 0;
        // The windows are counted by title, which is what tells one family's list from another's.
        // Hidden windows are left out, so a second click that opened a copy would give 2.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == c.titolo)
                ++aperte;
        EXPECT_EQ(aperte, 1) << c.titolo.toStdString();
        // With one group open at a time the list has at most 15 rows, or 300 pixels, which suits
        // clic(), since it ignores scrolling.
        menu->CollapseItemAtRow(riga(c.gruppo));
    }
}

TEST_F(NavigazioneProva, LeVociDeiRegistriApronoLaLoroFinestraUnaVolta)
{
    struct Caso {
        QString gruppo;
        int voce; // 1 "Nuova", 2 "Elenco"
        // A function and not a pointer, because the answer changes during the case: null before
        // the click, the window after it.
        std::function<QWidget*()> aperta;
    };
    const Caso casi[] = {
        {QStringLiteral("Anagrafiche"), 1, [] { return static_cast<QWidget*>(Istanza<FinestraNuovaAnagrafica>::aperta()); }},
        {QStringLiteral("Anagrafiche"), 2, [] { return static_cast<QWidget*>(Istanza<FinestraElencoAnagrafiche>::aperta()); }},
        {QStringLiteral("Banche"), 1, [] { return static_cast<QWidget*>(Istanza<FinestraNuovaBanca>::aperta()); }},
        {QStringLiteral("Banche"), 2, [] { return static_cast<QWidget*>(Istanza<FinestraElencoBanche>::aperta()); }},
    };
    ASSERT_TRUE(appoggioSQLite::creaDatabase());
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.gruppo.toStdString() + " " + std::to_string(c.voce));
        EXPECT_EQ(c.aperta(), nullptr);
        const qint64 g = riga(c.gruppo);
        // The second case of a group finds it already open and must not expand it again. For
        // "Anagrafiche" the following row is first "Banche", then "Nuova". value() gives an empty
        // text past the last row, so the last group would need no special check.
        if (righe(menu).value(int(g) + 1) != QStringLiteral("Nuova"))
            menu->ExpandItemAtRow(g);
        clic(riga(c.gruppo) + c.voce);
        QWidget* f = c.aperta();
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->isVisible());
        clic(riga(c.gruppo) + c.voce);
        EXPECT_EQ(c.aperta(), f);
        f->close();
        // Closing alone may leave the window in place until the loop runs; the deletion is forced
        // so that each case begins without the earlier one's window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(seam->messaggi.isEmpty());
}

TEST_F(NavigazioneProva, NuovoNeiModelliApreLaFinestraPerUnNuovoModello)
{
    ASSERT_TRUE(appoggioSQLite::creaDatabase());
    struct Caso {
        QString gruppo;
        std::function<QWidget*()> aperta;
    };
    const Caso casi[] = {
        {QStringLiteral("Modelli F24"), [] { return static_cast<QWidget*>(FinestraNuovoF24::aperta()); }},
        {QStringLiteral("Modelli F23"), [] { return static_cast<QWidget*>(FinestraNuovoF23::aperta()); }},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.gruppo.toStdString());
        // Looked up anew for each case: "Modelli F23" starts at row 9, but sits at 11 once
        // "Modelli F24" is open above it.
        const qint64 g = riga(c.gruppo);
        if (righe(menu).value(int(g) + 1) != QStringLiteral("Nuovo"))
            menu->ExpandItemAtRow(g);
        ASSERT_EQ(righe(menu).value(int(g) + 1), QStringLiteral("Nuovo"));
        EXPECT_EQ(c.aperta(), nullptr);
        clic(g + 1);
        QWidget* f = c.aperta();
        ASSERT_NE(f, nullptr);
        // The controls are found by object name, which makes those names part of what the windows
        // must keep.
        auto* archivia = f->findChild<QPushButton*>(QStringLiteral("BottoneArchivia"));
        auto* modifica = f->findChild<QPushButton*>(QStringLiteral("BottoneModifica"));
        auto* codfisc = f->findChild<QLineEdit*>(QStringLiteral("codfisc"));
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(archivia->text(), QStringLiteral("Archivia"));
        EXPECT_TRUE(archivia->isEnabled());
        // A new model can be archived but not modified, as there is no stored one behind it yet.
        EXPECT_FALSE(modifica->isEnabled());
        EXPECT_EQ(FinestraNuovaAnagrafica::aperta(), nullptr);

        // Clicked again while open: the same window with what it holds.
        codfisc->setText(QStringLiteral("RSSMRA80A01H501U"));
        // Enabled by hand so that the second click has something to undo: it must put the buttons
        // back as for a new model, yet leave the typed text alone.
        modifica->setEnabled(true);
        clic(g + 1);
        EXPECT_EQ(c.aperta(), f);
        EXPECT_EQ(codfisc->text(), QStringLiteral("RSSMRA80A01H501U"));
        EXPECT_FALSE(modifica->isEnabled());
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(c.aperta(), nullptr);
    }
    EXPECT_TRUE(seam->messaggi.isEmpty());
}

TEST_F(NavigazioneProva, NuovoNeiModelliF24SemplificatiApreLaSuaFinestra)
{
    ASSERT_TRUE(appoggioSQLite::creaDatabase());
    const qint64 g = riga(QStringLiteral("Modelli F24 semplificati"));
    if (righe(menu).value(int(g) + 1) != QStringLiteral("Nuovo"))
        menu->ExpandItemAtRow(g);
    ASSERT_EQ(righe(menu).value(int(g) + 1), QStringLiteral("Nuovo"));
    EXPECT_EQ(FinestraNuovoF24Sempl::aperta(), nullptr);
    clic(g + 1);
    FinestraNuovoF24Sempl* f = FinestraNuovoF24Sempl::aperta();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->BottoneArchivia()->isEnabled());
    EXPECT_FALSE(f->BottoneModifica()->isEnabled());
    // The simplified model has a window of its own; this entry must not open the ordinary F24 one.
    EXPECT_EQ(FinestraNuovoF24::aperta(), nullptr);
    // Clicked again while open: the same window with what it holds.
    f->impostaCella(2, 1, QStringLiteral("3918"));
    clic(g + 1);
    EXPECT_EQ(FinestraNuovoF24Sempl::aperta(), f);
    // The cell filled before the second click is still filled, so the window was brought back and
    // not reset.
    EXPECT_EQ(f->cella(2, 1), QStringLiteral("3918"));
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(seam->messaggi.isEmpty());
}

TEST_F(NavigazioneProva, LeVociDiImportazioneApronoLaLoroFinestraUnaVolta)
{
    struct Caso {
        QString voce;
        std::function<QWidget*()> aperta;
    };
    const Caso casi[] = {
        {QStringLiteral("Per F24 semplificati"), [] { return static_cast<QWidget*>(FinestraImportazioneF24Sempl::aperta()); }},
        {QStringLiteral("Per F23"), [] { return static_cast<QWidget*>(FinestraImportazione::aperta()); }},
    };
    // Expanded once for both cases. Their texts occur nowhere else in the list, so riga() can find
    // them directly.
    menu->ExpandItemAtRow(riga(QStringLiteral("Importazione dati")));
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.voce.toStdString());
        // A missing entry would give -1 and a click at y = -10, outside the rows; the test stops
        // here instead.
        ASSERT_GE(riga(c.voce), 0);
        EXPECT_EQ(c.aperta(), nullptr);
        clic(riga(c.voce));
        QWidget* f = c.aperta();
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->isVisible());
        // Both windows bear the same title, so it is the type asked for in aperta that proves the
        // right one opened.
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Importazione dati"));
        clic(riga(c.voce));
        EXPECT_EQ(c.aperta(), f);
    }
    EXPECT_TRUE(seam->messaggi.isEmpty());
}

} // namespace

TEST_F(NavigazioneProva, ConTuttiIGruppiApertiLaListaScorreFinoAllUltimaRiga)
{
    QScrollBar* barra = menu->verticalScrollBar();
    // The range follows the rows once the loop is back; the bar shows or
    // hides on the next turn.
    const auto assesta = [] {
        QApplication::processEvents();
        QApplication::processEvents();
    };
    EXPECT_FALSE(barra->isVisible()); // 13 rows fit: no scroll bar
    for (int g = Gruppi.size() - 1; g >= 0; --g)
        menu->ExpandItemAtRow(riga(Gruppi[g]));
    assesta();
    const qint64 ultima = riga(QStringLiteral("Per F23"));
    ASSERT_EQ(ultima, 26);
    // The 27 rows need 540 pixels; if the viewport were that high, there would be nothing to
    // scroll and the rest would prove nothing.
    ASSERT_GT((ultima + 1) * 20, menu->viewport()->height());
    EXPECT_TRUE(barra->isVisible());

    // The wheel scrolls down until the last row shows whole.
    for (int i = 0; i < 20; ++i) {
        const QPointF punto(120, 100);
        // An angle of -120 is one notch of the wheel towards the user. Twenty notches are more
        // than the distance needs, so this also checks that scrolling stops at the end.
        QWheelEvent rotella(punto, menu->viewport()->mapToGlobal(punto), QPoint(), QPoint(0, -120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(menu->viewport(), &rotella);
    }
    EXPECT_EQ(menu->Scorrimento(), 27 * 20 - menu->viewport()->height());
    // From row position to viewport position. With a viewport 300 high the offset is 540 - 300 =
    // 240, so row 26 is drawn at 520 - 240 = 280 and ends exactly at 300.
    const int y = int(ultima) * 20 - menu->Scorrimento();
    ASSERT_GE(y, 0);
    ASSERT_LE(y + 20, menu->viewport()->height());

    // The keys reach the list, which holds the window's focus.
    ASSERT_EQ(QApplication::focusWidget(), menu);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    EXPECT_EQ(menu->Scorrimento(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    EXPECT_EQ(menu->Scorrimento(), 27 * 20 - menu->viewport()->height());

    // A click where "Per F23" now shows selects it, not the row that was there.
    QTest::mouseClick(menu->viewport(), Qt::LeftButton, {}, QPoint(120, y + 10));
    // The click uses y and not clic(), which would aim at 530, the row's place in an unscrolled
    // list.
    EXPECT_EQ(menu->ListIndex(), ultima);

    // Collapsing everything again: no scroll bar, the first row on top.
    for (int g = Gruppi.size() - 1; g >= 0; --g)
        menu->CollapseItemAtRow(riga(Gruppi[g]));
    assesta();
    EXPECT_EQ(menu->ListCount(), 13);
    EXPECT_EQ(menu->Scorrimento(), 0);
    EXPECT_FALSE(barra->isVisible());
}

// Every key the list knows, at the first row, the last row and with no row
// selected, as the keyboard delivers it: to the window's focused control. The
// keys the list cannot use there go back up to the window, which hands them
// to no one: the program stays up.
TEST_F(NavigazioneProva, TastiDellaListaAgliEstremiESenzaSelezione)
{
    // The small window makes the list scroll by more than a page, which the check on the bar below
    // requires.
    w->resize(300, 260); // less than a page of rows between top and bottom
    for (int g = Gruppi.size() - 1; g >= 0; --g)
        menu->ExpandItemAtRow(riga(Gruppi[g]));
    QApplication::processEvents();
    QApplication::processEvents();
    const qint64 ultima = menu->ListCount() - 1;
    ASSERT_EQ(ultima, 26);
    QScrollBar* barra = menu->verticalScrollBar();
    ASSERT_GT(barra->maximum(), barra->pageStep()); // something to scroll by pages
    // Every key starts from the middle, so that a move in either direction shows.
    const int mezzo = barra->maximum() / 2;

    // Fermo only means that the case says nothing about the bar; its branch below checks nothing.
    enum Scorre { Fermo, Cima, Fondo, PaginaSu, PaginaGiu };
    // The arrows move the selection and stop at both ends; with none selected, Down takes row 0
    // and Up leaves things as they are. The page keys, Home and End scroll and never touch the
    // selection, so there da equals a.
    const struct {
        Qt::Key tasto;
        qint64 da; // selected row before (-1: none)
        qint64 a;  // selected row after
        Scorre scorre;
    } casi[] = {
        { Qt::Key_Up, 0, 0, Fermo },
        { Qt::Key_Up, ultima, ultima - 1, Fermo },
        { Qt::Key_Up, -1, -1, Fermo },
        { Qt::Key_Down, 0, 1, Fermo },
        { Qt::Key_Down, ultima, ultima, Fermo },
        { Qt::Key_Down, -1, 0, Fermo },
        { Qt::Key_PageUp, 0, 0, PaginaSu },
        { Qt::Key_PageUp, ultima, ultima, PaginaSu },
        { Qt::Key_PageUp, -1, -1, PaginaSu },
        { Qt::Key_PageDown, 0, 0, PaginaGiu },
        { Qt::Key_PageDown, ultima, ultima, PaginaGiu },
        { Qt::Key_PageDown, -1, -1, PaginaGiu },
        { Qt::Key_Home, 0, 0, Cima },
        { Qt::Key_Home, ultima, ultima, Cima },
        { Qt::Key_Home, -1, -1, Cima },
        { Qt::Key_End, 0, 0, Fondo },
        { Qt::Key_End, ultima, ultima, Fondo },
        { Qt::Key_End, -1, -1, Fondo },
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(QTest::toString(c.tasto));
        SCOPED_TRACE(c.da);
        menu->SetListIndex(c.da);
        // Set after the selection, so that the starting point is the middle whatever selecting a
        // row did to the bar.
        barra->setValue(mezzo);
        QWidget* fuoco = QApplication::focusWidget();
        // Checked for each key, since one that passed on up to the window could have moved the
        // focus and sent the next key elsewhere.
        ASSERT_EQ(fuoco, menu);
        QTest::keyClick(fuoco, c.tasto);
        EXPECT_EQ(menu->ListIndex(), c.a);
        switch (c.scorre) {
        case Fermo: break;
        case Cima: EXPECT_EQ(barra->value(), 0); break;
        case Fondo: EXPECT_EQ(barra->value(), barra->maximum()); break;
        // The expected value is clamped as the bar clamps it. For example, with a maximum of 300
        // and a page of 240 the middle is 150: a page up gives max(0, -90) = 0, a page down
        // min(300, 390) = 300.
        case PaginaSu: EXPECT_EQ(barra->value(), std::max(0, mezzo - barra->pageStep())); break;
        case PaginaGiu: EXPECT_EQ(barra->value(), std::min(barra->maximum(), mezzo + barra->pageStep())); break;
        }
        EXPECT_EQ(FinestraPrincipale::aperta(), w);
        EXPECT_TRUE(seam->messaggi.isEmpty());
    }
}
