#pragma once
// Runs statements on the support database away from the window's thread.
//
// Each job gets a thread of its own and a connection of its own, made, used
// and closed on that thread; no other thread ever touches the connection.
// Every exchange of the job has its own deadline, kept by the connection
// itself (connecting, then each statement): an exchange that overruns closes
// the connection and the job ends with that failure, so the outcome reaches
// the window by the exchange's limit. The outcome comes back to the thread of
// this object as a queued call, so a window never waits on the network. When
// this object is destroyed while a job is still under way, nothing waits for
// it: the job ends on its own and its outcome is dropped. Whatever a job
// throws ends it with its failure outcome. libpq is loaded by the first job
// that connects, on that job's thread, never on the window's.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "support/AppoggioDbSupporto.h"

// What a job came to.
struct EsitoRemoto {
    // The server accepted the connection and the login and answered every
    // statement in time (a server lost along the way reads as not connected).
    bool connesso = false;
    // Not connected because libpq could not be loaded.
    bool libreriaAssente = false;
    QString errore; // a statement failed: the server's own text (or the program's)
    // A write was sent and its outcome never came back: it may be stored.
    bool scritturaIncerta = false;
    // A write was stored: the server confirmed its commit. A failure after it
    // does not undo it.
    bool scritturaConfermata = false;
    bool riuscito() const { return connesso && errore.isEmpty(); }
};

class LavoratoreSupporto : public QObject
{
    Q_OBJECT
public:
    // Runs on the worker thread with the open connection; throws on a failed
    // statement. It hands its results back through what it captured.
    using Lavoro = std::function<void(ConnessioneSupporto&)>;
    // Runs on this object's thread with the outcome.
    using Fine = std::function<void(const EsitoRemoto&)>;

    explicit LavoratoreSupporto(QObject* parent = nullptr);
    ~LavoratoreSupporto() override;

    // Starts `lavoro` on a new thread with a connection made from the
    // installation's settings (read here, on the caller's thread).
    void esegui(Lavoro lavoro, Fine fine);
    void esegui(const ParametriSupporto& parametri, Lavoro lavoro, Fine fine);

    // Runs a job on the calling thread and returns its outcome (the same
    // steps and catches as a job on its own thread).
    static EsitoRemoto eseguiQui(const ParametriSupporto& parametri, const Lavoro& lavoro);

    // Jobs started and not yet reported.
    int inCorso() const { return m_inCorso; }
    // Jobs of every worker whose thread has not ended yet, those whose
    // caller has gone among them (an outcome to deliver is posted by then).
    static int attivi();

signals:
    // The number of jobs under way went from 0 to 1 (true) or back to 0 (false).
    void occupato(bool si);
    // A job's outcome has been handed to its Fine.
    void concluso();

private:
    struct Condiviso;
    std::shared_ptr<Condiviso> m_condiviso;
    int m_inCorso = 0;
};
