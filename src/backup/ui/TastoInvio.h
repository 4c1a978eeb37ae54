#pragma once
// Return and Enter in a plain window as in a dialog: they press the focused
// button when it answers Return itself (autoDefault), the window's default
// button otherwise. A main window has no default button of its own, so the
// key is taken by an event filter on every control before they see it.
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

class TastoInvio : public QObject
{
public:
    // `predefinito` is pressed by Return unless a focused autoDefault button
    // takes it; `contenuto` holds the window's controls.
    TastoInvio(QWidget* contenuto, QPushButton* predefinito)
        : QObject(contenuto)
        , m_predefinito(predefinito)
    {
        for (QWidget* w : contenuto->findChildren<QWidget*>())
            w->installEventFilter(this);
        contenuto->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return QObject::eventFilter(o, e);
        const auto* k = static_cast<QKeyEvent*>(e);
        const Qt::KeyboardModifiers mod = k->modifiers() & ~Qt::KeypadModifier;
        if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) || mod != Qt::NoModifier)
            return QObject::eventFilter(o, e);
        auto* pulsante = qobject_cast<QPushButton*>(o);
        QPushButton* premuto = pulsante && pulsante->autoDefault() ? pulsante : m_predefinito.data();
        if (premuto && premuto->isEnabled())
            premuto->click();
        return true;
    }

private:
    QPointer<QPushButton> m_predefinito;
};
