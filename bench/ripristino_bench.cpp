// "Eseguire ripristino" of a backup of about 200 MB, timed as the user waits:
// from the press of "Ripristina" (the file dialog answered at once) to the
// message "Ripristino avvenuto correttamente". The floor does the work a
// restore cannot skip the simplest fast way: a byte copy of the backup into
// the data folder, written to the disk, and one integrity check of the copy.
// The last line is "rapporto <restore over floor>", medians of interleaved
// runs.
//
//   ./bench_ripristino [--benchmark_repetitions=9]
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <sqlite3.h>

#include "ArchivioGrande.h"
#include "Resoconto.h"
#include "app/FileArchivio.h"
#include "backup/CopiaArchivio.h"
#include "backup/ui/EseguiRipristino.h"

namespace
{

ArchivioGrande::Risposte* g_risposte = nullptr;

QString backup() { return QDir(ArchivioGrande::scrivania()).filePath(QStringLiteral("Brivon_prova.backup")); }

void BM_RipristinoBrivon(benchmark::State& stato)
{
    for (auto _ : stato) {
        EseguiRipristino* w = EseguiRipristino::istanza();
        auto* ripristina = w->findChild<QPushButton*>(QStringLiteral("PushButton2"));
        g_risposte->file = backup();
        g_risposte->ultimoMessaggio.clear();
        QElapsedTimer t;
        t.start();
        ripristina->click();
        stato.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Each restore keeps the file it replaced, and the program removes
        // none: the benchmark does, outside the clock, as a user may.
        for (const QString& k : FileArchivio::fileConservati(appoggioSQLite::dbfile()))
            QFile::remove(k);
        if (g_risposte->ultimoMessaggio != QLatin1String("Ripristino avvenuto correttamente"))
            stato.SkipWithError(("ripristino non riuscito: " + g_risposte->ultimoMessaggio.toStdString()).c_str());
    }
}
BENCHMARK(BM_RipristinoBrivon)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CopiaEControllo(benchmark::State& stato)
{
    const QString copia = appoggioSQLite::dbfile() + QStringLiteral(".pavimento");
    const std::filesystem::path da(QFile::encodeName(backup()).constData());
    const std::filesystem::path a(QFile::encodeName(copia).constData());
    for (auto _ : stato) {
        QFile::remove(copia);
        QElapsedTimer t;
        t.start();
        std::error_code e;
        std::filesystem::copy_file(da, a, e);
        ArchivioGrande::sincronizza(copia);
        sqlite3* db = nullptr;
        sqlite3_open_v2(a.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &q, nullptr);
        const bool ok = sqlite3_step(q) == SQLITE_ROW
            && qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)), "ok") == 0;
        sqlite3_finalize(q);
        sqlite3_close(db);
        stato.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        if (e || !ok)
            stato.SkipWithError("copia non riuscita");
    }
    QFile::remove(copia);
}
BENCHMARK(BM_CopiaEControllo)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_risposte = ArchivioGrande::rispondiAiMessaggi();
    if (!inizializzaBenchmark(argc, argv, 9))
        return 1;
    QString errore;
    if (!ArchivioGrande::prepara()
        || CopiaArchivio::eseguiBackup(ArchivioGrande::scrivania(), QFileInfo(backup()).fileName(), true, &errore)
            != CopiaArchivio::EsitoBackup::Eseguito) {
        std::fprintf(stderr, "impossibile preparare l'archivio di prova %s\n", errore.toUtf8().constData());
        return 1;
    }
    std::printf("copia di %.0f MB\n", double(QFileInfo(backup()).size()) / (1024 * 1024));
    Resoconto resoconto;
    benchmark::RunSpecifiedBenchmarks(&resoconto);
    const double brivon = resoconto.tempo("BM_RipristinoBrivon");
    const double pavimento = resoconto.tempo("BM_CopiaEControllo");
    appoggioSQLite::chiudi();
    benchmark::Shutdown();
    if (brivon <= 0 || pavimento <= 0)
        return 1;
    std::printf("ripristino: %.0f ms; copia dei byte con un controllo di integrità: %.0f ms\nrapporto %.2f\n", brivon,
                pavimento, brivon / pavimento);
    return 0;
}
