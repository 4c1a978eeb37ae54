#pragma once
// A grid cell whose text does not fit its column shows the whole text as its
// tooltip, as plain text (a cell of an imported file is never markup).
#include <QStyledItemDelegate>

class DelegatoCelleTagliate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opzione,
                   const QModelIndex& indice) override;

    // The tooltip of `testo`: shown as written, whatever its characters.
    static QString testoSuggerimento(const QString& testo);
    // Whether `testo` is cut in a cell painted with `opzione`.
    static bool tagliato(const QString& testo, const QStyleOptionViewItem& opzione);
};
