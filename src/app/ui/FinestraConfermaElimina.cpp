/*
 * Asks before one row is deleted, deletes it, and tells the caller whether it went. Both conferma
 * overloads go through chiedi, which fills in the row, runs the dialog's own loop and reads the
 * result. The buttons end that loop through done(), since reject() is emptied here. After a
 * successful delete, FinestreModulo closes the form windows that show the row.
 */
#include "app/TestiErrore.h"
#include "app/ui/FinestraConfermaElimina.h"

#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

#include "app/DbError.h"
#include "app/Interazione.h"
#include "app/Schema.h"
#include "app/appoggioSQLite.h"
#include "app/ui/FinestraChiusura.h"
#include "app/ui/FinestreModulo.h"
#include "ui_FinestraConfermaElimina.h"

namespace {
QPointer<FinestraConfermaElimina>& corrente()
{
    // The guard empties itself if the dialog is destroyed, so aperta() returns nullptr then, not a
    // stale pointer.
    static QPointer<FinestraConfermaElimina> c;
    return c;
}
} // namespace

FinestraConfermaElimina::FinestraConfermaElimina(QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint),
      m_ui(std::make_unique<Ui::FinestraConfermaElimina>())
{
    m_ui->setupUi(this);
    // Has to follow setupUi, which creates the children whose fonts it converts.
    misurePixel(this);
    setFixedSize(300, 130);
    setModal(true);
    connect(m_ui->PushButton1, &QPushButton::clicked, this, &FinestraConfermaElimina::PushButton1_Action);
    connect(m_ui->PushButton2, &QPushButton::clicked, this, &FinestraConfermaElimina::PushButton2_Action);
}

// Defined here because the unique_ptr needs the complete Ui class to delete it, and the header
// only declares that class.
FinestraConfermaElimina::~FinestraConfermaElimina() = default;

FinestraConfermaElimina* FinestraConfermaElimina::aperta() { return corrente().data(); }

bool FinestraConfermaElimina::conferma(QWidget* padre, const QString& tabella, qint64 id)
{
    // With no shown row to compare, the delete goes by table and id alone.
    return chiedi(padre, tabella, id, std::nullopt);
}

bool FinestraConfermaElimina::conferma(QWidget* padre, const QString& tabella, qint64 id,
                                       const appoggioSQLite::RigaMostrata& mostrata)
{
    return chiedi(padre, tabella, id, mostrata);
}

bool FinestraConfermaElimina::chiedi(QWidget* padre, const QString& tabella, qint64 id,
                                     const std::optional<appoggioSQLite::RigaMostrata>& mostrata)
{
    // Nothing to ask when there is no data file to delete from.
    if (!appoggioSQLite::verificaArchivio(padre))
        return false;
    // On the heap: a parent closed and deleted during the dialog's own loop
    // takes the dialog with it, and then nothing of it is touched again.
    const QPointer<FinestraConfermaElimina> w = new FinestraConfermaElimina(padre);
    // The row is filled in before exec(), because PushButton2_Action reads these members while the
    // loop runs.
    w->IdElemento = QString::number(id);
    w->tabella = tabella;
    w->mostrata = mostrata;
    corrente() = w.data();
    w->exec();
    corrente() = nullptr;
    // An empty guard means the dialog went with its parent; the caller gets false and no member is
    // read.
    if (!w)
        return false;
    // Read before the delete, since the flag lives in the dialog.
    const bool eliminata = w->eliminata();
    delete w.data();
    return eliminata;
}

// QDialog sends both a window close and its own Escape handling here, so the empty body keeps the
// dialog open until a button's action calls done().
void FinestraConfermaElimina::reject() {}

void FinestraConfermaElimina::keyPressEvent(QKeyEvent* evento)
{
    // Handled before the base class, whose Escape would end in the empty reject(). Other keys, and
    // Escape with a modifier, go on to QDialog.
    if (evento->key() == Qt::Key_Escape && evento->modifiers() == Qt::NoModifier) {
        PushButton1_Action();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void FinestraConfermaElimina::PushButton1_Action() { done(QDialog::Rejected); }

void FinestraConfermaElimina::PushButton2_Action()
{
    // Spaces around the id are accepted: " 42 " gives 42, while "12a" or an empty text leaves ok
    // false and nothing is deleted. The table name is checked first, so with both wrong only the
    // table is reported.
    bool ok = false;
    const qint64 id = IdElemento.trimmed().toLongLong(&ok);
    if (!Schema::tabellaValida(tabella)) {
        Interazione::corrente().messaggio(QStringLiteral("Tabella non valida: ") + tabella, this);
    } else if (!ok) {
        Interazione::corrente().messaggio(QStringLiteral("Identificativo non valido: ") + IdElemento, this);
    } else {
        try {
            // A row from a list is compared with what the list showed; any result other than
            // Eliminata counts as not deleted and is told to the user.
            if (mostrata) {
                m_eliminata = appoggioSQLite::eliminaRigaMostrata(tabella, id, *mostrata)
                    == appoggioSQLite::EsitoEliminazione::Eliminata;
                if (!m_eliminata)
                    Interazione::corrente().messaggio(appoggioSQLite::testoEliminazioneCambiata(), this);
            } else {
                m_eliminata = appoggioSQLite::eliminaRiga(tabella, id);
            }
            // Form windows are closed only after the delete succeeded, so a refused or failed one
            // leaves them open.
            if (m_eliminata)
                FinestreModulo::chiudiSeMostra(tabella, id);
        } catch (const DbError& e) {
            Interazione::corrente().messaggio(TestiErrore::perUtente(TestiErrore::eliminazione(), e), this);
        }
    }
    // Refusals and database errors end here too: the dialog closes after its message, and the user
    // has to start the delete again to retry.
    done(m_eliminata ? QDialog::Accepted : QDialog::Rejected);
}
