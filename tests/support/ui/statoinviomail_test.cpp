// The sending-status window as the main window's status timer shows it:
// placed against the main window, its bar sized to the batch, its cancel
// button after a minute.
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "common/Fixture.h"
#include "navigation/ui/FinestraPrincipale.h"
#include "navigation/ui/TimerVersione.h"
#include "support/ControlloVersione.h"
#include "support/InvioMailGlob.h"
#include "support/ui/EventiInvioMail.h"
#include "support/ui/FinestraStatoInvioMail.h"

namespace
{

class StatoInvioProva : public CartellaDatiProva
{
protected:
    void SetUp() override
    {
        CartellaDatiProva::SetUp();
        InvioMailGlob::azzera();
        w = FinestraPrincipale::istanza();
        w->TimerVersione1->stop();
        w->TimerInvioMail->stop();
        w->move(200, 150);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    void TearDown() override
    {
        if (FinestraStatoInvioMail* f = FinestraStatoInvioMail::aperta())
            f->close();
        ForzaQuit = true;
        if (FinestraPrincipale::aperta())
            FinestraPrincipale::aperta()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ForzaQuit = false;
        InvioMailGlob::azzera();
        CartellaDatiProva::TearDown();
    }
    FinestraPrincipale* w = nullptr;
};

TEST_F(StatoInvioProva, IlTimerMostraLaFinestraConLaBarraDelLotto)
{
    // nothing being sent: nothing shown
    w->TimerFinestraInvioMail_Action();
    EXPECT_EQ(FinestraStatoInvioMail::aperta(), nullptr);

    InvioMailGlob::impostaInviatore([](const QList<MessaggioEmail>&, quint64) {});
    for (int i = 0; i < 3; ++i)
        InvioMailGlob::accoda(MessaggioEmail { QStringLiteral("a@b.it"), QStringLiteral("c@d.it"), QString::number(i),
            QString(), {} });
    InvioMailGlob::InvioMailOk();
    // an accepted message before the timer fires opens the window at 1 of 100
    EventiInvioMail::Event_MessageSent(InvioMailGlob::lottoCorrente());
    FinestraStatoInvioMail* f = FinestraStatoInvioMail::aperta();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->BarraProgresso->maximum(), 100);
    EXPECT_EQ(f->BarraProgresso->value(), 1);

    w->TimerFinestraInvioMail->start();
    w->TimerFinestraInvioMail_Action();
    EXPECT_EQ(FinestraStatoInvioMail::aperta(), f);
    EXPECT_EQ(f->BarraProgresso->maximum(), 3);
    EXPECT_EQ(f->BarraProgresso->value(), 0);
    EXPECT_FALSE(w->TimerFinestraInvioMail->isActive());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Invio email in corso, attendere..."));
    EXPECT_EQ(f->size(), QSize(422, 102));
    // bottom edges level, 5 points right of the main window's left edge
    EXPECT_EQ(f->frameGeometry().left(), w->frameGeometry().left() + 5);
    EXPECT_EQ(f->frameGeometry().bottom(), w->frameGeometry().bottom());
    EXPECT_FALSE(f->TestoErrore->isVisible());
    EXPECT_FALSE(f->BottoneAnnullaInvio->isVisible());
    EXPECT_TRUE(f->Timer1->isActive());
    EXPECT_TRUE(f->Timer1->isSingleShot());
    EXPECT_EQ(f->Timer1->interval(), 60000);

    const quint64 lotto = InvioMailGlob::lottoCorrente();
    for (int i = 1; i <= 3; ++i) {
        EventiInvioMail::Event_MessageSent(lotto);
        EXPECT_EQ(f->BarraProgresso->value(), i);
    }
    // code 102 alone changes nothing in the window
    EventiInvioMail::Event_Error(lotto, 102);
    EXPECT_FALSE(f->TestoErrore->isVisible());
    EXPECT_EQ(FinestraStatoInvioMail::aperta(), f);
}

} // namespace
