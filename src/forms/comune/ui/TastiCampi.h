#pragma once
// The key handlers of a form window's text fields. The window filters the
// keys of each field (installEventFilter) and hands them here from its
// eventFilter, so a handler sees the key before Tab moves the focus or Return
// reaches the field. The handler gets the field and the key as testoTasto
// gives it, and returns true to consume the key.
#include <QHash>
#include <QString>
#include <functional>

class QEvent;
class QLineEdit;
class QObject;

class TastiCampi
{
public:
    using Gestore = std::function<bool(QLineEdit* campo, const QString& tasto)>;

    // `finestra` starts filtering the keys of `campo`, for `gestore`.
    void aggiungi(QObject* finestra, QLineEdit* campo, Gestore gestore);
    // The same with a handler of the window (virtual ones stay virtual).
    template <class Finestra>
    void aggiungi(Finestra* finestra, QLineEdit* campo, bool (Finestra::*gestore)(QLineEdit*, const QString&))
    {
        aggiungi(static_cast<QObject*>(finestra), campo,
            [finestra, gestore](QLineEdit* c, const QString& tasto) { return (finestra->*gestore)(c, tasto); });
    }

    // For the window's eventFilter: runs the handler of a key pressed in one
    // of the fields. True when the key is consumed, and also when the
    // handler's nested loop (a picker, a message box) saw the window or the
    // field deleted: then the key goes nowhere, and nothing of theirs (this
    // object included) is touched again.
    bool filtra(QObject* finestra, QObject* oggetto, QEvent* evento) const;

private:
    QHash<QObject*, Gestore> m_gestori;
};
