/*
 * Filters the events of one window and of its lists' viewports, and calls m_riempi, if m_serve
 * agrees, at whichever event first marks the window's return. Two flags link the events:
 * m_rilettaDalClic makes the activation after a press skip its read, and m_inSospeso carries an
 * activation of a disabled window over to its EnabledChange.
 */
#include "app/ui/RiempimentoAttivazione.h"

#include <QAbstractItemView>
#include <QEvent>

RiempimentoAttivazione::RiempimentoAttivazione(QWidget* finestra, const QList<QAbstractItemView*>& liste,
                                               std::function<bool()> serve, std::function<void()> riempi)
    : QObject(finestra)
    , m_finestra(finestra)
    , m_serve(std::move(serve))
    , m_riempi(std::move(riempi))
{
    finestra->installEventFilter(this);
    for (QAbstractItemView* l : liste) {
        // Mouse presses on a view are delivered to its viewport, so a filter on the view itself
        // would miss them.
        l->viewport()->installEventFilter(this);
        m_aree << l->viewport();
    }
}

bool RiempimentoAttivazione::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (oggetto == m_finestra) {
        if (evento->type() == QEvent::WindowActivate) {
            if (!m_finestra->isEnabled()) {
                // The data is being written: no read now, one once enabled.
                m_inSospeso = true;
            } else if (m_rilettaDalClic) {
                // Already read by the click that brought the window here.
                m_rilettaDalClic = false;
            } else {
                m_inSospeso = false;
                if (m_serve())
                    m_riempi();
            }
        } else if (evento->type() == QEvent::WindowDeactivate) {
            // A flag left unused would make the next activation skip its read.
            m_rilettaDalClic = false;
        } else if (evento->type() == QEvent::EnabledChange && m_inSospeso && m_finestra->isEnabled()
                   && m_finestra->isActiveWindow()) {
            m_inSospeso = false;
            if (m_serve())
                m_riempi();
        }
    } else if (evento->type() == QEvent::MouseButtonPress && !m_finestra->isActiveWindow() && !m_rilettaDalClic
               && m_aree.contains(QPointer<QObject>(oggetto))) {
        if (m_serve())
            m_riempi();
        // Set even when m_serve() said no, so the activation that follows does not ask again.
        m_rilettaDalClic = true;
        m_inSospeso = false;
    }
    return false;
}
