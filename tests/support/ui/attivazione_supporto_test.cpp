// The keyboard is never lost around the support windows: after the failure
// box that closes the history, and after a new request is sent, a window of
// the program is active again (the real boxes, as the program shows them).
#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>

#include "app/ui/FinestraChiusura.h"
#include "app/ui/FinestraMessaggio.h"
#include "app/ui/InterazioneQt.h"
#include "app/ui/RegolaAttivazione.h"
#include "common/Fixture.h"
#include "common/PassiAttivazione.h"
#include "support/BancaSupportoProva.h"
#include "support/ui/FinestraFeedback.h"
#include "support/ui/FinestraNuovoFeedback.h"

namespace
{

using PassiAttivazione::porta;

// Walks through the support windows with the real message boxes and lets PassiAttivazione check
// the active window after each step. SetUp creates a support database, installs the activation
// rule and swaps the registered Interazione for InterazioneQt, keeping the previous one to put
// back. The test first makes the history fail on a dead port, then points the settings at the
// database and sends a request. Each step returns the window it leaves behind for percorri() to
// look at.
class AttivazioneSupporto : public CartellaDatiProva
{
protected:
    void SetUp() override
    {
        CartellaDatiProva::SetUp();
        // A fatal failure inside crea() only returns from crea(); this wrapper makes SetUp stop as
        // well.
        ASSERT_NO_FATAL_FAILURE(pg.crea());
        RegolaAttivazione::installa();
        // imposta() hands back the object registered until now, which TearDown needs.
        m_registrata = Interazione::imposta(std::make_unique<InterazioneQt>());
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        // Deferred deletes are not delivered by a plain sendPostedEvents() at this loop level, so
        // they are asked for by type.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Null when SetUp stopped before the swap, since TearDown runs even after a failed SetUp.
        if (m_registrata)
            Interazione::imposta(std::move(m_registrata));
        pg.elimina();
        CartellaDatiProva::TearDown();
    }
    PassiAttivazione::RispostaAiMessaggi m_risposta;
    BancaSupportoProva pg;
    std::unique_ptr<Interazione> m_registrata;
};

TEST_F(AttivazioneSupporto, DopoLeFinestreDiAssistenzaUnaFinestraEAttiva)
{
    const PassiAttivazione::Passo passi[] = {
        {"storico senza server: il messaggio chiude la finestra",
         [](QWidget* base) -> QWidget* {
             // Listening lets the system pick an unused port, and closing frees it again, so a
             // connection there is refused at once instead of waiting for a timeout.
             QTcpServer libero;
             EXPECT_TRUE(libero.listen(QHostAddress::LocalHost));
             const QString nessuno = QString::number(libero.serverPort());
             libero.close();
             BancaSupportoProva::imposta(QStringLiteral("Porta"), nessuno);
             // The window closes itself after the failure box and may be deleted during the wait;
             // the QPointer then turns null, which the wait accepts as closed.
             const QPointer<FinestraFeedback> f = FinestraFeedback::istanza();
             EXPECT_TRUE(porta(f));
             f->Apertura(false, QString());
             EXPECT_TRUE(QTest::qWaitFor([&] { return !f || !f->isVisible(); }, 30000));
             return base;
         }},
        {"nuova richiesta inviata",
         [this](QWidget*) -> QWidget* {
             // Needed because the step before left the settings on a dead port.
             pg.impostaServer();
             FinestraFeedback* f = FinestraFeedback::istanza();
             EXPECT_TRUE(porta(f));
             f->Apertura(false, QString());
             EXPECT_TRUE(QTest::qWaitFor([&] { return !f->occupata(); }, 30000));
             QTest::mouseClick(f->BottoneNuovaRichiesta, Qt::LeftButton);
             const QPointer<FinestraNuovoFeedback> n = FinestraNuovoFeedback::aperta();
             EXPECT_TRUE(n && QTest::qWaitForWindowActive(n));
             // The spy has to be connected before the click that starts the sending.
             QSignalSpy fine(n.data(), &FinestraTestoFeedback::invioConcluso);
             n->RichiestaIniziale->setPlainText(QStringLiteral("Una richiesta"));
             QTest::mouseClick(n->BevelButton1, Qt::LeftButton);
             EXPECT_TRUE(fine.wait(30000));
             EXPECT_TRUE(!n || !n->isVisible());
             // The notice that says it was sent goes too.
             if (FinestraMessaggio* avviso = FinestraMessaggio::aperta())
                 avviso->close();
             return f;
         }},
    };
    PassiAttivazione::percorri(passi);
    // One text for both steps: the failure box of the first. The notice of the second is closed by
    // its own step.
    EXPECT_EQ(m_risposta.testi.size(), 1);
}

} // namespace
