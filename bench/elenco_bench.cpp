// Opening the taxpayer list on a file of 100,000 taxpayers and scrolling it
// to its last row (every row read, as a user dragging the scroll bar to the
// bottom), against raw sqlite3 reading the same 100,000 rows with the same
// columns in the same order on the same file. Also shown: the time to the
// list's first paint and the resident memory it took. The last line is
// "rapporto <list over raw sqlite3>", medians of interleaved runs.
//
//   ./bench_elenco [--benchmark_repetitions=9]
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "Resoconto.h"
#include <cstdio>
#include <fstream>

#include "app/Impostazioni.h"
#include "app/appoggioSQLite.h"
#include "app/ui/ListaPigra.h"
#include "registers/ui/FinestraElencoAnagrafiche.h"

namespace
{

constexpr int Contribuenti = 100000;

// Watches a widget for its first paint.
class PrimoDisegno : public QObject
{
public:
    explicit PrimoDisegno(QWidget* w)
        : m_w(w)
    {
        w->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == m_w && e->type() == QEvent::Paint)
            m_disegnato = true;
        return false;
    }
    bool attendi()
    {
        QElapsedTimer t;
        t.start();
        while (!m_disegnato && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return m_disegnato;
    }

private:
    QWidget* m_w;
    bool m_disegnato = false;
};

// The data folder with "brivon.sdb" of 100,000 taxpayers: surnames from a
// few hundred, each name and tax code its own.
QTemporaryDir& cartella()
{
    static QTemporaryDir d;
    static const bool pronta = [] {
        qputenv("XDG_DATA_HOME", (d.path() + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (d.path() + QStringLiteral("/config")).toUtf8());
        Impostazioni::ricarica();
        appoggioSQLite::creaDatabase();
        QSqlQuery q(appoggioSQLite::db());
        q.exec(QStringLiteral(
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
            "insert into intestazioni (id, codfisc, cognome, nome, natogg, natomm, natoaaaa, sesso, comunenascita, "
            "provnascita, comunedomicilio, provdomicilio, viaecivico) "
            "select i, printf('RSSMRA%02dA%02dH%03dU', i % 100, i % 28 + 1, i % 1000), "
            "printf('COGNOME%03d', (i * 7919) % 397), printf('NOME%06d', i), i % 28 + 1, i % 12 + 1, 1950 + i % 50, "
            "'M', 'ROMA', 'RM', 'MILANO', 'MI', printf('VIA ROMA %d', i) from n")
                   .arg(Contribuenti));
        return true;
    }();
    Q_UNUSED(pronta);
    return d;
}

long residenteKb()
{
    std::ifstream f("/proc/self/statm");
    long pagine = 0;
    long residenti = 0;
    f >> pagine >> residenti;
    return residenti * 4;
}

double g_primoDisegnoMs = 0;
long g_memoriaKb = 0;
long g_memoriaTutteKb = 0;

void BM_ElencoBrivon(benchmark::State& stato)
{
    cartella();
    for (auto _ : stato) {
        const long primaKb = residenteKb();
        QElapsedTimer t;
        t.start();
        FinestraElencoAnagrafiche* w = FinestraElencoAnagrafiche::istanza();
        auto* lista = w->findChild<ListaPigra*>(QStringLiteral("ListaF24"));
        PrimoDisegno disegno(lista->viewport());
        w->show();
        if (!disegno.attendi()) {
            stato.SkipWithError("l'elenco non è stato disegnato");
            break;
        }
        g_primoDisegnoMs = double(t.nsecsElapsed()) / 1e6;
        g_memoriaKb = residenteKb() - primaKb;
        // The user drags the scroll bar to the bottom until the last row.
        while (lista->modello()->canFetchMore({})) {
            lista->verticalScrollBar()->setValue(lista->verticalScrollBar()->maximum());
            QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        if (lista->righe() != Contribuenti) {
            stato.SkipWithError("l'elenco non ha letto tutte le righe");
            break;
        }
        stato.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
        g_memoriaTutteKb = residenteKb() - primaKb;
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_ElencoBrivon)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Sqlite3Grezzo(benchmark::State& stato)
{
    const QByteArray file = appoggioSQLite::dbfile().toUtf8();
    cartella();
    for (auto _ : stato) {
        QElapsedTimer t;
        t.start();
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "select codfisc, cognome, nome, id from intestazioni order by cognome, id", -1, &st,
            nullptr);
        long righe = 0;
        size_t byte = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < 3; ++c) {
                const unsigned char* testo = sqlite3_column_text(st, c);
                byte += testo ? size_t(sqlite3_column_bytes(st, c)) : 0;
            }
            benchmark::DoNotOptimize(sqlite3_column_int64(st, 3));
            ++righe;
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        benchmark::DoNotOptimize(byte);
        if (righe != Contribuenti) {
            stato.SkipWithError("sqlite3 non ha letto tutte le righe");
            break;
        }
        stato.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_Sqlite3Grezzo)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    cartella();
    std::vector<char*> argomenti = argomentiConDefault(argc, argv, 9);
    int n = int(argomenti.size()) - 1;
    benchmark::Initialize(&n, argomenti.data());
    if (benchmark::ReportUnrecognizedArguments(n, argomenti.data()))
        return 1;
    Resoconto resoconto;
    benchmark::RunSpecifiedBenchmarks(&resoconto);
    benchmark::Shutdown();
    const double elenco = resoconto.tempo("BM_ElencoBrivon");
    const double grezzo = resoconto.tempo("BM_Sqlite3Grezzo");
    if (elenco <= 0 || grezzo <= 0)
        return 1;
    std::printf("Elenco di %d contribuenti fino all'ultima riga: %.1f ms; sqlite3 sulle stesse righe: %.1f ms; primo "
                "disegno dell'elenco %.1f ms con +%.1f MB residenti, +%.1f MB con tutte le righe lette\n",
        Contribuenti, elenco, grezzo, g_primoDisegnoMs, double(g_memoriaKb) / 1024.0,
        double(g_memoriaTutteKb) / 1024.0);
    std::printf("rapporto %.2f\n", elenco / grezzo);
    return 0;
}
