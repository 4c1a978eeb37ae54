#pragma once
// Fixture of the register window tests: a fresh database, and every window
// closed and gone after each test.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <functional>

#include "app/ui/FinestraConfermaElimina.h"
#include "common/Fixture.h"

// A control of a window by its name; fails the test when it is missing.
template <class T> T* ctrl(const QWidget* finestra, const char* nome)
{
    T* c = finestra->findChild<T*>(QString::fromLatin1(nome));
    EXPECT_NE(c, nullptr) << nome;
    return c;
}

// A double click as the user makes it: press and release, then the second
// press that the system reports as a double click.
inline void doppioClic(QAbstractItemView* lista, QPoint punto)
{
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, punto);
    QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, punto);
}

class FinestreRegistroTest : public BancaDatiProva
{
protected:
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        smaltisci();
        BancaDatiProva::TearDown();
    }

    // Runs the deletes of the windows closed so far.
    static void smaltisci() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Answers the delete confirmation that `azione` is about to show:
    // "Sì, elimina" when `elimina`, "No" otherwise. Returns whether it was shown.
    static bool rispondiConferma(bool elimina, const std::function<void()>& azione)
    {
        bool mostrata = false;
        QTimer::singleShot(0, [&] {
            if (FinestraConfermaElimina* d = FinestraConfermaElimina::aperta()) {
                mostrata = true;
                if (elimina)
                    d->PushButton2_Action();
                else
                    d->PushButton1_Action();
            }
        });
        azione();
        return mostrata;
    }
};
