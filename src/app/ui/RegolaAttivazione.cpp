#include "app/ui/RegolaAttivazione.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

// A window of the program: not a menu, a tooltip or a splash screen.
bool finestraDelProgramma(const QWidget* w)
{
    if (!w->isWindow())
        return false;
    switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
    case Qt::SubWindow:
    case Qt::ForeignWindow:
        return false;
    default:
        return true;
    }
}

bool sulloSchermo(const QWidget* w) { return w && w->isVisible() && !w->isMinimized(); }

class Regola final : public QObject {
public:
    explicit Regola(QObject* padre) : QObject(padre) { }

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override
    {
        const QEvent::Type tipo = evento->type();
        if (tipo != QEvent::Show && tipo != QEvent::WindowActivate && tipo != QEvent::Hide && tipo != QEvent::Close
            && tipo != QEvent::DeferredDelete)
            return false;
        // Only what the program does: a window the window system hid or
        // showed (minimised, restored) is the window manager's business.
        if (!oggetto->isWidgetType() || evento->spontaneous())
            return false;
        auto* w = static_cast<QWidget*>(oggetto);
        if (!finestraDelProgramma(w))
            return false;
        switch (tipo) {
        case QEvent::Show:
            // Sent before the window is on screen: the active window is
            // still the one it shows over.
            segnaSotto(w);
            inCima(w);
            break;
        case QEvent::WindowActivate:
            inCima(w);
            break;
        default:
            vaVia(w);
            break;
        }
        return false; // the rule only looks
    }

private:
    void segnaSotto(QWidget* w)
    {
        QWidget* attiva = QApplication::activeWindow();
        QWidget* sotto = attiva && attiva != w && attiva->isVisible() ? attiva
            : w->parentWidget()                                       ? w->parentWidget()->window()
                                                                      : nullptr;
        pulisci();
        for (auto& [finestra, suaSotto] : m_sotto) {
            if (finestra == w) {
                suaSotto = sotto;
                return;
            }
        }
        m_sotto.emplace_back(w, sotto);
    }

    void inCima(QWidget* w)
    {
        m_ordine.erase(std::remove(m_ordine.begin(), m_ordine.end(), w), m_ordine.end());
        m_ordine.emplace_back(w);
    }

    void vaVia(QWidget* w)
    {
        // Only while the program has the keyboard: a window that goes while
        // the user works in another program takes nothing from it.
        if (QGuiApplication::applicationState() != Qt::ApplicationActive && !m_daControllare)
            return;
        for (const auto& [finestra, sotto] : m_sotto) {
            if (finestra == w) {
                m_candidata = sotto;
                break;
            }
        }
        m_daControllare = true;
        if (m_pianificato)
            return;
        m_pianificato = true;
        // Decided once the window has really gone (a closing window is still
        // on screen, a deleted one still about).
        QMetaObject::invokeMethod(this, &Regola::controlla, Qt::QueuedConnection);
    }

    QWidget* ultimaSulloSchermo()
    {
        pulisci();
        for (auto i = m_ordine.rbegin(); i != m_ordine.rend(); ++i) {
            if (sulloSchermo(*i) && finestraDelProgramma(*i))
                return *i;
        }
        const auto finestre = QApplication::topLevelWidgets();
        for (QWidget* w : finestre) {
            if (sulloSchermo(w) && finestraDelProgramma(w))
                return w;
        }
        return nullptr;
    }

    void controlla()
    {
        m_pianificato = false;
        if (!m_daControllare)
            return;
        m_daControllare = false;
        const QPointer<QWidget> candidata = std::exchange(m_candidata, nullptr);
        // An open modal dialog is the one that takes the keys.
        QWidget* scelta = QApplication::activeModalWidget();
        if (!sulloSchermo(scelta))
            scelta = sulloSchermo(candidata) ? candidata.data() : ultimaSulloSchermo();
        if (!scelta)
            return;
        const QWidget* attiva = QApplication::activeWindow();
        // Another window that is active keeps it. The chosen one is asked
        // again even when the toolkit already takes it for the active one:
        // without a window manager the keyboard may still be elsewhere.
        if (attiva && attiva->isVisible() && attiva != scelta)
            return;
        scelta->activateWindow();
    }

    void pulisci()
    {
        m_sotto.erase(std::remove_if(m_sotto.begin(), m_sotto.end(), [](const auto& p) { return !p.first; }),
                      m_sotto.end());
        m_ordine.erase(std::remove_if(m_ordine.begin(), m_ordine.end(), [](const auto& p) { return !p; }),
                       m_ordine.end());
    }

    // Each window and the one it showed over.
    std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>> m_sotto;
    // The windows in the order they were shown or active, the latest last.
    std::vector<QPointer<QWidget>> m_ordine;
    QPointer<QWidget> m_candidata;
    bool m_daControllare = false;
    bool m_pianificato = false;
};

} // namespace

void RegolaAttivazione::installa()
{
    static QPointer<Regola> regola;
    if (regola || !qApp)
        return;
    regola = new Regola(qApp);
    qApp->installEventFilter(regola);
}
