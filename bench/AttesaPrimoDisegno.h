#pragma once
// Inside a benchmark's own process: waiting until a widget has been painted
// once (at most 10 seconds).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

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
