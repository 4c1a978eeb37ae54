// The worker of the support statements: each job on a thread and connection
// of its own, the outcome back on the caller's thread, whatever the job
// throws turned into its failure, each exchange bounded by its own limit, and
// nothing waited for or delivered once the caller has gone.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <QtTest/QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>

#include "common/Fixture.h"
#include "support/BancaSupportoProva.h"
#include "support/LavoratoreSupporto.h"

namespace
{

class LavoratoreProva : public CartellaDatiProva
{
protected:
    void SetUp() override
    {
        CartellaDatiProva::SetUp();
        ASSERT_NO_FATAL_FAILURE(pg.crea());
    }
    void TearDown() override
    {
        pg.elimina();
        CartellaDatiProva::TearDown();
    }
    // Runs one job and waits for its outcome.
    EsitoRemoto esegui(LavoratoreSupporto& l, LavoratoreSupporto::Lavoro lavoro, int attesaMassimaMs = 60000)
    {
        EsitoRemoto esito;
        bool arrivato = false;
        l.esegui(std::move(lavoro), [&](const EsitoRemoto& e) {
            esito = e;
            arrivato = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return arrivato; }, attesaMassimaMs));
        return esito;
    }
    BancaSupportoProva pg;
};

TEST_F(LavoratoreProva, OgniLavoroSulSuoThreadEsitoSulChiamante)
{
    pg.sql(QStringLiteral("INSERT INTO prodotti (nomesw, versione) VALUES ('Brivon', '1.0')"));
    pg.sql(QStringLiteral("DROP TABLE assistenza_text"));
    LavoratoreSupporto l;
    QSignalSpy occupato(&l, &LavoratoreSupporto::occupato);
    struct Caso {
        const char* cosa;
        std::function<void(ConnessioneSupporto&)> lavoro;
        bool connesso;
        QString errore; // what the failure says; "" none
    };
    const Caso casi[] = {
        { "lettura", [](ConnessioneSupporto& db) { ASSERT_TRUE(db.ultimaVersione(QStringLiteral("Brivon"))); }, true,
            QString() },
        { "istruzione fallita", [](ConnessioneSupporto& db) { db.messaggiTicket(1, QStringLiteral("k")); }, true,
            QStringLiteral("assistenza_text") },
        // anything else a job throws ends it with its failure, not the program
        { "eccezione qualsiasi", [](ConnessioneSupporto&) { throw std::runtime_error("guasto interno"); }, true,
            QStringLiteral("guasto interno") },
        { "non un'eccezione", [](ConnessioneSupporto&) { throw 42; }, true, QStringLiteral("Errore imprevisto") },
        { "memoria", [](ConnessioneSupporto&) { throw std::bad_alloc(); }, true, QStringLiteral("Errore imprevisto") },
    };
    for (const Caso& c : casi) {
        std::atomic<bool> altroThread { false };
        QThread* chiamante = nullptr;
        EsitoRemoto esito;
        QSignalSpy fine(&l, &LavoratoreSupporto::concluso);
        l.esegui(
            [&](ConnessioneSupporto& db) {
                altroThread = QThread::currentThread() != QCoreApplication::instance()->thread();
                c.lavoro(db);
            },
            [&](const EsitoRemoto& e) {
                chiamante = QThread::currentThread();
                esito = e;
            });
        EXPECT_EQ(l.inCorso(), 1) << c.cosa;
        ASSERT_TRUE(fine.wait(30000)) << c.cosa;
        EXPECT_TRUE(altroThread) << c.cosa;
        EXPECT_EQ(chiamante, QCoreApplication::instance()->thread()) << c.cosa;
        EXPECT_EQ(esito.connesso, c.connesso) << c.cosa;
        EXPECT_EQ(esito.errore.isEmpty(), c.errore.isEmpty()) << c.cosa;
        EXPECT_TRUE(esito.errore.contains(c.errore)) << c.cosa << ": " << esito.errore.toStdString();
        EXPECT_EQ(l.inCorso(), 0) << c.cosa;
    }
    // busy and idle once per job
    ASSERT_EQ(occupato.size(), 2 * int(std::size(casi)));
    EXPECT_TRUE(occupato.at(0).at(0).toBool());
    EXPECT_FALSE(occupato.at(1).at(0).toBool());
}

TEST_F(LavoratoreProva, ChiChiedeSeNeVaNienteAttendeNienteArriva)
{
    // a job still under way when its caller goes: the caller does not wait
    // for it, and its outcome goes nowhere
    QSemaphore via;
    std::atomic<bool> lavoroFinito { false };
    bool consegnato = false;
    auto l = std::make_unique<LavoratoreSupporto>();
    l->esegui(
        [&](ConnessioneSupporto&) {
            via.acquire();
            lavoroFinito = true;
        },
        [&](const EsitoRemoto&) { consegnato = true; });
    l.reset();
    EXPECT_FALSE(lavoroFinito); // the destructor returned with the job held
    via.release();
    // once the job's thread is done, anything it posted is here to deliver
    ASSERT_TRUE(QTest::qWaitFor([&] { return lavoroFinito.load() && LavoratoreSupporto::attivi() == 0; }, 30000));
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(consegnato);
}

TEST_F(LavoratoreProva, UnaScritturaConfermataRestaTaleAncheSeIlServerSiPerdeDopo)
{
    // the insert is answered; the next statement is held by the server
    const QString porta = BancaSupportoProva::comandoProxy("nuovo");
    ASSERT_GT(porta.toInt(), 0);
    BancaSupportoProva::imposta(QStringLiteral("Porta"), porta);
    BancaSupportoProva::imposta(QStringLiteral("TimeoutIstruzione"), 1);
    ASSERT_EQ(BancaSupportoProva::comandoProxy("modo " + porta.toLatin1() + " in-istruzione 1"), QStringLiteral("ok"));
    LavoratoreSupporto l;
    const EsitoRemoto e = esegui(l, [](ConnessioneSupporto& db) {
        db.apriTicket(NuovoTicket { QStringLiteral("Brivon"), QStringLiteral("1b1"), QDateTime::currentDateTime(),
            QStringLiteral("Linux - 6"), QStringLiteral("k"), QStringLiteral("memorizzata") });
        db.elencoTicket(QStringLiteral("k"));
    });
    EXPECT_FALSE(e.connesso);
    EXPECT_TRUE(e.scritturaConfermata);
    EXPECT_FALSE(e.scritturaIncerta);
    EXPECT_EQ(pg.valore(QStringLiteral("SELECT count(*) FROM assistenza")).toInt(), 1);
}

// Support jobs against a server that misbehaves in each way the proxy can
// (scripts/services/pg_proxy.py), with a connect limit of 2 s and a statement
// limit of 4 s on the server (6 s for the client). Each outcome comes by the
// limit of the exchange that failed, whatever the job had done before; a job
// whose every exchange is inside its limit works, however long it takes as a
// whole; an insert sent and never answered is said to be uncertain.
class ScambiSeriale : public LavoratoreProva
{
};

TEST_F(ScambiSeriale, OgniScambioHaIlSuoLimite)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("BRIVON_TEST_PG_PROXY_CONTROLLO"))
        << "Proxy di PostgreSQL non avviato: scripts/test-services.sh start";
    BancaSupportoProva::imposta(QStringLiteral("TimeoutIstruzione"), 4);
    const ParametriSupporto p = ParametriSupporto::dalleImpostazioni();
    ASSERT_EQ(p.limiteConnessioneMs(), 2000);
    ASSERT_EQ(p.limiteIstruzioneMs(), 6000);
    const QString k = QStringLiteral("chiave");
    pg.sql(QStringLiteral("INSERT INTO assistenza (seriale, richiestainiziale) VALUES ('chiave', 'prima')"));
    const qint64 id = pg.valore(QStringLiteral("SELECT id FROM assistenza")).toLongLong();

    const auto leggi = [k, id](ConnessioneSupporto& db) {
        db.elencoTicket(k);
        db.richiestaTicket(id, k);
        db.messaggiTicket(id, k);
    };
    const auto inserisci = [k](ConnessioneSupporto& db) {
        db.apriTicket(NuovoTicket { QStringLiteral("Brivon"), QStringLiteral("1b1"), QDateTime::currentDateTime(),
            QStringLiteral("Linux - 6"), k, QStringLiteral("nuova") });
    };
    struct Caso {
        const char* modo;
        std::function<void(ConnessioneSupporto&)> lavoro;
        bool riuscito;
        bool incerta;
        int righeDopo; // rows of `assistenza` afterwards
        int limiteMs; // the exchange whose limit applies (0: the outcome is immediate)
    };
    const int connessione = p.limiteConnessioneMs(), istruzione = p.limiteIstruzioneMs();
    const Caso casi[] = {
        { "prima-login", leggi, false, false, 1, connessione },
        { "rifiuta-login", leggi, false, false, 1, 0 },
        { "dopo-login", leggi, false, false, 1, istruzione },
        { "in-istruzione", leggi, false, false, 1, istruzione },
        // the third statement held: its own limit, not the job's
        { "in-istruzione 2", leggi, false, false, 1, istruzione },
        // 3 s for each of the three statements: 9 s in all, each inside its limit
        { "lento 3000", leggi, true, false, 1, 3 * 3000 },
        // sent, held by the proxy: the client cannot know the server never had it
        { "dopo-login", inserisci, false, true, 1, istruzione },
        // the insert reached the server, its answer never came back
        { "in-istruzione", inserisci, false, true, 2, istruzione },
        { "cade-dopo-insert", inserisci, false, true, 3, 0 },
        { "normale", inserisci, true, false, 4, 0 },
    };
    const qint64 Tolleranza = 2000; // a loaded machine
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.modo);
        const QString porta = BancaSupportoProva::comandoProxy("nuovo");
        ASSERT_GT(porta.toInt(), 0);
        BancaSupportoProva::imposta(QStringLiteral("Porta"), porta);
        ASSERT_EQ(BancaSupportoProva::comandoProxy("modo " + porta.toLatin1() + " " + c.modo), QStringLiteral("ok"));
        LavoratoreSupporto l;
        QElapsedTimer t;
        t.start();
        const EsitoRemoto e = esegui(l, c.lavoro);
        const qint64 ms = t.elapsed();
        EXPECT_EQ(e.riuscito(), c.riuscito) << e.errore.toStdString();
        EXPECT_TRUE(e.errore.isEmpty()) << e.errore.toStdString(); // a lost server is no statement error
        EXPECT_EQ(e.scritturaIncerta, c.incerta);
        EXPECT_LE(ms, c.limiteMs + Tolleranza);
        if (!c.riuscito && c.limiteMs > 0) {
            EXPECT_GE(ms, c.limiteMs - 200); // the limit, not an earlier failure
        }
        // a row the server had is there once the server is done with it
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return pg.valore(QStringLiteral("SELECT count(*) FROM assistenza")).toInt() == c.righeDopo; },
            5000));
    }
}

} // namespace
