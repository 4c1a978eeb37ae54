// The sending-status window as the main window's status timer shows it:
// placed against the main window, its bar sized to the batch, its cancel
// button after a minute.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMutex>
#include <QProgressBar>
#include <QPushButton>
#include <QPointer>
#include <QScreen>
#include <QTextDocument>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "common/Fixture.h"
#include "navigation/ui/FinestraPrincipale.h"
#include "navigation/ui/TimerVersione.h"
#include "support/ControlloVersione.h"
#include "support/InvioMailGlob.h"
#include "support/AvvioInvioMail.h"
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

    InvioMailGlob::impostaInviatore([](const QList<MessaggioEmail>&, const InvioMailGlob::Invio&) {});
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

quint64 nuovoLotto()
{
    InvioMailGlob::impostaInviatore([](const QList<MessaggioEmail>&, const InvioMailGlob::Invio&) {});
    InvioMailGlob::accoda(MessaggioEmail { QStringLiteral("a@b.it"), QStringLiteral("c@d.it"), QStringLiteral("o"),
        QString(), {} });
    InvioMailGlob::InvioMailOk();
    return InvioMailGlob::lottoCorrente();
}

TEST_F(StatoInvioProva, LaRispostaDelServerEQualcosaDiTestoSemplice)
{
    const quint64 lotto = nuovoLotto();
    const QString testi[] = { QStringLiteral("550 <b>rifiutato</b> & <i>basta</i>"),
        QStringLiteral("451 4.3.0 prima riga\n451 4.3.0   seconda  riga") };
    for (const QString& t : testi) {
        EventiInvioMail::Event_ServerError(lotto, t);
        FinestraStatoInvioMail* f = FinestraStatoInvioMail::aperta();
        ASSERT_NE(f, nullptr);
        // the tooltip, rendered as the toolkit renders it, reads as received
        QTextDocument d;
        d.setHtml(f->TestoErrore->toolTip());
        EXPECT_EQ(d.toPlainText(), t);
        InvioMailGlob::InvioInCorso = true;
    }
}

TEST_F(StatoInvioProva, IlRiquadroDiUnRifiutoStaSopraLaFinestraDiStato)
{
    const quint64 lotto = nuovoLotto();
    QPointer<FinestraStatoInvioMail> f = FinestraStatoInvioMail::istanza();
    ASSERT_TRUE(f->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    bool visto = false;
    seam->alMessaggio = [&](const QString&) {
        visto = true;
        // while the box is open the status window is shown, but not on top,
        // and the box does not belong to it (the sending's end may close it)
        ASSERT_TRUE(f);
        EXPECT_TRUE(f->isVisible());
        EXPECT_FALSE(f->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_NE(seam->padreMessaggio, f.data());
        EXPECT_EQ(seam->padreMessaggio, w);
        // the sending goes on meanwhile and ends
        EventiInvioMail::Event_MessageSent(lotto);
        EventiInvioMail::Event_MailSent(lotto);
    };
    EventiInvioMail::Event_MessaggioRifiutato(lotto, QStringLiteral("550 no"), QStringLiteral("Oggetto A"));
    EXPECT_TRUE(visto);
    EXPECT_EQ(seam->messaggi, QStringList { QStringLiteral("550 no\nInvio annullato\nOggetto: Oggetto A") });
    seam->alMessaggio = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FinestraStatoInvioMail::aperta(), nullptr);

    // a box while the sending goes on: the window is on top again afterwards
    const quint64 altro = nuovoLotto();
    f = FinestraStatoInvioMail::istanza();
    EventiInvioMail::Event_MessaggioRifiutato(altro, QStringLiteral("550 no"), QStringLiteral("B"));
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(f->TestoErrore->isVisible());
    EXPECT_TRUE(InvioMailGlob::InvioInCorso); // the sending goes on
}

TEST_F(StatoInvioProva, LaFinestraDiStatoStaNelloSchermo)
{
    const QRect area = w->screen()->availableGeometry();
    // main windows sticking out right, left and below, and one in the middle
    const QPoint posizioni[] = { { area.right() - 100, area.top() + 50 }, { area.left() - 300, area.top() + 80 },
        { area.left() + 40, area.bottom() - 60 }, { area.left() + 60, area.top() + 60 } };
    for (const QPoint& p : posizioni) {
        w->move(p);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->frameGeometry().topLeft() == p; }));
        FinestraStatoInvioMail* f = FinestraStatoInvioMail::istanza();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
        EXPECT_TRUE(area.contains(f->frameGeometry())) << p.x() << "," << p.y();
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Against real time, as the program runs: the mail timer ticks every 5
// seconds and a failed sending asks to wait 5 seconds, then 10. Each retry
// comes when its wait has passed, within a second (a timer that came a
// little early used to leave the retry to the next tick, 5 seconds later).
class StatoInvioSeriale : public StatoInvioProva
{
};

TEST_F(StatoInvioSeriale, IlRitentoArrivaQuandoLAttesaEPassata)
{
    InvioMailGlob::impostaAttesaRitento(InvioMailGlob::PrimaAttesaRitentoMs, InvioMailGlob::MassimaAttesaRitentoMs);
    QElapsedTimer t;
    t.start();
    QMutex mutex; // the sender runs on the worker thread
    QList<qint64> tentativi;
    QList<int> attese;
    InvioMailGlob::impostaInviatore([&](const QList<MessaggioEmail>& lotto, const InvioMailGlob::Invio& invio) {
        QMutexLocker l(&mutex);
        tentativi << t.elapsed();
        InvioMailGlob::restituisci(lotto);
        attese << InvioMailGlob::ritentaPiuTardi();
        emit InvioMailGlob::Segnali::istanza()->errore(invio.numero, 1007);
    });
    InvioMailGlob::accoda(MessaggioEmail { QStringLiteral("a@b.it"), QStringLiteral("c@d.it"), QStringLiteral("o"), {}, {} });
    w->TimerInvioMail->start();
    w->TimerInvioMail_Action();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QMutexLocker l(&mutex);
            return tentativi.size() == 3;
        },
        30000));
    w->TimerInvioMail->stop();
    w->ThreadInvioMail->attendiFinePerProve(5000);
    QMutexLocker l(&mutex);
    ASSERT_EQ(attese.mid(0, 2), (QList<int> { 5000, 10000 }));
    for (int i = 0; i < 2; ++i) {
        const qint64 passato = tentativi[i + 1] - tentativi[i];
        EXPECT_GE(passato, attese[i] - InvioMailGlob::TolleranzaRitentoMs) << i;
        EXPECT_LE(passato, attese[i] + 1000) << i;
    }
    EXPECT_EQ(InvioMailGlob::CodaMessaggi().size(), 1);
    InvioMailGlob::impostaInviatore([](const QList<MessaggioEmail>&, const InvioMailGlob::Invio&) {});
}

TEST_F(StatoInvioProva, LaDomandaDiUscitaContaLeNotificheNonInviate)
{
    struct Caso {
        int inCoda, inInvio;
        QString aggiunta;
    };
    const QString base = FinestraPrincipale::spiegazioneChiusura();
    const Caso casi[] = {
        { 0, 0, QString() },
        { 1, 0, QStringLiteral("\nC'è 1 email di notifica non ancora inviata: verrà persa.") },
        { 0, 1, QStringLiteral("\nC'è 1 email di notifica non ancora inviata: verrà persa.") },
        { 2, 3, QStringLiteral("\nCi sono 5 email di notifica non ancora inviate: verranno perse.") },
    };
    for (const Caso& c : casi) {
        InvioMailGlob::azzera();
        InvioMailGlob::impostaInviatore([](const QList<MessaggioEmail>&, const InvioMailGlob::Invio&) {});
        auto m = MessaggioEmail { QStringLiteral("a@b.it"), QStringLiteral("c@d.it"), QStringLiteral("o"), {}, {} };
        for (int i = 0; i < c.inInvio; ++i)
            InvioMailGlob::accoda(m);
        if (c.inInvio > 0)
            InvioMailGlob::InvioMailOk(); // a batch the server has not accepted yet
        for (int i = 0; i < c.inCoda; ++i)
            InvioMailGlob::accoda(m);
        seam->domande.clear();
        seam->risposte = { 1 }; // "Annulla"
        EXPECT_FALSE(w->close());
        ASSERT_EQ(seam->domande.size(), 1);
        EXPECT_EQ(seam->domande[0].dettaglio, base + c.aggiunta) << c.inCoda << " " << c.inInvio;
        EXPECT_EQ(seam->domande[0].pulsanti, (QStringList { QStringLiteral("Quit!"), QStringLiteral("Annulla") }));
    }
    // the forced quit of a mandatory update asks nothing
    ForzaQuit = true;
    seam->domande.clear();
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(seam->domande.isEmpty());
    ForzaQuit = false;
}

} // namespace
