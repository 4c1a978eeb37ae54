#pragma once
// The main window's one-shot timer that checks, once after start-up, whether
// the support database offers another version of the program, and offers the
// download.
#include <QTimer>

#include "support/ControlloVersione.h"

class LavoratoreSupporto;

class TimerVersione : public QTimer
{
    Q_OBJECT
public:
    explicit TimerVersione(QObject* parent = nullptr);

    // The update is mandatory: the offer has the single button "Scarica".
    bool ObbligoQuit = false;

    // Starts the check itself when the timer fires: the statements run on a
    // worker thread and the outcome is shown by mostraEsito() on this
    // object's thread, once no question or dialog of the program is open.
    // Returns at once.
    void Event_Action();
    // Shows what the check came to: the dialogs and messages of the check.
    void mostraEsito(const ControlloVersione::Risultato& r);

signals:
    // The outcome of a check has been shown.
    void concluso();

private:
    LavoratoreSupporto* m_lavoratore = nullptr;
    void mostraEConcludi(const ControlloVersione::Risultato& r);
    void scarica(const QString& indirizzo);
};
