/*
 * Shows the whole text of a grid cell as a tooltip when the cell is too narrow for it. helpEvent()
 * answers the view's tooltip requests: tagliato() measures the text against the cell, and
 * testoSuggerimento() wraps it for display. Other help events go to the Qt base class.
 */
#include "import/ui/DelegatoCelleTagliate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

QString DelegatoCelleTagliate::testoSuggerimento(const QString& testo)
{
    // Escaped and kept on one line as it stands, so that no markup in it is
    // ever interpreted.
    return QStringLiteral("<p style='white-space:pre'>") + testo.toHtmlEscaped() + QStringLiteral("</p>");
}

bool DelegatoCelleTagliate::tagliato(const QString& testo, const QStyleOptionViewItem& opzione)
{
    const QWidget* w = opzione.widget;
    const QStyle* stile = w ? w->style() : QApplication::style();
    const int margine = stile->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
    // The margin counts on both sides: with a margin of 3, a cell 100 wide cuts text wider than
    // 94.
    return opzione.fontMetrics.horizontalAdvance(testo) > opzione.rect.width() - 2 * margine;
}

bool DelegatoCelleTagliate::helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opzione,
                                      const QModelIndex& indice)
{
    if (!evento || !vista || evento->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(evento, vista, opzione, indice);
    // A copy, because initStyleOption() writes the cell's own font into it, which the measure
    // needs.
    QStyleOptionViewItem o = opzione;
    initStyleOption(&o, indice);
    const QString testo = indice.data(Qt::DisplayRole).toString();
    if (!testo.isEmpty() && tagliato(testo, o))
        QToolTip::showText(evento->globalPos(), testoSuggerimento(testo), vista->viewport(), opzione.rect);
    else
        QToolTip::hideText();
    return true;
}
