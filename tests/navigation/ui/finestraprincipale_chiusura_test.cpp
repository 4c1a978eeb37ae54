// The main window: its logo, its timers, the mail worker it drives, and the
// quit confirmation.
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QSqlDatabase>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "app/Immagini.h"
#include "app/appoggioSQLite.h"
#include "applicazione/ui/App.h"
#include "app/ui/Tela.h"
#include "common/FileProva.h"
#include "common/Fixture.h"
#include "navigation/ui/FinestraPrincipale.h"
#include "navigation/ui/TimerVersione.h"
#include "support/ControlloVersione.h"
#include "support/InvioMailGlob.h"
#include "support/AvvioInvioMail.h"

namespace
{

// Drops the main window left by a test, without asking.
void chiudiFinestraPrincipale()
{
    // aperta() only looks for the window, where istanza() would create one, so with none open this
    // step does nothing.
    if (FinestraPrincipale* w = FinestraPrincipale::aperta()) {
        // With ForzaQuit set the close asks nothing, so no answer has to be queued for it.
        ForzaQuit = true;
        w->close();
    }
    // No event loop is running here to carry out a deferred deletion, so it is forced; the next
    // test must find aperta() null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Left at true, the flag would silence the confirmation that the tests below wait for.
    ForzaQuit = false;
}

class FinestraPrincipaleProva : public BancaDatiProva
{
protected:
    void SetUp() override
    {
        BancaDatiProva::SetUp();
        ForzaQuit = false;
        InvioMailGlob::azzera();
    }
    // The window goes first, while the base fixture is still set up, and the mail state is cleared
    // after it, so nothing queued by one test reaches the next.
    void TearDown() override
    {
        chiudiFinestraPrincipale();
        InvioMailGlob::azzera();
        BancaDatiProva::TearDown();
    }
    FinestraPrincipale* apri()
    {
        FinestraPrincipale* w = FinestraPrincipale::istanza();
        w->show();
        // An ASSERT cannot be used in a function that returns a value, so a window that never
        // shows is recorded as a failure and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return w;
    }
};

TEST_F(FinestraPrincipaleProva, FinestraLogoETimerAllApertura)
{
    FinestraPrincipale* w = apri();
    EXPECT_EQ(FinestraPrincipale::istanza(), w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Brivon - Menù principale"));
    ASSERT_NE(w->menuBar(), nullptr);
    QWidget* contenuto = w->centralWidget();
    EXPECT_EQ(contenuto->size(), QSize(300, 400));
    EXPECT_EQ(contenuto->palette().color(QPalette::Window), QColor(Qt::white));

    Tela* logo = w->findChild<Tela*>(QStringLiteral("Canvas1"));
    ASSERT_NE(logo, nullptr);
    // The content is 400 high and the logo 122, so its top lies at 400 - 122 = 278.
    EXPECT_EQ(logo->geometry(), QRect(0, 278, 205, 122));
    EXPECT_FALSE(logo->sfondo().isNull());
    EXPECT_EQ(logo->sfondo(), Immagini::logobackdrop());
    EXPECT_EQ(logo->focusPolicy(), Qt::NoFocus);

    // the logo keeps its size in the bottom-left corner
    w->resize(500, 600 + w->menuBar()->height());
    // The new size reaches the content through the layout, so the height is polled. Then the
    // logo's top is 600 - 122 = 478.
    QTRY_COMPARE(contenuto->height(), 600);
    EXPECT_EQ(logo->geometry(), QRect(0, 478, 205, 122));

    EXPECT_TRUE(w->TimerVersione1->isActive());
    EXPECT_TRUE(w->TimerVersione1->isSingleShot());
    EXPECT_EQ(w->TimerVersione1->interval(), 10000);
    EXPECT_FALSE(w->TimerVersione1->ObbligoQuit);
    EXPECT_TRUE(w->TimerInvioMail->isActive());
    EXPECT_FALSE(w->TimerInvioMail->isSingleShot());
    EXPECT_EQ(w->TimerInvioMail->interval(), 5000);
    EXPECT_FALSE(w->TimerFinestraInvioMail->isActive());
    EXPECT_EQ(w->TimerFinestraInvioMail->interval(), 5000);
    EXPECT_FALSE(w->ThreadInvioMail->isRunning());
}

TEST_F(FinestraPrincipaleProva, TimerDellaPostaAvviaIlLavoratoreSoloSeNienteInInvio)
{
    FinestraPrincipale* w = apri();
    QList<MessaggioEmail> inviati;
    // This sender only records the batch and reports no end, so InvioInCorso stays true until the
    // test calls fineInvio() itself.
    InvioMailGlob::impostaInviatore([&](const QList<MessaggioEmail>& l, const InvioMailGlob::Invio&) { inviati += l; });
    InvioMailGlob::accoda(MessaggioEmail {
        QStringLiteral("a@b.it"), QStringLiteral("c@d.it"), QStringLiteral("s"), QStringLiteral("c"), {} });

    // With a batch marked as out, the action must leave the message where it is: nothing sent, one
    // still queued.
    InvioMailGlob::InvioInCorso = true;
    w->TimerInvioMail_Action();
    ASSERT_TRUE(w->ThreadInvioMail->attendiFinePerProve(5000));
    EXPECT_TRUE(inviati.isEmpty());
    EXPECT_EQ(InvioMailGlob::CodaMessaggi().size(), 1);

    InvioMailGlob::InvioInCorso = false;
    w->TimerInvioMail_Action();
    // The worker is waited for before inviati is read, because it runs in its own thread and the
    // list has no lock.
    ASSERT_TRUE(w->ThreadInvioMail->attendiFinePerProve(5000));
    EXPECT_EQ(inviati.size(), 1);
    EXPECT_TRUE(InvioMailGlob::InvioInCorso);
    // the worker switched the status-window timer on, from its own thread
    QTRY_VERIFY(w->TimerFinestraInvioMail->isActive());

    // while the batch is out, the status-window timer switches itself off
    w->TimerFinestraInvioMail_Action();
    EXPECT_FALSE(w->TimerFinestraInvioMail->isActive());

    // with nothing being sent it changes nothing, not even its own state
    InvioMailGlob::fineInvio();
    // The timer is started by hand so that an action that stops it would show.
    w->TimerFinestraInvioMail->start();
    w->TimerFinestraInvioMail_Action();
    EXPECT_TRUE(w->TimerFinestraInvioMail->isActive());
    w->TimerFinestraInvioMail->stop();

    // an empty queue: the worker runs, sends nothing and switches the timer off
    w->TimerFinestraInvioMail->start();
    w->TimerInvioMail_Action();
    ASSERT_TRUE(w->ThreadInvioMail->attendiFinePerProve(5000));
    QTRY_VERIFY(!w->TimerFinestraInvioMail->isActive());
    // Still 1: the message of the first batch has left the queue and is not sent twice. An empty
    // queue does not raise InvioInCorso either.
    EXPECT_EQ(inviati.size(), 1);
    EXPECT_FALSE(InvioMailGlob::InvioInCorso);
}

TEST_F(FinestraPrincipaleProva, ChiusuraChiedeConferma)
{
    struct Caso {
        const char* cosa;
        bool forza;
        // -1 stands for a dialog closed without a button; with no value nothing is queued, and the
        // default button answers.
        std::optional<int> risposta; // index of the button chosen
        bool domanda;
        bool resta;
        // Separate from resta: in the ForzaQuit case the window closes, yet the loop goes on.
        bool termina; // the program ends (its loop)
    };
    const Caso casi[] = {
        { "Annulla", false, 1, true, true, false },
        { "Quit!", false, 0, true, false, true },
        { "finestra chiusa in altro modo", false, -1, true, false, true },
        { "Invio: il pulsante predefinito", false, std::nullopt, true, true, false },
        // the program's own close asks nothing; the quit command ends the program after it
        { "ForzaQuit", true, std::nullopt, false, false, false },
    };
    for (const Caso& c : casi) {
        FinestraPrincipale* w = apri();
        seam->domande.clear();
        if (c.risposta)
            seam->risposte.push_back(*c.risposta);
        ForzaQuit = c.forza;
        // Closed inside the program's loop, as the close box closes it.
        bool chiusa = false;
        // The first timer closes the window inside the loop, the second ends the loop if the close
        // did not. With "Annulla" close() returns false, the second timer exits with 1 and
        // terminato is false; with "Quit!" the program must have left with 0 before that.
        QTimer chiudi, dopo;
        chiudi.setSingleShot(true);
        dopo.setSingleShot(true);
        QObject::connect(&chiudi, &QTimer::timeout, App::istanza(), [&] {
            chiusa = w->close();
            dopo.start(0);
        });
        QObject::connect(&dopo, &QTimer::timeout, App::istanza(), [] { QCoreApplication::exit(1); });
        chiudi.start(0);
        const bool terminato = QApplication::exec() == 0;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(terminato, c.termina) << c.cosa;
        EXPECT_EQ(!chiusa, c.resta) << c.cosa;
        EXPECT_EQ(FinestraPrincipale::aperta() != nullptr, c.resta) << c.cosa;
        // A fatal check, because front() below must not be called on an empty list.
        ASSERT_EQ(seam->domande.size(), c.domanda ? 1 : 0) << c.cosa;
        if (c.domanda) {
            const auto& d = seam->domande.front();
            EXPECT_EQ(d.testo, QStringLiteral("Sei sicuro di voler chiudere Brivon?"));
            EXPECT_EQ(d.dettaglio, QStringLiteral("Eventuali dati non modificati o confermati verranno persi"));
            EXPECT_EQ(d.pulsanti, (QStringList { QStringLiteral("Quit!"), QStringLiteral("Annulla") }));
            EXPECT_EQ(d.pulsanti.value(d.predefinito), QStringLiteral("Annulla"));
            EXPECT_EQ(d.icona, Interazione::Icona::Avviso);
        }
        // The cases that end in "Annulla" leave the window open; it is dropped so that the next
        // case opens its own.
        chiudiFinestraPrincipale();
    }
}

TEST_F(FinestraPrincipaleProva, EsciConAnnullaLasciaTuttoAperto)
{
    FinestraPrincipale* w = apri();
    seam->risposte.push_back(1); // "Annulla"
    QTimer::singleShot(0, App::istanza(), [] { App::istanza()->esci(); });
    // After "Annulla" nothing else ends the loop, so this timer does, leaving the quit command 300
    // ms to act.
    QTimer::singleShot(300, App::istanza(), [] { QCoreApplication::exit(0); });
    QApplication::exec();
    EXPECT_EQ(FinestraPrincipale::aperta(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(seam->domande.size(), 1);
    EXPECT_TRUE(appoggioSQLite::db().isOpen());
}

TEST_F(FinestraPrincipaleProva, UscireConfermaIDatiEChiudeIlFile)
{
    apri();
    QSqlDatabase db = appoggioSQLite::db();
    // The transaction is left open on purpose: the row reaches the file only if quitting commits
    // it.
    ASSERT_TRUE(db.transaction());
    sql(QStringLiteral("INSERT INTO banche (nome) VALUES ('Banca in sospeso')"));

    seam->risposte.push_back(0); // "Quit!"
    QTimer::singleShot(0, App::istanza(), [] { App::istanza()->esci(); });
    // If the quit never ends the loop, this guard does after ten seconds, and scaduto turns a hang
    // into a failure.
    QTimer guardia;
    guardia.setSingleShot(true);
    bool scaduto = false;
    QObject::connect(&guardia, &QTimer::timeout, App::istanza(), [&] {
        scaduto = true;
        QCoreApplication::exit(0);
    });
    guardia.start(10000);
    QApplication::exec(); // as the program's main: the loop ends, then the application closes the data file
    App::istanza()->Event_Close();
    EXPECT_FALSE(scaduto);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FinestraPrincipale::aperta(), nullptr);
    EXPECT_FALSE(appoggioSQLite::db().isOpen());

    // The value is read from the file once the program's connection is closed, so it shows what
    // was really stored. Validity is checked first, since an invalid value would convert to 0 just
    // like a missing row.
    const QVariant n = valoreNelFile(
        appoggioSQLite::dbfile(), QStringLiteral("SELECT count(*) FROM banche WHERE nome = 'Banca in sospeso'"));
    ASSERT_TRUE(n.isValid());
    EXPECT_EQ(n.toInt(), 1);
}

} // namespace
