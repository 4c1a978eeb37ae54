/*
 * Two timers, one started by the first paint and one by the constructor, both lead to esegui(),
 * which runs the work for whichever fires first.
 */
#include "applicazione/ui/DopoPrimoDisegno.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

DopoPrimoDisegno::DopoPrimoDisegno(QWidget* finestra, std::function<void()> lavoro, int attesaMassima)
    : QObject(finestra)
    , m_finestra(finestra)
    , m_lavoro(std::move(lavoro))
{
    finestra->installEventFilter(this);
    QTimer::singleShot(attesaMassima, this, [this] { esegui(); });
}

bool DopoPrimoDisegno::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_finestra && e->type() == QEvent::Paint) {
        o->removeEventFilter(this);
        // After this paint has reached the screen.
        QTimer::singleShot(0, this, [this] { esegui(); });
    }
    return false;
}

void DopoPrimoDisegno::esegui()
{
    if (!m_lavoro)
        return;
    // Taken out and cleared before the call: if the work opens a message box, the other timer may
    // fire meanwhile and must find nothing.
    const std::function<void()> lavoro = std::move(m_lavoro);
    m_lavoro = nullptr;
    if (m_finestra)
        m_finestra->removeEventFilter(this);
    lavoro();
}
