#pragma once
// Long local work on a thread of its own (reading a file, an import, the
// sending of the notification mail). The thread is detached: it has no
// parent, deletes itself once it has finished and is never waited for. The
// window that started it holds only the shared Segnale: it reads the progress
// when it likes, asks the work to stop, and hears of its end through
// QThread::finished, queued to its own thread (a window that has gone hears
// nothing, and the late result is dropped).
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

class LavoroInSfondo : public QThread {
    Q_OBJECT
public:
    // What the work and its window share; it outlives whichever ends first.
    class Segnale {
    public:
        void annulla() { m_annulla.store(true, std::memory_order_relaxed); }
        bool annullato() const { return m_annulla.load(std::memory_order_relaxed); }
        void segna(qint64 fatto, qint64 totale = -1)
        {
            if (totale >= 0)
                m_totale.store(totale, std::memory_order_relaxed);
            m_fatto.store(fatto, std::memory_order_relaxed);
        }
        qint64 fatto() const { return m_fatto.load(std::memory_order_relaxed); }
        qint64 totale() const { return m_totale.load(std::memory_order_relaxed); }
        // The work has ended (and no longer counts among the running ones).
        bool finito() const { return m_finito.load(std::memory_order_acquire); }

    private:
        friend class LavoroInSfondo;
        std::atomic<bool> m_annulla{false};
        std::atomic<qint64> m_fatto{0};
        std::atomic<qint64> m_totale{0};
        std::atomic<bool> m_finito{false};
    };

    // `compito` runs on the new thread; it reads Segnale::annullato() and
    // reports with Segnale::segna(). It catches what it can report itself:
    // whatever else escapes it ends the work, never the program.
    using Compito = std::function<void(Segnale&)>;

    // Starts `compito` at once and gives back what it shares; `allaFine`
    // runs on the thread of `contesto` once the work has ended, unless
    // `contesto` has gone. The thread deletes itself when it ends. The work
    // counts among `conteggio` while it runs (the local works by default).
    static std::shared_ptr<Segnale> avvia(Compito compito, QObject* contesto, std::function<void()> allaFine,
                                          std::atomic<int>& conteggio = s_attivi)
    {
        auto* l = new LavoroInSfondo(std::move(compito), conteggio);
        // The work's end is handed over once the last holder of this token
        // has gone: the thread object, and the queued call of `allaFine`
        // once it has run (or been dropped with `contesto`).
        s_nonConsegnati.fetch_add(1);
        std::shared_ptr<void> consegna(nullptr, [](void*) { s_nonConsegnati.fetch_sub(1); });
        l->m_consegna = consegna;
        if (contesto && allaFine)
            connect(
                l, &QThread::finished, contesto, [f = std::move(allaFine), consegna] { f(); }, Qt::QueuedConnection);
        connect(l, &QThread::finished, l, &QObject::deleteLater);
        std::shared_ptr<Segnale> s = l->m_segnale;
        conteggio.fetch_add(1);
        l->start();
        return s;
    }

    // Local works started and not yet ended (a reading held in the kernel
    // among them): the program's end does not wait for them.
    static int attivi() { return s_attivi.load(); }
    // Works of any count whose end has not yet been handed over: once this
    // is 0, every `allaFine` due has run (on whichever thread), and every
    // thread object has gone.
    static int nonConsegnati() { return s_nonConsegnati.load(); }

protected:
    void run() override
    {
        try {
            m_compito(*m_segnale);
        } catch (...) {
            // The work's own outcome says what failed; nothing escapes the thread.
        }
        // Dropped here, on this thread: what the work captured goes with it.
        m_compito = nullptr;
        m_conteggio.fetch_sub(1);
        m_segnale->m_finito.store(true, std::memory_order_release);
    }

private:
    LavoroInSfondo(Compito compito, std::atomic<int>& conteggio)
        : m_compito(std::move(compito)), m_segnale(std::make_shared<Segnale>()), m_conteggio(conteggio) {}

    Compito m_compito;
    std::shared_ptr<Segnale> m_segnale;
    std::atomic<int>& m_conteggio;
    // Held with the call of `allaFine` (see avvia): dropped with this object.
    std::shared_ptr<void> m_consegna;
    static inline std::atomic<int> s_attivi{0};
    // Counted down when a work's token goes: after its `allaFine` has run and
    // its thread object has gone, in whichever order the two threads get
    // there (both follow QThread::finished, each on its own thread).
    static inline std::atomic<int> s_nonConsegnati{0};
};
