#pragma once
// The mail worker thread: each run is one call of InvioMailGlob::InvioMailOk().
#include <QThread>

class ThreadInvioMail : public QThread
{
    Q_OBJECT
public:
    explicit ThreadInvioMail(QObject* parent = nullptr);
    ~ThreadInvioMail() override;

    // Starts a run unless one is still going, a batch is being sent or the
    // wait after a failed sending has not passed yet.
    // Returns whether a run was started.
    bool avviaSeLibero();

protected:
    void run() override;
};
