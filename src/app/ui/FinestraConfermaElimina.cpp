#include "app/ui/FinestraConfermaElimina.h"

#include "app/DbError.h"
#include "app/Interazione.h"
#include "app/appoggioSQLite.h"
#include "app/ui/FinestreModulo.h"

// Placeholder: the dialog's controls come with its own form.
FinestraConfermaElimina::FinestraConfermaElimina(QWidget* padre) : QWidget(padre, Qt::Dialog) {}
FinestraConfermaElimina::~FinestraConfermaElimina() = default;

bool FinestraConfermaElimina::conferma(QWidget* padre, const QString& tabella, qint64 id)
{
    FinestraConfermaElimina w(padre);
    w.tabella = tabella;
    w.IdElemento = QString::number(id);
    w.PushButton2_Action();
    return w.eliminata();
}

void FinestraConfermaElimina::PushButton1_Action() { close(); }

void FinestraConfermaElimina::PushButton2_Action()
{
    bool ok = false;
    const qint64 id = IdElemento.toLongLong(&ok);
    try {
        if (ok)
            m_eliminata = appoggioSQLite::eliminaRiga(tabella, id);
        if (m_eliminata)
            FinestreModulo::chiudiSeMostra(tabella, id);
    } catch (const DbError& e) {
        Interazione::corrente().messaggio(e.testo(), this);
    }
    close();
}
