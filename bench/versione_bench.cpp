// The longest stall of the event loop while the version check talks to a
// support server that accepts the connection and never answers. A 5 ms timer
// notes the gaps between its ticks from the start of the check to its end;
// the longest gap of all the runs is compared with the 100 ms budget.
//
//   rapporto <longest stall in ms / 100 ms>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/Impostazioni.h"
#include "navigation/ui/TimerVersione.h"

int main(int argc, char** argv)
{
    QTemporaryDir cartella;
    qputenv("XDG_CONFIG_HOME", cartella.path().toUtf8());
    qputenv("XDG_DATA_HOME", cartella.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTcpServer muto; // accepts connections and never answers
    if (!muto.listen(QHostAddress::LocalHost)) {
        std::fprintf(stderr, "impossibile aprire la porta di prova\n");
        return 1;
    }
    Impostazioni::imposta(QStringLiteral("Supporto/Host"), QStringLiteral("127.0.0.1"));
    Impostazioni::imposta(QStringLiteral("Supporto/Porta"), muto.serverPort());
    Impostazioni::imposta(QStringLiteral("Supporto/Database"), QStringLiteral("brivon"));
    Impostazioni::imposta(QStringLiteral("Supporto/Utente"), QStringLiteral("brivon"));
    Impostazioni::imposta(QStringLiteral("Supporto/Password"), QStringLiteral("x"));
    Impostazioni::imposta(QStringLiteral("Supporto/SslMode"), QStringLiteral("disable"));
    Impostazioni::imposta(QStringLiteral("Supporto/TimeoutConnessione"), 2);

    QWidget finestra;
    finestra.show();
    TimerVersione controllo(&finestra);

    constexpr int Prove = 5;
    std::vector<double> stalli;
    for (int i = 0; i < Prove; ++i) {
        QEventLoop ciclo;
        QObject::connect(&controllo, &TimerVersione::concluso, &ciclo, &QEventLoop::quit);
        QElapsedTimer t;
        t.start();
        qint64 ultimo = 0, stallo = 0;
        QTimer battito;
        battito.setTimerType(Qt::PreciseTimer);
        QObject::connect(&battito, &QTimer::timeout, [&] {
            stallo = std::max(stallo, t.elapsed() - ultimo);
            ultimo = t.elapsed();
        });
        battito.start(5);
        controllo.Event_Action();
        stallo = std::max(stallo, t.elapsed() - ultimo); // the call itself
        ultimo = t.elapsed();
        QTimer::singleShot(30000, &ciclo, &QEventLoop::quit);
        ciclo.exec();
        stallo = std::max(stallo, t.elapsed() - ultimo);
        std::printf("prova %d: controllo concluso in %lld ms, stallo massimo %lld ms\n", i + 1,
            static_cast<long long>(t.elapsed()), static_cast<long long>(stallo));
        stalli.push_back(static_cast<double>(stallo));
    }
    const double peggiore = *std::max_element(stalli.begin(), stalli.end());
    std::printf("stallo massimo di %d prove: %.0f ms\n", Prove, peggiore);
    std::printf("rapporto %.2f\n", peggiore / 100.0);
    return 0;
}
