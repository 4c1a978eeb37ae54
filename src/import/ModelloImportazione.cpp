/*
 * Presents the stored rows to Qt views, announcing each change of shape around the change itself.
 * Columns start at the number of headings and only grow, while rows come and go with the blocks.
 * Cell text is not cached: it is decoded again at each request.
 */
#include "import/ModelloImportazione.h"

#include <algorithm>
#include <limits>

ModelloImportazione::ModelloImportazione(const QStringList& intestazioni, QObject* padre)
    : QAbstractTableModel(padre), m_intestazioni(intestazioni), m_colonne(int(intestazioni.size()))
{
}

void ModelloImportazione::aggiungi(std::shared_ptr<const BloccoRighe> blocco)
{
    if (!blocco)
        return;
    if (blocco->colonne > m_colonne) {
        // Both bounds are inclusive: going from 18 columns to 20 announces 18 to 19.
        beginInsertColumns({}, m_colonne, blocco->colonne - 1);
        m_colonne = blocco->colonne;
        endInsertColumns();
    }
    if (blocco->righe() == 0)
        return;
    const qsizetype prima = m_tabella.righe();
    // Qt counts rows in int, so the last index is capped. With 100 rows present, a block of 50
    // announces 100 to 149.
    const qsizetype ultima = std::min<qsizetype>(prima + blocco->righe(), std::numeric_limits<int>::max()) - 1;
    beginInsertRows({}, int(prima), int(ultima));
    m_tabella.aggiungi(std::move(blocco));
    endInsertRows();
}

void ModelloImportazione::svuota()
{
    if (m_tabella.righe() == 0)
        return;
    beginResetModel();
    m_tabella.svuota();
    endResetModel();
}

int ModelloImportazione::rowCount(const QModelIndex& padre) const
{
    if (padre.isValid())
        return 0;
    return int(std::min<qsizetype>(m_tabella.righe(), std::numeric_limits<int>::max()));
}

int ModelloImportazione::columnCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : m_colonne; }

QVariant ModelloImportazione::data(const QModelIndex& indice, int ruolo) const
{
    // Other roles get an invalid QVariant, which leaves the view its defaults.
    if (!indice.isValid() || ruolo != Qt::DisplayRole)
        return {};
    return m_tabella.testo(indice.row(), indice.column());
}

QVariant ModelloImportazione::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const
{
    if (orientamento != Qt::Horizontal || ruolo != Qt::DisplayRole)
        return QAbstractTableModel::headerData(sezione, orientamento, ruolo);
    // Columns added by a line longer than the headings have an empty title rather than a number.
    return sezione < m_intestazioni.size() ? m_intestazioni.at(sezione) : QString();
}
