#pragma once
// Cells whose text does not fit: hovering one shows its whole text as a
// tooltip, as plain text (a name holding "<b>" or "&" reads as typed). Any
// view can take the delegate; a view with a delegate of its own calls
// suggerimento() from its helpEvent().
#include <QStyledItemDelegate>

class QAbstractItemView;
class QHelpEvent;

class DelegatoTestoIntero : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit DelegatoTestoIntero(QObject* padre = nullptr);

    // Whether the text of `indice` is cut in a cell drawn with `opzione`.
    static bool tagliato(const QStyleOptionViewItem& opzione, const QModelIndex& indice, const QWidget* vista);
    // The tooltip of a cell: its whole text when cut (then true), otherwise
    // no tooltip (false).
    static bool suggerimento(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opzione,
                             const QModelIndex& indice);
    // A plain text as a tooltip shows it, never read as rich text.
    static QString testoSemplice(const QString& testo);

    // Installs the delegate on `vista` (its only delegate).
    static void applica(QAbstractItemView* vista);

    bool helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opzione,
                   const QModelIndex& indice) override;
};
