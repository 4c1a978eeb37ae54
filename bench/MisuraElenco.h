#pragma once
// What the list benchmarks share: opening a list window and scrolling its
// lazily read list to the last row, as a user dragging the scroll bar to the
// bottom, and the floor of raw sqlite3 reading the same rows. The memory a
// list takes is measured at its first opening in a fresh process (the same
// program started again on the same data file), where the heap holds
// nothing a previous opening left to reuse.
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <functional>
#include <fstream>
#include <sqlite3.h>

#include "AttesaPrimoDisegno.h"
#include "Resoconto.h"
#include "app/Impostazioni.h"
#include "app/appoggioSQLite.h"
#include "app/ui/ListaPigra.h"
#include <cstdio>
#include <cstring>

inline long residenteKb()
{
    std::ifstream f("/proc/self/statm");
    long pagine = 0;
    long residenti = 0;
    f >> pagine >> residenti;
    return residenti * 4;
}

// The first opening of the list in a fresh process.
struct MisureElenco {
    double primoDisegnoMs = 0;
    long memoriaKb = 0; // resident memory taken up to the first paint
    long memoriaTutteKb = 0; // and with every row read
    bool misurate = false;
};

// Opens the window `apri` returns (into `w`) and waits for the first paint
// of its list, the ListaPigra "ListaF24"; null when it was not painted.
inline ListaPigra* apriLista(const std::function<QWidget*()>& apri, QWidget*& w)
{
    w = apri();
    auto* lista = w->findChild<ListaPigra*>(QStringLiteral("ListaF24"));
    PrimoDisegno disegno(lista->viewport());
    w->show();
    return disegno.attendi() ? lista : nullptr;
}

// Drags the scroll bar of `lista` to the bottom until every row is read.
inline void scorriInFondo(ListaPigra* lista)
{
    while (lista->modello()->canFetchMore({})) {
        lista->verticalScrollBar()->setValue(lista->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
}

// Opens the window `apri` returns, whose list is the ListaPigra "ListaF24",
// and scrolls it to its last row; each iteration's time is the whole of it.
inline void misuraLista(benchmark::State& stato, const std::function<QWidget*()>& apri, int righeAttese)
{
    for (auto _ : stato) {
        QElapsedTimer t;
        t.start();
        QWidget* w = nullptr;
        ListaPigra* lista = apriLista(apri, w);
        if (!lista) {
            stato.SkipWithError("l'elenco non è stato disegnato");
            break;
        }
        scorriInFondo(lista);
        if (lista->righe() != righeAttese) {
            stato.SkipWithError("l'elenco non ha letto tutte le righe");
            break;
        }
        stato.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Raw sqlite3 on `file`: `sql`, whose first `colonne` columns are texts and
// whose next one is the id, read to the end. On equal terms with the
// program's connection, which stays open for the whole run: one connection
// kept open with the program's cache size (32 MB), its statement prepared
// once, and one untimed read first, so that every timed read finds the pages
// in its cache.
inline void misuraGrezza(benchmark::State& stato, const QByteArray& file, const char* sql, int colonne,
    int righeAttese)
{
    struct Connessione {
        sqlite3* db = nullptr;
        sqlite3_stmt* st = nullptr;
        ~Connessione()
        {
            sqlite3_finalize(st);
            sqlite3_close(db);
        }
    };
    static Connessione c;
    auto leggi = [&]() {
        sqlite3_reset(c.st);
        long righe = 0;
        size_t byte = 0;
        while (sqlite3_step(c.st) == SQLITE_ROW) {
            for (int k = 0; k < colonne; ++k) {
                const unsigned char* testo = sqlite3_column_text(c.st, k);
                byte += testo ? size_t(sqlite3_column_bytes(c.st, k)) : 0;
            }
            benchmark::DoNotOptimize(sqlite3_column_int64(c.st, colonne));
            ++righe;
        }
        benchmark::DoNotOptimize(byte);
        return righe;
    };
    if (!c.db) {
        if (sqlite3_open_v2(file.constData(), &c.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
            || sqlite3_exec(c.db, "PRAGMA cache_size = -32768", nullptr, nullptr, nullptr) != SQLITE_OK
            || sqlite3_prepare_v2(c.db, sql, -1, &c.st, nullptr) != SQLITE_OK) {
            stato.SkipWithError("sqlite3 non ha aperto il file");
            return;
        }
        leggi();
    }
    for (auto _ : stato) {
        QElapsedTimer t;
        t.start();
        const long righe = leggi();
        if (righe != righeAttese) {
            stato.SkipWithError("sqlite3 non ha letto tutte le righe");
            break;
        }
        stato.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
    }
}

// The first opening of the list in this process, on the data file the
// environment names: the resident memory it takes up to its first paint and
// with every row read, and the time to its first paint.
inline MisureElenco primaApertura(const std::function<QWidget*()>& apri, int righeAttese)
{
    MisureElenco m;
    Impostazioni::ricarica();
    if (!appoggioSQLite::connettidb())
        return m;
    const long primaKb = residenteKb();
    QElapsedTimer t;
    t.start();
    QWidget* w = nullptr;
    ListaPigra* lista = apriLista(apri, w);
    if (!lista)
        return m;
    m.primoDisegnoMs = double(t.nsecsElapsed()) / 1e6;
    m.memoriaKb = residenteKb() - primaKb;
    scorriInFondo(lista);
    m.memoriaTutteKb = residenteKb() - primaKb;
    m.misurate = lista->righe() == righeAttese;
    return m;
}

// The main of a list benchmark: runs BM_<misurato> and BM_<grezzo> (after
// `prepara`, which builds the data file) and prints what `cosa` names, the
// first opening of the list (`apri`) measured in a fresh copy of this
// program, and the last line "rapporto <list over raw sqlite3>". Started
// with "--prima-apertura", the program is that fresh copy: it opens the list
// once on the data file of its parent and prints what it measured.
inline int confrontaElenco(int argc, char** argv, const std::function<void()>& prepara,
    const std::function<QWidget*()>& apri, int righeAttese, const char* misurato, const char* grezzo,
    const char* cosa)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc > 1 && std::strcmp(argv[1], "--prima-apertura") == 0) {
        const MisureElenco m = primaApertura(apri, righeAttese);
        if (!m.misurate)
            return 1;
        std::printf("%.3f %ld %ld\n", m.primoDisegnoMs, m.memoriaKb, m.memoriaTutteKb);
        return 0;
    }
    prepara();
    MisureElenco prima;
    {
        QProcess figlio;
        figlio.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--prima-apertura") });
        const QStringList parti = figlio.waitForFinished(600000) && figlio.exitCode() == 0
            ? QString::fromLatin1(figlio.readAllStandardOutput()).split(QLatin1Char(' '))
            : QStringList();
        if (parti.size() == 3) {
            prima.primoDisegnoMs = parti[0].toDouble();
            prima.memoriaKb = parti[1].toLong();
            prima.memoriaTutteKb = parti[2].trimmed().toLong();
            prima.misurate = true;
        }
    }
    if (!inizializzaBenchmark(argc, argv, 9))
        return 1;
    Resoconto resoconto;
    benchmark::RunSpecifiedBenchmarks(&resoconto);
    benchmark::Shutdown();
    const double elenco = resoconto.tempo(misurato);
    const double raw = resoconto.tempo(grezzo);
    if (elenco <= 0 || raw <= 0 || !prima.misurate)
        return 1;
    std::printf("%s fino all'ultima riga: %.1f ms; sqlite3 sulle stesse righe: %.1f ms\n", cosa, elenco, raw);
    std::printf("prima apertura in un processo nuovo: primo disegno dell'elenco %.1f ms con +%.1f MB residenti, "
                "+%.1f MB con tutte le righe lette\n",
        prima.primoDisegnoMs, double(prima.memoriaKb) / 1024.0, double(prima.memoriaTutteKb) / 1024.0);
    std::printf("rapporto %.2f\n", elenco / raw);
    return 0;
}
