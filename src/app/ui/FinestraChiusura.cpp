#include "app/ui/FinestraChiusura.h"

#include <QLayout>
#include <QShortcut>

FinestraBase::FinestraBase(QWidget* parent) : QMainWindow(parent) {}

void FinestraBase::impostaContenuto(QWidget* contenuto, int larghezza, int altezza)
{
    contenuto->setFixedSize(larghezza, altezza);
    setCentralWidget(contenuto);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

FinestraChiusura::FinestraChiusura(QWidget* parent) : FinestraBase(parent)
{
    for (const QKeySequence& k : {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W)}) {
        auto* s = new QShortcut(k, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, &QWidget::close);
    }
}
