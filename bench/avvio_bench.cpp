// Time from the start of the program (data file opened, main window built and
// shown) to the first paint of the main window, against a bare Qt window of
// the same size shown on the same machine; prints the ratio of the two.
//
//   ./bench_avvio [--benchmark_repetitions=5]
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "Resoconto.h"
#include <cstdio>
#include <map>
#include <string>

#include "app/Immagini.h"
#include "app/Impostazioni.h"
#include "applicazione/ui/App.h"
#include "navigation/ui/FinestraPrincipale.h"
#include "support/ControlloVersione.h"

namespace
{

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

// A data folder of its own, with "brivon.sdb" already made by a first start,
// so every timed start opens an existing file as a user's start does.
QTemporaryDir& cartella()
{
    static QTemporaryDir d;
    static const bool pronta = [] {
        qputenv("XDG_DATA_HOME", (d.path() + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (d.path() + QStringLiteral("/config")).toUtf8());
        Impostazioni::ricarica();
        App::istanza()->Event_Open();
        App::istanza()->Event_Close();
        return true;
    }();
    Q_UNUSED(pronta);
    return d;
}

void chiudiPrincipale()
{
    ForzaQuit = true;
    if (FinestraPrincipale* w = FinestraPrincipale::aperta())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ForzaQuit = false;
}

void BM_AvvioBrivon(benchmark::State& stato)
{
    cartella();
    for (auto _ : stato) {
        Immagini::dimenticaTutte(); // pictures are read again, as at a real start
        QElapsedTimer t;
        t.start();
        App::istanza()->Event_Open();
        FinestraPrincipale* w = FinestraPrincipale::istanza();
        PrimoDisegno disegno(w->centralWidget());
        w->show();
        if (!disegno.attendi()) {
            stato.SkipWithError("la finestra principale non è stata disegnata");
            break;
        }
        stato.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
        chiudiPrincipale();
        App::istanza()->Event_Close();
    }
}
BENCHMARK(BM_AvvioBrivon)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FinestraQtNuda(benchmark::State& stato)
{
    for (auto _ : stato) {
        QElapsedTimer t;
        t.start();
        auto* w = new QWidget();
        w->resize(300, 400);
        PrimoDisegno disegno(w);
        w->show();
        if (!disegno.attendi()) {
            stato.SkipWithError("la finestra Qt non è stata disegnata");
            delete w;
            break;
        }
        stato.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
        w->close();
        delete w;
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_FinestraQtNuda)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);


} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Resoconto resoconto;
    benchmark::RunSpecifiedBenchmarks(&resoconto);
    const auto brivon = resoconto.tempi.find("BM_AvvioBrivon");
    const auto nuda = resoconto.tempi.find("BM_FinestraQtNuda");
    if (brivon != resoconto.tempi.end() && nuda != resoconto.tempi.end() && nuda->second > 0)
        std::printf("Avvio di Brivon fino al primo disegno: %.3f ms; finestra Qt nuda: %.3f ms; rapporto %.2f\n",
            brivon->second, nuda->second, brivon->second / nuda->second);
    benchmark::Shutdown();
    return 0;
}
