/*
 * Fills a tree list from a query whose last field, the row's id, is kept as a text beyond the
 * visible columns for idNascosto().
 */
#include <QSqlRecord>
#include <QTreeWidget>

#include "app/appoggioSQLite.h"

namespace appoggioSQLite {

void popolalista(QSqlQuery& q, QTreeWidget* lista)
{
    if (!q.isActive() || !q.next())
        return;
    lista->clear();
    const int campi = q.record().count();
    // With 4 fields the columns are 0 to 2 and the id is text 3, which is columnCount().
    lista->setColumnCount(qMax(1, campi - 1));
    QList<QTreeWidgetItem*> righe;
    do {
        auto* r = new QTreeWidgetItem();
        for (int i = 0; i < campi; ++i)
            r->setText(i, q.value(i).isNull() ? QString() : q.value(i).toString());
        righe << r;
    } while (q.next());
    lista->addTopLevelItems(righe);
}

QString idNascosto(const QTreeWidget* lista, int riga)
{
    const QTreeWidgetItem* r = lista->topLevelItem(riga);
    return r ? r->text(lista->columnCount()) : QString();
}

} // namespace appoggioSQLite
