#pragma once
// The section bar of the support windows: a black rectangle with a black
// border of 1 point, holding a white one-line heading 7 points from its left.
#include <QFrame>
#include <QLabel>
#include <QPalette>

class BarraSezione : public QFrame
{
public:
    BarraSezione(const QString& titolo, QWidget* parent)
        : QFrame(parent)
    {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::black);
        setPalette(p);
        etichetta = new QLabel(titolo, this);
        QPalette pl = etichetta->palette();
        pl.setColor(QPalette::WindowText, Qt::white);
        etichetta->setPalette(pl);
        etichetta->setTextInteractionFlags(Qt::NoTextInteraction);
    }
    // Places the bar (23 points high) and its heading (20 points high).
    void colloca(int x, int y, int larghezza, int larghezzaTitolo)
    {
        setGeometry(x, y, larghezza, 23);
        etichetta->setGeometry(7, 0, larghezzaTitolo, 20);
    }
    QLabel* etichetta = nullptr;
};
