// The version check the main window runs after start-up, against a real
// support database: what the user sees and what follows each answer.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "app/Versione.h"
#include "common/Fixture.h"
#include "navigation/ui/FinestraPrincipale.h"
#include "navigation/ui/TimerVersione.h"
#include "support/BancaSupportoProva.h"
#include "support/ControlloVersione.h"
#include "support/LavoratoreSupporto.h"
#include "support/SpiaLibpqProva.h"

namespace
{

class ControlloVersioneFinestra : public CartellaDatiProva
{
protected:
    void SetUp() override
    {
        CartellaDatiProva::SetUp();
        ForzaQuit = false;
        ASSERT_NO_FATAL_FAILURE(pg.crea());
        w = FinestraPrincipale::istanza();
        w->show();
        nome = ControlloVersione::nomeApplicazione();
    }
    void TearDown() override
    {
        if (FinestraPrincipale::aperta()) {
            ForzaQuit = true;
            FinestraPrincipale::aperta()->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ForzaQuit = false;
        pg.elimina();
        CartellaDatiProva::TearDown();
    }
    void offri(const QString& versione, const QString& download = QStringLiteral("https://www.dravonte.it/brivon.dmg"))
    {
        pg.sql(QStringLiteral("INSERT INTO prodotti (nomesw, versione, download, downloadwin) VALUES (?, ?, ?, '')"),
            { nome, versione, download });
    }
    // Starts the check as the timer does and waits until its outcome has been shown.
    void controlla()
    {
        QSignalSpy fine(w->TimerVersione1, &TimerVersione::concluso);
        w->TimerVersione1->Event_Action();
        ASSERT_TRUE(fine.wait(30000));
    }
    bool niente() { return seam->messaggi.isEmpty() && seam->domande.isEmpty() && seam->indirizzi.isEmpty(); }

    BancaSupportoProva pg;
    FinestraPrincipale* w = nullptr;
    QString nome;
};

TEST_F(ControlloVersioneFinestra, NuovaVersioneOffreLoScaricamento)
{
    offri(QStringLiteral("2099.1.1"));
    seam->risposte.push_back(0); // "Più tardi"
    // the check runs when the window's one-shot timer fires
    w->TimerVersione1->start(10);
    QTRY_COMPARE_WITH_TIMEOUT(seam->messaggi.size(), 1, 30000);

    ASSERT_EQ(seam->domande.size(), 1);
    const auto& d = seam->domande.front();
    EXPECT_EQ(d.testo, QStringLiteral("È disponibile una nuova versione di ") + nome + QStringLiteral(" 2099.1.1"));
    EXPECT_EQ(d.dettaglio, QStringLiteral("Vuoi scaricarla?"));
    EXPECT_EQ(d.pulsanti, (QStringList { QStringLiteral("Più tardi"), QStringLiteral("Scarica") }));
    EXPECT_EQ(d.pulsanti.value(d.predefinito), QStringLiteral("Scarica"));
    EXPECT_EQ(d.icona, Interazione::Icona::Avviso);
    EXPECT_EQ(seam->messaggi.front(),
        QStringLiteral("Il controllo della nuova versione avverrà al prossimo avvio di ") + nome);
    EXPECT_TRUE(seam->indirizzi.isEmpty());
    EXPECT_FALSE(ForzaQuit);
    EXPECT_EQ(FinestraPrincipale::aperta(), w);
    // single-shot: no second check is due
    EXPECT_FALSE(w->TimerVersione1->isActive());
    EXPECT_EQ(seam->domande.size(), 1);
}

TEST_F(ControlloVersioneFinestra, ScaricaApreLIndirizzoEChiudeSenzaChiedere)
{
    offri(QStringLiteral("2099.1.1"));
    seam->risposte.push_back(1); // "Scarica"
    controlla();
    EXPECT_EQ(seam->indirizzi, QList<QUrl> { QUrl(QStringLiteral("https://www.dravonte.it/brivon.dmg")) });
    EXPECT_TRUE(ForzaQuit);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FinestraPrincipale::aperta(), nullptr);
    EXPECT_EQ(seam->domande.size(), 1); // the offer only: no quit question
    // The quit asked the application to end: every event loop started from
    // now on would end at once. A short run of the application's own loop
    // takes the request, so that the next tests can wait again.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

TEST_F(ControlloVersioneFinestra, AggiornamentoObbligatorioHaSoloScarica)
{
    offri(QStringLiteral("2099.1.1"));
    w->TimerVersione1->ObbligoQuit = true;
    seam->risposte.push_back(-1); // the dialog closed otherwise: nothing
    controlla();
    ASSERT_EQ(seam->domande.size(), 1);
    EXPECT_EQ(seam->domande.front().dettaglio, QStringLiteral("AGGIORNAMENTO OBBLIGATORIO"));
    EXPECT_EQ(seam->domande.front().pulsanti, QStringList { QStringLiteral("Scarica") });
    EXPECT_TRUE(seam->messaggi.isEmpty());
    EXPECT_TRUE(seam->indirizzi.isEmpty());
    EXPECT_FALSE(ForzaQuit);
}

TEST_F(ControlloVersioneFinestra, IndirizzoNonWebNonSiApreENonSiEsce)
{
    for (const QString& download : { QStringLiteral(""), QStringLiteral("file:///etc/passwd"),
             QStringLiteral("mailto:info@dravonte.it"), QStringLiteral("/Applications/x") }) {
        pg.sql(QStringLiteral("DELETE FROM prodotti"));
        offri(QStringLiteral("2099.1.1"), download);
        seam->messaggi.clear();
        seam->risposte.push_back(1); // "Scarica"
        controlla();
        EXPECT_TRUE(seam->indirizzi.isEmpty()) << download.toStdString();
        ASSERT_EQ(seam->messaggi.size(), 1) << download.toStdString();
        EXPECT_EQ(seam->messaggi.front(), ControlloVersione::testoIndirizzoNonValido());
        EXPECT_FALSE(ForzaQuit);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(FinestraPrincipale::aperta(), w);
    }
}

TEST_F(ControlloVersioneFinestra, StessaVersioneNonMostraNulla)
{
    offri(Versione::ShortVersion().toUpper());
    controlla();
    EXPECT_TRUE(niente());
}

TEST_F(ControlloVersioneFinestra, LaLibreriaDelDatabaseSiCaricaSulLavoratoreDelControllo)
{
    SpiaLibpqProva spia;
    ASSERT_TRUE(spia.pronta());
    offri(Versione::ShortVersion());
    // a main window made and shown from here loads nothing of it
    ForzaQuit = true;
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ForzaQuit = false;
    w = FinestraPrincipale::istanza();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_FALSE(spia.caricata());
    controlla();
    EXPECT_TRUE(niente());
    ASSERT_TRUE(spia.caricata());
    EXPECT_FALSE(spia.caricataDa(pthread_self())); // not by the window's thread
}

// An outcome that comes while a dialog of the program is open waits for it:
// nothing shows over the dialog, and the message comes once it has gone.
TEST_F(ControlloVersioneFinestra, LEsitoAspettaIlDialogoAperto)
{
    auto* lavoratore = w->TimerVersione1->findChild<LavoratoreSupporto*>();
    ASSERT_NE(lavoratore, nullptr);
    QSignalSpy consegnato(lavoratore, &LavoratoreSupporto::concluso);
    QSignalSpy mostrato(w->TimerVersione1, &TimerVersione::concluso);
    auto* dialogo = new QDialog(w);
    bool nienteSopra = false;
    QTimer::singleShot(0, dialogo, [&] {
        w->TimerVersione1->Event_Action();
        ASSERT_TRUE(QTest::qWaitFor([&] { return consegnato.count() == 1; }, 30000));
        nienteSopra = niente() && mostrato.isEmpty() && QApplication::activeModalWidget() == dialogo;
        dialogo->accept();
    });
    dialogo->exec();
    delete dialogo;
    EXPECT_TRUE(nienteSopra);
    ASSERT_TRUE(mostrato.wait(30000));
    EXPECT_EQ(seam->messaggi, QStringList { QStringLiteral("Applicazione non trovata sui nostri server. Spiacente.") });
}

TEST_F(ControlloVersioneFinestra, NessunaRigaDiceApplicazioneNonTrovata)
{
    pg.sql(QStringLiteral("INSERT INTO prodotti (nomesw, versione) VALUES ('AltroProgramma', '2099.1.1')"));
    controlla();
    EXPECT_EQ(seam->messaggi, QStringList { QStringLiteral("Applicazione non trovata sui nostri server. Spiacente.") });
    EXPECT_TRUE(seam->domande.isEmpty());
}

TEST_F(ControlloVersioneFinestra, TabellaMancanteMostraIlTestoDelServer)
{
    pg.sql(QStringLiteral("DROP TABLE prodotti"));
    controlla();
    ASSERT_EQ(seam->messaggi.size(), 1);
    EXPECT_TRUE(seam->messaggi.front().startsWith(ControlloVersione::testoErroreLettura() + QLatin1Char(' ')))
        << seam->messaggi.front().toStdString();
    EXPECT_TRUE(seam->messaggi.front().contains(QStringLiteral("prodotti"))) << seam->messaggi.front().toStdString();
}

TEST_F(ControlloVersioneFinestra, ServerNonRaggiungibileNonMostraNulla)
{
    offri(QStringLiteral("2099.1.1"));
    const std::pair<QString, QString> guasti[] = {
        { QStringLiteral("Password"), QStringLiteral("sbagliata") },
        { QStringLiteral("Porta"), QStringLiteral("1") }, // nothing listens there
    };
    for (const auto& [chiave, valore] : guasti) {
        pg.impostaServer();
        BancaSupportoProva::imposta(chiave, valore);
        controlla();
        EXPECT_TRUE(niente()) << chiave.toStdString();
        EXPECT_EQ(FinestraPrincipale::aperta(), w);
    }
}

TEST_F(ControlloVersioneFinestra, ServerMutoNonFermaLaFinestra)
{
    offri(QStringLiteral("2099.1.1"));
    QTcpServer muto; // accepts connections and never answers
    ASSERT_TRUE(muto.listen(QHostAddress::LocalHost));
    BancaSupportoProva::imposta(QStringLiteral("Porta"), QString::number(muto.serverPort()));

    // the check returns at once: an event posted right after it is handled
    // while the check still waits on the server
    QSignalSpy fine(w->TimerVersione1, &TimerVersione::concluso);
    bool primaDellEsito = false;
    QTimer::singleShot(0, w, [&] { primaDellEsito = fine.isEmpty(); });
    w->TimerVersione1->Event_Action();
    EXPECT_TRUE(fine.isEmpty());
    ASSERT_TRUE(fine.wait(30000));
    EXPECT_TRUE(primaDellEsito);
    EXPECT_TRUE(niente()); // a server that cannot be reached shows nothing
}

// Quitting during a check that waits on a silent server (10 seconds before
// it gives up) does not wait for it, and its late outcome goes nowhere: a
// generous bound against real time.
class ControlloVersioneSeriale : public ControlloVersioneFinestra
{
};

TEST_F(ControlloVersioneSeriale, ChiudereNonAttendeIlControllo)
{
    offri(QStringLiteral("2099.1.1"));
    QTcpServer muto; // accepts connections and never answers
    ASSERT_TRUE(muto.listen(QHostAddress::LocalHost));
    BancaSupportoProva::imposta(QStringLiteral("Porta"), QString::number(muto.serverPort()));
    BancaSupportoProva::imposta(QStringLiteral("TimeoutConnessione"), 10);
    w->TimerVersione1->Event_Action();
    QElapsedTimer t;
    t.start();
    ForzaQuit = true;
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_EQ(FinestraPrincipale::aperta(), nullptr);
    // the check ends at its own limit; what it posted then goes nowhere
    ASSERT_TRUE(QTest::qWaitFor([] { return LavoratoreSupporto::attivi() == 0; }, 60000));
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(niente());
}

} // namespace
