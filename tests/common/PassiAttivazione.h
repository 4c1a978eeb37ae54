#pragma once
// For the window tests of the activation rule: a walk of steps, each over a
// window of its own that is active before it, after which the window the
// step names must be the active one; and an answer to every message box.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "app/ui/FinestraChiusura.h"

namespace PassiAttivazione {

// Shown and active, as the program shows its windows.
inline bool porta(QWidget* w)
{
    w->show();
    w->raise();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// One step: it acts on the program over `base` and returns the window that
// must be active after it.
struct Passo {
    const char* nome;
    std::function<QWidget*(QWidget* base)> esegui;
};

// Runs the steps in order; after each, every window but its base is closed.
template <std::size_t N>
void percorri(const Passo (&passi)[N])
{
    for (const Passo& p : passi) {
        SCOPED_TRACE(p.nome);
        FinestraBase base;
        base.setWindowTitle(QStringLiteral("base"));
        base.impostaContenuto(new QWidget(&base), 200, 100);
        ASSERT_TRUE(porta(&base));
        const QPointer<QWidget> attesa = p.esegui(&base);
        ASSERT_TRUE(attesa);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == attesa; }, 5000))
            << "attiva: "
            << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString()
                                             : std::string("nessuna"));
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &base && w->isVisible())
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// While it lives, every message box that opens is answered with its default
// button (else its first) once it is active; the texts are kept.
class RispostaAiMessaggi : public QObject {
public:
    QStringList testi;
    RispostaAiMessaggi() { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* box = qobject_cast<QMessageBox*>(o);
        if (!box || e->type() != QEvent::Show)
            return false;
        testi << box->text();
        QTimer::singleShot(0, this, [b = QPointer<QMessageBox>(box)] {
            if (!b || !QTest::qWaitForWindowActive(b))
                return;
            QAbstractButton* pulsante = b->defaultButton();
            if (!pulsante && !b->buttons().isEmpty())
                pulsante = b->buttons().constFirst();
            if (pulsante)
                QTest::mouseClick(pulsante, Qt::LeftButton);
        });
        return false;
    }
};

} // namespace PassiAttivazione
