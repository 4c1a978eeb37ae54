#include "app/ui/AttesaDialoghi.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <deque>

namespace {

// Looks at the windows that go (never takes their events) and, once a
// modal dialog has gone, shows what waits.
class Attesa final : public QObject {
public:
    explicit Attesa(QObject* padre) : QObject(padre) { qApp->installEventFilter(this); }

    void accoda(std::function<void()> mostra)
    {
        m_coda.push_back(std::move(mostra));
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
            const std::function<void()> f = std::move(m_coda.front());
            m_coda.pop_front();
            f(); // may itself open a box, and wait for it
        }
    }

    std::deque<std::function<void()>> m_coda;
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
