/*
 * Draws one black stroke between two stored points: each setter keeps its point and schedules a
 * repaint, and the paint handler reads both, in widget coordinates.
 */
#include "forms/f24/ui/LineaObliqua.h"

#include <QPainter>

LineaObliqua::LineaObliqua(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void LineaObliqua::setInizio(const QPoint& p)
{
    m_inizio = p;
    update();
}

void LineaObliqua::setFine(const QPoint& p)
{
    m_fine = p;
    update();
}

void LineaObliqua::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(m_inizio, m_fine);
}
