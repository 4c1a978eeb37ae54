// The notification mail against a real SMTP server with STARTTLS and login
// (scripts/services/smtp.sh): one connection per batch, the reports on the
// main thread, the sending-status window, refusals, dropped connections and
// the checks that keep the password off an unprotected connection.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUuid>
#include <cstdio>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "app/Impostazioni.h"
#include "common/Fixture.h"
#include "navigation/ui/FinestraPrincipale.h"
#include "navigation/ui/TimerVersione.h"
#include "support/ControlloVersione.h"
#include "support/InvioMailGlob.h"
#include "support/InvioMailS.h"
#include "support/MailProva.h"
#include "support/NotificaMail.h"
#include "support/AvvioInvioMail.h"
#include "support/ui/EventiInvioMail.h"
#include "support/ui/FinestraStatoInvioMail.h"

namespace
{

struct Ricevuto {
    QString file; // "<n>-<client port>.eml"
    QString porta; // the client's port: one per connection
    QMap<QString, QString> intestazioni;
    QString corpo;
};

class PostaProva : public MailProva
{
protected:
    void SetUp() override
    {
        MailProva::SetUp();
        QStringList mancanti;
        auto leggi = [&](const char* nome) {
            const QString v = qEnvironmentVariable(nome);
            if (v.isEmpty())
                mancanti << QString::fromLatin1(nome);
            return v;
        };
        host = leggi("BRIVON_TEST_SMTP_HOST");
        porta = leggi("BRIVON_TEST_SMTP_PORT").toInt();
        portaSenzaTls = leggi("BRIVON_TEST_SMTP_PORT_SENZA_TLS").toInt();
        utente = leggi("BRIVON_TEST_SMTP_USER");
        password = leggi("BRIVON_TEST_SMTP_PASSWORD");
        ca = leggi("BRIVON_TEST_SMTP_CA");
        cartella = leggi("BRIVON_TEST_SMTP_DIR");
        ASSERT_TRUE(mancanti.isEmpty())
            << "Server SMTP di prova non configurato: mancano " << mancanti.join(QStringLiteral(", ")).toStdString()
            << ". Avviare i servizi con scripts/test-services.sh start e caricare $BRIVON_SERVICES_DIR/env "
               "(scripts/run-tests.sh lo fa da solo).";
        InvioMailGlob::azzera();
        EventiInvioMail::collega();
        InvioMailGlob::impostaInviatore(&InvioMailS::invia);
        // a failed sending may start again at once (the waits have a test of their own)
        InvioMailGlob::impostaAttesaRitento(0, 0);
        InvioMailS::portaPerProve(porta);
        InvioMailS::attesaRispostaPerProve(0);
        destinatario(QStringLiteral("prova"));
        imposta("Server", host);
        imposta("Utente", utente);
        imposta("Password", password);
        imposta("Mittente", QStringLiteral("brivon@prova.invalid"));
        imposta("FileCA", ca);
    }
    void TearDown() override
    {
        lavoratore.attendiFinePerProve(20000);
        // and any other run (a main window's) before the settings go
        EXPECT_TRUE(QTest::qWaitFor([] { return AvvioInvioMail::attivi() == 0; }, 20000));
        // the reports of the runs, all queued here before they ended
        QCoreApplication::sendPostedEvents();
        if (FinestraStatoInvioMail* f = FinestraStatoInvioMail::aperta())
            f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MailProva::TearDown();
    }
    // A recipient of this test alone; its prefix steers the server.
    void destinatario(const QString& prefisso)
    {
        dest = prefisso + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral("@prova.invalid");
        imposta("Destinatario", dest);
    }
    MessaggioEmail messaggio(const QString& oggetto) const
    {
        MessaggioEmail m = NotificaMail::nuovoTicket();
        m.oggetto = oggetto;
        m.corpo = oggetto + QStringLiteral(" corpo");
        return m;
    }
    // One tick of the mail timer, then the worker's run and its reports.
    void giro()
    {
        ASSERT_TRUE(lavoratore.avviaSeLibero());
        ASSERT_TRUE(lavoratore.attendiFinePerProve(20000));
        // the run's reports, queued here before it ended, and the windows
        // they closed
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QList<Ricevuto> ricevuti() const
    {
        QList<Ricevuto> r;
        QDir d(cartella + QStringLiteral("/posta/") + dest);
        for (const QString& f : d.entryList({ QStringLiteral("*.eml") }, QDir::Files, QDir::Name)) {
            QFile file(d.filePath(f));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray t = file.readAll();
            const qsizetype separa = t.indexOf("\r\n\r\n");
            Ricevuto x;
            x.file = f;
            x.porta = f.section(QLatin1Char('-'), 1).section(QLatin1Char('.'), 0, 0);
            for (const QByteArray& riga : t.left(separa).split('\n')) {
                const qsizetype due = riga.indexOf(':');
                if (due > 0)
                    x.intestazioni.insert(QString::fromUtf8(riga.left(due)), QString::fromUtf8(riga.mid(due + 1).trimmed()));
            }
            x.corpo = QString::fromUtf8(QByteArray::fromBase64(t.mid(separa + 4)));
            r << x;
        }
        return r;
    }

    QString host, utente, password, ca, cartella, dest;
    int porta = 0, portaSenzaTls = 0;
    AvvioInvioMail lavoratore;
};

TEST_F(PostaProva, DueNotificheUnaConnessioneInOrdine)
{
    InvioMailGlob::accoda(NotificaMail::nuovoTicket());
    InvioMailGlob::accoda(NotificaMail::nuovaRisposta());
    giro();
    QTRY_COMPARE(seam->beeps, 1);
    EXPECT_FALSE(InvioMailGlob::InvioInCorso);
    EXPECT_EQ(FinestraStatoInvioMail::aperta(), nullptr); // the end of the batch closes it
    EXPECT_TRUE(InvioMailGlob::CodaMessaggi().isEmpty());
    EXPECT_TRUE(seam->messaggi.isEmpty());

    const QList<Ricevuto> r = ricevuti();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].porta, r[1].porta) << "one connection for the batch";
    const QString exe = NotificaMail::nomeEseguibile();
    const QString oggetti[] = { QStringLiteral("Inserito nuovo ticket da ") + exe,
        QStringLiteral("Inserita nuova risposta a ticket da ") + exe };
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(r[i].intestazioni.value(QStringLiteral("Subject")), oggetti[i]);
        EXPECT_EQ(r[i].intestazioni.value(QStringLiteral("X-Mailer")), QStringLiteral("Corvale"));
        EXPECT_EQ(r[i].intestazioni.value(QStringLiteral("From")), QStringLiteral("brivon@prova.invalid"));
        EXPECT_EQ(r[i].intestazioni.value(QStringLiteral("To")), dest);
        EXPECT_EQ(r[i].intestazioni.value(QStringLiteral("X-Envelope-From")), QStringLiteral("brivon@prova.invalid"));
        EXPECT_EQ(r[i].corpo.trimmed(), oggetti[i] + QStringLiteral(" 2022.12.1"));
    }
}

// The subjects of the messages a listener of the misbehaving server took, in
// the order it took them.
QStringList oggettiArrivati(int porta)
{
    QStringList r;
    QDir d(qEnvironmentVariable("BRIVON_TEST_SMTP_GUASTO_DIR") + QLatin1Char('/') + QString::number(porta));
    for (const QString& f : d.entryList({ QStringLiteral("*.eml") }, QDir::Files, QDir::Name)) {
        QFile file(d.filePath(f));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& riga : file.readAll().split('\n'))
            if (riga.startsWith("Subject: "))
                r << QString::fromUtf8(riga.mid(9).trimmed());
    }
    return r;
}

// The settings are not thread-safe: the worker gets the account copied on
// the main thread and never reads them itself.
TEST_F(PostaProva, LInvioNonLeggeLeImpostazioniFuoriDalThreadPrincipale)
{
    ASSERT_EQ(Impostazioni::accessiFuoriDalThreadPrincipale(), 0);
    InvioMailGlob::accoda(messaggio(QStringLiteral("m1")));
    giro();
    QTRY_COMPARE(seam->beeps, 1);
    EXPECT_EQ(ricevuti().size(), 1);
    EXPECT_EQ(Impostazioni::accessiFuoriDalThreadPrincipale(), 0);
}

TEST_F(PostaProva, ServerCheSiComportanoMaleNonPerdonoPostaENonLaDuplicano)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("BRIVON_TEST_SMTP_GUASTO_PORT"))
        << "Server SMTP difettoso non avviato: scripts/test-services.sh start";
    const QStringList tutti = { QStringLiteral("m1"), QStringLiteral("m2"), QStringLiteral("m3") };
    struct Caso {
        QString comportamento;
        QStringList arrivati; // in the order the server took them
        QString suggerimento; // the warning line's tooltip after the first sending ("" hidden)
        QStringList riquadri; // the boxes shown
        int invii; // sendings until the queue is empty
    };
    const auto semplice = [](const QString& t) { return EventiInvioMail::suggerimentoTestoSemplice(t); };
    const Caso casi[] = {
        { QStringLiteral("saluto-421"), tutti, semplice(QStringLiteral("421 4.3.2 Servizio temporaneamente non disponibile")),
            {}, 2 },
        { QStringLiteral("login-535"), tutti, semplice(QStringLiteral("535 5.7.8 Authentication credentials invalid")), {},
            2 },
        { QStringLiteral("rcpt-451"), tutti, semplice(QStringLiteral("451 4.3.0 Riprovare piu' tardi")), {}, 2 },
        { QStringLiteral("data-451"), tutti, semplice(QStringLiteral("451 4.3.0 Messaggio non accettato ora")), {}, 2 },
        // refused for good: that message alone is dropped, in the same sending
        { QStringLiteral("rcpt-550-2"), { QStringLiteral("m1"), QStringLiteral("m3") },
            semplice(QStringLiteral("550 5.1.1 Destinatario rifiutato")),
            { QStringLiteral("550 5.1.1 Destinatario rifiutato\nInvio annullato\nOggetto: m2") }, 1 },
        // no reply within the limit: the server never took it, it goes again
        { QStringLiteral("muto-a-mail"), tutti, QStringLiteral("Errore 1028"), {}, 2 },
        { QStringLiteral("muto-a-rcpt"), tutti, QStringLiteral("Errore 1028"), {}, 2 },
        { QStringLiteral("muto-dopo-data"), tutti, QStringLiteral("Errore 1028"), {}, 2 },
        // taken, then the connection dropped before the reply: the client
        // cannot know, so the first goes again (the one duplicate allowed)
        { QStringLiteral("cade-dopo-data"), { QStringLiteral("m1"), QStringLiteral("m1"), QStringLiteral("m2"),
                                                QStringLiteral("m3") },
            QString(), {}, 2 },
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.comportamento.toStdString());
        const int p = listenerGuasto(c.comportamento);
        ASSERT_GT(p, 0);
        InvioMailS::portaPerProve(p);
        InvioMailS::attesaRispostaPerProve(c.comportamento.startsWith(QStringLiteral("muto-")) ? 2 : 0);
        seam->messaggi.clear();
        seam->beeps = 0;
        for (const QString& o : tutti)
            InvioMailGlob::accoda(messaggio(o));
        EXPECT_EQ(InvioMailGlob::nonInviati(), 3);

        giro();
        ASSERT_TRUE(QTest::qWaitFor([] { return !InvioMailGlob::InvioInCorso; }, 20000));
        FinestraStatoInvioMail* f = FinestraStatoInvioMail::aperta();
        if (c.invii > 1) {
            // what was not accepted is back in the queue, in order
            if (c.suggerimento.isEmpty()) {
                // a lost connection shows nothing
                EXPECT_TRUE(f == nullptr || !f->TestoErrore->isVisible());
            } else {
                ASSERT_NE(f, nullptr);
                EXPECT_TRUE(f->TestoErrore->isVisible());
                EXPECT_EQ(f->TestoErrore->text(), QStringLiteral("Errore invio. Riento connessione."));
                EXPECT_EQ(f->TestoErrore->toolTip(), c.suggerimento);
            }
            QStringList coda;
            for (const MessaggioEmail& m : InvioMailGlob::CodaMessaggi())
                coda << m.oggetto;
            EXPECT_EQ(coda, tutti.mid(tutti.size() - coda.size()));
            EXPECT_EQ(InvioMailGlob::nonInviati(), coda.size());
            giro();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return seam->beeps == 1; }, 20000));
        EXPECT_TRUE(InvioMailGlob::CodaMessaggi().isEmpty());
        EXPECT_EQ(InvioMailGlob::nonInviati(), 0);
        EXPECT_EQ(oggettiArrivati(p), c.arrivati);
        EXPECT_EQ(seam->messaggi, c.riquadri);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(FinestraStatoInvioMail::aperta(), nullptr); // the end of the sending closes it
    }
    // Whatever the server did, the worker never read the settings.
    EXPECT_EQ(Impostazioni::accessiFuoriDalThreadPrincipale(), 0);
}

TEST_F(PostaProva, ConnessioneCadutaRimetteInCodaSoloINonAccettati)
{
    destinatario(QStringLiteral("cade"));
    for (const char* o : { "m1", "m2", "m3" })
        InvioMailGlob::accoda(messaggio(QString::fromLatin1(o)));
    giro();
    // the first was accepted, the connection dropped on the second
    QTRY_VERIFY(!InvioMailGlob::InvioInCorso);
    EXPECT_EQ(ricevuti().size(), 1);
    const QList<MessaggioEmail> coda = InvioMailGlob::CodaMessaggi();
    ASSERT_EQ(coda.size(), 2);
    EXPECT_EQ(coda[0].oggetto, QStringLiteral("m2"));
    EXPECT_EQ(coda[1].oggetto, QStringLiteral("m3"));
    ASSERT_NE(FinestraStatoInvioMail::aperta(), nullptr);
    EXPECT_EQ(FinestraStatoInvioMail::aperta()->BarraProgresso->value(), 1);
    EXPECT_FALSE(FinestraStatoInvioMail::aperta()->TestoErrore->isVisible());

    // the next tick sends the rest; nothing arrives twice
    giro();
    QTRY_COMPARE(seam->beeps, 1);
    const QList<Ricevuto> r = ricevuti();
    ASSERT_EQ(r.size(), 3);
    QStringList oggetti;
    for (const Ricevuto& x : r)
        oggetti << x.intestazioni.value(QStringLiteral("Subject"));
    EXPECT_EQ(oggetti, (QStringList { QStringLiteral("m1"), QStringLiteral("m2"), QStringLiteral("m3") }));
    EXPECT_NE(r[0].porta, r[1].porta);
    EXPECT_EQ(r[1].porta, r[2].porta);
    EXPECT_TRUE(InvioMailGlob::CodaMessaggi().isEmpty());
}

TEST_F(PostaProva, SenzaTlsVerificatoNienteLoginEIMessaggiRestano)
{
    QTcpServer muto; // accepts and never answers
    ASSERT_TRUE(muto.listen(QHostAddress::LocalHost));
    struct Caso {
        const char* cosa;
        std::function<void()> prepara;
        int codice;
    };
    const Caso casi[] = {
        { "server senza STARTTLS", [&] { InvioMailS::portaPerProve(portaSenzaTls); }, 1064 },
        { "certificato non verificabile", [&] { imposta("FileCA", QString()); }, 1060 },
        { "server muto",
            [&] {
                InvioMailS::portaPerProve(muto.serverPort());
                imposta("Server", QStringLiteral("127.0.0.1"));
                InvioMailS::attesaRispostaPerProve(1);
            },
            1028 },
        { "mittente con a capo", [&] { imposta("Mittente", QStringLiteral("a@b.it\r\nRCPT TO:<x@y.it>")); }, 900 },
        { "nessun server", [&] { imposta("Server", QString()); }, 900 },
    };
    for (const Caso& c : casi) {
        InvioMailS::portaPerProve(porta);
        InvioMailS::attesaRispostaPerProve(0);
        imposta("Server", host);
        imposta("FileCA", ca);
        imposta("Mittente", QStringLiteral("brivon@prova.invalid"));
        c.prepara();
        InvioMailGlob::azzera();
        InvioMailGlob::impostaInviatore(&InvioMailS::invia);
        InvioMailGlob::accoda(messaggio(QStringLiteral("a")));
        InvioMailGlob::accoda(messaggio(QStringLiteral("b")));
        giro();
        QTRY_VERIFY(!InvioMailGlob::InvioInCorso);
        EXPECT_TRUE(ricevuti().isEmpty()) << c.cosa;
        EXPECT_EQ(InvioMailGlob::CodaMessaggi().size(), 2) << c.cosa; // back in the queue, in order
        FinestraStatoInvioMail* f = FinestraStatoInvioMail::aperta();
        ASSERT_NE(f, nullptr) << c.cosa;
        EXPECT_TRUE(f->TestoErrore->isVisible()) << c.cosa;
        EXPECT_EQ(f->TestoErrore->text(), QStringLiteral("Errore invio. Riento connessione."));
        EXPECT_EQ(f->TestoErrore->toolTip(), QStringLiteral("Errore ") + QString::number(c.codice)) << c.cosa;
        EXPECT_TRUE(f->BottoneAnnullaInvio->isVisible()) << c.cosa;
        EXPECT_TRUE(seam->messaggi.isEmpty()) << c.cosa;
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // the password never went over the connection without TLS
    EXPECT_FALSE(QFile::exists(cartella + QStringLiteral("/login-senza-tls")));
}

TEST_F(PostaProva, AnnullaInvioIgnoraIlVecchioInvio)
{
    // a batch is being sent; the user cancels and a newer batch starts
    InvioMailGlob::accoda(messaggio(QStringLiteral("vecchio")));
    InvioMailGlob::impostaInviatore([](const QList<MessaggioEmail>&, const InvioMailGlob::Invio&) {});
    InvioMailGlob::InvioMailOk();
    const quint64 vecchio = InvioMailGlob::lottoCorrente();
    FinestraStatoInvioMail* f = FinestraStatoInvioMail::istanza();
    EXPECT_FALSE(f->BottoneAnnullaInvio->isVisible()); // shown only after a minute
    f->Timer1_Action();
    ASSERT_TRUE(f->BottoneAnnullaInvio->isVisible());
    QTest::mouseClick(f->BottoneAnnullaInvio, Qt::LeftButton);
    EXPECT_FALSE(InvioMailGlob::InvioInCorso);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FinestraStatoInvioMail::aperta(), nullptr);

    InvioMailGlob::accoda(messaggio(QStringLiteral("nuovo")));
    InvioMailGlob::InvioMailOk();
    ASSERT_TRUE(InvioMailGlob::InvioInCorso);
    ASSERT_NE(InvioMailGlob::lottoCorrente(), vecchio);

    // whatever the old sending reports now changes nothing of the new one
    const std::function<void()> tardivi[] = {
        [&] { EventiInvioMail::Event_MessageSent(vecchio); },
        [&] { EventiInvioMail::Event_MailSent(vecchio); },
        [&] { EventiInvioMail::Event_ServerError(vecchio, QStringLiteral("554 no")); },
        [&] { EventiInvioMail::Event_Error(vecchio, 1028); },
        [&] { EventiInvioMail::Event_Error(vecchio, 102); },
    };
    for (const auto& evento : tardivi) {
        evento();
        EXPECT_TRUE(InvioMailGlob::InvioInCorso);
        EXPECT_EQ(FinestraStatoInvioMail::aperta(), nullptr);
        EXPECT_TRUE(seam->messaggi.isEmpty());
        EXPECT_EQ(seam->beeps, 0);
    }
    // the current sending's own end still ends it
    EventiInvioMail::Event_MailSent(InvioMailGlob::lottoCorrente());
    EXPECT_FALSE(InvioMailGlob::InvioInCorso);
    EXPECT_EQ(seam->beeps, 1);
}

// Quitting while a sending waits on a silent server (30 seconds before it
// gives up) must not wait for it: a generous bound against real time.
class PostaSeriale : public PostaProva
{
};

TEST_F(PostaSeriale, ChiudereNonAttendeUnServerMuto)
{
    QTcpServer muto; // accepts and never answers: the reply limit is 30 seconds
    ASSERT_TRUE(muto.listen(QHostAddress::LocalHost));
    InvioMailS::portaPerProve(muto.serverPort());
    imposta("Server", QStringLiteral("127.0.0.1"));
    InvioMailGlob::accoda(messaggio(QStringLiteral("in attesa")));
    auto worker = std::make_unique<AvvioInvioMail>();
    ASSERT_TRUE(worker->avviaSeLibero());
    ASSERT_TRUE(QTest::qWaitFor([&] { return muto.hasPendingConnections(); }, 20000));
    ASSERT_TRUE(worker->isRunning()); // held by the server
    QElapsedTimer t;
    t.start();
    worker.reset(); // what closing the main window does: the sending is told to stop
    EXPECT_LT(t.elapsed(), 5000);
    // The worker lets its connection go and ends by itself, soon.
    ASSERT_TRUE(QTest::qWaitFor([] { return AvvioInvioMail::attivi() == 0; }, 10000));
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(InvioMailGlob::CodaMessaggi().size(), 1); // not lost while the program runs

    // The stop was that sending's alone: the next one, with the server back,
    // goes through.
    ASSERT_TRUE(QTest::qWaitFor([] { return !InvioMailGlob::InvioInCorso; }, 5000));
    InvioMailS::portaPerProve(porta);
    imposta("Server", host);
    giro();
    QTRY_COMPARE(seam->beeps, 1);
    ASSERT_EQ(ricevuti().size(), 1);
    EXPECT_EQ(ricevuti()[0].intestazioni.value(QStringLiteral("Subject")), QStringLiteral("in attesa"));
}

TEST_F(PostaSeriale, DopoUnServerMutoDopoIDatiIlRitentoArrivaAllaSuaScadenza)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("BRIVON_TEST_SMTP_GUASTO_PORT"))
        << "Server SMTP difettoso non avviato: scripts/test-services.sh start";
    // The program's own waits: 30 seconds for a reply, then 5 before the retry.
    InvioMailGlob::impostaAttesaRitento(InvioMailGlob::PrimaAttesaRitentoMs, InvioMailGlob::MassimaAttesaRitentoMs);
    const int p = listenerGuasto(QStringLiteral("muto-dopo-data"));
    ASSERT_GT(p, 0);
    InvioMailS::portaPerProve(p);
    FinestraPrincipale* w = FinestraPrincipale::istanza();
    w->TimerVersione1->stop();
    // The codes of the failures, taken on this thread: the worker raises
    // them on its own.
    QList<int> errori;
    QObject qui;
    QObject::connect(InvioMailGlob::Segnali::istanza(), &InvioMailGlob::Segnali::errore, &qui,
        [&](quint64, int codice) { errori << codice; }, Qt::QueuedConnection);
    InvioMailGlob::accoda(messaggio(QStringLiteral("m1")));
    w->TimerInvioMail_Action();
    ASSERT_TRUE(QTest::qWaitFor([&] { return errori.size() == 1; }, 60000)) << "nessun fallimento";
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(errori.at(0), 1028); // no reply in time
    const quint64 fallito = InvioMailGlob::lottoCorrente();
    ASSERT_TRUE(QTest::qWaitFor([&] { return InvioMailGlob::lottoCorrente() != fallito; }, 60000))
        << "nessun nuovo invio";
    const qint64 ms = t.elapsed();
    std::printf("nuovo invio %lld ms dopo il fallimento\n", static_cast<long long>(ms));
    EXPECT_GE(ms, InvioMailGlob::PrimaAttesaRitentoMs - 1000);
    EXPECT_LT(ms, InvioMailGlob::PrimaAttesaRitentoMs + 3000);
    // the server now serves: the message arrives, once
    ASSERT_TRUE(QTest::qWaitFor([&] { return seam->beeps == 1; }, 30000));
    EXPECT_EQ(oggettiArrivati(p), QStringList { QStringLiteral("m1") });
    ForzaQuit = true;
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ForzaQuit = false;
}

// A server that takes the whole batch and then never answers the goodbye:
// the goodbye is still said, but the worker ends long before the 30 seconds
// of the reply limit, and the next sending is not held up by it.
TEST_F(PostaSeriale, UnServerMutoAlCongedoNonTrattieneIlLavoratore)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("BRIVON_TEST_SMTP_GUASTO_PORT"))
        << "Server SMTP difettoso non avviato: scripts/test-services.sh start";
    const int p = listenerGuasto(QStringLiteral("muto-al-congedo"));
    ASSERT_GT(p, 0);
    InvioMailS::portaPerProve(p);
    InvioMailGlob::accoda(messaggio(QStringLiteral("m1")));
    InvioMailGlob::accoda(messaggio(QStringLiteral("m2")));
    ASSERT_TRUE(lavoratore.avviaSeLibero());
    ASSERT_TRUE(QTest::qWaitFor([&] { return vistoDalServerGuasto(p, "congedi") == 1; }, 60000))
        << "nessun congedo";
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(lavoratore.attendiFinePerProve(60000));
    const qint64 ms = t.elapsed();
    std::printf("lavoratore finito %lld ms dopo il congedo\n", static_cast<long long>(ms));
    EXPECT_LT(ms, 12000);
    QTRY_COMPARE(seam->beeps, 1); // the batch ended well
    EXPECT_TRUE(InvioMailGlob::CodaMessaggi().isEmpty());
    EXPECT_EQ(oggettiArrivati(p), (QStringList { QStringLiteral("m1"), QStringLiteral("m2") }));
    EXPECT_EQ(vistoDalServerGuasto(p, "connessioni"), 1);

    // the next batch goes out at once, on a connection of its own
    InvioMailGlob::accoda(messaggio(QStringLiteral("m3")));
    giro();
    QTRY_COMPARE(seam->beeps, 2);
    EXPECT_EQ(oggettiArrivati(p), (QStringList { QStringLiteral("m1"), QStringLiteral("m2"), QStringLiteral("m3") }));
    EXPECT_EQ(vistoDalServerGuasto(p, "connessioni"), 2);
}

// A server silent at MAIL FROM or at RCPT: the sending fails at the reply
// limit of 30 seconds, as a silence at any other step does, and the worker
// is free again at once (it is not held for a goodbye the server will not
// answer either); the message goes back to the queue.
TEST_F(PostaSeriale, UnServerMutoAMailORcptLasciaIlLavoratoreAlLimiteDiRisposta)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("BRIVON_TEST_SMTP_GUASTO_PORT"))
        << "Server SMTP difettoso non avviato: scripts/test-services.sh start";
    struct Caso {
        const char* comportamento;
        const char* passo; // what the server counts when the command arrives
    };
    const Caso casi[] = { { "muto-a-mail", "mail" }, { "muto-a-rcpt", "rcpt" } };
    InvioMailGlob::accoda(messaggio(QStringLiteral("m1")));
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.comportamento);
        const int p = listenerGuasto(QString::fromLatin1(c.comportamento));
        ASSERT_GT(p, 0);
        InvioMailS::portaPerProve(p);
        ASSERT_TRUE(lavoratore.avviaSeLibero());
        ASSERT_TRUE(QTest::qWaitFor([&] { return vistoDalServerGuasto(p, c.passo) == 1; }, 60000))
            << "il comando non arriva";
        QElapsedTimer t;
        t.start();
        ASSERT_TRUE(lavoratore.attendiFinePerProve(120000));
        const qint64 ms = t.elapsed();
        std::printf("%s: lavoratore finito %lld ms dopo il comando\n", c.comportamento, static_cast<long long>(ms));
        EXPECT_LT(ms, 45000); // the reply limit is 30 seconds; it was held twice that
        ASSERT_TRUE(QTest::qWaitFor([] { return !InvioMailGlob::InvioInCorso; }, 20000));
        FinestraStatoInvioMail* f = FinestraStatoInvioMail::aperta();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->TestoErrore->toolTip(), QStringLiteral("Errore 1028")); // no reply in time
        ASSERT_EQ(InvioMailGlob::CodaMessaggi().size(), 1);
        EXPECT_EQ(InvioMailGlob::CodaMessaggi().front().oggetto, QStringLiteral("m1"));
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(TestoMessaggio, IntestazioniSenzaACapo)
{
    MessaggioEmail m { QStringLiteral("a@b.it"), QStringLiteral("c@d.it"),
        QStringLiteral("Oggetto\r\nBcc: x@y.it"), QStringLiteral("è corpo"),
        { { QStringLiteral("X-Mailer"), QStringLiteral("Corvale") } } };
    const QByteArray t = InvioMailS::testoMessaggio(m, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC));
    const QByteArray intestazioni = t.left(t.indexOf("\r\n\r\n"));
    EXPECT_FALSE(intestazioni.contains("\r\nBcc:"));
    EXPECT_TRUE(intestazioni.contains("Subject: Oggetto  Bcc: x@y.it"));
    EXPECT_TRUE(intestazioni.contains("Date: Tue, 02 Jan 2024 03:04:05 +0000"));
    EXPECT_TRUE(intestazioni.contains("X-Mailer: Corvale"));
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(t.mid(t.indexOf("\r\n\r\n") + 4))), QStringLiteral("è corpo"));
}

} // namespace
