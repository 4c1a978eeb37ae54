#include "app/TestiErrore.h"
#include "app/ui/ListaPigra.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <algorithm>

#include "app/Interazione.h"
#include "app/ui/TestoTagliato.h"

ListaPigra::ListaPigra(QWidget* padre)
    : QTreeView(padre)
    , m_modello(new ModelloElenco(this))
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setModel(m_modello);
    // A cell cut by its column shows its whole text when hovered.
    DelegatoTestoIntero::applica(this);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &ListaPigra::selezioneCambiata);
    connect(this, &QAbstractItemView::doubleClicked, this,
        [this](const QModelIndex& i) { emit rigaDoppioClic(i.row()); });
    // A page the view asked for while scrolling could not be read: said once
    // the view's own handling of the scroll is over, never inside it.
    connect(
        m_modello, &ModelloElenco::erroreLettura, this,
        [this](const QString& testo) {
            Interazione::corrente().messaggio(TestiErrore::conMotivo(TestiErrore::letturaElenco(), testo), window());
        }, Qt::QueuedConnection);
}

void ListaPigra::mostra(const DefinizioneElenco& d)
{
    // The header keeps its column widths while the number of columns stays.
    // The same rows read again are shown from the same place: as many as
    // were needed to show it are read, so that a click lands on the same row.
    const DefinizioneElenco& prima = m_modello->definizione();
    const bool stesse = prima.origine == d.origine && prima.colonne == d.colonne && prima.condizione == d.condizione
        && prima.valori == d.valori && prima.ordinamento == d.ordinamento;
    const int posizione = stesse ? verticalScrollBar()->value() : 0;
    const QModelIndex ultimaVisibile = indexAt(QPoint(1, viewport()->height() - 1));
    const int servono = ultimaVisibile.isValid() ? ultimaVisibile.row() + 1 : righe();
    try {
        m_modello->imposta(d);
    } catch (...) {
        emit selezioneCambiata();
        throw;
    }
    if (posizione > 0) {
        while (m_modello->rowCount() < servono && m_modello->canFetchMore({}))
            m_modello->fetchMore({});
        executeDelayedItemsLayout();
        verticalScrollBar()->setValue(posizione);
    }
    emit selezioneCambiata();
}

void ListaPigra::prepara(const DefinizioneElenco& d) { m_modello->prepara(d); }

void ListaPigra::ricarica() { mostra(DefinizioneElenco(m_modello->definizione())); }

QString ListaPigra::idSelezionato() const
{
    const QList<int> r = righeSelezionate();
    return r.isEmpty() ? QString() : QString::number(m_modello->id(r.first()));
}

QList<int> ListaPigra::righeSelezionate() const
{
    QList<int> r;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        r << i.row();
    std::sort(r.begin(), r.end());
    return r;
}

void ListaPigra::seleziona(int riga)
{
    if (riga < 0 || riga >= righe()) {
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex i = m_modello->index(riga, 0);
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QRect ListaPigra::rettangoloRiga(int riga) const
{
    return visualRect(m_modello->index(riga, 0));
}

appoggioSQLite::RigaMostrata ListaPigra::mostrata(int riga, const QList<int>& colonne, const QStringList& nomi) const
{
    appoggioSQLite::RigaMostrata m;
    m.colonne = nomi;
    for (int c : colonne)
        m.testi << m_modello->testo(riga, c);
    return m;
}
