// Smaller ways to lose or spoil data around the data file, one row each: ids
// stored as reals, backups in WAL mode, the start's clean-up of the data
// folder, and a disk that fills during a copy.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <functional>
#include <gtest/gtest.h>

#include "app/DbError.h"
#include "app/FileArchivio.h"
#include "app/Schema.h"
#include "app/appoggioSQLite.h"
#include "backup/CopiaArchivio.h"
#include "common/FileProva.h"
#include "common/Fixture.h"
#include "registers/ArchivioAnagrafiche.h"

namespace {

// A file of the program at `percorso`, with one taxpayer and `righe` forms of
// about 4 kB each; `wal` leaves it in WAL mode.
void archivio(const QString& percorso, const QString& cognome, int righe = 0, bool wal = false)
{
    // SQLite creates a missing database file but not a missing folder, so the folder has to exist
    // before open().
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    // A fresh UUID as connection name keeps this connection apart from the others: addDatabase()
    // with a name already in use would replace that connection.
    const QString nome = QUuid::createUuid().toString();
    {
        // The inner block ends the life of c and q before removeDatabase(), which must not run
        // while a handle or query still uses the connection.
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        c.setDatabaseName(percorso);
        // A failed ASSERT returns from this helper alone. The failure is recorded, but the calling
        // row goes on, so its later checks may fail as a consequence.
        ASSERT_TRUE(c.open());
        QSqlQuery q(c);
        if (wal) {
            // WAL mode is written into the file itself, so it outlasts this connection and whoever
            // opens the file next finds it in that mode.
            ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
            q.finish();
        }
        Schema::creaTabelle(c);
        ASSERT_TRUE(q.exec(QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (1, 'CF1', '%1')").arg(cognome)));
        if (righe > 0) {
            // The recursive part adds i + 1 while i < righe, so righe = 3 gives ids 1, 2 and 3.
            // hex() writes two characters per byte: 2000 random bytes become 4000 characters, and
            // 50 rows take about 200 kB.
            ASSERT_TRUE(q.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                                              "insert into deleghef24 (id, annotazioni) select i, hex(randomblob(2000)) from n")
                                   .arg(righe)));
        }
        q.finish();
        // Closing the last connection to a WAL database normally moves the log into the main file
        // and deletes the -wal and -shm files, so the result is a single file that can be measured
        // or compared.
        c.close();
    }
    QSqlDatabase::removeDatabase(nome);
}

// Hidden and system files are listed too, so that a stray file can't go unnoticed. Sorting by name
// lets two listings of the same folder be compared directly; subfolders are left out.
QStringList nomi(const QString& cartella)
{
    return QDir(cartella).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Reads the first column of the first row through the program's own connection, so it shows what
// the program sees after a start or a restore. A failed query and an empty result both give
// "(errore)", which matches none of the expected values.
QString valore(const QString& sql)
{
    QSqlQuery q(appoggioSQLite::db());
    return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("(errore)");
}

// Gives the rows their paths and the opening step. The data folder and the desktop folder are
// separate, so a backup chosen by the user never lies beside the data file.
class GuastiMinori : public CartellaDatiProva {
public:
    QString file() const { return cartellaDati() + QStringLiteral("/brivon.sdb"); }
    QString dati() const { return cartellaDati(); }
    QString scrivania() const { return m_tmp.path() + QStringLiteral("/Scrivania"); }
    // Requires a start that ends with an open archive; rows that expect another outcome call
    // avvia() themselves. The ASSERT leaves only this method, not the row that called it.
    void apri()
    {
        const FileArchivio::Esito e = FileArchivio::avvia();
        ASSERT_EQ(e.stato, FileArchivio::Esito::Aperto) << e.messaggio.toStdString();
    }

protected:
    void TearDown() override
    {
        // The two test settings belong to no fixture object, so they would carry over into later
        // tests if a row left them set. The archive is closed before the base class does its own
        // teardown.
        FileArchivio::impostaSpazioLiberoDiProva(-1);
        FileArchivio::impostaCollegamentiRifiutati(false);
        FileArchivio::termina();
        CartellaDatiProva::TearDown();
    }
};

} // namespace

TEST_F(GuastiMinori, OgniGuastoMinoreHaLaSuaRiga)
{
    // Each row is a name and a function that receives the fixture, since the lambdas capture
    // nothing. An ASSERT inside a row ends that row alone, and the loop below goes on with the
    // next.
    const struct {
        const char* nome;
        std::function<void(GuastiMinori&)> esegui;
    } casi[] = {
        {"un id di contribuente salvato come numero reale non rende negativo il prossimo",
         [](GuastiMinori& t) {
             archivio(t.file(), QStringLiteral("Rossi"));
             t.apri();
             QSqlQuery q(appoggioSQLite::db());
             // 1e19 is above the largest 64-bit integer, about 9.22e18, so SQLite keeps it as a
             // real. Brought into integer range it would sit at the maximum, and adding one would
             // wrap to a negative id.
             ASSERT_TRUE(q.exec(QStringLiteral("insert into deleghef24 (id, idintestazione) values (7, 1e19)")));
             q.finish();
             // archivio() stored taxpayer 1, so the next ids are 2 and then 3. The real value
             // stays in deleghef24 during both inserts and must not count in either.
             for (qint64 atteso : {2, 3}) {
                 Anagrafica a;
                 a.imposta(QStringLiteral("codfisc"), QStringLiteral("CF%1").arg(atteso));
                 a.imposta(QStringLiteral("cognome"), QStringLiteral("Nuovo"));
                 EXPECT_EQ(ArchivioAnagrafiche::inserisci(a), atteso);
             }
             // Past the largest integer id there is none, and the user is told.
             ASSERT_TRUE(q.exec(QStringLiteral("insert into deleghef23 (id, idintestazione) values (1, 9223372036854775807)")));
             q.finish();
             try {
                 // The id asked for is that of intestazioni, while the maximum sits in
                 // deleghef23.idintestazione: ids still referred to by forms count as taken too.
                 // Here a next id would overflow, so a DbError is expected instead of a number.
                 appoggioSQLite::GetLastID(QStringLiteral("id"), QStringLiteral("intestazioni"));
                 ADD_FAILURE() << "nessun errore";
             } catch (const DbError& e) {
                 EXPECT_TRUE(e.testo().startsWith(QStringLiteral("Numerazione esaurita"))) << e.testo().toStdString();
             }
         }},
        {"un backup in modalità WAL torna col diario classico e non lascia file accanto",
         [](GuastiMinori& t) {
             // The surname tells the files apart throughout the rows: Verdi is the data in use,
             // Rossi the data to be brought back.
             archivio(t.file(), QStringLiteral("Verdi"));
             t.apri();
             const QString scelto = t.scrivania() + QStringLiteral("/wal.backup");
             archivio(scelto, QStringLiteral("Rossi"), 3, true);
             // Taken once the backup is closed, so it holds the plain state of the folder. Opening
             // a WAL database normally creates -wal and -shm files beside it, and a leftover would
             // show up in the comparisons below.
             const QStringList scrivaniaPrima = nomi(t.scrivania());
             EXPECT_EQ(CopiaArchivio::verifica(scelto, nullptr, CopiaArchivio::Controllo::Schema),
                       CopiaArchivio::Verdetto::Valido);
             EXPECT_EQ(nomi(t.scrivania()), scrivaniaPrima);
             const CopiaArchivio::EsitoRipristino r = CopiaArchivio::ripristina(scelto);
             ASSERT_TRUE(r.riuscito) << r.errore.toStdString();
             // No new start is needed here: a successful restore leaves the archive open, and the
             // query already reads the restored data.
             EXPECT_EQ(valore(QStringLiteral("select cognome from intestazioni")), QStringLiteral("Rossi"));
             // A plain copy of the backup would still be in WAL mode, as the mode travels inside
             // the file; "delete" is SQLite's name for the classic rollback journal.
             EXPECT_EQ(valore(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("delete"));
             EXPECT_EQ(nomi(t.scrivania()), scrivaniaPrima);
             for (const QString& n : nomi(t.dati()))
                 EXPECT_FALSE(n.endsWith(QLatin1String("-wal")) || n.endsWith(QLatin1String("-shm"))) << n.toStdString();
         }},
        {"la pulizia all'avvio toglie solo i nomi temporanei del programma, lettere comprese",
         [](GuastiMinori& t) {
             archivio(t.file(), QStringLiteral("Verdi"));
             const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
             // Near misses that must survive: other letter case in the prefix or in the UUID, a
             // tail that is no UUID, or no UUID at all. A looser match on the prefix alone would
             // delete them.
             const QStringList dellUtente{
                 QStringLiteral("BRIVON.SDB.NUOVO-copia"),
                 QStringLiteral("brivon.sdb.nuovo-archivio-di-prova.sdb"),
                 QStringLiteral("brivon.sdb.NUOVO-") + uuid,
                 QStringLiteral("brivon.sdb.nuovo-") + uuid.toUpper(),
                 QStringLiteral("brivon.sdb.prima-del-ripristino-mio.parziale"),
                 QStringLiteral("brivon.sdb.prima-del-ripristino-20250101-101010000.parziale"),
                 QStringLiteral("brivon.sdb.ripristino"),
                 QStringLiteral("brivon.sdb.ripristino-journal"),
                 QStringLiteral("brivon.sdb.ripristino-mio"),
                 QStringLiteral("brivon.sdb.RIPRISTINO-") + uuid,
             };
             // The names to be removed have the exact lower-case prefix followed by a lower-case
             // UUID, with or without a journal suffix. In the kept copy the UUID comes after
             // ".parziale-".
             const QStringList nostri{
                 QStringLiteral("brivon.sdb.nuovo-") + uuid,
                 QStringLiteral("brivon.sdb.nuovo-") + uuid + QStringLiteral("-journal"),
                 QStringLiteral("brivon.sdb.prima-del-ripristino-20250101-101010000.parziale-") + uuid,
                 QStringLiteral("brivon.sdb.ripristino-") + uuid,
                 QStringLiteral("brivon.sdb.ripristino-") + uuid + QStringLiteral("-wal"),
                 QStringLiteral("brivon.sdb.ripristino-") + uuid + QStringLiteral("-journal"),
             };
             for (const QString& n : dellUtente + nostri) {
                 // f goes out of scope at each turn, which closes the file before the start looks
                 // at the folder. Both lists get the same content, so only the name can decide
                 // what is removed.
                 QFile f(t.dati() + QLatin1Char('/') + n);
                 ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                 f.write("x");
             }
             t.apri();
             for (const QString& n : dellUtente)
                 EXPECT_TRUE(QFileInfo::exists(t.dati() + QLatin1Char('/') + n)) << n.toStdString();
             for (const QString& n : nostri)
                 EXPECT_FALSE(QFileInfo::exists(t.dati() + QLatin1Char('/') + n)) << n.toStdString();
         }},
        {"un file dell'utente chiamato brivon.sdb.ripristino resta com'è a ogni avvio e ripristino",
         [](GuastiMinori& t) {
             const QString mio = t.dati() + QStringLiteral("/brivon.sdb.ripristino");
             // A real database with the program's tables, so its content alone would not tell it
             // from a copy made by a restore; the missing UUID in its name does.
             archivio(mio, QStringLiteral("Mio"));
             const QByteArray byte = improntaFile(mio);
             // No data file beside it: a new one is made, the file stays.
             t.apri();
             EXPECT_EQ(improntaFile(mio), byte);
             const QString scelto = t.scrivania() + QStringLiteral("/copia.backup");
             archivio(scelto, QStringLiteral("Rossi"));
             const CopiaArchivio::EsitoRipristino r = CopiaArchivio::ripristina(scelto);
             ASSERT_TRUE(r.riuscito) << r.errore.toStdString();
             EXPECT_EQ(valore(QStringLiteral("select cognome from intestazioni")), QStringLiteral("Rossi"));
             EXPECT_EQ(improntaFile(mio), byte);
             // Closing first makes the next apri() a true second start, this time with a data file
             // present.
             FileArchivio::termina();
             t.apri();
             EXPECT_EQ(improntaFile(mio), byte);
         }},
        {"la copia di un ripristino interrotto trovata all'avvio senza archivio",
         [](GuastiMinori& t) {
             const QString copia
                 = t.file() + QStringLiteral(".ripristino-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
             archivio(copia, QStringLiteral("Rossi"), 3, true);
             // Written after archivio() has closed the copy, because that close would have removed
             // a -wal file. These 100 bytes are no valid log; they stand for a journal left by an
             // interruption.
             ASSERT_TRUE(scriviFile(copia + QStringLiteral("-wal"), QByteArray(100, 'x')));
             // Nothing is made, and the copy (maybe partial) is named and stays.
             for (int avvio = 0; avvio < 2; ++avvio) {
                 // The second turn proves that the first changed nothing: had it deleted the copy
                 // or created a data file, the answer would no longer be DatiMancanti.
                 const FileArchivio::Esito e = FileArchivio::avvia();
                 EXPECT_EQ(e.stato, FileArchivio::Esito::DatiMancanti) << e.messaggio.toStdString();
                 EXPECT_TRUE(e.messaggio.contains(QFileInfo(copia).fileName())) << e.messaggio.toStdString();
                 EXPECT_FALSE(QFileInfo::exists(t.file()));
                 EXPECT_TRUE(QFileInfo::exists(copia));
                 FileArchivio::termina();
             }
             // Once a data file opens at a start, it goes with its journals.
             ASSERT_EQ(FileArchivio::avvia().stato, FileArchivio::Esito::DatiMancanti);
             ASSERT_EQ(FileArchivio::creaArchivioVuoto().stato, FileArchivio::Esito::Aperto);
             FileArchivio::termina();
             t.apri();
             EXPECT_FALSE(QFileInfo::exists(copia));
             EXPECT_FALSE(QFileInfo::exists(copia + QStringLiteral("-wal")));
         }},
        {"disco pieno durante la copia del ripristino",
         [](GuastiMinori& t) {
             archivio(t.file(), QStringLiteral("Verdi"));
             t.apri();
             const QString scelto = t.scrivania() + QStringLiteral("/copia.backup");
             archivio(scelto, QStringLiteral("Rossi"), 50);
             // The backup holds about 200 kB of forms, far more than the 4096 bytes allowed, so
             // the copy can't be completed. The data in use must still be readable afterwards.
             FileArchivio::impostaSpazioLiberoDiProva(4096);
             const CopiaArchivio::EsitoRipristino r = CopiaArchivio::ripristina(scelto);
             EXPECT_FALSE(r.riuscito);
             EXPECT_TRUE(r.errore.contains(QStringLiteral("spazio su disco esaurito"))) << r.errore.toStdString();
             EXPECT_EQ(valore(QStringLiteral("select cognome from intestazioni")), QStringLiteral("Verdi"));
         }},
        {"disco pieno durante la copia conservata dove i collegamenti sono rifiutati",
         [](GuastiMinori& t) {
             // Here the large file is the one in use, about 1.2 MB, and the backup is small: the
             // reverse of the previous row, so that space runs out at a later step.
             archivio(t.file(), QStringLiteral("Verdi"), 300);
             t.apri();
             const QString scelto = t.scrivania() + QStringLiteral("/copia.backup");
             archivio(scelto, QStringLiteral("Rossi"));
             FileArchivio::impostaCollegamentiRifiutati(true);
             // Room for the whole backup plus 4096 bytes: the restore's copy fits, but the old
             // data, which must be copied in full when links are refused, does not.
             FileArchivio::impostaSpazioLiberoDiProva(QFileInfo(scelto).size() + 4096);
             const CopiaArchivio::EsitoRipristino r = CopiaArchivio::ripristina(scelto);
             EXPECT_FALSE(r.riuscito);
             EXPECT_TRUE(r.precedenteRimesso);
             EXPECT_TRUE(r.errore.contains(QStringLiteral("spazio su disco esaurito"))) << r.errore.toStdString();
             EXPECT_EQ(valore(QStringLiteral("select cognome from intestazioni")), QStringLiteral("Verdi"));
         }},
        {"disco pieno mentre si rimettono i dati conservati",
         [](GuastiMinori& t) {
             // With only a kept copy in the folder and no data file, the start answers
             // DatiMancanti, and the kept copy can then be put back.
             const QString conservato = FileArchivio::prefissoConservato(t.file()) + QStringLiteral("20250101-101010000");
             archivio(conservato, QStringLiteral("Rossi"), 50);
             ASSERT_EQ(FileArchivio::avvia().stato, FileArchivio::Esito::DatiMancanti);
             FileArchivio::impostaSpazioLiberoDiProva(4096);
             const FileArchivio::Esito e = FileArchivio::rimettiConservato(conservato, {});
             EXPECT_EQ(e.stato, FileArchivio::Esito::NonDisponibile);
             EXPECT_TRUE(e.messaggio.contains(QStringLiteral("spazio su disco esaurito"))) << e.messaggio.toStdString();
             // A partial file under this name would be taken for the archive at the next start.
             // The kept copy must stay as well, being the only one left to try again with.
             EXPECT_FALSE(QFileInfo::exists(t.file()));
             EXPECT_TRUE(QFileInfo::exists(conservato));
         }},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        // The archive is closed before its folder is deleted, as some systems refuse to remove an
        // open file. The settings are reset so that a row never inherits a space limit or refused
        // links from the one before.
        FileArchivio::termina();
        FileArchivio::impostaSpazioLiberoDiProva(-1);
        FileArchivio::impostaCollegamentiRifiutati(false);
        QDir(cartellaDati()).removeRecursively();
        QDir(scrivania()).removeRecursively();
        // removeRecursively() deletes the folder itself too, so both are made again and every row
        // starts with them empty.
        QDir().mkpath(cartellaDati());
        QDir().mkpath(scrivania());
        c.esegui(*this);
    }
}
