// Backup and restore of the data file: consistent copies, checks of the chosen
// file, and a restore that never loses the current data.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include "app/ContatoreModifiche.h"
#include "app/DbError.h"
#include "app/FileArchivio.h"
#include "app/SpazioDisco.h"
#include "app/Schema.h"
#include "app/appoggioSQLite.h"
#include "backup/CopiaArchivio.h"
#include "registers/ArchivioAnagrafiche.h"
#include "common/FileProva.h"
#include "common/Fixture.h"

namespace {

void scrivi(const QString& percorso, const QByteArray& dati)
{
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dati);
}

// Runs `istruzioni` on a new SQLite file of its own at `percorso`.
void creaFileSqlite(const QString& percorso, const std::function<void(QSqlDatabase)>& istruzioni)
{
    const QString nome = QUuid::createUuid().toString();
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        c.setDatabaseName(percorso);
        ASSERT_TRUE(c.open());
        istruzioni(c);
        c.close();
    }
    QSqlDatabase::removeDatabase(nome);
}

void esegui(QSqlDatabase db, const QString& sql)
{
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
}

// sqlite3 itself, as the user would open the copy.
QString sqlite3(const QString& file, const QString& sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {file, sql});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

class CopiaArchivioProva : public BancaDatiProva {
protected:
    void SetUp() override
    {
        BancaDatiProva::SetUp();
        scrivania = m_tmp.path() + QStringLiteral("/Scrivania");
        QDir().mkpath(scrivania);
        sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (1, 'RSSMRA80A01H501U', 'Rossi')"));
    }
    void TearDown() override
    {
        CopiaArchivio::impostaGuasto({});
        BancaDatiProva::TearDown();
    }
    // A backup of the current data, under `nome` on the desktop.
    QString backup(const QString& nome)
    {
        QString errore;
        EXPECT_EQ(CopiaArchivio::eseguiBackup(scrivania, nome, false, &errore), CopiaArchivio::EsitoBackup::Eseguito)
            << errore.toStdString();
        return QDir(scrivania).filePath(nome);
    }
    QString cognome(qint64 id)
    {
        return valoreSql(QStringLiteral("select cognome from intestazioni where id = %1").arg(id)).toString();
    }
    QString scrivania;
};

} // namespace

TEST(NomeBackup, ProposedNameFollowsTheShortDateOfTheLocale)
{
    const QDate d(2025, 12, 17);
    EXPECT_EQ(CopiaArchivio::nomeProposto(d, QLocale(QStringLiteral("it_IT"))), QStringLiteral("Brivon_17-12-25.backup"));
    // Only "/" is replaced; other separators stay.
    EXPECT_EQ(CopiaArchivio::nomeProposto(d, QLocale(QStringLiteral("de_DE"))), QStringLiteral("Brivon_17.12.25.backup"));
}

TEST(NomeBackup, NamesThatCouldEscapeTheDesktopOrShadowTheDataFileAreRefused)
{
    const struct {
        const char* nome;
        bool valido;
    } casi[] = {
        {"Brivon_17-12-25.backup", true}, {"   ", true}, {"copia", true},        {"../copia", false},
        {"a/b", false},                   {".", false}, {"..", false},          {"BRIVON.SDB", false},
        {"brivon.sdb", false},            {"a\\b", false},
    };
    for (const auto& c : casi)
        EXPECT_EQ(CopiaArchivio::nomeNonValido(QString::fromUtf8(c.nome)).isEmpty(), c.valido) << c.nome;
}

TEST_F(CopiaArchivioProva, BackupWhileRunningIsAConsistentOwnerOnlyCopyAndTheProgramGoesOn)
{
    const QString copia = backup(QStringLiteral("Brivon_17-12-25.backup"));
    EXPECT_EQ(sqlite3(copia, QStringLiteral("select id || '|' || cognome from intestazioni")), QStringLiteral("1|Rossi"));
    EXPECT_EQ(QFile::permissions(copia) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(scrivania).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Brivon_17-12-25.backup")});
    // The program's connection still works.
    sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (2, 'X', 'Bianchi')"));
    EXPECT_EQ(cognome(2), QStringLiteral("Bianchi"));
}

TEST_F(CopiaArchivioProva, AnExistingFileIsReplacedOnlyWhenAskedAndBrivonSdbOnTheDesktopIsNeverTouched)
{
    const QString esistente = QDir(scrivania).filePath(QStringLiteral("copia"));
    const QString datiSulDesktop = QDir(scrivania).filePath(QStringLiteral("brivon.sdb"));
    scrivi(esistente, "vecchio");
    scrivi(datiSulDesktop, "archivio dell'utente");

    QString errore;
    EXPECT_EQ(CopiaArchivio::eseguiBackup(scrivania, QStringLiteral("copia"), false, &errore),
              CopiaArchivio::EsitoBackup::Esiste);
    EXPECT_EQ(improntaFile(esistente), QCryptographicHash::hash("vecchio", QCryptographicHash::Sha256));

    EXPECT_EQ(CopiaArchivio::eseguiBackup(scrivania, QStringLiteral("copia"), true, &errore),
              CopiaArchivio::EsitoBackup::Eseguito);
    EXPECT_EQ(sqlite3(esistente, QStringLiteral("select cognome from intestazioni")), QStringLiteral("Rossi"));

    EXPECT_EQ(CopiaArchivio::eseguiBackup(scrivania, QStringLiteral("brivon.sdb"), true, &errore),
              CopiaArchivio::EsitoBackup::Fallito);
    EXPECT_EQ(improntaFile(datiSulDesktop), QCryptographicHash::hash("archivio dell'utente", QCryptographicHash::Sha256));
}

TEST_F(CopiaArchivioProva, AFailedBackupSaysWhyAndLeavesNothingBehind)
{
    // The desktop path is a file: nothing can be written there.
    const QString nonCartella = m_tmp.path() + QStringLiteral("/file");
    scrivi(nonCartella, "x");
    QString errore;
    EXPECT_EQ(CopiaArchivio::eseguiBackup(nonCartella, QStringLiteral("copia"), false, &errore),
              CopiaArchivio::EsitoBackup::Fallito);
    EXPECT_FALSE(errore.isEmpty());

    // No open data file: the reading error, nothing written.
    appoggioSQLite::chiudi();
    EXPECT_EQ(CopiaArchivio::eseguiBackup(scrivania, QStringLiteral("copia"), false, &errore),
              CopiaArchivio::EsitoBackup::Fallito);
    EXPECT_EQ(errore, QStringLiteral("Errore nella lettura del documento dati. Operazione non completata"));
    EXPECT_TRUE(QDir(scrivania).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(CopiaArchivioProva, ChosenFilesAreCheckedBeforeAnythingIsTouched)
{
    const QString valido = backup(QStringLiteral("valido.backup"));
    const QString testo = QDir(scrivania).filePath(QStringLiteral("note.txt"));
    scrivi(testo, "solo testo\n");
    const QString png = QDir(scrivania).filePath(QStringLiteral("foto.png"));
    scrivi(png, QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(100, 'x'));
    const QString senzaColonna = QDir(scrivania).filePath(QStringLiteral("senza.backup"));
    creaFileSqlite(senzaColonna, [](QSqlDatabase c) {
        esegui(c, QStringLiteral("create table deleghef24 (id integer)"));
        esegui(c, QStringLiteral("create table deleghef23 (id integer, idintestazione2 integer)"));
    });
    const QString altroProgramma = QDir(scrivania).filePath(QStringLiteral("altro.db"));
    creaFileSqlite(altroProgramma, [](QSqlDatabase c) { esegui(c, QStringLiteral("create table clienti (nome text)")); });
    const QString precedente = QDir(scrivania).filePath(QStringLiteral("vecchio.backup"));
    creaFileSqlite(precedente, [](QSqlDatabase c) { Schema::creaTabelleVersionePrecedente(c); });

    // A database cut short: many pages, then half of them gone.
    const QString tagliato = QDir(scrivania).filePath(QStringLiteral("tagliato.backup"));
    creaFileSqlite(tagliato, [](QSqlDatabase c) {
        Schema::creaTabelle(c);
        esegui(c, QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                                 "insert into intestazioni (id, codfisc, cognome) "
                                 "select i, hex(randomblob(8)), hex(randomblob(40)) from n"));
    });
    {
        QFile f(tagliato);
        ASSERT_TRUE(f.resize(f.size() / 2));
    }

    const struct {
        QString file;
        CopiaArchivio::Verdetto atteso;
    } casi[] = {
        {valido, CopiaArchivio::Verdetto::Valido},
        {precedente, CopiaArchivio::Verdetto::Valido},
        {testo, CopiaArchivio::Verdetto::NonValido},
        {png, CopiaArchivio::Verdetto::NonValido},
        {senzaColonna, CopiaArchivio::Verdetto::NonValido},
        {altroProgramma, CopiaArchivio::Verdetto::NonValido},
        {scrivania, CopiaArchivio::Verdetto::NonValido},
        {tagliato, CopiaArchivio::Verdetto::Danneggiato},
    };
    for (const auto& c : casi) {
        const QByteArray prima = improntaFile(c.file);
        {
            const CopiaArchivio::CopiaScelta copia(c.file);
            EXPECT_EQ(copia.pronta(), c.atteso == CopiaArchivio::Verdetto::Valido) << c.file.toStdString();
            EXPECT_EQ(copia.esito().verdetto, c.atteso) << c.file.toStdString();
        }
        EXPECT_EQ(improntaFile(c.file), prima) << c.file.toStdString();
        // The copy a refusal or a restore not made leaves nothing behind.
        EXPECT_EQ(QDir(cartellaDati()).entryList({QStringLiteral("*.ripristino*")}, QDir::Files | QDir::Hidden),
                  QStringList());
    }
}

namespace {
// What restores left of their copies (and of the copies' journals).
QStringList copieDiRipristino()
{
    return QDir(QFileInfo(appoggioSQLite::dbfile()).absolutePath())
        .entryList({QStringLiteral("*.ripristino*")}, QDir::Files | QDir::Hidden | QDir::System);
}
} // namespace

// A restore leaves the restored file and, beside it, the file it replaced and
// every kept file before it.
TEST_F(CopiaArchivioProva, RestoreKeepsThePreviousFileAndEveryKeptFileBeforeIt)
{
    const QString copia = backup(QStringLiteral("copia.backup"));
    const QByteArray bytesCopia = improntaFile(copia);
    sql(QStringLiteral("update intestazioni set cognome = 'Verdi' where id = 1"));
    const quint64 modifiche = ContatoreModifiche::valore();

    const CopiaArchivio::EsitoRipristino r = CopiaArchivio::ripristina(copia);
    ASSERT_TRUE(r.riuscito) << r.errore.toStdString();
    EXPECT_GT(ContatoreModifiche::valore(), modifiche);
    EXPECT_EQ(cognome(1), QStringLiteral("Rossi"));
    EXPECT_EQ(improntaFile(copia), bytesCopia); // the chosen file stays as it was
    EXPECT_EQ(copieDiRipristino(), QStringList());
    ASSERT_TRUE(QFile::exists(r.fileSpostato));
    EXPECT_TRUE(r.fileSpostato.startsWith(CopiaArchivio::prefissoFileSpostato()));
    EXPECT_EQ(sqlite3(r.fileSpostato, QStringLiteral("select cognome from intestazioni")), QStringLiteral("Verdi"));

    // The restored file holds the chosen file's bytes.
    appoggioSQLite::chiudi();
    EXPECT_EQ(improntaFile(appoggioSQLite::dbfile()), bytesCopia);
    ASSERT_TRUE(appoggioSQLite::connettidb());

    // The next restore keeps its own and removes none of the older ones,
    // whatever the settings say of them.
    const QByteArray primoConservato = improntaFile(r.fileSpostato);
    const QString piuVecchio = CopiaArchivio::prefissoFileSpostato() + QStringLiteral("20200101-000000000");
    scrivi(piuVecchio, "dati dell'utente");
    const CopiaArchivio::EsitoRipristino r2 = CopiaArchivio::ripristina(copia);
    ASSERT_TRUE(r2.riuscito) << r2.errore.toStdString();
    EXPECT_EQ(FileArchivio::fileConservati(appoggioSQLite::dbfile()),
              (QStringList{r2.fileSpostato, r.fileSpostato, piuVecchio}));
    EXPECT_EQ(improntaFile(r.fileSpostato), primoConservato);
    EXPECT_EQ(improntaFile(piuVecchio), QCryptographicHash::hash("dati dell'utente", QCryptographicHash::Sha256));
    EXPECT_EQ(sqlite3(r2.fileSpostato, QStringLiteral("select cognome from intestazioni")), QStringLiteral("Rossi"));
}

// Where the file system refuses hard links the kept file is a copy, complete
// and separate from the data file.
TEST_F(CopiaArchivioProva, WhereLinksAreRefusedThePreviousFileIsKeptAsACopy)
{
    const QString copia = backup(QStringLiteral("copia.backup"));
    sql(QStringLiteral("update intestazioni set cognome = 'Verdi' where id = 1"));
    FileArchivio::impostaCollegamentiRifiutati(true);
    const CopiaArchivio::EsitoRipristino r = CopiaArchivio::ripristina(copia);
    FileArchivio::impostaCollegamentiRifiutati(false);
    ASSERT_TRUE(r.riuscito) << r.errore.toStdString();
    EXPECT_EQ(cognome(1), QStringLiteral("Rossi"));
    EXPECT_EQ(sqlite3(r.fileSpostato, QStringLiteral("select cognome from intestazioni")), QStringLiteral("Verdi"));
    EXPECT_EQ(QFileInfo(r.fileSpostato).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
    EXPECT_TRUE(QDir(cartellaDati()).entryList({QStringLiteral("*.parziale")}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(CopiaArchivioProva, AFailureAtAnyStepOfARestoreLeavesTheOriginalFileInPlaceAndWorking)
{
    const QString copia = backup(QStringLiteral("copia.backup"));
    sql(QStringLiteral("update intestazioni set cognome = 'Verdi' where id = 1"));
    appoggioSQLite::chiudi();
    const QByteArray originale = improntaFile(appoggioSQLite::dbfile());
    ASSERT_TRUE(appoggioSQLite::connettidb());

    using P = CopiaArchivio::Passo;
    for (P passo : {P::Copia, P::CopiaInCorso, P::VerificaCopia, P::Chiudi, P::ConservaAttuale, P::SpostaDiario,
                    P::RinominaCopia, P::Riconnetti, P::VerificaRipristinato, P::Aggiorna}) {
        SCOPED_TRACE(static_cast<int>(passo));
        CopiaArchivio::impostaGuasto([passo](P p) { return p == passo; });
        const CopiaArchivio::EsitoRipristino r = CopiaArchivio::ripristina(copia);
        EXPECT_FALSE(r.riuscito);
        EXPECT_FALSE(r.errore.isEmpty());
        EXPECT_TRUE(r.precedenteRimesso);
        EXPECT_TRUE(appoggioSQLite::disponibile());
        EXPECT_EQ(cognome(1), QStringLiteral("Verdi"));
        EXPECT_EQ(copieDiRipristino(), QStringList());
        appoggioSQLite::chiudi();
        EXPECT_EQ(improntaFile(appoggioSQLite::dbfile()), originale);
        EXPECT_EQ(QDir(cartellaDati()).entryList({QStringLiteral("*prima-del-ripristino*")}, QDir::Files),
                  QStringList());
        ASSERT_TRUE(appoggioSQLite::connettidb());
    }
}

namespace {

// A WAL backup at `scelto` whose "-wal" holds about a megabyte of pages that
// its file lacks; returns a file-size limit with room for each file copied
// and none for the file grown by the "-wal".
qint64 backupWalCheCresce(const QString& scelto, const QString& origine)
{
    qint64 intero = 0; // the file with its "-wal" taken in
    creaFileSqlite(origine, [&](QSqlDatabase o) {
        esegui(o, QStringLiteral("PRAGMA journal_mode=WAL"));
        Schema::creaTabelle(o);
        esegui(o, QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (1, 'CF1', 'Alfa')"));
        esegui(o, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        esegui(o, QStringLiteral("PRAGMA wal_autocheckpoint=0"));
        esegui(o, QStringLiteral("begin"));
        for (int i = 2; i <= 250; ++i)
            esegui(o, QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (%1, 'CF%1', '%2')")
                          .arg(i)
                          .arg(QString(4000, QLatin1Char('x'))));
        esegui(o, QStringLiteral("commit"));
        QSqlQuery q(o);
        EXPECT_TRUE(q.exec(QStringLiteral("select page_count * page_size from pragma_page_count, pragma_page_size")));
        EXPECT_TRUE(q.next());
        intero = q.value(0).toLongLong();
        q.finish();
        EXPECT_TRUE(QFile::copy(origine, scelto));
        EXPECT_TRUE(QFile::copy(origine + QStringLiteral("-wal"), scelto + QStringLiteral("-wal")));
    });
    const qint64 file = QFileInfo(scelto).size();
    const qint64 wal = QFileInfo(scelto + QStringLiteral("-wal")).size();
    EXPECT_GT(intero - std::max(file, wal), 32 * 1024);
    return (std::max(file, wal) + intero) / 2;
}

// Runs `azione` under the file-size limit `byte` (the disk "fills" there).
template <typename F>
auto conLimite(qint64 byte, F azione)
{
    rlimit prima {};
    EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &prima), 0);
    rlimit limite = prima;
    limite.rlim_cur = rlim_t(byte);
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limite), 0);
    auto r = azione();
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &prima), 0);
    return r;
}

// What the program says of a write past the file-size limit in each of the
// actions that write (BRIVON_CASO): a restore folding in a "-wal", a backup,
// "Rimetti i dati", a store.
QString scriveOltreIlLimite(const QByteArray& caso, qint64 limite, const QString& scelto, const QString& scrivania)
{
    return conLimite(limite, [&] {
        if (caso == "ripristino")
            return CopiaArchivio::ripristina(scelto).errore;
        if (caso == "backup") {
            QString errore;
            CopiaArchivio::eseguiBackup(scrivania, QStringLiteral("copia.backup"), false, &errore);
            return errore;
        }
        if (caso == "rimetti")
            return FileArchivio::rimettiConservato(scelto, {}).messaggio;
        try {
            Anagrafica a;
            a.imposta(QStringLiteral("codfisc"), QStringLiteral("VRDLGU80A01H501U"));
            a.imposta(QStringLiteral("cognome"), QString(200000, QLatin1Char('v')));
            ArchivioAnagrafiche::inserisci(a);
        } catch (const DbError& e) {
            return e.testo();
        }
        return QString();
    });
}

} // namespace

// A disk that fills while the copy of a WAL backup takes in its "-wal" fails
// the restore as a copy that could not be made, not as a file that is not
// valid: the backup is good, and restores once there is room.
TEST_F(CopiaArchivioProva, ADiskThatFillsWhileTheCopyTakesInItsWalIsNotBlamedOnTheBackup)
{
    const QString scelto = scrivania + QStringLiteral("/wal.backup");
    const qint64 limite = backupWalCheCresce(scelto, m_tmp.path() + QStringLiteral("/origine.sdb"));
    const QByteArray bytesDati = (appoggioSQLite::chiudi(), improntaFile(appoggioSQLite::dbfile()));
    ASSERT_TRUE(appoggioSQLite::connettidb());

    // The file-size limit of this process fakes the full disk.
    SpazioDisco::preparaProcesso();
    const CopiaArchivio::EsitoRipristino r = conLimite(limite, [&] { return CopiaArchivio::ripristina(scelto); });

    EXPECT_FALSE(r.riuscito);
    EXPECT_EQ(r.verdetto, CopiaArchivio::Verdetto::Valido); // not refused as a bad file
    EXPECT_EQ(r.errore, QStringLiteral("copia non riuscita (spazio su disco esaurito)"));
    EXPECT_TRUE(r.precedenteRimesso);
    EXPECT_EQ(copieDiRipristino(), QStringList());
    EXPECT_EQ(cognome(1), QStringLiteral("Rossi"));
    appoggioSQLite::chiudi();
    EXPECT_EQ(improntaFile(appoggioSQLite::dbfile()), bytesDati);
    ASSERT_TRUE(appoggioSQLite::connettidb());

    const CopiaArchivio::EsitoRipristino r2 = CopiaArchivio::ripristina(scelto);
    ASSERT_TRUE(r2.riuscito) << r2.errore.toStdString();
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from intestazioni")).toInt(), 250);
}

// The child's part: starts as the program does, with SIGXFSZ as it came (at
// its default), opens the data file and runs BRIVON_CASO under the file-size
// limit BRIVON_LIMITE; writes what the program says of it.
TEST(ProcessoFiglio, LimiteDimensioneFile)
{
    if (qgetenv("BRIVON_PROCESSO_FIGLIO") != "LimiteDimensioneFile")
        GTEST_SKIP() << "solo come processo figlio";
    SpazioDisco::preparaProcesso();
    const QByteArray caso = qgetenv("BRIVON_CASO");
    const FileArchivio::Esito e = FileArchivio::avvia();
    ASSERT_EQ(e.stato, caso == "rimetti" ? FileArchivio::Esito::DatiMancanti : FileArchivio::Esito::Aperto)
        << e.messaggio.toStdString();
    const QString detto = scriveOltreIlLimite(caso, qEnvironmentVariable("BRIVON_LIMITE").toLongLong(),
                                              qEnvironmentVariable("BRIVON_SCELTO"), qEnvironmentVariable("BRIVON_SCRIVANIA"));
    std::printf("detto: %s\n", detto.toUtf8().constData());
    std::fflush(stdout);
    FileArchivio::termina();
}

// A write past the file-size limit (`ulimit -f`) never ends the program: in
// a process whose SIGXFSZ is at its default, the restore, the backup,
// "Rimetti i dati" and a store each fail as on a full disk, say so, and
// change nothing.
TEST_F(CopiaArchivioProva, AWritePastTheFileSizeLimitIsAFullDiskAndTheProgramGoesOn)
{
    const QString dati = appoggioSQLite::dbfile();
    const QString conservato = CopiaArchivio::prefissoFileSpostato() + QStringLiteral("20200101-000000000");
    const QString wal = scrivania + QStringLiteral("/wal.backup");
    const struct {
        const char* caso;
        std::function<std::pair<QString, qint64>()> prepara; // the file chosen, the limit
        const char* detto;
    } casi[] = {
        {"ripristino",
         [&] { return std::pair{wal, backupWalCheCresce(wal, m_tmp.path() + QStringLiteral("/origine.sdb"))}; },
         "copia non riuscita (spazio su disco esaurito)"},
        {"backup", [&] { return std::pair{QString(), qint64(4096)}; }, "spazio su disco esaurito"},
        {"archiviazione",
         [&] {
             appoggioSQLite::chiudi();
             return std::pair{QString(), QFileInfo(dati).size()};
         },
         "spazio su disco esaurito"},
        {"rimetti",
         [&] {
             appoggioSQLite::chiudi();
             EXPECT_TRUE(QFile::rename(dati, conservato));
             return std::pair{conservato, qint64(4096)};
         },
         ": spazio su disco esaurito. Il file resta dov'è."},
        // The disk, not the kept file, failed its "-wal" folded in: the kept
        // file is not called damaged.
        {"rimetti",
         [&] {
             const QString wal = CopiaArchivio::prefissoFileSpostato() + QStringLiteral("20210101-000000000");
             return std::pair{wal, backupWalCheCresce(wal, m_tmp.path() + QStringLiteral("/origine-conservato.sdb"))};
         },
         ": spazio su disco esaurito. Il file resta dov'è."},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        const auto [scelto, limite] = c.prepara();
        appoggioSQLite::chiudi();
        const QByteArray bytesDati = improntaFile(QFileInfo::exists(dati) ? dati : conservato);

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BRIVON_PROCESSO_FIGLIO"), QStringLiteral("LimiteDimensioneFile"));
        env.insert(QStringLiteral("BRIVON_CASO"), QString::fromLatin1(c.caso));
        env.insert(QStringLiteral("BRIVON_LIMITE"), QString::number(limite));
        env.insert(QStringLiteral("BRIVON_SCELTO"), scelto);
        env.insert(QStringLiteral("BRIVON_SCRIVANIA"), scrivania);
        p.setProcessEnvironment(env);
        // Whatever this process does with the signal, the child starts with
        // it at its default, as a program started from a shell does.
        p.setChildProcessModifier([] { ::signal(SIGXFSZ, SIG_DFL); });
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ProcessoFiglio.LimiteDimensioneFile")});
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString uscita = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << uscita.toStdString();
        EXPECT_EQ(p.exitCode(), 0) << uscita.toStdString();
        const qsizetype detto = uscita.indexOf(QStringLiteral("detto: "));
        EXPECT_TRUE(detto >= 0
                    && uscita.mid(detto, uscita.indexOf(QLatin1Char('\n'), detto) - detto).contains(QString::fromUtf8(c.detto)))
            << uscita.toStdString();

        // Nothing changed: the data (or the kept file) as it was, nothing
        // left on the desktop or beside the data file.
        EXPECT_EQ(improntaFile(QFileInfo::exists(dati) ? dati : conservato), bytesDati);
        EXPECT_EQ(copieDiRipristino(), QStringList());
        for (const QString& n : QDir(scrivania).entryList(QDir::Files | QDir::Hidden))
            EXPECT_TRUE(n.startsWith(QStringLiteral("wal.backup"))) << n.toStdString();
        if (QFileInfo::exists(dati)) {
            ASSERT_TRUE(appoggioSQLite::connettidb());
            EXPECT_EQ(valoreSql(QStringLiteral("select group_concat(cognome) from intestazioni")).toString(),
                      QStringLiteral("Rossi"));
        }
    }
    EXPECT_FALSE(QFileInfo::exists(dati)); // "Rimetti i dati" put nothing in place
}

// With no data file at the data path (the start's "Non ora" beside kept
// files), a restore that fails after its copy took the data path leaves the
// data path empty again, as the failure's message says: nothing changed.
TEST_F(CopiaArchivioProva, AFailedRestoreWhereNoDataFileWasLeavesTheDataPathAsItWas)
{
    const QString copia = backup(QStringLiteral("copia.backup"));
    appoggioSQLite::chiudi();
    const QString dati = appoggioSQLite::dbfile();
    const QString conservato = CopiaArchivio::prefissoFileSpostato() + QStringLiteral("20200101-000000000");
    ASSERT_TRUE(QFile::rename(dati, conservato));
    const QByteArray bytesConservato = improntaFile(conservato);

    using P = CopiaArchivio::Passo;
    for (P passo : {P::Copia, P::RinominaCopia, P::Riconnetti, P::VerificaRipristinato, P::Aggiorna}) {
        SCOPED_TRACE(static_cast<int>(passo));
        CopiaArchivio::impostaGuasto([passo](P p) { return p == passo; });
        const CopiaArchivio::EsitoRipristino r = CopiaArchivio::ripristina(copia);
        EXPECT_FALSE(r.riuscito);
        EXPECT_TRUE(r.precedenteRimesso);
        EXPECT_FALSE(QFileInfo::exists(dati));
        EXPECT_FALSE(appoggioSQLite::disponibile());
        EXPECT_EQ(copieDiRipristino(), QStringList());
        EXPECT_EQ(FileArchivio::fileConservati(dati), QStringList{conservato});
        EXPECT_EQ(improntaFile(conservato), bytesConservato);
        EXPECT_TRUE(QDir(cartellaDati()).entryList({QStringLiteral("brivon.sdb-*")}, QDir::Files).isEmpty());
    }
    // Should the copy not leave the data path, the failure does not say that
    // nothing changed, and names no kept file that is not there.
    CopiaArchivio::impostaGuasto([](P p) { return p == P::Aggiorna || p == P::RimettiPrecedente; });
    const CopiaArchivio::EsitoRipristino rimasto = CopiaArchivio::ripristina(copia);
    EXPECT_FALSE(rimasto.riuscito);
    EXPECT_FALSE(rimasto.precedenteRimesso);
    EXPECT_TRUE(rimasto.fileSpostato.isEmpty());
    EXPECT_EQ(FileArchivio::fileConservati(dati), QStringList{conservato});
    EXPECT_EQ(improntaFile(conservato), bytesConservato);
    appoggioSQLite::chiudi();
    ASSERT_TRUE(QFile::remove(dati));

    // The same restore, let through, takes the data path.
    CopiaArchivio::impostaGuasto({});
    const CopiaArchivio::EsitoRipristino r = CopiaArchivio::ripristina(copia);
    ASSERT_TRUE(r.riuscito) << r.errore.toStdString();
    EXPECT_TRUE(r.fileSpostato.isEmpty());
    EXPECT_EQ(cognome(1), QStringLiteral("Rossi"));
    EXPECT_EQ(improntaFile(conservato), bytesConservato);
}

// A backup carrying anything Brivon does not make is refused, whatever name
// the object has, and the data file stays byte for byte as it was.
TEST_F(CopiaArchivioProva, BackupsWithForeignSchemaObjectsAreRefusedAndTheDataFileStaysByteIdentical)
{
    const struct {
        const char* nome;
        const char* istruzione; // statements one a line
        bool valido;
    } casi[] = {
        {"trigger", "CREATE TRIGGER cancella AFTER INSERT ON intestazioni BEGIN DELETE FROM deleghef24; END", false},
        {"vista", "CREATE VIEW tutti AS SELECT * FROM intestazioni", false},
        {"tabella virtuale", "CREATE VIRTUAL TABLE ricerca USING fts4(testo)", false},
        {"indice unico col nome di Brivon",
         "DROP INDEX banche_nome\nCREATE UNIQUE INDEX banche_nome ON banche(nome)", false},
        {"indice parziale col nome di Brivon",
         "DROP INDEX banche_nome\nCREATE INDEX banche_nome ON banche(nome) WHERE nome <> ''", false},
        {"indice di Brivon su un'altra colonna", "DROP INDEX banche_nome\nCREATE INDEX banche_nome ON banche(abi)",
         false},
        {"indice in più", "CREATE INDEX altro ON banche(abi)", false},
        {"tabella in più", "CREATE TABLE appunti (testo varchar)", false},
        {"colonna in più", "ALTER TABLE banche ADD nota varchar", false},
        {"colonna con un valore predefinito",
         "DROP TABLE banche\nCREATE TABLE banche (id integer, nome varchar DEFAULT (randomblob(9)), agenzia varchar, "
         "prov varchar, abi varchar, cab varchar, cc varchar, iban varchar, PRIMARY KEY(id))",
         false},
        {"statistiche di SQLite", "ANALYZE", true},
        {"contatori di SQLite", "CREATE TABLE contatore (id integer primary key autoincrement)\n"
         "INSERT INTO contatore DEFAULT VALUES\nDROP TABLE contatore",
         true},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        appoggioSQLite::chiudi();
        const QByteArray originale = improntaFile(appoggioSQLite::dbfile());
        ASSERT_TRUE(appoggioSQLite::connettidb());
        const QString file = QDir(scrivania).filePath(QString::fromUtf8(c.nome) + QStringLiteral(".backup"));
        creaFileSqlite(file, [&](QSqlDatabase db) {
            Schema::creaTabelle(db);
            esegui(db, QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (5, 'CF5', 'Blu')"));
            for (const QString& i : QString::fromUtf8(c.istruzione).split(QLatin1Char('\n')))
                esegui(db, i);
        });
        const CopiaArchivio::Verdetto atteso = c.valido ? CopiaArchivio::Verdetto::Valido : CopiaArchivio::Verdetto::NonValido;
        EXPECT_EQ(CopiaArchivio::verifica(file, nullptr, CopiaArchivio::Controllo::Schema), atteso);
        const CopiaArchivio::EsitoRipristino r = CopiaArchivio::ripristina(file);
        EXPECT_EQ(r.riuscito, c.valido) << r.errore.toStdString();
        if (c.valido) {
            EXPECT_EQ(cognome(5), QStringLiteral("Blu"));
            continue;
        }
        EXPECT_EQ(r.verdetto, CopiaArchivio::Verdetto::NonValido);
        appoggioSQLite::chiudi();
        EXPECT_EQ(improntaFile(appoggioSQLite::dbfile()), originale);
        ASSERT_TRUE(appoggioSQLite::connettidb());
    }
}

TEST_F(CopiaArchivioProva, EveryConnectionOfTheProgramDistrustsTheFilesSchema)
{
    const auto fidato = [](QSqlDatabase db) {
        QSqlQuery q(db);
        return q.exec(QStringLiteral("PRAGMA trusted_schema")) && q.next() ? q.value(0).toInt() : -1;
    };
    EXPECT_EQ(fidato(appoggioSQLite::db()), 0);
    // Any other connection, however it is opened.
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("qualsiasi"));
        c.setDatabaseName(appoggioSQLite::dbfile());
        ASSERT_TRUE(c.open());
        EXPECT_EQ(fidato(c), 0);
        c.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("qualsiasi"));
}

TEST_F(CopiaArchivioProva, ABackupRemovesTheTemporaryCopiesOfBackupsCutShortAndNothingElse)
{
    const QString nostro = QStringLiteral(".brivon-copia-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QStringList avanzi = {nostro, nostro + QStringLiteral("-journal")};
    for (const QString& n : avanzi)
        scrivi(QDir(scrivania).filePath(n), QByteArray(4096, 'x'));
    const QStringList altrui = {QStringLiteral(".brivon-copia-mia"), QStringLiteral("brivon-copia-") + QUuid::createUuid().toString(QUuid::WithoutBraces)};
    for (const QString& n : altrui)
        scrivi(QDir(scrivania).filePath(n), "dell'utente");
    backup(QStringLiteral("copia.backup"));
    QStringList attesi = altrui;
    attesi << QStringLiteral("copia.backup");
    attesi.sort();
    EXPECT_EQ(QDir(scrivania).entryList(QDir::Files | QDir::Hidden, QDir::Name), attesi);
}

TEST_F(CopiaArchivioProva, ABackupOfAnEarlierLayoutIsBroughtToTheCurrentOneWithItsRows)
{
    const QString vecchio = QDir(scrivania).filePath(QStringLiteral("vecchio.backup"));
    creaFileSqlite(vecchio, [](QSqlDatabase c) {
        Schema::creaTabelleVersionePrecedente(c);
        esegui(c, QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (7, 'CF7', 'Neri')"));
    });
    const CopiaArchivio::EsitoRipristino r = CopiaArchivio::ripristina(vecchio);
    ASSERT_TRUE(r.riuscito) << r.errore.toStdString();
    EXPECT_EQ(cognome(7), QStringLiteral("Neri"));
    for (const QString& t : Schema::tabelle()) {
        QSqlQuery q(appoggioSQLite::db());
        ASSERT_TRUE(q.exec(QStringLiteral("select * from ") + t + QStringLiteral(" limit 0"))) << t.toStdString();
        EXPECT_EQ(static_cast<size_t>(q.record().count()), Schema::colonne(t).size()) << t.toStdString();
    }
}

// ---- A restore killed at each of its steps --------------------------------------

// The child's part: starts as the program does, then restores BRIVON_SCELTO
// and dies (SIGKILL) as step BRIVON_PASSO begins.
TEST(ProcessoFiglio, RipristinoInterrotto)
{
    if (qgetenv("BRIVON_PROCESSO_FIGLIO") != "RipristinoInterrotto")
        GTEST_SKIP() << "solo come processo figlio";
    ASSERT_EQ(FileArchivio::avvia().stato, FileArchivio::Esito::Aperto);
    const int dove = qEnvironmentVariableIntValue("BRIVON_PASSO");
    CopiaArchivio::impostaGuasto([dove](CopiaArchivio::Passo p) {
        if (static_cast<int>(p) == dove)
            ::kill(::getpid(), SIGKILL);
        return false;
    });
    CopiaArchivio::ripristina(qEnvironmentVariable("BRIVON_SCELTO"));
}

namespace {

class RipristinoInterrotto : public CartellaDatiProva {
protected:
    void TearDown() override
    {
        FileArchivio::termina();
        CartellaDatiProva::TearDown();
    }
    QString cognome()
    {
        QSqlQuery q(appoggioSQLite::db());
        return q.exec(QStringLiteral("select group_concat(cognome) from intestazioni")) && q.next()
            ? q.value(0).toString()
            : QStringLiteral("(illeggibile)");
    }
};

} // namespace

// Whatever step a restore is killed at, the next start opens the old data or
// the restored data, complete; no start ever makes an empty file meanwhile.
TEST_F(RipristinoInterrotto, LaPartenzaSuccessivaApreIDatiVecchiOQuelliRipristinati)
{
    using P = CopiaArchivio::Passo;
    const struct {
        P passo;
        const char* dati; // what the next start finds
        bool conservato; // whether a kept file lies beside it
    } casi[] = {
        {P::Copia, "Verdi", false},
        {P::CopiaInCorso, "Verdi", false},
        {P::VerificaCopia, "Verdi", false},
        {P::Chiudi, "Verdi", false},
        {P::ConservaAttuale, "Verdi", false},
        // Killed between the link and the rename: the kept name is the very
        // file at the data path, and the next start drops that second name.
        {P::SpostaDiario, "Verdi", false},
        {P::RinominaCopia, "Verdi", false},
        {P::Riconnetti, "Rossi", true},
        {P::VerificaRipristinato, "Rossi", true},
        {P::Aggiorna, "Rossi", true},
        {P::Fine, "Rossi", true},
    };
    const QString scrivania = m_tmp.path() + QStringLiteral("/Scrivania");
    for (const auto& c : casi) {
        SCOPED_TRACE(static_cast<int>(c.passo));
        QDir(cartellaDati()).removeRecursively();
        QDir(scrivania).removeRecursively();
        QDir().mkpath(scrivania);
        // The backup holds Rossi, in an older layout (the restore upgrades
        // it); the data file holds Verdi, with more than one copy block.
        const QString scelto = QDir(scrivania).filePath(QStringLiteral("copia.backup"));
        creaFileSqlite(scelto, [](QSqlDatabase db) {
            Schema::creaTabelleVersionePrecedente(db);
            esegui(db, QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (1, 'CF1', 'Rossi')"));
        });
        // A kept file of an earlier restore, which stays whatever happens.
        QDir().mkpath(cartellaDati());
        const QString precedente = FileArchivio::prefissoConservato(cartellaDati() + QStringLiteral("/brivon.sdb"))
            + QStringLiteral("20200101-000000000");
        creaFileSqlite(precedente, [](QSqlDatabase db) {
            Schema::creaTabelle(db);
            esegui(db, QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (1, 'CF1', 'Bianchi')"));
        });
        const QByteArray bytePrecedente = improntaFile(precedente);
        ASSERT_TRUE(FileArchivio::creaNuovo(cartellaDati() + QStringLiteral("/brivon.sdb")) == FileArchivio::Creazione::Creata);
        ASSERT_EQ(FileArchivio::avvia().stato, FileArchivio::Esito::Aperto);
        {
            QSqlQuery q(appoggioSQLite::db());
            ASSERT_TRUE(q.exec(QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (1, 'CF1', 'Verdi')")));
            ASSERT_TRUE(q.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                                              "insert into deleghef24 (id, annotazioni) select i, hex(randomblob(2000)) from n")));
        }
        FileArchivio::termina();

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), cartellaDati());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), cartellaConfig());
        env.insert(QStringLiteral("BRIVON_PROCESSO_FIGLIO"), QStringLiteral("RipristinoInterrotto"));
        env.insert(QStringLiteral("BRIVON_PASSO"), QString::number(static_cast<int>(c.passo)));
        env.insert(QStringLiteral("BRIVON_SCELTO"), scelto);
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ProcessoFiglio.RipristinoInterrotto")});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitStatus(), QProcess::CrashExit) << p.readAllStandardOutput().toStdString();

        const FileArchivio::Esito e = FileArchivio::avvia();
        ASSERT_EQ(e.stato, FileArchivio::Esito::Aperto) << e.messaggio.toStdString();
        EXPECT_EQ(cognome(), QString::fromLatin1(c.dati));
        for (const QString& t : Schema::tabelle())
            EXPECT_EQ(static_cast<size_t>(appoggioSQLite::db().record(t).count()), Schema::colonne(t).size()) << t.toStdString();
        const QStringList conservati = FileArchivio::fileConservati(appoggioSQLite::dbfile());
        ASSERT_EQ(conservati.size(), c.conservato ? 2 : 1);
        if (c.conservato) {
            EXPECT_EQ(sqlite3(conservati.first(), QStringLiteral("select cognome from intestazioni")), QStringLiteral("Verdi"));
        }
        // The earlier kept file is there, as it was.
        EXPECT_EQ(conservati.last(), precedente);
        EXPECT_EQ(improntaFile(precedente), bytePrecedente);
        // The restore's copy (maybe partial) is gone once the data file opened.
        EXPECT_EQ(copieDiRipristino(), QStringList());
        FileArchivio::termina();

        // Had the data file been lost as well, the start would make nothing
        // and offer the newest kept data.
        {
            ASSERT_TRUE(QFile::remove(appoggioSQLite::dbfile()));
            const FileArchivio::Esito mancante = FileArchivio::avvia();
            EXPECT_EQ(mancante.stato, FileArchivio::Esito::DatiMancanti);
            EXPECT_EQ(mancante.conservato, conservati.first());
            EXPECT_FALSE(QFile::exists(appoggioSQLite::dbfile()));
            FileArchivio::termina();
        }
    }
}
