#pragma once
// The starter of the mail worker: each run is one call of
// InvioMailGlob::InvioMailOk() on a thread of its own that has no parent, deletes itself once it has finished
// and is never waited for (LavoroInSfondo). This object, the main window's,
// starts the runs on the main thread, each with the mail account read there
// from the settings, and can stop the sending of its own run; when it goes
// (the window closes) that sending is told to stop and nothing waits for it.
#include <QObject>
#include <memory>

#include "app/LavoroInSfondo.h"

class AvvioInvioMail : public QObject
{
    Q_OBJECT
public:
    explicit AvvioInvioMail(QObject* parent = nullptr);
    // Stops the sending of the run started here, if it still goes, and
    // returns at once.
    ~AvvioInvioMail() override;

    // Starts a run unless a run of the mail worker is still going (whoever
    // started it, its connection's clean-up included), a batch is being sent
    // or the wait after a failed sending has not passed yet. Returns whether
    // a run was started.
    bool avviaSeLibero();
    // Whether the run started here has not ended yet.
    bool isRunning() const;
    // Tells the sending of the run started here to stop: it closes its
    // connection at once, puts back what the server has not accepted, and
    // the run ends. A later run is not affected.
    void ferma();

    // Runs of the mail worker not yet ended, whoever started them: the
    // program's end does not wait for them.
    static int attivi();

    // Tests: waits up to `ms` milliseconds for the run started here to end;
    // true when it has (or none was started).
    bool attendiFinePerProve(int ms) const;

private:
    std::shared_ptr<LavoroInSfondo::Segnale> m_corsa;
};
