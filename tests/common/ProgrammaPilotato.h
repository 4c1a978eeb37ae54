#pragma once
// What the quit tests share on their side of a program launched with a pilot
// (tests/common/Pilota.h): the clock the pilot writes its times with, reading
// its lines, and ending it when a test gives up.
#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <ctime>

namespace ProgrammaPilotato
{

// CLOCK_MONOTONIC in ns, as the pilot writes it ("uscita <ns>").
inline qint64 adessoNs()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<qint64>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// The program's lines up to the first that starts with `ultima` (or its
// end, or `ms` milliseconds).
inline QList<QByteArray> righeFinoA(QProcess& p, const QByteArray& ultima, int ms)
{
    QList<QByteArray> righe;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        while (p.canReadLine()) {
            righe << p.readLine().trimmed();
            if (righe.last().startsWith(ultima))
                return righe;
        }
        if (p.state() == QProcess::NotRunning)
            break;
        p.waitForReadyRead(100);
    }
    return righe;
}

inline void fermaSeGira(QProcess& p)
{
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
    }
}

} // namespace ProgrammaPilotato
