/*
 * Answers tooltip events for item views: helpEvent() passes them to suggerimento(), which asks
 * tagliato() whether the cell cuts its text and shows that text through testoSemplice().
 * tagliato() repeats the style's own layout of the cell instead of reading anything from the
 * painting.
 */
#include "app/ui/TestoTagliato.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

DelegatoTestoIntero::DelegatoTestoIntero(QObject* padre)
    : QStyledItemDelegate(padre)
{
}

// A view does not take ownership of its delegate, so vista is made the parent that deletes it.
void DelegatoTestoIntero::applica(QAbstractItemView* vista) { vista->setItemDelegate(new DelegatoTestoIntero(vista)); }

bool DelegatoTestoIntero::tagliato(const QStyleOptionViewItem& opzione, const QModelIndex& indice, const QWidget* vista)
{
    QStyleOptionViewItem o(opzione);
    o.index = indice;
    const QVariant testo = indice.data(Qt::DisplayRole);
    o.text = testo.toString();
    if (o.text.isEmpty())
        return false;
    // The width test below measures a single line, so a text with line breaks counts as cut at
    // once.
    if (o.text.contains(QLatin1Char('\n')) || o.text.contains(QChar::LineSeparator))
        return true;
    const QVariant carattere = indice.data(Qt::FontRole);
    // What the item's font sets wins and the rest comes from the view's; the metrics must then be
    // taken again.
    if (carattere.canConvert<QFont>())
        o.font = qvariant_cast<QFont>(carattere).resolve(o.font);
    o.fontMetrics = QFontMetrics(o.font);
    o.features |= QStyleOptionViewItem::HasDisplay;
    const QStyle* stile = vista ? vista->style() : QApplication::style();
    const QRect area = stile->subElementRect(QStyle::SE_ItemViewItemText, &o, vista);
    // The style keeps a margin on both sides of the text.
    const int margine = stile->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, vista) + 1;
    // With a margine of 3 and an area 100 wide, a text of 94 just fits (94 + 6 = 100) and one of
    // 95 is cut.
    return o.fontMetrics.horizontalAdvance(o.text) + 2 * margine > area.width();
}

QString DelegatoTestoIntero::testoSemplice(const QString& testo)
{
    // pre-wrap keeps line breaks and repeated spaces, which rich text would otherwise collapse.
    return QStringLiteral("<p style='white-space:pre-wrap'>") + testo.toHtmlEscaped() + QStringLiteral("</p>");
}

bool DelegatoTestoIntero::suggerimento(QHelpEvent* evento, QAbstractItemView* vista,
                                       const QStyleOptionViewItem& opzione, const QModelIndex& indice)
{
    if (!evento || !vista || evento->type() != QEvent::ToolTip)
        return false;
    if (!indice.isValid() || !tagliato(opzione, indice, vista)) {
        // Takes away the tooltip of a cut cell when the pointer has moved on to one that fits.
        QToolTip::hideText();
        evento->ignore();
        return false;
    }
    QToolTip::showText(evento->globalPos(), testoSemplice(indice.data(Qt::DisplayRole).toString()), vista->viewport(),
                       vista->visualRect(indice));
    return true;
}

bool DelegatoTestoIntero::helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opzione,
                                    const QModelIndex& indice)
{
    if (evento && evento->type() == QEvent::ToolTip)
        return suggerimento(evento, vista, opzione, indice);
    return QStyledItemDelegate::helpEvent(evento, vista, opzione, indice);
}
