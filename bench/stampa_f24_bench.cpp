// Printing 100 filled ordinary F24s to one PDF (300 pages), in forms per
// second, against the floor: the same 300 page images with the same texts at
// the same places, drawn as glyph runs shaped before the timing (what no
// program can avoid: decoding nothing, shaping nothing, only writing the
// pages). The page images are decoded once per run, before the timing. Also
// shown: the page images alone. Prints the median of each and, last, the
// line "rapporto <F24 over the floor>".
//
//   ./bench_stampa_f24 [--benchmark_repetitions=9]
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainter>
#include <QTextLayout>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "Resoconto.h"
#include <cstdio>
#include <map>
#include <string>

#include "app/Schema.h"
#include "app/stampa/DisegnoQt.h"
#include "app/stampa/DisegnoRegistrato.h"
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

// One item of the floor's pages: a page image, or a text already shaped into
// glyph runs at its place on the device.
struct VocePronta {
    int pagina = 1;
    const QImage* immagine = nullptr;
    QRectF destinazione;
    QRectF sorgente;
    QList<QGlyphRun> glifi;
    QPointF origine;
};

// The items of one form as the print draws them, shaped for a PDF writer.
QList<VocePronta> pagineConGlifi(const StampaF24::Valori& v, QPdfWriter& w)
{
    DisegnoRegistrato r;
    StampaF24::disegna(v, r);
    QList<VocePronta> voci;
    const qreal sx = w.logicalDpiX() / 72.0;
    const qreal sy = w.logicalDpiY() / 72.0;
    for (const DisegnoRegistrato::Voce& d : r.voci()) {
        VocePronta p;
        p.pagina = d.pagina;
        if (d.tipo == DisegnoRegistrato::Voce::Immagine) {
            p.immagine = &StampaF24::immagine(d.pagina);
            p.destinazione = QRectF(d.destinazione.x() * sx, d.destinazione.y() * sy, d.destinazione.width() * sx,
                d.destinazione.height() * sy);
            p.sorgente = d.sorgente;
        } else {
            QTextLayout l(d.testo, fontStampa(d.famiglia, d.punti, d.grassetto), &w);
            l.beginLayout();
            QTextLine riga = l.createLine();
            l.endLayout();
            p.glifi = l.glyphRuns();
            p.origine = QPointF(d.x * sx, d.y * sy - riga.ascent());
        }
        voci << p;
    }
    return voci;
}

void BM_PagineEGlifi(benchmark::State& stato)
{
    if (!StampaF24::verificaImmagini().isEmpty()) {
        stato.SkipWithError("immagini delle pagine mancanti");
        return;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("glifi.pdf"));
    QList<VocePronta> voci;
    {
        QPdfWriter w(dir.filePath(QStringLiteral("misura.pdf")));
        voci = pagineConGlifi(moduloPieno(), w);
    }
    for (auto _ : stato) {
        QPdfWriter w(file);
        w.setPageSize(QPageSize(QPageSize::A4));
        w.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&w);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setPen(QColor(0, 0, 0));
        for (int i = 0; i < Moduli; ++i) {
            int pagina = 1;
            for (const VocePronta& v : voci) {
                if (v.pagina != pagina || (i > 0 && v.pagina == 1 && &v == &voci.front())) {
                    w.newPage();
                    pagina = v.pagina;
                }
                if (v.immagine)
                    p.drawImage(v.destinazione, *v.immagine, v.sorgente);
                else
                    for (const QGlyphRun& g : v.glifi)
                        p.drawGlyphRun(v.origine, g);
            }
        }
        if (!p.end())
            stato.SkipWithError("impossibile scrivere il PDF");
    }
    stato.counters["moduli/s"] = benchmark::Counter(Moduli, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PagineEGlifi)->Unit(benchmark::kMillisecond);


} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (!inizializzaBenchmark(argc, argv, 9))
        return 1;
    StampaF24::verificaImmagini(); // decodes the three page images once
    Resoconto resoconto;
    benchmark::RunSpecifiedBenchmarks(&resoconto);
    const double moduli = resoconto.tempo("BM_StampaF24");
    const double glifi = resoconto.tempo("BM_PagineEGlifi");
    const double pagine = resoconto.tempo("BM_SolePagine");
    benchmark::Shutdown();
    if (moduli <= 0 || glifi <= 0)
        return 1;
    std::printf("100 F24 in un PDF: %.1f ms (%.1f moduli/s); le stesse pagine e gli stessi testi come glifi gia' "
                "composti: %.1f ms; le sole pagine: %.1f ms\n",
        moduli, Moduli * 1000.0 / moduli, glifi, pagine);
    std::printf("rapporto %.2f\n", moduli / glifi);
    return 0;
}
