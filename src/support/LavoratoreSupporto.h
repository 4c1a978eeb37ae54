#pragma once
// Runs statements on the support database away from the window's thread.
//
// Each job gets a thread of its own and a connection of its own, made, used
// and closed on that thread (a Qt database connection belongs to the thread
// that made it). The outcome comes back to the thread of this object as a
// queued call, so a window never waits on the network. Every job has a
// deadline of its own (the connect limit plus the statement limit): when it
// passes first, a watchdog cuts the job's socket and the job ends as "not
// connected"; whatever the job reports later is dropped. When this object is
// destroyed while a job is still under way, nothing waits for it: the job
// ends on its own and its outcome is dropped.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "support/AppoggioDbSupporto.h"

// What a job came to.
struct EsitoRemoto {
    bool connesso = false; // the server accepted the connection and the login
    QString errore; // a statement failed: the server's own text
    bool riuscito() const { return connesso && errore.isEmpty(); }
};

class LavoratoreSupporto : public QObject
{
    Q_OBJECT
public:
    // Runs on the worker thread with the open connection; throws DbError on a
    // failed statement. It hands its results back through what it captured.
    using Lavoro = std::function<void(ConnessioneSupporto&)>;
    // Runs on this object's thread with the outcome.
    using Fine = std::function<void(const EsitoRemoto&)>;

    explicit LavoratoreSupporto(QObject* parent = nullptr);
    ~LavoratoreSupporto() override;

    // Starts `lavoro` on a new thread with a connection made from the
    // installation's settings (read here, on the caller's thread).
    void esegui(Lavoro lavoro, Fine fine);
    void esegui(const ParametriSupporto& parametri, Lavoro lavoro, Fine fine);

    // Jobs started and not yet reported.
    int inCorso() const { return m_inCorso; }

    // Tests: the deadline of the jobs started from now on (0: from the settings).
    void scadenzaPerProve(int ms);

signals:
    // The number of jobs under way went from 0 to 1 (true) or back to 0 (false).
    void occupato(bool si);
    // A job's outcome has been handed to its Fine.
    void concluso();

private:
    struct Condiviso;
    struct Compito;
    std::shared_ptr<Condiviso> m_condiviso;
    int m_inCorso = 0;
    int m_scadenzaMs = 0;
};
