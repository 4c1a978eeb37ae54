/*
 * Gives windows a common shape: fonts measured in pixels and a central widget whose size leaves
 * the menu bar out. Both content functions run misurePixel first, because a later font change
 * would alter the layout they size. FinestraChiusura adds only the closing shortcuts to
 * FinestraBase.
 */
#include "app/ui/FinestraChiusura.h"

#include <QLayout>
#include <QShortcut>

void misurePixel(QWidget* radice)
{
    // Designer writes font sizes in points; on screen one point of the
    // window's layout is one logical pixel, whatever the screen's dpi.
    const auto figli = radice->findChildren<QWidget*>();
    for (QWidget* w : figli) {
        if (!w->testAttribute(Qt::WA_SetFont))
            continue;
        // A font already in pixels reports a point size of -1 and is skipped, so a second run
        // changes nothing; 13 points become 13 pixels.
        QFont f = w->font();
        if (f.pointSize() > 0) {
            f.setPixelSize(f.pointSize());
            w->setFont(f);
        }
    }
}

FinestraBase::FinestraBase(QWidget* parent) : QMainWindow(parent) {}

void FinestraBase::impostaContenuto(QWidget* contenuto, int larghezza, int altezza)
{
    misurePixel(contenuto);
    contenuto->setFixedSize(larghezza, altezza);
    setCentralWidget(contenuto);
    // The window then follows its layout's size hint and cannot be resized by the user.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void impostaContenutoRidimensionabile(QMainWindow* finestra, QWidget* contenuto, int larghezza, int altezza,
                                      QSize minimo)
{
    misurePixel(contenuto);
    contenuto->setMinimumSize(minimo);
    contenuto->setMaximumSize(32000, 32000);
    finestra->setCentralWidget(contenuto);
    // The bar must already be on the window, or it counts as 0: a 400 high content under a 22 high
    // bar needs a 422 high window.
    const int barra = finestra->menuWidget() ? finestra->menuWidget()->sizeHint().height() : 0;
    finestra->resize(larghezza, altezza + barra);
    contenuto->resize(larghezza, altezza);
}

FinestraChiusura::FinestraChiusura(QWidget* parent) : FinestraBase(parent)
{
    for (const QKeySequence& k : {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W)}) {
        auto* s = new QShortcut(k, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, &QWidget::close);
    }
}
