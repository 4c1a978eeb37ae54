// The worker of the support statements: each job on a thread and connection
// of its own, the outcome back on the caller's thread, and nothing waited for
// or delivered once the caller has gone.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtTest/QTest>
#include <atomic>
#include <gtest/gtest.h>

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
        bool errore;
    };
    const Caso casi[] = {
        { "lettura", [](ConnessioneSupporto& db) { ASSERT_TRUE(db.ultimaVersione(QStringLiteral("Brivon"))); }, true,
            false },
        { "istruzione fallita", [](ConnessioneSupporto& db) { db.messaggiTicket(1, QStringLiteral("k")); },
            true, true },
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
        ASSERT_TRUE(fine.wait(5000)) << c.cosa;
        EXPECT_TRUE(altroThread) << c.cosa;
        EXPECT_EQ(chiamante, QCoreApplication::instance()->thread()) << c.cosa;
        EXPECT_EQ(esito.connesso, c.connesso) << c.cosa;
        EXPECT_EQ(!esito.errore.isEmpty(), c.errore) << c.cosa;
        EXPECT_EQ(l.inCorso(), 0) << c.cosa;
    }
    // busy and idle once per job
    ASSERT_EQ(occupato.size(), 4);
    EXPECT_TRUE(occupato.at(0).at(0).toBool());
    EXPECT_FALSE(occupato.at(1).at(0).toBool());
}

TEST_F(LavoratoreProva, ChiChiedeSeNeVaNienteAttendeNienteArriva)
{
    QTcpServer muto; // accepts and never answers
    ASSERT_TRUE(muto.listen(QHostAddress::LocalHost));
    BancaSupportoProva::imposta(QStringLiteral("Porta"), QString::number(muto.serverPort()));
    std::atomic<bool> consegnato { false };
    auto l = std::make_unique<LavoratoreSupporto>();
    QElapsedTimer t;
    t.start();
    l->esegui([](ConnessioneSupporto&) {}, [&](const EsitoRemoto&) { consegnato = true; });
    l.reset();
    EXPECT_LT(t.elapsed(), 100);
    QTest::qWait(3000); // past the 2-second connect limit of the test settings
    EXPECT_FALSE(consegnato);
}

TEST_F(LavoratoreProva, AllaScadenzaLaSentinellaTagliaLaConnessione)
{
    // a server that stops answering after login, with a statement limit far
    // beyond the client's own deadline
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("BRIVON_TEST_PG_PROXY_CONTROLLO"))
        << "Proxy di PostgreSQL non avviato: scripts/test-services.sh start";
    const QString porta = BancaSupportoProva::comandoProxy("nuovo");
    ASSERT_GT(porta.toInt(), 0);
    BancaSupportoProva::imposta(QStringLiteral("Porta"), porta);
    BancaSupportoProva::imposta(QStringLiteral("TimeoutIstruzione"), 60);
    ASSERT_EQ(BancaSupportoProva::comandoProxy("blocca " + porta.toLatin1()), QStringLiteral("ok"));
    LavoratoreSupporto l;
    l.scadenzaPerProve(1500);
    auto lavoroFinito = std::make_shared<std::atomic<qint64>>(-1);
    auto errore = std::make_shared<QString>();
    QElapsedTimer t;
    t.start();
    int esiti = 0;
    EsitoRemoto esito;
    esito.connesso = true;
    l.esegui(
        [lavoroFinito, errore, t](ConnessioneSupporto& db) {
            try {
                db.elencoTicket(QStringLiteral("k"));
            } catch (...) {
                *errore = QStringLiteral("interrotta");
            }
            *lavoroFinito = t.elapsed();
        },
        [&](const EsitoRemoto& e) {
            ++esiti;
            esito = e;
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return esiti > 0; }, 10000));
    EXPECT_GE(t.elapsed(), 1400);
    EXPECT_LT(t.elapsed(), 2500);
    EXPECT_FALSE(esito.connesso); // said as a failed connection
    EXPECT_EQ(l.inCorso(), 0);
    // the statement held by the server ends too: its socket was cut
    ASSERT_TRUE(QTest::qWaitFor([&] { return *lavoroFinito >= 0; }, 3000));
    EXPECT_LT(*lavoroFinito, 3000);
    EXPECT_EQ(*errore, QStringLiteral("interrotta"));
    QTest::qWait(100);
    EXPECT_EQ(esiti, 1); // its late outcome is dropped
}

} // namespace
