// The outgoing-mail queue, its hand-over to the worker and the worker thread.
#include <QCoreApplication>
#include <QTcpServer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <atomic>
#include <stdexcept>
#include <gtest/gtest.h>

#include "app/Impostazioni.h"
#include "common/Fixture.h"
#include "support/InvioMailGlob.h"
#include "support/InvioMailS.h"
#include "support/MailProva.h"
#include "support/AvvioInvioMail.h"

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
    // The senders registered by the tests capture local variables by reference, so none may stay
    // registered after its test has ended.
    void TearDown() override { InvioMailGlob::azzera(); }
    // Built with the fixture, thus before SetUp runs. The tests count its signals exactly, so
    // azzera() must not emit this one.
    QSignalSpy timer { InvioMailGlob::Segnali::istanza(), &InvioMailGlob::Segnali::timerFinestraInvioMail };
};

TEST_F(CodaMail, CodaVuotaNonInviaNulla)
{
    int chiamate = 0;
    InvioMailGlob::impostaInviatore([&](const QList<MessaggioEmail>&, const InvioMailGlob::Invio&) { ++chiamate; });
    InvioMailGlob::accoda(messaggio(1));
    InvioMailGlob::InvioMailOk();
    InvioMailGlob::fineInvio();
    // Ending the run does not clear the batch: it stays readable until the next run replaces or
    // empties it.
    ASSERT_EQ(InvioMailGlob::messaggidainviare().size(), 1);

    InvioMailGlob::InvioMailOk();
    // Still the one call of the first run: an empty queue never reaches the sender.
    EXPECT_EQ(chiamate, 1);
    EXPECT_FALSE(InvioMailGlob::InvioInCorso);
    EXPECT_TRUE(InvioMailGlob::messaggidainviare().isEmpty()); // the last batch is forgotten
    ASSERT_EQ(timer.size(), 2);
    // The first signal came from the run with a message and the second from the empty one, which
    // reports false.
    EXPECT_FALSE(timer.at(1).at(0).toBool());
}

TEST_F(CodaMail, TuttaLaCodaInUnLottoInOrdine)
{
    QList<MessaggioEmail> ricevuti;
    InvioMailGlob::impostaInviatore([&](const QList<MessaggioEmail>& l, const InvioMailGlob::Invio&) { ricevuti = l; });
    InvioMailGlob::accoda(messaggio(1));
    InvioMailGlob::accoda(messaggio(2));
    InvioMailGlob::InvioMailOk();

    EXPECT_EQ(ricevuti, (QList<MessaggioEmail> { messaggio(1), messaggio(2) }));
    EXPECT_EQ(InvioMailGlob::messaggidainviare(), ricevuti);
    EXPECT_EQ(InvioMailGlob::numeroMessaggiDaInviare(), 2);
    EXPECT_TRUE(InvioMailGlob::CodaMessaggi().isEmpty());
    // Still set because this sender never calls fineInvio(); handing over the batch does not end
    // the run.
    EXPECT_TRUE(InvioMailGlob::InvioInCorso);
    ASSERT_EQ(timer.size(), 1);
    EXPECT_TRUE(timer.at(0).at(0).toBool());

    // not sent: back at the front of the queue, before what came meanwhile
    InvioMailGlob::accoda(messaggio(3));
    InvioMailGlob::restituisci({ messaggio(2) });
    InvioMailGlob::fineInvio();
    EXPECT_FALSE(InvioMailGlob::InvioInCorso);
    // Message 1 was not given back and so counts as sent. The queue held 3, and 2 was put before
    // it, which keeps the original order.
    EXPECT_EQ(InvioMailGlob::CodaMessaggi(), (QList<MessaggioEmail> { messaggio(2), messaggio(3) }));
}

TEST_F(CodaMail, SenzaInviatoreIMessaggiRestanoInCoda)
{
    InvioMailGlob::accoda(messaggio(1));
    InvioMailGlob::InvioMailOk();
    // With nobody to hand the batch to, the messages must not leave the queue, or they would be
    // lost.
    EXPECT_EQ(InvioMailGlob::CodaMessaggi(), QList<MessaggioEmail> { messaggio(1) });
    EXPECT_FALSE(InvioMailGlob::InvioInCorso);
}

TEST_F(CodaMail, AccodareMentreIlLavoratoreGiraNonPerdeNeDuplica)
{
    QList<MessaggioEmail> inviati;
    // Runs on the test's thread, inside InvioMailOk(), so `inviati` needs no lock; the queue is
    // what the two threads share.
    InvioMailGlob::impostaInviatore([&](const QList<MessaggioEmail>& l, const InvioMailGlob::Invio&) {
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
    // The flag must be read before the queue. It is set after the last accoda(), so once it is
    // seen true, an empty queue means nothing more will come; in the other order a last message
    // could slip in between the two reads.
    while (!finito || !InvioMailGlob::CodaMessaggi().isEmpty())
        InvioMailGlob::InvioMailOk();
    // A QThread must not be destroyed while it still runs, so the producer is waited for before
    // the pointer goes out of scope.
    produttore->wait();
    ASSERT_EQ(inviati.size(), Totale);
    for (int i = 0; i < Totale; ++i)
        ASSERT_EQ(inviati[i].corpo, QString::number(i));
}

TEST_F(CodaMail, UnInviatoreCheLanciaRimetteInCodaCioCheNonEPartito)
{
    // the first message accepted, then the sender fails in a way of its own
    QSignalSpy errori(InvioMailGlob::Segnali::istanza(), &InvioMailGlob::Segnali::errore);
    // The sender neither gives anything back nor ends the run. With one message marked as
    // concluded out of three, the worker itself has to return 2 and 3 to the queue.
    InvioMailGlob::impostaInviatore([](const QList<MessaggioEmail>&, const InvioMailGlob::Invio&) {
        InvioMailGlob::segnaConcluso();
        throw std::runtime_error("guasto");
    });
    for (int i = 1; i <= 3; ++i)
        InvioMailGlob::accoda(messaggio(i));
    AvvioInvioMail lavoratore;
    ASSERT_TRUE(lavoratore.avviaSeLibero());
    ASSERT_TRUE(lavoratore.attendiFinePerProve(30000));
    EXPECT_EQ(InvioMailGlob::CodaMessaggi(), (QList<MessaggioEmail> { messaggio(2), messaggio(3) }));
    ASSERT_EQ(errori.size(), 1);
    EXPECT_EQ(errori.at(0).at(1).toInt(), InvioMailGlob::CodiceErroreInterno);
    // An exception counts as a failed attempt, so the first wait begins just as after a refused
    // sending.
    EXPECT_EQ(InvioMailGlob::ultimaAttesaRitento(), InvioMailGlob::PrimaAttesaRitentoMs);
}

TEST_F(CodaMail, IlLavoratoreNonParteDueVolteNeDuranteUnInvio)
{
    // One semaphore tells the test that the sender has been entered, the other keeps it there
    // until the test lets go.
    QSemaphore entrato, via;
    std::atomic<int> corse { 0 };
    InvioMailGlob::impostaInviatore([&](const QList<MessaggioEmail>&, const InvioMailGlob::Invio&) {
        ++corse;
        entrato.release();
        via.acquire();
    });
    AvvioInvioMail lavoratore;

    // Set by hand with no worker running, to show that the flag alone is enough to refuse a start.
    InvioMailGlob::InvioInCorso = true;
    EXPECT_FALSE(lavoratore.avviaSeLibero());
    InvioMailGlob::InvioInCorso = false;

    InvioMailGlob::accoda(messaggio(1));
    EXPECT_TRUE(lavoratore.avviaSeLibero());
    // From here on the worker is surely inside the sender. Without this wait the checks below
    // could run before it had begun.
    ASSERT_TRUE(entrato.tryAcquire(1, 5000));
    // still running, even with the flag cleared by someone else
    InvioMailGlob::InvioInCorso = false;
    InvioMailGlob::accoda(messaggio(2));
    EXPECT_FALSE(lavoratore.avviaSeLibero());
    via.release();
    ASSERT_TRUE(lavoratore.attendiFinePerProve(5000));
    // Message 2 arrived during the run and stayed in the queue; it becomes the batch of the second
    // run below.
    EXPECT_EQ(corse, 1);

    // This sender never ends its run, so the test does it in its place before asking for another.
    InvioMailGlob::fineInvio();
    EXPECT_TRUE(lavoratore.avviaSeLibero());
    ASSERT_TRUE(entrato.tryAcquire(1, 5000));
    via.release();
    ASSERT_TRUE(lavoratore.attendiFinePerProve(5000));
    EXPECT_EQ(corse, 2);
}

} // namespace

namespace
{

// The waits between attempts, read from the sender itself after each run:
// no clock is looked at.
class RitentoMail : public MailProva
{
protected:
    void SetUp() override
    {
        MailProva::SetUp();
        // The reset also removes the registered sender, so it has to come before the next line.
        InvioMailGlob::azzera();
        InvioMailGlob::impostaInviatore(&InvioMailS::invia);
        InvioMailS::attesaRispostaPerProve(5);
    }
    // A server that refuses every connection: nothing listens on its port.
    void serverAssente()
    {
        QTcpServer chiuso;
        ASSERT_TRUE(chiuso.listen(QHostAddress::LocalHost));
        // The number must be taken while the server still listens, as it reads 0 once closed.
        const quint16 porta = chiuso.serverPort();
        chiuso.close();
        InvioMailS::portaPerProve(porta);
        imposta("Server", QStringLiteral("127.0.0.1"));
        imposta("Utente", QStringLiteral("brivon@prova.invalid"));
        imposta("Password", QStringLiteral("x"));
        imposta("Mittente", QStringLiteral("brivon@prova.invalid"));
        imposta("Destinatario", QStringLiteral("assistenza@prova.invalid"));
    }
    // One run of the worker, on this thread, with the account as the main
    // thread reads it when it starts the worker.
    static void giro() { InvioMailGlob::InvioMailOk(AccountMail::dalleImpostazioni()); }
};

TEST_F(RitentoMail, OgniFallimentoRaddoppiaLAttesaFinoACinqueMinutiUnSuccessoRiparteDaCinqueSecondi)
{
    ASSERT_NO_FATAL_FAILURE(serverAssente());
    InvioMailGlob::accoda(messaggio(1));
    EXPECT_EQ(InvioMailGlob::prossimaAttesaRitento(), 5000);
    // Each wait doubles the one before up to a ceiling of 300000 ms: after 160000 the next would
    // be 320000 and is cut to five minutes, where it stays.
    const int attese[] = { 5000, 10000, 20000, 40000, 80000, 160000, 300000, 300000 };
    for (const int attesa : attese) {
        // InvioMailOk() does not look at the wait; avviaSeLibero() does. That is why the attempts
        // can follow each other here without waiting.
        giro();
        EXPECT_EQ(InvioMailGlob::ultimaAttesaRitento(), attesa);
        EXPECT_FALSE(InvioMailGlob::ritentoConsentito()); // the wait has only begun
        EXPECT_EQ(InvioMailGlob::CodaMessaggi().size(), 1); // never lost meanwhile
    }

    // a sending the server accepts: the next failure waits 5 seconds again
    const QString porta = qEnvironmentVariable("BRIVON_TEST_SMTP_PORT");
    // The refused attempts above have been checked by now; what is skipped is the part that needs
    // a server able to accept a message.
    if (porta.isEmpty())
        GTEST_SKIP() << "Server SMTP di prova non avviato";
    InvioMailS::portaPerProve(porta.toInt());
    // Sender and recipient stay as serverAssente() wrote them; the rest of the account now points
    // to the test server.
    imposta("Server", qEnvironmentVariable("BRIVON_TEST_SMTP_HOST"));
    imposta("Utente", qEnvironmentVariable("BRIVON_TEST_SMTP_USER"));
    imposta("Password", qEnvironmentVariable("BRIVON_TEST_SMTP_PASSWORD"));
    imposta("FileCA", qEnvironmentVariable("BRIVON_TEST_SMTP_CA"));
    giro();
    EXPECT_EQ(InvioMailGlob::nonInviati(), 0);
    // The accepted message brings the next wait from 300000 back to 5000, which the failure below
    // then uses.
    EXPECT_EQ(InvioMailGlob::prossimaAttesaRitento(), 5000);
    ASSERT_NO_FATAL_FAILURE(serverAssente());
    InvioMailGlob::accoda(messaggio(2));
    giro();
    EXPECT_EQ(InvioMailGlob::ultimaAttesaRitento(), 5000);
    // After a failure the two values differ: the wait just begun is 5000, while the next failure
    // would get its double.
    EXPECT_EQ(InvioMailGlob::prossimaAttesaRitento(), 10000);
}

TEST_F(CodaMail, IlLavoratoreNonPartePrimaCheLAttesaSiaPassata)
{
    // a wait far longer than the test: the worker is not started; a wait
    // that has passed lets it start
    std::atomic<int> corse { 0 };
    // A sender that fails in the orderly way: it returns the batch, asks for a later attempt and
    // closes the run, so the worker has nothing left to repair.
    InvioMailGlob::impostaInviatore([&](const QList<MessaggioEmail>& lotto, const InvioMailGlob::Invio&) {
        ++corse;
        InvioMailGlob::restituisci(lotto);
        InvioMailGlob::ritentaPiuTardi();
        InvioMailGlob::fineInvio();
    });
    InvioMailGlob::impostaAttesaRitento(3600 * 1000, 3600 * 1000);
    InvioMailGlob::accoda(messaggio(1));
    AvvioInvioMail lavoratore;
    // The first start is allowed although the wait is set to an hour, because a wait begins with a
    // failed attempt and there has been none.
    ASSERT_TRUE(lavoratore.avviaSeLibero());
    ASSERT_TRUE(lavoratore.attendiFinePerProve(30000));
    EXPECT_FALSE(lavoratore.avviaSeLibero());
    EXPECT_GT(InvioMailGlob::attesaRitentoRimanente(), 0);
    // Zero also ends the wait already begun, so the start that was refused two lines above now
    // succeeds.
    InvioMailGlob::impostaAttesaRitento(0, 0);
    EXPECT_TRUE(lavoratore.avviaSeLibero());
    ASSERT_TRUE(lavoratore.attendiFinePerProve(30000));
    EXPECT_EQ(corse, 2);
    // Two failed runs each returned the message, and it is in the queue once, neither lost nor
    // doubled.
    EXPECT_EQ(InvioMailGlob::CodaMessaggi().size(), 1);
}

} // namespace
