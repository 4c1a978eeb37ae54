/*
 * Keeps one handler per text field and, when the window's event filter passes on a key press,
 * looks the field up and runs its handler.
 */
#include "forms/comune/ui/TastiCampi.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include "forms/comune/ui/TastoCampo.h"

void TastiCampi::aggiungi(QObject* finestra, QLineEdit* campo, Gestore gestore)
{
    // A second handler for the same field replaces the first.
    m_gestori.insert(campo, std::move(gestore));
    campo->installEventFilter(finestra);
}

bool TastiCampi::filtra(QObject* finestra, QObject* oggetto, QEvent* evento) const
{
    if (evento->type() != QEvent::KeyPress)
        return false;
    const auto it = m_gestori.constFind(oggetto);
    if (it == m_gestori.constEnd())
        return false;
    // A copy: the handler may delete the window, and this object with it.
    const Gestore gestore = it.value();
    const QString tasto = testoTasto(static_cast<QKeyEvent*>(evento));
    const QPointer<QObject> campo(oggetto);
    const QPointer<QObject> questa(finestra);
    // The cast holds because aggiungi puts only QLineEdit pointers in the table.
    const bool consumato = gestore(static_cast<QLineEdit*>(oggetto), tasto);
    return !campo || !questa || consumato;
}
