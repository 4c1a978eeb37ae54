#pragma once
// The key a field's key handler sees, as text: "\t" for Tab and Shift+Tab,
// "\r" for Return, "\x03" for the keypad's Enter (which is not Return), the
// key's own text otherwise.
#include <QKeyEvent>
#include <QString>

inline QString testoTasto(const QKeyEvent* k)
{
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)
        return QStringLiteral("\t");
    if (k->key() == Qt::Key_Return)
        return QStringLiteral("\r");
    if (k->key() == Qt::Key_Enter)
        return QStringLiteral("\x03");
    return k->text();
}
