#pragma once
// Long local work on a thread of its own (reading a file, an import): the
// window that started it reads its progress when it likes, may ask it to
// stop, and hears of its end through QThread::finished, queued to its own
// thread. Destroying it asks the work to stop and waits for it.
#include <QThread>
#include <atomic>
#include <functional>

class LavoroInSfondo : public QThread {
    Q_OBJECT
public:
    // `compito` runs on the new thread; it reads annullato() and reports
    // with segna().
    using Compito = std::function<void(LavoroInSfondo&)>;

    explicit LavoroInSfondo(Compito compito, QObject* padre = nullptr)
        : QThread(padre), m_compito(std::move(compito)) {}
    ~LavoroInSfondo() override
    {
        annulla();
        wait();
    }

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

protected:
    void run() override { m_compito(*this); }

private:
    Compito m_compito;
    std::atomic<bool> m_annulla{false};
    std::atomic<qint64> m_fatto{0};
    std::atomic<qint64> m_totale{0};
};
