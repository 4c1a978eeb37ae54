#pragma once
// The main window's one-shot timer that checks, once after start-up, whether
// the support database offers another version of the program, and offers the
// download.
#include <QTimer>

class TimerVersione : public QTimer
{
    Q_OBJECT
public:
    explicit TimerVersione(QObject* parent = nullptr);

    // The update is mandatory: the offer has the single button "Scarica".
    bool ObbligoQuit = false;

    // The check itself; runs when the timer fires.
    void Event_Action();

private:
    void scarica(const QString& indirizzo);
};
