#pragma once
// The key as the form windows' key handlers of text fields see it: one
// character, "\t" for Tab and Shift+Tab, "\r" for Return, "\x03" for the
// keypad's Enter (which is not Return), the key's own text otherwise.
#include <QKeyEvent>
#include <QString>

inline QString testoTasto(const QKeyEvent* k)
{
    switch (k->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return QStringLiteral("\t");
    case Qt::Key_Return:
        return QStringLiteral("\r");
    case Qt::Key_Enter:
        return QStringLiteral("\x03");
    default:
        return k->text();
    }
}
