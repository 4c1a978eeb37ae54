/*
 * Each new backdrop is stored and update() schedules the repaint that draws it; the canvas takes
 * no focus.
 */
#include "app/ui/Tela.h"

#include <QPainter>

Tela::Tela(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

void Tela::impostaSfondo(const QImage& sfondo)
{
    m_sfondo = sfondo;
    update();
}

void Tela::paintEvent(QPaintEvent*)
{
    if (m_sfondo.isNull())
        return;
    QPainter p(this);
    p.drawImage(QPointF(0, 0), m_sfondo);
}
