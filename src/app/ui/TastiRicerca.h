#pragma once
// The keys that run a lookup field's search: Tab and Shift+Tab alike (the
// focus still moves on), never with Control, Alt or Command held.
#include <QKeyEvent>

inline bool tastoDiRicerca(const QKeyEvent& k)
{
    return (k.key() == Qt::Key_Tab || k.key() == Qt::Key_Backtab)
        && !(k.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}
