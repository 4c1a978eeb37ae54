// Start-up of Brivon to the first paint of its main window, two ways:
//  - the whole process, as a user waits for it: from the launch of the real
//    program (bench_brivon: Brivon's own main) to its first paint, against a
//    bare Qt window program of the same window size with one line of text,
//    built with the same settings (bench_finestra_scritta: what any window
//    that shows text pays at launch, fonts included), in alternating runs;
//    the median of each; the same window without text
//    (bench_finestra_nuda) is launched in the same rounds and shown apart;
//  - inside one warm process (data file opened, main window built and shown,
//    against a bare window shown), with Google Benchmark.
// The last line, "rapporto <number>", is the whole-process ratio of Brivon
// over the window with one line of text.
//
//   ./bench_avvio [--lanci=15] [--benchmark_repetitions=3]
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <vector>
#include <benchmark/benchmark.h>

#include "AttesaPrimoDisegno.h"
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


// One launch of `programma` in `dati` (its own data and config folders) to
// its first paint, in milliseconds; negative when it did not paint.
double lancio(const QString& programma, const QStringList& argomenti, const QString& dati, QSize* finestra = nullptr)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dati + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dati + QStringLiteral("/config"));
    env.insert(QStringLiteral("BRIVON_PRIMO_DISEGNO"), QStringLiteral("1"));
    if (env.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProgram(programma);
    p.setArguments(argomenti);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    timespec t0 {};
    clock_gettime(CLOCK_MONOTONIC, &t0);
    p.start();
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    const QStringList parti = QString::fromLatin1(p.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    if (parti.size() != 4 || parti.at(0) != QLatin1String("disegnata"))
        return -1;
    if (finestra)
        *finestra = QSize(parti.at(2).toInt(), parti.at(3).toInt());
    const double inizio = double(t0.tv_sec) * 1e9 + double(t0.tv_nsec);
    return (parti.at(1).toDouble() - inizio) / 1e6;
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    int lanci = 15;
    std::vector<char*> resto;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--lanci=", 8) == 0)
            lanci = std::max(1, std::atoi(argv[i] + 8));
        else
            resto.push_back(argv[i]);
    }

    // The whole process, alternating which program goes first.
    const QString cartellaBench = QCoreApplication::applicationDirPath();
    const QString brivon = cartellaBench + QStringLiteral("/bench_brivon");
    const QString nuda = cartellaBench + QStringLiteral("/bench_finestra_nuda");
    const QString scritta = cartellaBench + QStringLiteral("/bench_finestra_scritta");
    QTemporaryDir datiBrivon;
    QTemporaryDir datiNuda;
    QTemporaryDir datiScritta;
    QSize finestra;
    // A first start makes the data file; every timed start opens it.
    if (lancio(brivon, {}, datiBrivon.path(), &finestra) < 0) {
        std::fprintf(stderr, "%s non ha disegnato la finestra principale\n", qPrintable(brivon));
        return 1;
    }
    const QStringList misura = { QString::number(finestra.width()), QString::number(finestra.height()) };
    for (const QString& programma : {nuda, scritta}) {
        if (lancio(programma, misura, (programma == nuda ? datiNuda : datiScritta).path()) < 0) {
            std::fprintf(stderr, "%s non ha disegnato la finestra\n", qPrintable(programma));
            return 1;
        }
    }
    // Each round launches the three programs, starting with a different one.
    std::vector<double> tempi[3];
    for (int i = 0; i < lanci; ++i) {
        for (int k = 0; k < 3; ++k) {
            const int quale = (i + k) % 3;
            const double t = quale == 0 ? lancio(brivon, {}, datiBrivon.path())
                : quale == 1            ? lancio(nuda, misura, datiNuda.path())
                                        : lancio(scritta, misura, datiScritta.path());
            if (t < 0) {
                std::fprintf(stderr, "un lancio non ha disegnato la finestra\n");
                return 1;
            }
            tempi[quale].push_back(t);
        }
    }
    const double processoBrivon = mediana(tempi[0]);
    const double processoNuda = mediana(tempi[1]);
    const double processoScritta = mediana(tempi[2]);

    // Inside one warm process.
    std::vector<char*> argomenti = argomentiConDefault(int(resto.size()), resto.data(), 3);
    int n = int(argomenti.size()) - 1;
    benchmark::Initialize(&n, argomenti.data());
    if (benchmark::ReportUnrecognizedArguments(n, argomenti.data()))
        return 1;
    Resoconto resoconto;
    benchmark::RunSpecifiedBenchmarks(&resoconto);
    benchmark::Shutdown();
    const double interno = resoconto.tempo("BM_AvvioBrivon");
    const double internoNudo = resoconto.tempo("BM_FinestraQtNuda");
    if (interno > 0 && internoNudo > 0)
        std::printf("Dentro un processo gia' avviato: Brivon %.3f ms, finestra Qt nuda %.3f ms (%.2f volte)\n",
            interno, internoNudo, interno / internoNudo);
    std::printf("Processo intero, dal lancio al primo disegno (%dx%d, mediana di %d lanci alternati): Brivon %.1f ms, "
                "finestra Qt con una riga di testo %.1f ms\n",
        finestra.width(), finestra.height(), lanci, processoBrivon, processoScritta);
    std::printf("Finestra Qt nuda, senza testo: %.1f ms (la riga di testo costa %.2f volte); Brivon %.2f volte questa\n",
        processoNuda, processoScritta / processoNuda, processoBrivon / processoNuda);
    std::printf("rapporto %.2f\n", processoBrivon / processoScritta);
    return 0;
}
