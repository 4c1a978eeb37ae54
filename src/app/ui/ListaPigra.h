#pragma once
// The list view of the program's lists: a tree view without branches over a
// ModelloElenco it owns, so it shows what the user scrolls to and no more.
// Single selection of whole rows; the selected row gives the id of its record.
#include <QTreeView>

#include "app/ModelloElenco.h"
#include "app/appoggioSQLite.h"

class ListaPigra : public QTreeView
{
    Q_OBJECT
public:
    explicit ListaPigra(QWidget* padre = nullptr);

    ModelloElenco* modello() const { return m_modello; }

    // Sets the columns and captions of `d` and reads no row yet.
    void prepara(const DefinizioneElenco& d);
    // Shows the rows of `d` from the first, with no row selected. Throws
    // DbError (the list is then empty).
    void mostra(const DefinizioneElenco& d);
    // Reads the same rows again from the first (after a store or a delete).
    // Throws DbError.
    void ricarica();

    // Rows read so far, the text of a cell, the id of a row.
    int righe() const { return m_modello->rowCount(); }
    QString testo(int riga, int colonna) const { return m_modello->testo(riga, colonna); }
    qint64 id(int riga) const { return m_modello->id(riga); }
    // The id of the selected row (with several selected, the first of them
    // in list order) as decimal text; empty while none is selected.
    QString idSelezionato() const;
    // The selected rows, in list order.
    QList<int> righeSelezionate() const;
    // Selects row `riga` (and makes it current); -1 clears the selection.
    void seleziona(int riga);
    // What row `riga` shows in `colonne`, to be checked against the stored
    // columns `nomi` (one name per column) before a delete.
    appoggioSQLite::RigaMostrata mostrata(int riga, const QList<int>& colonne, const QStringList& nomi) const;
    // Where row `riga` is drawn, in the viewport's coordinates.
    QRect rettangoloRiga(int riga) const;

signals:
    // The selection changed (a row chosen, or none any more).
    void selezioneCambiata();
    // A row was double-clicked.
    void rigaDoppioClic(int riga);

private:
    ModelloElenco* m_modello;
};
