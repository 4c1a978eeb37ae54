// The outgoing-mail queue, its hand-over to the worker and the worker thread.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

#include "support/InvioMailGlob.h"
#include "support/ThreadInvioMail.h"

namespace
{

MessaggioEmail messaggio(int n)
{
    return MessaggioEmail { QStringLiteral("assistenza@dravonte.it"), QStringLiteral("brivon@dravonte.it"),
        QStringLiteral("Inserito nuovo ticket da Brivon"), QString::number(n),
        { { QStringLiteral("X-Mailer"), QStringLiteral("Corvale") } } };
}

class CodaMail : public ::testing::Test
{
protected:
    void SetUp() override { InvioMailGlob::azzera(); }
    void TearDown() override { InvioMailGlob::azzera(); }
    QSignalSpy timer { InvioMailGlob::Segnali::istanza(), &InvioMailGlob::Segnali::timerFinestraInvioMail };
};

TEST_F(CodaMail, CodaVuotaNonInviaNulla)
{
    int chiamate = 0;
    InvioMailGlob::impostaInviatore([&](const QList<MessaggioEmail>&, quint64) { ++chiamate; });
    InvioMailGlob::accoda(messaggio(1));
    InvioMailGlob::InvioMailOk();
    InvioMailGlob::fineInvio();
    ASSERT_EQ(InvioMailGlob::messaggidainviare().size(), 1);

    InvioMailGlob::InvioMailOk();
    EXPECT_EQ(chiamate, 1);
    EXPECT_FALSE(InvioMailGlob::InvioInCorso);
    EXPECT_TRUE(InvioMailGlob::messaggidainviare().isEmpty()); // the last batch is forgotten
    ASSERT_EQ(timer.size(), 2);
    EXPECT_FALSE(timer.at(1).at(0).toBool());
}

TEST_F(CodaMail, TuttaLaCodaInUnLottoInOrdine)
{
    QList<MessaggioEmail> ricevuti;
    InvioMailGlob::impostaInviatore([&](const QList<MessaggioEmail>& l, quint64) { ricevuti = l; });
    InvioMailGlob::accoda(messaggio(1));
    InvioMailGlob::accoda(messaggio(2));
    InvioMailGlob::InvioMailOk();

    EXPECT_EQ(ricevuti, (QList<MessaggioEmail> { messaggio(1), messaggio(2) }));
    EXPECT_EQ(InvioMailGlob::messaggidainviare(), ricevuti);
    EXPECT_EQ(InvioMailGlob::numeroMessaggiDaInviare(), 2);
    EXPECT_TRUE(InvioMailGlob::CodaMessaggi().isEmpty());
    EXPECT_TRUE(InvioMailGlob::InvioInCorso);
    ASSERT_EQ(timer.size(), 1);
    EXPECT_TRUE(timer.at(0).at(0).toBool());

    // not sent: back at the front of the queue, before what came meanwhile
    InvioMailGlob::accoda(messaggio(3));
    InvioMailGlob::restituisci({ messaggio(2) });
    InvioMailGlob::fineInvio();
    EXPECT_FALSE(InvioMailGlob::InvioInCorso);
    EXPECT_EQ(InvioMailGlob::CodaMessaggi(), (QList<MessaggioEmail> { messaggio(2), messaggio(3) }));
}

TEST_F(CodaMail, SenzaInviatoreIMessaggiRestanoInCoda)
{
    InvioMailGlob::accoda(messaggio(1));
    InvioMailGlob::InvioMailOk();
    EXPECT_EQ(InvioMailGlob::CodaMessaggi(), QList<MessaggioEmail> { messaggio(1) });
    EXPECT_FALSE(InvioMailGlob::InvioInCorso);
}

TEST_F(CodaMail, AccodareMentreIlLavoratoreGiraNonPerdeNeDuplica)
{
    QList<MessaggioEmail> inviati;
    InvioMailGlob::impostaInviatore([&](const QList<MessaggioEmail>& l, quint64) {
        inviati += l;
        InvioMailGlob::fineInvio();
    });
    constexpr int Totale = 5000;
    std::atomic<bool> finito { false };
    std::unique_ptr<QThread> produttore(QThread::create([&] {
        for (int i = 0; i < Totale; ++i)
            InvioMailGlob::accoda(messaggio(i));
        finito = true;
    }));
    produttore->start();
    while (!finito || !InvioMailGlob::CodaMessaggi().isEmpty())
        InvioMailGlob::InvioMailOk();
    produttore->wait();
    ASSERT_EQ(inviati.size(), Totale);
    for (int i = 0; i < Totale; ++i)
        ASSERT_EQ(inviati[i].corpo, QString::number(i));
}

TEST_F(CodaMail, IlLavoratoreNonParteDueVolteNeDuranteUnInvio)
{
    QSemaphore entrato, via;
    std::atomic<int> corse { 0 };
    InvioMailGlob::impostaInviatore([&](const QList<MessaggioEmail>&, quint64) {
        ++corse;
        entrato.release();
        via.acquire();
    });
    ThreadInvioMail lavoratore;

    InvioMailGlob::InvioInCorso = true;
    EXPECT_FALSE(lavoratore.avviaSeLibero());
    InvioMailGlob::InvioInCorso = false;

    InvioMailGlob::accoda(messaggio(1));
    EXPECT_TRUE(lavoratore.avviaSeLibero());
    ASSERT_TRUE(entrato.tryAcquire(1, 5000));
    // still running, even with the flag cleared by someone else
    InvioMailGlob::InvioInCorso = false;
    InvioMailGlob::accoda(messaggio(2));
    EXPECT_FALSE(lavoratore.avviaSeLibero());
    via.release();
    ASSERT_TRUE(lavoratore.wait(5000));
    EXPECT_EQ(corse, 1);

    InvioMailGlob::fineInvio();
    EXPECT_TRUE(lavoratore.avviaSeLibero());
    ASSERT_TRUE(entrato.tryAcquire(1, 5000));
    via.release();
    ASSERT_TRUE(lavoratore.wait(5000));
    EXPECT_EQ(corse, 2);
}

} // namespace

namespace
{

// Waits until the worker may start again; the time waited, in ms.
qint64 attesaPrimaDelRitento(ThreadInvioMail& lavoratore)
{
    QElapsedTimer t;
    t.start();
    while (!lavoratore.avviaSeLibero() && t.elapsed() < 10000)
        QThread::msleep(5);
    const qint64 atteso = t.elapsed();
    lavoratore.wait(5000);
    return atteso;
}

} // namespace

TEST_F(CodaMail, DopoUnInvioFallitoSiAttendeSempreDiPiuPoiSiRiparte)
{
    // first wait 150 ms, doubling up to 600 ms; a sending that fails puts its
    // batch back and asks to wait, one that succeeds starts again from 150
    InvioMailGlob::impostaAttesaRitento(150, 600);
    std::atomic<bool> riesce { false };
    std::atomic<int> invii { 0 };
    InvioMailGlob::impostaInviatore([&](const QList<MessaggioEmail>& lotto, quint64) {
        ++invii;
        if (riesce) {
            InvioMailGlob::segnaConcluso();
            InvioMailGlob::ritentoAzzerato();
            InvioMailGlob::fineInvio();
            return;
        }
        InvioMailGlob::restituisci(lotto);
        InvioMailGlob::ritentaPiuTardi();
        InvioMailGlob::fineInvio();
    });
    InvioMailGlob::accoda(messaggio(1));
    ThreadInvioMail lavoratore;
    ASSERT_TRUE(lavoratore.avviaSeLibero());
    ASSERT_TRUE(lavoratore.wait(5000));
    EXPECT_EQ(InvioMailGlob::nonInviati(), 1);
    struct Passo {
        qint64 minimo, massimo;
    };
    // after the 1st failure 150, then 300, 600, 600 (the longest)
    const Passo passi[] = { { 140, 450 }, { 290, 600 }, { 590, 900 }, { 590, 900 } };
    for (const Passo& p : passi) {
        const qint64 atteso = attesaPrimaDelRitento(lavoratore);
        EXPECT_GE(atteso, p.minimo);
        EXPECT_LE(atteso, p.massimo);
    }
    EXPECT_EQ(invii, 5);
    EXPECT_EQ(InvioMailGlob::CodaMessaggi().size(), 1); // never lost meanwhile
    // a success: the next failure waits the first wait again
    riesce = true;
    attesaPrimaDelRitento(lavoratore);
    EXPECT_EQ(InvioMailGlob::nonInviati(), 0);
    riesce = false;
    InvioMailGlob::accoda(messaggio(2));
    ASSERT_TRUE(lavoratore.avviaSeLibero());
    ASSERT_TRUE(lavoratore.wait(5000));
    const qint64 atteso = attesaPrimaDelRitento(lavoratore);
    EXPECT_GE(atteso, 140);
    EXPECT_LE(atteso, 450);
}
