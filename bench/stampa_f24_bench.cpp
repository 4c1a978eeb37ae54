// Printing 100 filled ordinary F24s to one PDF (300 pages), in forms per
// second, against the floor: the same 300 page images with no values. The
// page images are decoded once per run, before the timing; prints the ratio.
//
//   ./bench_stampa_f24 [--benchmark_repetitions=5]
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "Resoconto.h"
#include <cstdio>
#include <map>
#include <string>

#include "app/Schema.h"
#include "app/stampa/DisegnoQt.h"
#include "app/stampa/RegoleStampa.h"
#include "forms/f24/StampaF24.h"

namespace
{

constexpr int Moduli = 100;

// A form with every column filled: amounts in the amount columns, short
// codes elsewhere, a taxpayer and an IBAN.
StampaF24::Valori moduloPieno()
{
    StampaF24::Valori v;
    for (const QString& c : Schema::nomiColonne(QStringLiteral("deleghef24"))) {
        if (c.contains(QLatin1String("debito")) || c.contains(QLatin1String("credito")))
            v.insert(c, c.contains(QLatin1String("debito")) ? QStringLiteral("1.234,56") : QStringLiteral("12,5"));
        else
            v.insert(c, QStringLiteral("AB12"));
    }
    for (const QString& c : StampaF24::chiaviIntestazione())
        v.insert(c, QStringLiteral("ROSSI"));
    v.insert(QStringLiteral("codfisc"), QStringLiteral("RSSMRA70C05H501U"));
    v.insert(QStringLiteral("natogg"), QStringLiteral("5"));
    v.insert(QStringLiteral("natomm"), QStringLiteral("3"));
    v.insert(QStringLiteral("natoaaaa"), QStringLiteral("1970"));
    v.insert(QStringLiteral("iban"), QStringLiteral("IT60X0542811101000000123456"));
    return v;
}

// Opens one PDF, runs `pagine` on it and closes it.
template <typename F> void inUnPdf(benchmark::State& stato, const QString& file, F pagine)
{
    QPdfWriter w(file);
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&w);
    DisegnoQt d(p, &w);
    pagine(d);
    if (!p.end())
        stato.SkipWithError("impossibile scrivere il PDF");
}

void BM_StampaF24(benchmark::State& stato)
{
    if (!StampaF24::verificaImmagini().isEmpty()) {
        stato.SkipWithError("immagini delle pagine mancanti");
        return;
    }
    const StampaF24::Valori v = moduloPieno();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("f24.pdf"));
    for (auto _ : stato) {
        inUnPdf(stato, file, [&v](Disegno& d) {
            for (int i = 0; i < Moduli; ++i) {
                if (i > 0)
                    d.nuovaPagina();
                StampaF24::disegna(v, d);
            }
        });
    }
    stato.counters["moduli/s"] = benchmark::Counter(Moduli, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_StampaF24)->Unit(benchmark::kMillisecond);

void BM_SolePagine(benchmark::State& stato)
{
    if (!StampaF24::verificaImmagini().isEmpty()) {
        stato.SkipWithError("immagini delle pagine mancanti");
        return;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pagine.pdf"));
    for (auto _ : stato) {
        inUnPdf(stato, file, [](Disegno& d) {
            for (int i = 0; i < Moduli * 3; ++i) {
                if (i > 0)
                    d.nuovaPagina();
                RegoleStampa::immaginePagina(d, StampaF24::immagine(i % 3 + 1), StampaF24::immagine(1));
            }
        });
    }
    stato.counters["moduli/s"] = benchmark::Counter(Moduli, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SolePagine)->Unit(benchmark::kMillisecond);


} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    StampaF24::verificaImmagini(); // decodes the three page images once
    Resoconto resoconto;
    benchmark::RunSpecifiedBenchmarks(&resoconto);
    const auto moduli = resoconto.tempi.find("BM_StampaF24");
    const auto pagine = resoconto.tempi.find("BM_SolePagine");
    if (moduli != resoconto.tempi.end() && pagine != resoconto.tempi.end() && pagine->second > 0)
        std::printf("100 F24 in un PDF: %.1f ms (%.1f moduli/s); le stesse 300 pagine senza valori: %.1f ms; "
                    "rapporto %.2f\n",
            moduli->second, Moduli * 1000.0 / moduli->second, pagine->second, moduli->second / pagine->second);
    benchmark::Shutdown();
    return 0;
}
