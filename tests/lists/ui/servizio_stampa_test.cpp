// Printing against four print servers: one that accepts the connection and
// never answers, a port nobody listens on, and a queue of the private CUPS
// server of the test services (scripts/services/cups.sh) refusing jobs, then
// taking them. Each of "Stampa" of a form, "Stampa tutti" and "Formato di
// stampa" runs against each: the message, the forms reported printed and the
// jobs that reached the queue are those of the server. Skipped when no such
// server runs.
//
// libcups names the server once per thread: each row sets CUPS_SERVER and
// has this thread's libcups read it again (the check's worker is a new
// thread, which reads it afresh).
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>

#include "app/StampaLista.h"
#include "app/appoggioSQLite.h"
#include "app/stampa/LibCups.h"
#include "app/stampa/ModuliStampabili.h"
#include "app/stampa/TitoloStampa.h"
#include "app/ui/StampaListaUi.h"
#include "app/ui/stampa/LavoroStampa.h"
#include "app/ui/stampa/VerificaServizioStampa.h"
#include "common/Fixture.h"
#include "common/ProgrammaPilotato.h"
#include "common/StampaQt.h"
#include "forms/f24/ui/RegistraF24.h"
#include "lists/ui/StampaTutti.h"

namespace
{

enum class Server { Muto, Chiuso, Rifiuta, Accetta };
enum class Azione { Stampa, StampaTutti, Formato };

const char* nome(Server s)
{
    switch (s) {
    case Server::Muto:
        return "muto";
    case Server::Chiuso:
        return "porta chiusa";
    case Server::Rifiuta:
        return "coda che rifiuta";
    case Server::Accetta:
        return "coda che accetta";
    }
    return "";
}

const char* nome(Azione a)
{
    switch (a) {
    case Azione::Stampa:
        return "Stampa";
    case Azione::StampaTutti:
        return "Stampa tutti";
    case Azione::Formato:
        return "Formato di stampa";
    }
    return "";
}

// This thread's libcups, and every worker started from now on, talk to `server`.
void usaServer(const QString& server)
{
    qputenv("CUPS_SERVER", server.toLocal8Bit());
    LibCups::funzioni()->cupsSetServer(nullptr);
}

class ServizioDiStampa : public BancaDatiProva
{
protected:
    void SetUp() override
    {
        m_privato = qEnvironmentVariable("CUPS_SERVER");
        m_lavori = qEnvironmentVariable("BRIVON_TEST_CUPS_LAVORI");
        const QString ppd = qEnvironmentVariable("BRIVON_TEST_CUPS_PPD");
        if (m_privato.isEmpty() || m_lavori.isEmpty() || ppd.isEmpty())
            GTEST_SKIP() << "no private print server (CUPS_SERVER is not set)";
        ASSERT_TRUE(LibCups::funzioni());
        BancaDatiProva::SetUp();
        registraModuloF24();
        // A queue of this test's own on the private server: its refusal
        // touches no other test's jobs.
        m_coda = QStringLiteral("brivon-servizio-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        ASSERT_EQ(lp(QStringLiteral("lpadmin"),
                     {QStringLiteral("-p"), m_coda, QStringLiteral("-E"), QStringLiteral("-v"),
                      QStringLiteral("brivonfile:/"), QStringLiteral("-P"), ppd}),
                  0);
        m_codaCreata = true;
        StampaLista::FormatoPagina f;
        f.stampante = m_coda;
        ASSERT_TRUE(StampaLista::ScriviFormatoInPrefs(StampaLista::testoFormato(f)));

        sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (1, 'RSSMRA70C05H501U', 'Rossi')"));
        sql(QStringLiteral("insert into deleghef24 (id, idintestazione, delegadata) values (1, 1, '01022024'), "
                           "(2, 1, '02022024')"));
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        usaServer(m_privato);
        if (m_codaCreata)
            lp(QStringLiteral("lpadmin"), {QStringLiteral("-x"), m_coda});
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BancaDatiProva::TearDown();
    }

    // A client of cups-client on the private server.
    int lp(const QString& programma, const QStringList& argomenti) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), m_privato);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(programma, argomenti);
        if (!p.waitForFinished(60000))
            return -1;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // The finished jobs whose title holds `segno`.
    int lavori(const QString& segno) const
    {
        int n = 0;
        const QDir d(m_lavori);
        for (const QString& nome : d.entryList({QStringLiteral("lavoro-*.titolo")}, QDir::Files)) {
            QFile f(d.filePath(nome));
            if (f.open(QIODevice::ReadOnly) && QString::fromUtf8(f.readAll()).contains(segno)
                && QFile::exists(d.filePath(nome.chopped(int(qstrlen(".titolo"))) + QStringLiteral(".pdf"))))
                ++n;
        }
        return n;
    }

    QString m_privato;
    QString m_lavori;
    QString m_coda;
    bool m_codaCreata = false;
};

} // namespace

TEST_F(ServizioDiStampa, OgniAzioneDiStampaDiceCosaHaFattoIlServizio)
{
    // Accepts the connection (the kernel does) and never answers.
    QTcpServer muto;
    ASSERT_TRUE(muto.listen(QHostAddress::LocalHost));
    // A port nobody listens on.
    QTcpServer chiuso;
    ASSERT_TRUE(chiuso.listen(QHostAddress::LocalHost));
    const QString portaChiusa = QStringLiteral("127.0.0.1:") + QString::number(chiuso.serverPort());
    chiuso.close();
    const QString indirizzoMuto = QStringLiteral("127.0.0.1:") + QString::number(muto.serverPort());

    const QString nonRisponde = QStringLiteral("Il servizio di stampa non risponde (") + indirizzoMuto
        + QStringLiteral("): ");
    const QString nonAperta = QStringLiteral("Impossibile aprire la stampante: stampa annullata.");
    const QString nonRiuscita = QStringLiteral("Stampa non riuscita: ");
    const QString interrotta = QStringLiteral("Stampa interrotta: il modulo del 01022024 (");

    struct Riga {
        Server server;
        Azione azione;
        QStringList messaggi; // the start of each message shown, in order
        int stampati;
        int lavori;
    };
    const Riga righe[] = {
        {Server::Muto, Azione::Stampa,
         {nonRisponde + QStringLiteral("la finestra di stampa non può essere mostrata, stampa annullata.")}, 0, 0},
        {Server::Muto, Azione::StampaTutti, {nonRisponde + QStringLiteral("stampa annullata.")}, 0, 0},
        {Server::Muto, Azione::Formato,
         {nonRisponde + QStringLiteral("la finestra del formato di stampa non può essere mostrata.")}, 0, 0},
        {Server::Chiuso, Azione::Stampa, {nonAperta}, 0, 0},
        {Server::Chiuso, Azione::StampaTutti, {nonAperta, interrotta}, 0, 0},
        {Server::Chiuso, Azione::Formato, {}, 0, 0},
        {Server::Rifiuta, Azione::Stampa, {nonRiuscita}, 0, 0},
        {Server::Rifiuta, Azione::StampaTutti, {nonRiuscita, interrotta}, 0, 0},
        {Server::Rifiuta, Azione::Formato, {}, 0, 0},
        {Server::Accetta, Azione::Stampa, {}, 1, 1},
        {Server::Accetta, Azione::StampaTutti, {QStringLiteral("Stampe completate")}, 2, 2},
        {Server::Accetta, Azione::Formato, {}, 0, 0},
    };

    const ModuliStampabili::Famiglia* f24 = ModuliStampabili::trova(QStringLiteral("deleghef24"));
    ASSERT_TRUE(f24);
    QStringList segni;
    int attesi = 0;
    for (const Riga& r : righe) {
        SCOPED_TRACE(std::string(nome(r.server)) + " / " + nome(r.azione));
        // A mark of this row in the taxpayer's surname, and so in the title of its jobs.
        const QString segno = QUuid::createUuid().toString(QUuid::Id128).left(10).toUpper();
        segni << segno;
        attesi += r.lavori;
        sql(QStringLiteral("update intestazioni set cognome = 'Rossi%1' where id = 1").arg(segno));
        switch (r.server) {
        case Server::Muto:
            usaServer(indirizzoMuto);
            break;
        case Server::Chiuso:
            usaServer(portaChiusa);
            break;
        case Server::Rifiuta:
            ASSERT_EQ(lp(QStringLiteral("cupsreject"), {m_coda}), 0);
            usaServer(m_privato);
            break;
        case Server::Accetta:
            ASSERT_EQ(lp(QStringLiteral("cupsaccept"), {m_coda}), 0);
            usaServer(m_privato);
            break;
        }
        seam->messaggi.clear();
        seam->dialoghiStampa = 0;
        seam->dialoghiFormato = 0;
        const QString formatoPrima = StampaLista::LeggiFormatoDaPrefs();

        // The window's thread goes on handling its events meanwhile.
        int battiti = 0;
        QTimer battito;
        QObject::connect(&battito, &QTimer::timeout, &battito, [&battiti] { ++battiti; });
        battito.start(20);

        int stampati = 0;
        switch (r.azione) {
        case Azione::Stampa: {
            const auto valori = f24->leggi(appoggioSQLite::db(), 1);
            ASSERT_TRUE(valori);
            const ModuliStampabili::Valori v = *valori;
            const LavoroStampa::Esito e = LavoroStampa::esegui(
                {f24->prepara, [f24, v](Disegno& d) { f24->disegna(v, d); },
                 TitoloStampa::titolo(QStringLiteral("deleghef24"), QStringLiteral("Rossi") + segno,
                                      QStringLiteral("01022024"))},
                {});
            stampati = e == LavoroStampa::Esito::Stampato ? 1 : 0;
            EXPECT_EQ(seam->dialoghiStampa, r.server == Server::Muto ? 0 : 1);
            break;
        }
        case Azione::StampaTutti:
            stampati = StampaTutti::esegui(nullptr, QStringLiteral("deleghef24"), QString()).stampati;
            EXPECT_EQ(seam->dialoghiStampa, 0);
            break;
        case Azione::Formato:
            StampaLista::GeneraFormatoDiStampa();
            EXPECT_EQ(seam->dialoghiFormato, r.server == Server::Muto ? 0 : 1);
            if (r.server == Server::Muto) {
                EXPECT_EQ(StampaLista::LeggiFormatoDaPrefs(), formatoPrima);
            }
            break;
        }
        battito.stop();
        if (r.server == Server::Muto) {
            EXPECT_GE(battiti, 5);
        }

        EXPECT_EQ(stampati, r.stampati);
        ASSERT_EQ(seam->messaggi.size(), r.messaggi.size()) << seam->messaggi.join(QLatin1Char('\n')).toStdString();
        for (qsizetype i = 0; i < r.messaggi.size(); ++i)
            EXPECT_TRUE(seam->messaggi.at(i).startsWith(r.messaggi.at(i)))
                << seam->messaggi.at(i).toStdString() << "\ninstead of\n" << r.messaggi.at(i).toStdString();
        // The stored format names the queue again for the next row.
        StampaLista::FormatoPagina f;
        f.stampante = m_coda;
        ASSERT_TRUE(StampaLista::ScriviFormatoInPrefs(StampaLista::testoFormato(f)));
    }

    // The queue runs its jobs in order: once the last row's have arrived, any
    // job of an earlier row would have too.
    const QDeadlineTimer limite(90000);
    int arrivati = 0;
    while (!limite.hasExpired()) {
        arrivati = 0;
        for (const QString& s : std::as_const(segni))
            arrivati += lavori(s);
        if (arrivati >= attesi)
            break;
        QThread::msleep(100);
    }
    for (qsizetype i = 0; i < segni.size(); ++i)
        EXPECT_EQ(lavori(segni.at(i)), righe[i].lavori) << nome(righe[i].server) << " / " << nome(righe[i].azione);
}

// While the server is asked the windows stay live, so "Stampa" can be pressed
// again: that second print beeps and goes no further, and the first one is
// told once. Two checks at once would send the job twice to a server that
// answers.
TEST_F(CartellaDatiProva, UnaSecondaStampaChiestaDuranteLaVerificaNonParte)
{
    ASSERT_TRUE(LibCups::funzioni());
    const QByteArray serverPrima = qgetenv("CUPS_SERVER");
    QTcpServer muto; // accepts the connection (the kernel does) and never answers
    ASSERT_TRUE(muto.listen(QHostAddress::LocalHost));
    usaServer(QStringLiteral("127.0.0.1:") + QString::number(muto.serverPort()));

    VerificaServizioStampa::Esito seconda = VerificaServizioStampa::Esito::Risponde;
    int beepsDurante = -1;
    // Fires inside the first check's own loop.
    QTimer::singleShot(0, &muto, [&] {
        seconda = VerificaServizioStampa::verifica(nullptr, VerificaServizioStampa::stampaAnnullata());
        beepsDurante = seam->beeps;
    });
    const VerificaServizioStampa::Esito esito =
        VerificaServizioStampa::verifica(nullptr, VerificaServizioStampa::stampaAnnullata());

    EXPECT_EQ(seconda, VerificaServizioStampa::Esito::Interrotto);
    EXPECT_EQ(beepsDurante, 1);
    EXPECT_EQ(esito, VerificaServizioStampa::Esito::NonRisponde);
    ASSERT_EQ(seam->messaggi.size(), 1) << seam->messaggi.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(seam->messaggi.first().startsWith(QStringLiteral("Il servizio di stampa non risponde")));

    // Once it has ended, a check runs again.
    seam->messaggi.clear();
    muto.close();
    EXPECT_EQ(VerificaServizioStampa::verifica(nullptr, VerificaServizioStampa::stampaAnnullata()),
              VerificaServizioStampa::Esito::Risponde); // a closed port answers at once
    EXPECT_TRUE(seam->messaggi.isEmpty());
    EXPECT_EQ(seam->beeps, 1);

    qputenv("CUPS_SERVER", serverPrima);
    LibCups::funzioni()->cupsSetServer(nullptr);
}

namespace
{

// Bounds on real time are the behaviour here: these run alone, after the
// parallel run, with generous limits.
class ServizioDiStampaSeriale : public CartellaDatiProva
{
protected:
    void SetUp() override
    {
        CartellaDatiProva::SetUp();
        ASSERT_TRUE(LibCups::funzioni());
        m_prima = qgetenv("CUPS_SERVER");
        ASSERT_TRUE(m_muto.listen(QHostAddress::LocalHost));
        m_indirizzoMuto = QStringLiteral("127.0.0.1:") + QString::number(m_muto.serverPort());
    }
    void TearDown() override
    {
        qputenv("CUPS_SERVER", m_prima);
        if (LibCups::funzioni())
            LibCups::funzioni()->cupsSetServer(nullptr);
        CartellaDatiProva::TearDown();
    }

    // Accepts the connection (the kernel does) and never answers.
    QTcpServer m_muto;
    QString m_indirizzoMuto;
    QByteArray m_prima;
};

} // namespace

// A print server that never answers is given up after 5 s, not before and
// not long after, and the window's thread handled its events all along.
TEST_F(ServizioDiStampaSeriale, LaVerificaRinunciaDopoCinqueSecondiSenzaFermareLaFinestra)
{
    usaServer(m_indirizzoMuto);
    QElapsedTimer orologio;
    qint64 ultimo = 0;
    qint64 pausaMassima = 0;
    QTimer battito;
    QObject::connect(&battito, &QTimer::timeout, &battito, [&] {
        pausaMassima = qMax(pausaMassima, orologio.elapsed() - ultimo);
        ultimo = orologio.elapsed();
    });
    battito.start(10);
    orologio.start();
    const VerificaServizioStampa::Esito e
        = VerificaServizioStampa::verifica(nullptr, VerificaServizioStampa::stampaAnnullata());
    const qint64 ms = orologio.elapsed();
    battito.stop();
    EXPECT_EQ(e, VerificaServizioStampa::Esito::NonRisponde);
    EXPECT_GE(ms, VerificaServizioStampa::LimiteMs - 50);
    EXPECT_LT(ms, VerificaServizioStampa::LimiteMs + 2000);
    EXPECT_LT(pausaMassima, 1000);
    ASSERT_EQ(seam->messaggi.size(), 1);
    EXPECT_EQ(seam->messaggi.constFirst(), QStringLiteral("Il servizio di stampa non risponde (") + m_indirizzoMuto
                                               + QStringLiteral("): stampa annullata."));
}

// The program itself quits at once while it checks a print server that never
// answers ("Formato di stampa"): it ends within a second of "Quit!", with
// code 0, without waiting for the check, and its data file is free.
TEST_F(ServizioDiStampaSeriale, QuitDuranteLaVerificaEsceSubitoEIlFileELibero)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), cartellaDati());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), cartellaConfig());
    env.insert(QStringLiteral("BRIVON_PILOTA_STAMPA"), QStringLiteral("1"));
    env.insert(QStringLiteral("CUPS_SERVER"), m_indirizzoMuto);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(BRIVON_PILOTATO_STAMPA), {});
    ASSERT_TRUE(p.waitForStarted(10000));
    const QList<QByteArray> righe = ProgrammaPilotato::righeFinoA(p, "uscita ", 60000);
    if (righe.isEmpty() || !righe.last().startsWith("uscita "))
        ProgrammaPilotato::fermaSeGira(p);
    ASSERT_TRUE(!righe.isEmpty() && righe.last().startsWith("uscita "))
        << "il programma non è arrivato alla domanda di uscita";
    EXPECT_TRUE(righe.contains("verifica")) << "la verifica del servizio di stampa non era in corso all'uscita";
    const bool finito = p.waitForFinished(20000);
    const qint64 ms = (ProgrammaPilotato::adessoNs() - righe.last().mid(7).toLongLong()) / 1000000;
    ProgrammaPilotato::fermaSeGira(p);
    ASSERT_TRUE(finito) << "il programma aspetta la verifica";
    std::printf("uscita dopo %lld ms\n", static_cast<long long>(ms));
    EXPECT_LT(ms, 1000) << "uscita dopo " << ms << " ms";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);

    // The data file is whole and nobody holds it: another connection takes
    // it for writing at once.
    const QString nome = QStringLiteral("dopo-uscita");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(cartellaDati() + QStringLiteral("/brivon.sdb"));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("pragma integrity_check")) && q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("ok"));
        q.finish();
        EXPECT_TRUE(q.exec(QStringLiteral("begin exclusive")));
        EXPECT_TRUE(q.exec(QStringLiteral("commit")));
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
}
