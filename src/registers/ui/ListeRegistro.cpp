/*
 * Shared behaviour for the lists and text fields of the register windows: filling, column widths,
 * selection, and loading texts longer than a field's typing limit. The state it needs lives on the
 * widgets themselves, as a child event filter or a dynamic property, and so ends with them.
 */
#include "registers/ui/ListeRegistro.h"

#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QSqlQuery>
#include <QStyle>
#include <QTreeWidget>

#include "app/appoggioSQLite.h"
#include "app/ui/FinestraChiusura.h"

namespace ListeRegistro
{
namespace
{

const char* const LimiteDigitazione = "limiteDigitazione";

class AreaVuota : public QObject
{
public:
    AreaVuota(QTreeView* lista)
        : QObject(lista)
        , m_lista(lista)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
            const auto* m = static_cast<QMouseEvent*>(e);
            // The filter sits on the viewport, so the position is already in the coordinates
            // indexAt expects.
            if (!m_lista->indexAt(m->position().toPoint()).isValid())
                m_lista->clearSelection();
        }
        // The event is not consumed: the list still handles the click itself.
        return false;
    }

private:
    QTreeView* m_lista;
};

} // namespace

void riempi(QTreeWidget* lista, QSqlQuery& q)
{
    lista->clear();
    appoggioSQLite::popolalista(q, lista);
}

void colonneUguali(QTreeView* lista)
{
    int larghezza = lista->width() - 2 * lista->frameWidth();
    if (lista->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        larghezza -= lista->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lista);
    const int colonne = lista->header()->count();
    if (colonne == 0)
        return;
    lista->header()->setSectionResizeMode(QHeaderView::Interactive);
    // Integer division: 500 pixels over 3 columns give 166 each, and 2 stay unused.
    for (int i = 0; i < colonne; ++i)
        lista->header()->resizeSection(i, larghezza / colonne);
}

QString idSelezionato(const QTreeWidget* lista)
{
    const QList<QTreeWidgetItem*> sel = lista->selectedItems();
    if (sel.isEmpty())
        return {};
    return appoggioSQLite::idNascosto(lista, lista->indexOfTopLevelItem(sel.first()));
}

void deselezionaSuAreaVuota(QTreeView* lista)
{
    lista->viewport()->installEventFilter(new AreaVuota(lista));
}

void impostaTestoIntero(QLineEdit* campo, const QString& testo)
{
    // The original limit is saved once, at the first call; later maxLength may already be a raised
    // value.
    QVariant limite = campo->property(LimiteDigitazione);
    if (!limite.isValid()) {
        limite = campo->maxLength();
        campo->setProperty(LimiteDigitazione, limite);
        // Once the user shortens a long value, the limit tightens again.
        QObject::connect(campo, &QLineEdit::textEdited, campo, [campo](const QString& t) {
            // With a limit of 10 and 14 characters loaded, cutting to 12 lowers the maximum to 12,
            // and cutting to 8 brings it back to 10.
            const int l = campo->property(LimiteDigitazione).toInt();
            campo->setMaxLength(qMax(l, int(t.size())));
        });
    }
    // Must come before setText, which truncates to the current maximum.
    campo->setMaxLength(qMax(limite.toInt(), int(testo.size())));
    campo->setText(testo);
    // A text longer than the field shows its start.
    campo->setCursorPosition(0);
}

void impostaContenutoRidimensionabile(QMainWindow* finestra, QWidget* contenuto, int larghezza, int altezza)
{
    ::impostaContenutoRidimensionabile(finestra, contenuto, larghezza, altezza);
}

} // namespace ListeRegistro
