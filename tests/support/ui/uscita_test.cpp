// "Quit!" ends the program at once while support jobs are held by a server
// that stopped answering after login: the program itself is launched (with a
// pilot that opens the ticket history, sends a new request and chooses
// "Quit!") and its end is timed from the click, with generous limits.
#include <QProcess>
#include <QTcpSocket>
#include <cstdio>
#include <ctime>
#include <gtest/gtest.h>

#include "app/Impostazioni.h"
#include "common/Fixture.h"
#include "support/BancaSupportoProva.h"

namespace
{

qint64 adessoNs()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<qint64>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// A bound on real time is the behaviour here: it runs alone, after the
// parallel run, with generous limits (the jobs are held for a minute).
class UscitaSeriale : public CartellaDatiProva
{
};

TEST_F(UscitaSeriale, QuitTerminaIlProgrammaSenzaAttendereIlServerFermo)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("BRIVON_TEST_PG_PROXY_CONTROLLO"))
        << "Proxy di PostgreSQL non avviato: scripts/test-services.sh start";
    const QString porta = BancaSupportoProva::comandoProxy("nuovo");
    ASSERT_GT(porta.toInt(), 0);
    ASSERT_EQ(BancaSupportoProva::comandoProxy("blocca " + porta.toLatin1()), QStringLiteral("ok"));
    // the program reads the same settings file (same config folder)
    const auto imposta = [](const char* chiave, const QVariant& v) {
        Impostazioni::imposta(QStringLiteral("Supporto/") + QLatin1String(chiave), v);
    };
    imposta("Host", qEnvironmentVariable("BRIVON_TEST_PG_HOST"));
    imposta("Porta", porta);
    imposta("Database", qEnvironmentVariable("BRIVON_TEST_PG_DB"));
    imposta("Utente", qEnvironmentVariable("BRIVON_TEST_PG_USER"));
    imposta("Password", qEnvironmentVariable("BRIVON_TEST_PG_PASSWORD"));
    imposta("SslMode", QStringLiteral("disable"));
    imposta("TimeoutConnessione", 2);
    imposta("TimeoutIstruzione", 60); // the jobs are still held at the quit

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), cartellaDati());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), cartellaConfig());
    env.insert(QStringLiteral("BRIVON_PILOTA_USCITA"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(BRIVON_PILOTATO), {});
    ASSERT_TRUE(p.waitForStarted(10000));
    QByteArray uscita;
    qint64 stallo = -1;
    while (uscita.isEmpty() && p.state() == QProcess::Running) {
        p.waitForReadyRead(100);
        while (p.canReadLine()) {
            const QByteArray riga = p.readLine().trimmed();
            if (riga.startsWith("stallo "))
                stallo = riga.mid(7).toLongLong();
            if (riga.startsWith("uscita "))
                uscita = riga.mid(7);
        }
        if (p.state() == QProcess::Running && !uscita.isEmpty())
            break;
    }
    ASSERT_FALSE(uscita.isEmpty()) << "il programma non è arrivato alla domanda di uscita";
    const bool finito = p.waitForFinished(10000);
    const qint64 fine = adessoNs();
    ASSERT_TRUE(finito);
    const qint64 ms = (fine - uscita.toLongLong()) / 1000000;
    std::printf("uscita dopo %lld ms, stallo massimo %lld ms\n", static_cast<long long>(ms),
        static_cast<long long>(stallo));
    EXPECT_LT(ms, 5000) << "uscita dopo " << ms << " ms";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_GE(stallo, 0);
    EXPECT_LT(stallo, 1000); // the window's thread never waited on the server
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
    }
}

} // namespace
