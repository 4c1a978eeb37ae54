#pragma once
// The import grid's rows as a table model over their compact storage: a
// cell's text is split out of its line and decoded only when the view asks
// for it (to paint it, or to show a cut cell's whole text).
#include <QAbstractTableModel>
#include <QStringList>

#include "import/TabellaImportazione.h"

class ModelloImportazione : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModelloImportazione(const QStringList& intestazioni, QObject* padre = nullptr);

    const TabellaImportazione& tabella() const { return m_tabella; }
    // Appends a file's lines, widening the grid to its longest line.
    void aggiungi(std::shared_ptr<const BloccoRighe> blocco);
    // Removes every row; the columns stay.
    void svuota();

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int ruolo = Qt::DisplayRole) const override;
    QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo = Qt::DisplayRole) const override;

private:
    QStringList m_intestazioni;
    TabellaImportazione m_tabella;
    int m_colonne;
};
