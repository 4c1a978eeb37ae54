// The data file at start: what is found at the data path, a start killed
// half-way, two copies on one home, and the files made owner-only.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "app/DbError.h"
#include "app/FileArchivio.h"
#include "app/Impostazioni.h"
#include "app/Schema.h"
#include "app/Transazione.h"
#include "app/appoggioSQLite.h"
#include "common/FileProva.h"
#include "common/Fixture.h"
#include "registers/ArchivioBanche.h"

namespace
{

QByteArray contenuto(const QString& percorso)
{
    return contenutoFile(percorso);
}

void scrivi(const QString& percorso, const QByteArray& dati)
{
    ASSERT_TRUE(scriviFile(percorso, dati));
}

// Runs statements on a file through a connection of its own.
void suFile(const QString& percorso, const std::function<void(QSqlDatabase&)>& fai)
{
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("prova-file"));
        c.setDatabaseName(percorso);
        ASSERT_TRUE(c.open());
        fai(c);
        c.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("prova-file"));
}

void esegui(QSqlDatabase& c, const char* sql)
{
    QSqlQuery q(c);
    ASSERT_TRUE(q.exec(QString::fromLatin1(sql))) << q.lastError().text().toStdString() << " in " << sql;
}

// The column counts of the six tables as the program's connection sees them.
std::vector<int> layout()
{
    std::vector<int> n;
    for (const QString& t : Schema::tabelle())
        n.push_back(appoggioSQLite::db().record(t).count());
    return n;
}
const std::vector<int> SeiTabelle = { 13, 182, 148, 160, 56, 8 };

// Whether a file at `percorso` holds the six complete tables (own connection).
bool completo(const QString& percorso)
{
    bool ok = true;
    suFile(percorso, [&](QSqlDatabase& c) {
        std::vector<int> n;
        for (const QString& t : Schema::tabelle())
            n.push_back(c.record(t).count());
        ok = n == SeiTabelle;
    });
    return ok;
}

Banca banca(const QString& nome)
{
    Banca b;
    b.nome = nome;
    return b;
}

mode_t modo(const QString& percorso)
{
    struct stat st {
    };
    if (::stat(QFile::encodeName(percorso).constData(), &st) != 0)
        return 0;
    return st.st_mode & 0777;
}

} // namespace

class AvvioTest : public CartellaDatiProva
{
public:
    void TearDown() override
    {
        FileArchivio::termina();
        CartellaDatiProva::TearDown();
    }
    QString file() const { return cartellaDati() + QStringLiteral("/brivon.sdb"); }
    QString dati() const { return cartellaDati(); }
    QSqlDatabase m_altro;
};

// What start-up finds at the data path. Files it may not use stay exactly as
// they were (a link as a link), with a message; the others end with the six
// tables in their current layouts.
TEST_F(AvvioTest, CioCheSiTrovaAlPostoDelFile)
{
    struct Caso {
        const char* nome;
        std::function<void(AvvioTest&)> prepara;
        bool aperto;
        const char* messaggio; // part of the message, when one is due
        std::function<void(AvvioTest&)> altroProgramma; // holds the file meanwhile
    };
    const QByteArray casuali = QByteArray::fromHex("8f1c22a0ffee0017").repeated(600);
    // A file with the six tables, in the current layout or in the oldest one.
    auto tabelle = [](bool attuali) {
        return [attuali](AvvioTest& t) {
            suFile(t.file(), [attuali](QSqlDatabase& c) {
                if (attuali)
                    Schema::creaTabelle(c);
                else
                    Schema::creaTabelleVersionePrecedente(c);
            });
        };
    };
    // Another program's connection to the file, left in the middle of `istruzioni`.
    auto altroProgramma = [](std::vector<const char*> istruzioni) {
        return [istruzioni](AvvioTest& t) {
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("altro"));
            c.setDatabaseName(t.file());
            ASSERT_TRUE(c.open());
            QSqlQuery q(c);
            for (const char* sql : istruzioni)
                ASSERT_TRUE(q.exec(QString::fromLatin1(sql))) << sql;
            if (q.isSelect()) {
                ASSERT_TRUE(q.next());
            }
            t.m_altro = c;
        };
    };
    const std::vector<Caso> casi = {
        { "byte casuali", [&](AvvioTest& t) { scrivi(t.file(), casuali); }, false, "Errore di connessione", {} },
        { "cartella", [](AvvioTest& t) { QDir().mkpath(t.file()); }, false, "c'è una cartella", {} },
        { "collegamento senza destinazione",
            [](AvvioTest& t) {
                QDir().mkpath(t.dati());
                ASSERT_TRUE(QFile::link(QStringLiteral("/mnt/disco-assente/brivon.sdb"), t.file()));
            },
            false, "/mnt/disco-assente/brivon.sdb", {} },
        { "zero byte", [](AvvioTest& t) { scrivi(t.file(), QByteArray()); }, true, nullptr, {} },
        { "database di un altro programma",
            [](AvvioTest& t) {
                suFile(t.file(), [](QSqlDatabase& c) {
                    esegui(c, "create table clienti (id integer primary key, nome varchar)");
                    esegui(c, "insert into clienti values (1, 'Altro')");
                });
            },
            false, "nessuna tabella di Brivon", {} },
        { "deleghef24 senza le colonne di riscossione",
            [](AvvioTest& t) {
                suFile(t.file(), [](QSqlDatabase& c) {
                    for (const QString& tab : Schema::tabelle())
                        esegui(c, Schema::istruzioneCreazione(tab).toLatin1().constData());
                    esegui(c, "alter table deleghef24 drop column abirisc");
                    esegui(c, "alter table deleghef24 drop column cabrisc");
                    esegui(c, "insert into deleghef24 (id, idintestazione, abi) values (3, 1, '01234')");
                });
            },
            true, nullptr, {} },
        // Another program reads the file: the upgrade cannot commit.
        { "file in uso da un altro programma", tabelle(false), false, "in uso da un altro programma",
            altroProgramma({ "begin", "select count(*) from intestazioni" }) },
        // Another program holds the write lock: not even a read goes through.
        { "file che un altro programma sta scrivendo", tabelle(true), false, "in uso da un altro programma",
            altroProgramma({ "begin exclusive" }) },
    };

    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        QDir(cartellaDati()).removeRecursively();
        c.prepara(*this);
        const QFileInfo prima(file());
        const QByteArray byte = prima.isFile() ? contenuto(file()) : QByteArray();
        const QString destinazione = prima.isSymLink() ? prima.symLinkTarget() : QString();
        if (c.altroProgramma)
            c.altroProgramma(*this);

        const FileArchivio::Esito e = FileArchivio::avvia();
        if (m_altro.isValid()) {
            m_altro.rollback();
            m_altro.close();
            m_altro = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("altro"));
        }

        if (c.aperto) {
            EXPECT_EQ(e.stato, FileArchivio::Esito::Aperto);
            EXPECT_TRUE(e.messaggio.isEmpty()) << e.messaggio.toStdString();
            EXPECT_TRUE(appoggioSQLite::disponibile());
            EXPECT_EQ(layout(), SeiTabelle);
            // Every store works afterwards.
            EXPECT_GT(ArchivioBanche::inserisci(banca(QStringLiteral("Banca"))), 0);
        } else {
            EXPECT_EQ(e.stato, FileArchivio::Esito::NonDisponibile);
            EXPECT_TRUE(e.messaggio.contains(QString::fromUtf8(c.messaggio))) << e.messaggio.toStdString();
            EXPECT_FALSE(appoggioSQLite::disponibile());
            EXPECT_FALSE(appoggioSQLite::motivoNonDisponibile().isEmpty());
            const QFileInfo dopo(file());
            EXPECT_EQ(dopo.isSymLink(), prima.isSymLink());
            EXPECT_EQ(dopo.isDir(), prima.isDir());
            EXPECT_EQ(dopo.isSymLink() ? dopo.symLinkTarget() : QString(), destinazione);
            if (prima.isFile()) {
                EXPECT_EQ(contenuto(file()), byte);
            }
        }
        // Nothing else is left in the data folder but the lock.
        const QStringList resto = QDir(cartellaDati()).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::System);
        for (const QString& n : resto)
            EXPECT_TRUE(n == QLatin1String("brivon.sdb") || n == QLatin1String("brivon.sdb.lock")) << n.toStdString();
        FileArchivio::termina();
    }
}

TEST_F(AvvioTest, FileNuovoECartelleSoloPerIlProprietario)
{
    ASSERT_EQ(FileArchivio::avvia().stato, FileArchivio::Esito::Aperto);
    EXPECT_EQ(modo(file()), mode_t(0600));
    EXPECT_EQ(modo(cartellaDati()), mode_t(0700));
    EXPECT_EQ(layout(), SeiTabelle);
}

TEST_F(AvvioTest, TransazioneDiScritturaPrendeSubitoIlFile)
{
    ASSERT_EQ(FileArchivio::avvia().stato, FileArchivio::Esito::Aperto);
    Transazione t(appoggioSQLite::db());
    // Another writer cannot start once the transaction has begun, before it
    // has read or written anything.
    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("altro"));
    c.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
    c.setDatabaseName(file());
    ASSERT_TRUE(c.open());
    {
        QSqlQuery q(c);
        EXPECT_FALSE(q.exec(QStringLiteral("begin immediate")));
    }
    c.close();
    c = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("altro"));
}

// Whatever appears at the data path while a new file is being made (another
// copy's file, a link) stays: the new file is dropped instead.
TEST_F(AvvioTest, CreazioneNonSostituisceCioCheCompareNelFrattempo)
{
    const struct {
        const char* nome;
        std::function<void(AvvioTest&)> compare;
    } casi[] = {
        { "file", [](AvvioTest& t) { scrivi(t.file(), "dell'altra copia"); } },
        { "collegamento", [](AvvioTest& t) { QFile::link(QStringLiteral("/mnt/altrove.sdb"), t.file()); } },
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        QDir(cartellaDati()).removeRecursively();
        FileArchivio::impostaPuntoDiControllo([&](int n) {
            if (n == 4)
                c.compare(*this);
        });
        QString errore;
        EXPECT_EQ(FileArchivio::creaNuovo(file(), &errore), FileArchivio::Creazione::GiaPresente);
        FileArchivio::impostaPuntoDiControllo({});
        const QFileInfo fi(file());
        if (fi.isSymLink()) {
            EXPECT_EQ(fi.symLinkTarget(), QStringLiteral("/mnt/altrove.sdb"));
        } else {
            EXPECT_EQ(contenuto(file()), QByteArray("dell'altra copia"));
        }
        EXPECT_EQ(QDir(cartellaDati()).entryList(QDir::Files | QDir::Hidden | QDir::System),
            QStringList { QStringLiteral("brivon.sdb") });
    }
}

TEST_F(AvvioTest, ImpostazioniCreateAllAvvioSoloPerIlProprietario)
{
    ASSERT_FALSE(QFile::exists(Impostazioni::percorsoFile()));
    Impostazioni::preparaAllAvvio();
    EXPECT_EQ(modo(Impostazioni::percorsoFile()), mode_t(0600));
    EXPECT_EQ(modo(QFileInfo(Impostazioni::percorsoFile()).absolutePath()), mode_t(0700));
    QSettings letto(Impostazioni::percorsoFile(), QSettings::IniFormat);
    EXPECT_EQ(letto.value(QStringLiteral("Generale/ChiaveInstallazione")).toString().size(), 36);

    // A file left readable by others with a password in it is tightened.
    Impostazioni::ricarica();
    scrivi(Impostazioni::percorsoFile(), "[Supporto]\nPassword=segreta\n");
    ASSERT_TRUE(QFile::setPermissions(Impostazioni::percorsoFile(),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    Impostazioni::preparaAllAvvio();
    EXPECT_EQ(modo(Impostazioni::percorsoFile()), mode_t(0600));
    Impostazioni::ricarica();
    EXPECT_EQ(Impostazioni::valore(QStringLiteral("Supporto/Password")).toString(), QStringLiteral("segreta"));
}

// Runs this test program again as another process on the same home, for the
// cases below; the child's part is ProcessoFiglio.
namespace
{

QProcess* figlio(
    const QString& casoFiglio, const QString& cartellaDati, const QString& cartellaConfig, const QStringList& variabili)
{
    auto* p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), cartellaDati);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), cartellaConfig);
    env.insert(QStringLiteral("BRIVON_PROCESSO_FIGLIO"), casoFiglio);
    for (const QString& v : variabili)
        env.insert(v.section(QLatin1Char('='), 0, 0), v.section(QLatin1Char('='), 1));
    p->setProcessEnvironment(env);
    p->setProgram(QCoreApplication::applicationFilePath());
    p->setArguments({ QStringLiteral("--gtest_filter=ProcessoFiglio.") + casoFiglio });
    p->start();
    return p;
}

} // namespace

TEST(ProcessoFiglio, PrimoAvvioInterrotto)
{
    if (qgetenv("BRIVON_PROCESSO_FIGLIO") != "PrimoAvvioInterrotto")
        GTEST_SKIP() << "solo come processo figlio";
    const int dove = qEnvironmentVariableIntValue("BRIVON_PUNTO");
    FileArchivio::impostaPuntoDiControllo([dove](int n) {
        if (n == dove)
            ::kill(::getpid(), SIGKILL);
    });
    FileArchivio::avvia();
}

TEST(ProcessoFiglio, SecondaCopia)
{
    if (qgetenv("BRIVON_PROCESSO_FIGLIO") != "SecondaCopia")
        GTEST_SKIP() << "solo come processo figlio";
    const FileArchivio::Esito e = FileArchivio::avvia();
    std::printf("STATO=%d MESSAGGIO=%s\n", int(e.stato), e.messaggio.toUtf8().constData());
    std::fflush(stdout);
}

// A process killed at any point of the first start leaves no data file or a
// complete one, and the next start (taking over the dead process's lock)
// ends with a complete file.
TEST_F(AvvioTest, PrimoAvvioInterrottoInOgniPunto)
{
    for (int punto = 1; punto <= 5; ++punto) {
        SCOPED_TRACE(punto);
        QDir(cartellaDati()).removeRecursively();
        std::unique_ptr<QProcess> p(figlio(QStringLiteral("PrimoAvvioInterrotto"), cartellaDati(), cartellaConfig(),
            { QStringLiteral("BRIVON_PUNTO=") + QString::number(punto) }));
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitStatus(), QProcess::CrashExit);
        if (punto < 5) {
            EXPECT_FALSE(QFileInfo::exists(file()));
        } else {
            EXPECT_TRUE(completo(file()));
        }

        const FileArchivio::Esito e = FileArchivio::avvia();
        EXPECT_EQ(e.stato, FileArchivio::Esito::Aperto) << e.messaggio.toStdString();
        EXPECT_EQ(layout(), SeiTabelle);
        // What the killed start left beside it is gone.
        EXPECT_EQ(QDir(cartellaDati()).entryList(QDir::Files | QDir::Hidden),
            (QStringList { QStringLiteral("brivon.sdb"), QStringLiteral("brivon.sdb.lock") }));
        FileArchivio::termina();
    }
}

// Two copies on one home: the second ends with its message and leaves the
// file alone; the first one's stores all succeed.
TEST_F(AvvioTest, DueCopieSullaStessaCartella)
{
    ASSERT_EQ(FileArchivio::avvia().stato, FileArchivio::Esito::Aperto);
    for (int i = 0; i < 5; ++i)
        ArchivioBanche::inserisci(banca(QStringLiteral("Prima ") + QString::number(i)));
    const QByteArray prima = contenuto(file());

    std::unique_ptr<QProcess> p(figlio(QStringLiteral("SecondaCopia"), cartellaDati(), cartellaConfig(), {}));
    ASSERT_TRUE(p->waitForFinished(60000));
    const QString uscita = QString::fromUtf8(p->readAllStandardOutput());
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(uscita.contains(QStringLiteral("STATO=1 MESSAGGIO=Brivon è già in esecuzione")))
        << uscita.toStdString();
    EXPECT_EQ(contenuto(file()), prima);
    EXPECT_FALSE(QFileInfo::exists(file() + QStringLiteral("-journal")));

    for (int i = 0; i < 5; ++i)
        EXPECT_NO_THROW(ArchivioBanche::inserisci(banca(QStringLiteral("Dopo ") + QString::number(i))));
    QSqlQuery q(appoggioSQLite::db());
    ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from banche")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 10);
}

// When no lock file can be made the data file is not opened (another copy
// could be using it); a file system that keeps no locks is only reported.
TEST_F(AvvioTest, SenzaFileDiBloccoLArchivioNonVieneAperto)
{
    const struct {
        const char* nome;
        std::function<void(AvvioTest&)> prepara;
        int erroreBlocco;
        bool aperto;
        const char* messaggio;
    } casi[] = {
        { "al posto del blocco una cartella", [](AvvioTest& t) { QDir().mkpath(t.file() + QStringLiteral(".lock")); },
            0, false, "Impossibile creare il file di blocco" },
        { "cartella di sola lettura",
            [](AvvioTest& t) { ::chmod(QFile::encodeName(t.dati()).constData(), 0500); }, 0, false,
            "Impossibile creare il file di blocco" },
        { "disco che non tiene blocchi", [](AvvioTest&) {}, ENOLCK, true, "non permette di bloccare i file" },
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        QDir(cartellaDati()).removeRecursively();
        suFile(file(), [](QSqlDatabase& db) { Schema::creaTabelle(db); });
        c.prepara(*this);
        if (std::string(c.nome) == "cartella di sola lettura" && ::geteuid() == 0) {
            ::chmod(QFile::encodeName(dati()).constData(), 0700);
            continue; // the superuser writes anyway
        }
        const QByteArray prima = contenuto(file());
        FileArchivio::impostaErroreBlocco(c.erroreBlocco);
        const FileArchivio::Esito e = FileArchivio::avvia();
        FileArchivio::impostaErroreBlocco(0);
        EXPECT_TRUE(e.messaggio.contains(QString::fromUtf8(c.messaggio))) << e.messaggio.toStdString();
        EXPECT_EQ(appoggioSQLite::disponibile(), c.aperto);
        if (c.aperto) {
            EXPECT_EQ(e.stato, FileArchivio::Esito::Aperto);
        } else {
            EXPECT_EQ(e.stato, FileArchivio::Esito::NonDisponibile);
            EXPECT_EQ(appoggioSQLite::motivoNonDisponibile(), e.messaggio);
            EXPECT_EQ(contenuto(file()), prima);
            EXPECT_FALSE(QFileInfo::exists(file() + QStringLiteral("-journal")));
        }
        FileArchivio::termina();
        ::chmod(QFile::encodeName(dati()).constData(), 0700);
    }
}

// A data path reached through a link is locked by the file it leads to: a
// copy started on the file's own folder finds it taken.
TEST_F(AvvioTest, UnCollegamentoBloccaIlFileACuiPorta)
{
    const QString altrove = m_tmp.path() + QStringLiteral("/altrove");
    const QString vero = altrove + QStringLiteral("/brivon.sdb");
    suFile(vero, [](QSqlDatabase& db) { Schema::creaTabelle(db); });
    QDir().mkpath(dati());
    ASSERT_TRUE(QFile::link(vero, file()));
    ASSERT_EQ(FileArchivio::avvia().stato, FileArchivio::Esito::Aperto);
    EXPECT_TRUE(QFileInfo::exists(vero + QStringLiteral(".lock")));

    // The child's data folder is the one holding the real file.
    std::unique_ptr<QProcess> p(figlio(QStringLiteral("SecondaCopia"), altrove, cartellaConfig(), {}));
    ASSERT_TRUE(p->waitForFinished(60000));
    const QString uscita = QString::fromUtf8(p->readAllStandardOutput());
    EXPECT_TRUE(uscita.contains(QStringLiteral("STATO=1 MESSAGGIO=Brivon è già in esecuzione"))) << uscita.toStdString();
    EXPECT_TRUE(QFileInfo(file()).isSymLink());
}
