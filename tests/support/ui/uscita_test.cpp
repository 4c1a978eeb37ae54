// "Quit!" ends the program at once while support jobs are held by a server
// that stopped answering after login, or while a notification waits on a mail
// server that fell silent after the message's data: the program itself is
// launched (with a pilot that sets the scene and chooses "Quit!") and its end
// is timed from the click, with generous limits.
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpSocket>
#include <cstdio>
#include <ctime>
#include <gtest/gtest.h>

#include "app/Impostazioni.h"
#include "common/FileProva.h"
#include "common/Fixture.h"
#include "common/ProgrammaPilotato.h"
#include "support/BancaSupportoProva.h"
#include "support/MailProva.h"

namespace
{

using ProgrammaPilotato::adessoNs;
using ProgrammaPilotato::fermaSeGira;
using ProgrammaPilotato::righeFinoA;

// A bound on real time is the behaviour here: it runs alone, after the
// parallel run, with generous limits (the jobs are held for a minute).
class UscitaSeriale : public CartellaDatiProva
{
protected:
    // Starts the program on this test's folders, with the pilot that
    // `variabile` chooses.
    void avvia(QProcess& p, const char* variabile, const QString& valore)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), cartellaDati());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), cartellaConfig());
        env.insert(QString::fromLatin1(variabile), valore);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(BRIVON_PILOTATO), {});
    }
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
    avvia(p, "BRIVON_PILOTA_USCITA", QStringLiteral("1"));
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
    fermaSeGira(p);
}

TEST_F(UscitaSeriale, QuitNonAttendeLaPostaFermaDopoIDatiEIlFileSiRiapreSubito)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("BRIVON_TEST_SMTP_GUASTO_PORT"))
        << "Server SMTP difettoso non avviato: scripts/test-services.sh start";
    // The reply limit stays the program's own (30 seconds): the server
    // answers nothing once the message's data has arrived.
    const int porta = listenerGuasto(QStringLiteral("muto-dopo-data"));
    ASSERT_GT(porta, 0);
    const auto imposta = [](const char* chiave, const QString& v) {
        Impostazioni::imposta(QStringLiteral("Mail/") + QLatin1String(chiave), v);
    };
    imposta("Server", qEnvironmentVariable("BRIVON_TEST_SMTP_HOST"));
    imposta("Utente", qEnvironmentVariable("BRIVON_TEST_SMTP_USER"));
    imposta("Password", qEnvironmentVariable("BRIVON_TEST_SMTP_PASSWORD"));
    imposta("FileCA", qEnvironmentVariable("BRIVON_TEST_SMTP_CA"));
    imposta("Mittente", QStringLiteral("brivon@prova.invalid"));
    imposta("Destinatario", QStringLiteral("assistenza@prova.invalid"));

    QProcess p;
    avvia(p, "BRIVON_PILOTA_POSTA", QString::number(porta));
    ASSERT_TRUE(p.waitForStarted(10000));
    const QList<QByteArray> righe = righeFinoA(p, "uscita ", 60000);
    if (righe.isEmpty() || !righe.last().startsWith("uscita "))
        fermaSeGira(p);
    ASSERT_TRUE(righe.contains("dati")) << "il server non ha avuto la fine dei dati del messaggio";
    ASSERT_TRUE(!righe.isEmpty() && righe.last().startsWith("uscita "))
        << "il programma non è arrivato alla domanda di uscita";
    const bool finito = p.waitForFinished(60000);
    const qint64 ms = (adessoNs() - righe.last().mid(7).toLongLong()) / 1000000;
    fermaSeGira(p);
    ASSERT_TRUE(finito);
    std::printf("uscita dopo %lld ms\n", static_cast<long long>(ms));
    EXPECT_LT(ms, 3000) << "uscita dopo " << ms << " ms";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);

    // What was left open at the quit is stored.
    const QVariant n = valoreNelFile(cartellaDati() + QStringLiteral("/brivon.sdb"),
        QStringLiteral("SELECT count(*) FROM banche WHERE nome = 'Banca in sospeso all''uscita'"));
    ASSERT_TRUE(n.isValid());
    EXPECT_EQ(n.toInt(), 1);

    // Started again right away, the program opens the same data file.
    QProcess secondo;
    avvia(secondo, "BRIVON_PILOTA_APERTURA", QStringLiteral("1"));
    ASSERT_TRUE(secondo.waitForStarted(10000));
    const QList<QByteArray> seconde = righeFinoA(secondo, "aperto", 60000);
    EXPECT_TRUE(seconde.contains("aperto")) << QByteArray(seconde.join('\n')).toStdString();
    for (const QByteArray& r : seconde)
        EXPECT_FALSE(r.startsWith("messaggio ")) << r.toStdString();
    EXPECT_TRUE(secondo.waitForFinished(20000));
    fermaSeGira(secondo);
    EXPECT_EQ(secondo.exitCode(), 0);
}

} // namespace
