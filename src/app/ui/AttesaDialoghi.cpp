#include "app/ui/AttesaDialoghi.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <deque>

namespace {

// Looks at the windows that go (never takes their events) and, once the
// modal dialog that was open has gone, shows what waits.
class Attesa final : public QObject {
public:
    explicit Attesa(QObject* padre) : QObject(padre) { qApp->installEventFilter(this); }

    void accoda(std::function<void()> mostra)
    {
        QWidget* modale = QApplication::activeModalWidget();
        if (modale)
            connect(modale, &QObject::destroyed, this, &Attesa::pianifica, Qt::UniqueConnection);
        m_coda.push_back({std::move(mostra), modale, QThread::currentThread()->loopLevel()});
        pianifica();
    }

    void scarta() { m_coda.clear(); }
    bool inAttesa() const { return !m_coda.empty(); }

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override
    {
        const QEvent::Type tipo = evento->type();
        if (!m_coda.empty() && (tipo == QEvent::Hide || tipo == QEvent::Close || tipo == QEvent::DeferredDelete)
            && oggetto->isWidgetType() && static_cast<QWidget*>(oggetto)->isWindow())
            pianifica();
        return false;
    }

private:
    void pianifica()
    {
        if (m_pianificato)
            return;
        m_pianificato = true;
        // Once the dialog has really gone and its caller has gone on.
        QMetaObject::invokeMethod(this, &Attesa::mostra, Qt::QueuedConnection);
    }

    void mostra()
    {
        m_pianificato = false;
        while (!m_coda.empty() && !QApplication::activeModalWidget()) {
            // The dialog answered is hidden, but its caller has not gone on
            // yet while its loop still runs: what follows the answer (the
            // quit) comes first.
            const Attesa::Voce& prima = m_coda.front();
            if (prima.modale && QThread::currentThread()->loopLevel() >= prima.livello)
                return;
            const std::function<void()> f = std::move(m_coda.front().mostra);
            m_coda.pop_front();
            f(); // may itself open a box, and wait for it
        }
    }

    struct Voce {
        std::function<void()> mostra;
        // The dialog open when it was asked, and the depth of the event
        // loops then (that dialog's own loop among them).
        QPointer<QWidget> modale;
        int livello;
    };
    std::deque<Voce> m_coda;
    bool m_pianificato = false;
};

Attesa* attesa()
{
    static QPointer<Attesa> a;
    if (!a && qApp)
        a = new Attesa(qApp);
    return a.data();
}

} // namespace

void AttesaDialoghi::quandoLibero(std::function<void()> mostra)
{
    Attesa* a = attesa();
    if (!a || (!QApplication::activeModalWidget() && !a->inAttesa())) {
        mostra();
        return;
    }
    a->accoda(std::move(mostra));
}

void AttesaDialoghi::scarta()
{
    if (Attesa* a = attesa())
        a->scarta();
}
