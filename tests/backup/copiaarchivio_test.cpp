// Backup and restore of the data file: consistent copies, checks of the chosen
// file, and a restore that never loses the current data.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <gtest/gtest.h>

#include "app/Schema.h"
#include "app/appoggioSQLite.h"
#include "backup/CopiaArchivio.h"
#include "common/Fixture.h"

namespace {

QByteArray impronta(const QString& percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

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
    EXPECT_EQ(impronta(esistente), QCryptographicHash::hash("vecchio", QCryptographicHash::Sha256));

    EXPECT_EQ(CopiaArchivio::eseguiBackup(scrivania, QStringLiteral("copia"), true, &errore),
              CopiaArchivio::EsitoBackup::Eseguito);
    EXPECT_EQ(sqlite3(esistente, QStringLiteral("select cognome from intestazioni")), QStringLiteral("Rossi"));

    EXPECT_EQ(CopiaArchivio::eseguiBackup(scrivania, QStringLiteral("brivon.sdb"), true, &errore),
              CopiaArchivio::EsitoBackup::Fallito);
    EXPECT_EQ(impronta(datiSulDesktop), QCryptographicHash::hash("archivio dell'utente", QCryptographicHash::Sha256));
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
        const QByteArray prima = impronta(c.file);
        EXPECT_EQ(CopiaArchivio::verifica(c.file), c.atteso) << c.file.toStdString();
        EXPECT_EQ(impronta(c.file), prima) << c.file.toStdString();
    }
}

TEST_F(CopiaArchivioProva, RestoreReplacesTheDataAndKeepsThePreviousFileUntilTheNextStart)
{
    const QString copia = backup(QStringLiteral("copia.backup"));
    const QByteArray bytesCopia = impronta(copia);
    sql(QStringLiteral("update intestazioni set cognome = 'Verdi' where id = 1"));

    const CopiaArchivio::EsitoRipristino r = CopiaArchivio::ripristina(copia);
    ASSERT_TRUE(r.riuscito) << r.errore.toStdString();
    EXPECT_EQ(cognome(1), QStringLiteral("Rossi"));
    EXPECT_EQ(impronta(copia), bytesCopia); // the chosen file stays as it was
    EXPECT_FALSE(QFile::exists(CopiaArchivio::percorsoCopiaTemporanea()));
    ASSERT_TRUE(QFile::exists(r.fileSpostato));
    EXPECT_EQ(sqlite3(r.fileSpostato, QStringLiteral("select cognome from intestazioni")), QStringLiteral("Verdi"));

    EXPECT_EQ(CopiaArchivio::rimuoviFileSpostati(), 1);
    EXPECT_FALSE(QFile::exists(r.fileSpostato));
    EXPECT_TRUE(QFile::exists(appoggioSQLite::dbfile()));
}

TEST_F(CopiaArchivioProva, AFailureAtAnyStepOfARestoreLeavesTheOriginalFileInPlaceAndWorking)
{
    const QString copia = backup(QStringLiteral("copia.backup"));
    sql(QStringLiteral("update intestazioni set cognome = 'Verdi' where id = 1"));
    appoggioSQLite::chiudi();
    const QByteArray originale = impronta(appoggioSQLite::dbfile());
    ASSERT_TRUE(appoggioSQLite::connettidb());

    using P = CopiaArchivio::Passo;
    for (P passo : {P::Copia, P::VerificaCopia, P::SpostaAttuale, P::RinominaCopia, P::Riconnetti,
                    P::VerificaRipristinato, P::Aggiorna}) {
        SCOPED_TRACE(static_cast<int>(passo));
        CopiaArchivio::impostaGuasto([passo](P p) { return p == passo; });
        const CopiaArchivio::EsitoRipristino r = CopiaArchivio::ripristina(copia);
        EXPECT_FALSE(r.riuscito);
        EXPECT_FALSE(r.errore.isEmpty());
        EXPECT_TRUE(r.precedenteRimesso);
        EXPECT_TRUE(appoggioSQLite::disponibile());
        EXPECT_EQ(cognome(1), QStringLiteral("Verdi"));
        EXPECT_FALSE(QFile::exists(CopiaArchivio::percorsoCopiaTemporanea()));
        appoggioSQLite::chiudi();
        EXPECT_EQ(impronta(appoggioSQLite::dbfile()), originale);
        EXPECT_EQ(QDir(cartellaDati()).entryList({QStringLiteral("*prima-del-ripristino*")}, QDir::Files),
                  QStringList());
        ASSERT_TRUE(appoggioSQLite::connettidb());
    }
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
