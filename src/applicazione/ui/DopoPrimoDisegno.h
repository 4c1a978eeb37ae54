#pragma once
// Runs a piece of work once, right after the first paint of a window: the
// user sees the window at once, and what may wait a moment (the end of the
// start-up) comes just after, from the event loop. If the window is not
// painted within `attesaMassima` (hidden, minimised), the work runs then.
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

class DopoPrimoDisegno : public QObject
{
public:
    DopoPrimoDisegno(QWidget* finestra, std::function<void()> lavoro, int attesaMassima = 500);
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void esegui();

    QPointer<QWidget> m_finestra;
    std::function<void()> m_lavoro;
};
