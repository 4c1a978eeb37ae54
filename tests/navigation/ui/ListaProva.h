/*
 * Gives widget tests a source-list control of fixed size and turns its signals into text. SetUp
 * connects the signals to log, which receives the signal's name and the node's name in order of
 * arrival. A test builds its tree, calls mostra to get an exposed window, sends mouse events in
 * viewport coordinates and then compares log. A derived fixture with its own SetUp has to call
 * this one first.
 */
#pragma once
// A shown source-list control whose signals are written to a log, with
// helpers that press, move and release the mouse over it.
#include "common/StampaQt.h"
#include "navigation/AlberoProva.h"
#include "navigation/ui/FGSourceList.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

class ListaProva : public ::testing::Test
{
protected:
    static constexpr int Larghezza = 220;

    void SetUp() override
    {
        lista.resize(Larghezza, 200);
        lista.SetStyle(1);
        lista.SetAllowAutoDeactivate(false);
        // Makes one slot per signal. The inner lambda copies the pointer to the name, which stays
        // valid because the names are string literals.
        const auto registra = [this](const char* evento) {
            return [this, evento](FGSourceListItem* n) {
                log << QString::fromUtf8(evento) + QLatin1Char(' ') + (n ? n->Name : QStringLiteral("-"));
            };
        };
        QObject::connect(&lista, &FGSourceList::SelectedItem, &lista, registra("SelectedItem"));
        QObject::connect(&lista, &FGSourceList::ExpandedItem, &lista, registra("ExpandedItem"));
        QObject::connect(&lista, &FGSourceList::CollapsedItem, &lista, registra("CollapsedItem"));
        QObject::connect(&lista, &FGSourceList::ClickedEjectButton, &lista, registra("ClickedEjectButton"));
        QObject::connect(&lista, &FGSourceList::ClickedButton, &lista, registra("ClickedButton"));
        QObject::connect(&lista, &FGSourceList::DoubleClickedItem, &lista, registra("DoubleClickedItem"));
        QObject::connect(&lista, &FGSourceList::DraggingItem, &lista, registra("DraggingItem"));
        QObject::connect(&lista, &FGSourceList::ContextualClickedItem, &lista, registra("ContextualClickedItem"));
        QObject::connect(&lista, &FGSourceList::Open, &lista, [this] { log << QStringLiteral("Open"); });
    }

    void mostra()
    {
        lista.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&lista));
        QApplication::processEvents();
    }

    // tasto is the button that changed and tasti those held afterwards: a release passes the left
    // button and then none.
    void invia(QEvent::Type tipo, QPoint p, Qt::MouseButton tasto, Qt::MouseButtons tasti,
        Qt::KeyboardModifiers modificatori = Qt::NoModifier)
    {
        QMouseEvent evento(tipo, QPointF(p), lista.viewport()->mapToGlobal(QPointF(p)), tasto, tasti, modificatori);
        QApplication::sendEvent(lista.viewport(), &evento);
    }

    void muovi(QPoint p, Qt::MouseButtons tasti = Qt::NoButton) { invia(QEvent::MouseMove, p, Qt::NoButton, tasti); }

    void clic(QPoint p, Qt::MouseButton tasto = Qt::LeftButton, Qt::KeyboardModifiers modificatori = Qt::NoModifier)
    {
        QTest::mouseClick(lista.viewport(), tasto, modificatori, p);
    }

    // Drags the row under `da` and drops it at `a`.
    void trascina(QPoint da, QPoint a)
    {
        invia(QEvent::MouseButtonPress, da, Qt::LeftButton, Qt::LeftButton);
        // Stays on the pressed row but moves 15 pixels, more than Qt's default drag distance of
        // 10.
        muovi(da + QPoint(15, 0), Qt::LeftButton);
        muovi((da + a) / 2, Qt::LeftButton);
        muovi(a, Qt::LeftButton);
        invia(QEvent::MouseButtonRelease, a, Qt::LeftButton, Qt::NoButton);
    }

    // Rows are 20 pixels high, so row 2 with y 10 gives 50, its middle. Holds while the list is
    // not scrolled.
    static QPoint inRiga(qint64 riga, int x, int y = 10) { return { x, static_cast<int>(riga) * 20 + y }; }

    FGSourceList lista;
    QStringList log;
};
