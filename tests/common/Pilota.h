#pragma once
// What the pilots linked into Brivon's own main share (the quit tests launch
// the program with one): waiting for a state without holding the program, and
// the quit command with "Quit!" chosen in its question.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <functional>

#include "navigation/ui/FinestraPrincipale.h"

namespace Pilota
{

// Waits for `pronto`, looking again every 20 ms, then runs `poi`.
inline void quando(std::function<bool()> pronto, std::function<void()> poi)
{
    if (pronto()) {
        poi();
        return;
    }
    QTimer::singleShot(20, qApp, [pronto = std::move(pronto), poi = std::move(poi)]() mutable {
        quando(std::move(pronto), std::move(poi));
    });
}

// What runs just before "Quit!" is clicked.
inline std::function<void()>& primaDelQuit()
{
    static std::function<void()> f;
    return f;
}

// Clicks "Quit!" once the quit question is open, answering any other box
// that comes first (a message of the start-up); just before the click it
// writes on standard output "uscita <CLOCK_MONOTONIC in ns>".
inline void premiQuit()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
        QTimer::singleShot(20, qApp, &premiQuit);
        return;
    }
    for (QAbstractButton* b : box->buttons()) {
        if (b->text() == QStringLiteral("Quit!")) {
            if (primaDelQuit())
                primaDelQuit()();
            timespec t {};
            clock_gettime(CLOCK_MONOTONIC, &t);
            std::printf("uscita %lld\n", static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
            std::fflush(stdout);
            b->click();
            return;
        }
    }
    if (!box->buttons().isEmpty())
        box->buttons().constFirst()->click();
    QTimer::singleShot(20, qApp, &premiQuit);
}

// The quit command, "Quit!" chosen in its question; `prima` runs just before
// the click.
inline void esci(std::function<void()> prima = {})
{
    primaDelQuit() = std::move(prima);
    QTimer::singleShot(20, qApp, &premiQuit);
    FinestraPrincipale::esci();
}

} // namespace Pilota
