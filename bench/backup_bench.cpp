// "Eseguire Backup" of a data file of about 200 MB, timed as the user waits:
// from the press of "Esegui" in the backup window to the window closing with
// the copy on the desktop. The floor makes the same durable, checked copy the
// simplest fast way: SQLite's backup of the pages from a warm connection with
// the program's cache into a new file, one integrity check of the copy, the
// copy written to the disk. The last line is "rapporto <backup over floor>",
// medians of interleaved runs.
//
//   ./bench_backup [--benchmark_repetitions=9]
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "ArchivioGrande.h"
#include "Resoconto.h"
#include "backup/ui/EseguiBackUp.h"

namespace
{

ArchivioGrande::Risposte* g_risposte = nullptr;

void BM_BackupBrivon(benchmark::State& stato)
{
    const QString nome = QStringLiteral("Brivon_prova.backup");
    const QString destinazione = QDir(ArchivioGrande::scrivania()).filePath(nome);
    for (auto _ : stato) {
        QFile::remove(destinazione);
        EseguiBackUp* w = EseguiBackUp::istanza();
        w->findChild<QLineEdit*>(QStringLiteral("NomeFileBackUp"))->setText(nome);
        auto* esegui = w->findChild<QPushButton*>(QStringLiteral("PushButton2"));
        g_risposte->messaggi = 0;
        QElapsedTimer t;
        t.start();
        esegui->click();
        stato.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (g_risposte->messaggi != 0 || EseguiBackUp::aperta() || !QFile::exists(destinazione))
            stato.SkipWithError(("backup non riuscito: " + g_risposte->ultimoMessaggio.toStdString()).c_str());
    }
}
BENCHMARK(BM_BackupBrivon)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BackupSqlite(benchmark::State& stato)
{
    const QByteArray sorgente = QFile::encodeName(appoggioSQLite::dbfile());
    const QString destinazione = QDir(ArchivioGrande::scrivania()).filePath(QStringLiteral("pavimento.backup"));
    const QByteArray nomeDestinazione = QFile::encodeName(destinazione);
    sqlite3* db = nullptr;
    sqlite3_open_v2(sorgente.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_exec(db, "PRAGMA cache_size = -32768; select count(*) from intestazioni", nullptr, nullptr, nullptr);
    for (auto _ : stato) {
        QFile::remove(destinazione);
        QElapsedTimer t;
        t.start();
        sqlite3* copia = nullptr;
        sqlite3_open(nomeDestinazione.constData(), &copia);
        sqlite3_backup* b = sqlite3_backup_init(copia, "main", db, "main");
        const int passo = sqlite3_backup_step(b, -1);
        sqlite3_backup_finish(b);
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(copia, "PRAGMA integrity_check", -1, &q, nullptr);
        const bool ok = sqlite3_step(q) == SQLITE_ROW
            && qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)), "ok") == 0;
        sqlite3_finalize(q);
        sqlite3_close(copia);
        ArchivioGrande::sincronizza(destinazione);
        stato.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        if (passo != SQLITE_DONE || !ok)
            stato.SkipWithError("copia non riuscita");
    }
    sqlite3_close(db);
    QFile::remove(destinazione);
}
BENCHMARK(BM_BackupSqlite)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_risposte = ArchivioGrande::rispondiAiMessaggi();
    if (!inizializzaBenchmark(argc, argv, 9))
        return 1;
    if (!ArchivioGrande::prepara()) {
        std::fprintf(stderr, "impossibile preparare l'archivio di prova\n");
        return 1;
    }
    std::printf("archivio di %.0f MB\n", double(QFileInfo(appoggioSQLite::dbfile()).size()) / (1024 * 1024));
    Resoconto resoconto;
    benchmark::RunSpecifiedBenchmarks(&resoconto);
    const double brivon = resoconto.tempo("BM_BackupBrivon");
    const double pavimento = resoconto.tempo("BM_BackupSqlite");
    appoggioSQLite::chiudi();
    benchmark::Shutdown();
    if (brivon <= 0 || pavimento <= 0)
        return 1;
    std::printf("backup: %.0f ms; backup di SQLite con un controllo di integrità: %.0f ms\nrapporto %.2f\n", brivon,
                pavimento, brivon / pavimento);
    return 0;
}
