/*
 * Shows the user's support tickets, the request and messages of the selected one, and the text of
 * the selected message. Every database access is a job given to m_lavoratore, with a second
 * function that receives the outcome and updates the widgets. Selection drives the flow: choosing
 * a ticket reads its messages, and choosing a message marks it as read and shows its text. Jobs
 * may finish after the user has moved on, so the list and the ticket reading each have a
 * generation counter that discards outdated results.
 */
#include "support/ui/FinestraFeedback.h"

#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QTreeWidget>
#include <memory>
#include <optional>
#include <utility>

#include "app/DbError.h"
#include "app/Impostazioni.h"
#include "app/Interazione.h"
#include "app/TestiErrore.h"
#include "app/ui/Istanza.h"
#include "app/ui/TestoTagliato.h"
#include "support/LavoratoreSupporto.h"
#include "support/LinguaSupporto.h"
#include "support/TestiSupporto.h"
#include "support/ui/BarraSezione.h"
#include "support/ui/FinestraNuovoFeedback.h"
#include "support/ui/FinestraRispondiFeedback.h"

namespace
{

// Hidden third column of both lists. It holds the database id as text, which the selection
// handlers read back to know which ticket or message was chosen.
constexpr int ColonnaId = 2;

QTreeWidget* nuovaLista(const QString& titoli, QWidget* parent)
{
    auto* l = new QTreeWidget(parent);
    l->setColumnCount(3);
    QStringList intestazioni = titoli.split(QLatin1Char('\t'));
    // Whatever the translated title holds, two headings come out before "id": "Date" alone becomes
    // "Date" and an empty one, while "A\tB\tC" loses "C". The labels thus stay in step with the
    // three columns.
    while (intestazioni.size() < 2)
        intestazioni << QString();
    intestazioni = intestazioni.mid(0, 2);
    intestazioni << QStringLiteral("id");
    l->setHeaderLabels(intestazioni);
    l->setColumnHidden(ColonnaId, true); // the id column is never shown
    l->setRootIsDecorated(false);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    l->setDragDropMode(QAbstractItemView::NoDragDrop);
    l->header()->setSectionsMovable(false);
    l->header()->setStretchLastSection(false);
    // The first column has the width that larghezzeColonne() gives it, and the second takes
    // whatever is left.
    l->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    l->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    l->setAttribute(Qt::WA_MacShowFocusRect, false);
    DelegatoTestoIntero::applica(l);
    return l;
}

QTextEdit* nuovoTesto(QWidget* parent)
{
    auto* t = new QTextEdit(parent);
    t->setReadOnly(true);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return t;
}

QPushButton* nuovoBottone(const QString& testo, QWidget* parent)
{
    auto* b = new QPushButton(testo, parent);
    // Without focus the buttons stay out of the tab order, which runs through the two lists and
    // the two texts only.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    return b;
}

void aggiungiRiga(QTreeWidget* lista, const QString& a, const QString& b, qint64 id, bool grassetto)
{
    // Passing the list as parent appends the row at the end and makes the list its owner, so rows
    // keep the order in which they are added.
    auto* r = new QTreeWidgetItem(lista);
    r->setText(0, a);
    r->setText(1, b);
    r->setText(ColonnaId, QString::number(id));
    if (grassetto) {
        // Only the two visible columns are made bold: it marks tickets not yet closed in one list
        // and new messages in the other.
        for (int c = 0; c < 2; ++c) {
            QFont f = r->font(c);
            f.setBold(true);
            r->setFont(c, f);
        }
    }
}

} // namespace

FinestraFeedback* FinestraFeedback::istanza()
{
    return Istanza<FinestraFeedback>::ottieni();
}

FinestraFeedback* FinestraFeedback::aperta()
{
    return Istanza<FinestraFeedback>::aperta();
}

FinestraFeedback::FinestraFeedback()
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowMaximizeButtonHint);
    setWindowTitle(LinguaSupporto::f_TitoloStorico());
    resize(Larghezza, Altezza);
    setMinimumSize(Larghezza, Altezza);
    setMaximumSize(32000, 32000);

    Canvas1 = new QWidget(this);
    ListaRichieste = nuovaLista(LinguaSupporto::f_TitoloTabellaStorico(), this);
    RichiestaIniziale = nuovoTesto(this);
    Listarisposte = nuovaLista(LinguaSupporto::f_TitoloTabellaRisposte(), this);
    TestoRisposta = nuovoTesto(this);
    BottoneNuovaRichiesta = nuovoBottone(LinguaSupporto::f_PulsanteNuovaRichiesta(), this);
    BottoneNuovaRisposta = nuovoBottone(LinguaSupporto::f_PulsanteNuovaRisposta(), this);
    // An answer needs a selected ticket, and none is selected yet.
    BottoneNuovaRisposta->setEnabled(false);
    Rectangle1 = new BarraSezione(LinguaSupporto::f_TitoloRichiestaIniziale(), this);
    Label2 = Rectangle1->etichetta;
    Rectangle2 = new BarraSezione(LinguaSupporto::f_TitoloStorico(), this);
    Label1 = Rectangle2->etichetta;
    Rectangle3 = new BarraSezione(LinguaSupporto::f_TitoloRisposte(), this);
    Label3 = Rectangle3->etichetta;
    Rectangle4 = new BarraSezione(LinguaSupporto::f_TitoloRisposta(), this);
    Label4 = Rectangle4->etichetta;
    setTabOrder(ListaRichieste, RichiestaIniziale);
    setTabOrder(RichiestaIniziale, Listarisposte);
    setTabOrder(Listarisposte, TestoRisposta);

    connect(ListaRichieste, &QTreeWidget::itemSelectionChanged, this, &FinestraFeedback::ListaRichieste_Change);
    connect(Listarisposte, &QTreeWidget::itemSelectionChanged, this, &FinestraFeedback::Listarisposte_Change);
    connect(BottoneNuovaRichiesta, &QPushButton::clicked, this, &FinestraFeedback::BottoneNuovaRichiesta_Action);
    connect(BottoneNuovaRisposta, &QPushButton::clicked, this, &FinestraFeedback::BottoneNuovaRisposta_Action);

    m_lavoratore = new LavoratoreSupporto(this);
    // The cursor shows that jobs are running. inattiva() is emitted when the worker reports that
    // it is no longer busy, the counterpart of occupata() for whoever waits on this window.
    connect(m_lavoratore, &LavoratoreSupporto::occupato, this, [this](bool si) {
        if (si) {
            setCursor(Qt::BusyCursor);
        } else {
            unsetCursor();
            emit inattiva();
        }
    });
    // Lays the widgets out once before any real resize event. The null pointer is why
    // resizeEvent() tests its argument before calling the base class.
    resizeEvent(nullptr);
}

bool FinestraFeedback::occupata() const
{
    return m_lavoratore->inCorso() > 0;
}

void FinestraFeedback::resizeEvent(QResizeEvent* e)
{
    if (e)
        QWidget::resizeEvent(e);
    // Everything keeps its distance from the top and widens with the window;
    // the message text also grows in height and the buttons and the empty
    // corner keep their distance from the bottom.
    const int dx = std::max(0, width() - Larghezza);
    // Extra height over the design size, never negative. In a window 100 points wider and 50
    // taller than that size, the lists are 660 wide, the message text is 502 by 161 and the
    // buttons move from 461 to 511.
    const int dy = std::max(0, height() - Altezza);
    Canvas1->setGeometry(0, 325 + dy, 178, 180);
    ListaRichieste->setGeometry(20, 34, 560 + dx, 76);
    RichiestaIniziale->setGeometry(20, 133, 560 + dx, 56);
    Listarisposte->setGeometry(20, 212, 560 + dx, 113);
    TestoRisposta->setGeometry(178, 348, 402 + dx, 111 + dy);
    BottoneNuovaRichiesta->setGeometry(178, 461 + dy, 146, 24);
    BottoneNuovaRisposta->setGeometry(336, 461 + dy, 146, 24);
    Rectangle1->colloca(20, 110, 560 + dx, 540 + dx);
    Rectangle2->colloca(20, 12, 560 + dx, 540 + dx);
    Rectangle3->colloca(20, 189, 560 + dx, 512 + dx);
    Rectangle4->colloca(178, 325, 402 + dx, 376 + dx);
    larghezzeColonne();
}

void FinestraFeedback::larghezzeColonne()
{
    // From the list's own width: while the window is being shown its lists'
    // viewports still have the size they were made with.
    const auto interno = [](const QTreeWidget* l) { return l->width() - 2 * l->frameWidth(); };
    // The date takes a fifth of the inner width and the sender a tenth: with 550 points inside the
    // frame, 110 and 55.
    ListaRichieste->header()->resizeSection(0, interno(ListaRichieste) / 5);
    Listarisposte->header()->resizeSection(0, interno(Listarisposte) / 10);
}

// Neither argument is used. The installation key becomes the serial that every query is limited
// to, and it has to be set before the load that copies it.
void FinestraFeedback::Apertura(bool, const QString&)
{
    Seriale = Impostazioni::chiaveInstallazione();
    caricaTicket(true);
}

void FinestraFeedback::ImpostazioneIniziale()
{
    caricaTicket(false);
}

// Reloads the ticket list. With `apertura` true a failed connection closes the window after the
// message, and a successful load selects the first ticket; a later refresh does neither.
void FinestraFeedback::caricaTicket(bool apertura)
{
    {
        // Emptying the list is not a change of selection by the user.
        const QSignalBlocker b(ListaRichieste);
        ListaRichieste->clear();
    }
    Seriale = Seriale.trimmed();
    // Each load takes the next number, and its result counts only while that number is still the
    // latest. If load 2 starts before load 1 has reported, the result of load 1 is dropped, error
    // messages included.
    const int generazione = ++m_generazioneElenco;
    // The job fills this list and the result function reads it. Both hold a share, so it lives as
    // long as either needs it, and the serial is copied so that the job does not touch the
    // window's members.
    auto elenco = std::make_shared<QList<TicketSupporto>>();
    const QString seriale = Seriale;
    m_lavoratore->esegui([elenco, seriale](ConnessioneSupporto& db) { *elenco = db.elencoTicket(seriale); },
        [this, elenco, generazione, apertura](const EsitoRemoto& e) {
            if (generazione != m_generazioneElenco)
                return; // a newer load has started
            // The window may be destroyed while the message box is open. The guarded pointer
            // tells, and close() is called only if the window is still there.
            const QPointer<FinestraFeedback> io(this);
            if (!e.connesso) {
                Interazione::corrente().messaggio(TestiSupporto::nonConnesso(e), this);
                if (io && apertura)
                    close();
                return;
            }
            {
                // Blocked so that emptying the list does not run Listarisposte_Change(); the
                // message text is cleared directly below instead.
                const QSignalBlocker b(Listarisposte);
                Listarisposte->clear();
            }
            RichiestaIniziale->clear();
            TestoRisposta->clear();
            BottoneNuovaRichiesta->setEnabled(true);
            BottoneNuovaRisposta->setEnabled(false);
            // The server was reached but the query failed: the lists stay empty, yet a new request
            // can still be written because its button is already enabled.
            if (!e.errore.isEmpty()) {
                Interazione::corrente().messaggio(
                    TestiErrore::conMotivo(TestiSupporto::letturaRichieste(), e.errore), this);
                return;
            }
            {
                const QSignalBlocker b(ListaRichieste);
                ListaRichieste->clear();
                for (const TicketSupporto& t : *elenco)
                    aggiungiRiga(ListaRichieste, t.data, t.richiesta, t.id, !t.chiuso);
            }
            larghezzeColonne();
            if (apertura)
                SelezioneIniziale();
        });
}

void FinestraFeedback::SelezioneIniziale()
{
    // With no tickets nothing is selected and the flag below stays unset, so it cannot affect a
    // ticket chosen later by hand.
    if (ListaRichieste->topLevelItemCount() == 0)
        return;
    // The last message is selected once the newest ticket has been read.
    m_selezionaUltima = true;
    // Making the row current also selects it, which runs ListaRichieste_Change() and so
    // LetturaTicket(). The flag set above is taken when that reading reports back.
    ListaRichieste->setCurrentItem(ListaRichieste->topLevelItem(0));
}

// Reads the selected ticket's request and messages in one job. The id must already be in
// IdTicketSelezionato, since it is copied here before the job starts.
void FinestraFeedback::LetturaTicket()
{
    {
        const QSignalBlocker b(Listarisposte);
        Listarisposte->clear();
    }
    RichiestaIniziale->clear();
    // Counted apart from the list loads, so that refreshing the list does not discard a reading
    // and the other way round. Clicking quickly through three tickets fills the window from the
    // third reading only.
    const int generazione = ++m_generazioneLettura;
    const qint64 id = IdTicketSelezionato.toLongLong();
    const QString seriale = Seriale.trimmed();
    // What the job brings back. The request has an error text of its own, so a failure there can
    // be shown together with messages that were read correctly.
    struct Lettura {
        std::optional<QString> richiesta;
        QString erroreRichiesta;
        QList<MessaggioTicket> messaggi;
    };
    auto letto = std::make_shared<Lettura>();
    m_lavoratore->esegui(
        [letto, id, seriale](ConnessioneSupporto& db) {
            // A failure limited to the request is kept for later and the job goes on to the
            // messages. A lost connection is thrown again, because the next query could not work
            // either.
            try {
                letto->richiesta = db.richiestaTicket(id, seriale);
            } catch (const ErroreSupporto& e) {
                if (e.persa())
                    throw; // the connection is gone
                // the messages are read all the same
                letto->erroreRichiesta = e.testo();
            }
            letto->messaggi = db.messaggiTicket(id, seriale);
        },
        [this, letto, generazione](const EsitoRemoto& e) {
            if (generazione != m_generazioneLettura)
                return;
            // Takes the flag and resets it, so that only one reading selects the last message. It
            // comes after the generation test: an outdated reading leaves the flag to the one that
            // replaced it.
            const bool selezionaUltima = std::exchange(m_selezionaUltima, false);
            const QPointer<FinestraFeedback> io(this);
            Interazione& ui = Interazione::corrente();
            if (!e.connesso) {
                ui.messaggio(TestiSupporto::nonConnesso(e), this);
                return;
            }
            if (!letto->erroreRichiesta.isEmpty()) {
                ui.messaggio(TestiErrore::conMotivo(TestiSupporto::letturaRichiesta(), letto->erroreRichiesta), this);
                // The message box may have outlived the window, and the lines below use its
                // widgets.
                if (!io)
                    return;
            } else if (letto->richiesta) {
                // Set only when the query returned a request; otherwise the field stays empty, as
                // LetturaTicket() left it. Plain text keeps any markup in the request from being
                // interpreted.
                RichiestaIniziale->setPlainText(*letto->richiesta);
            }
            if (!e.errore.isEmpty()) {
                ui.messaggio(TestiErrore::conMotivo(TestiSupporto::letturaRichiesta(), e.errore), this);
                return;
            }
            {
                const QSignalBlocker b(Listarisposte);
                Listarisposte->clear();
                for (const MessaggioTicket& m : letto->messaggi) {
                    // A row with customer text counts as the customer's. Any other shows testoadm
                    // under the second label, even when that text is empty too.
                    const bool cliente = !m.testocli.isEmpty();
                    aggiungiRiga(Listarisposte, cliente ? QStringLiteral("Cliente") : QStringLiteral("Dravonte"),
                        cliente ? m.testocli : m.testoadm, m.id, m.nuovo);
                }
            }
            larghezzeColonne();
            // The blocker has ended by now, so this selection runs Listarisposte_Change(), which
            // shows the message and marks it as read. With four rows the one selected is index 3.
            if (selezionaUltima && Listarisposte->topLevelItemCount() > 0)
                Listarisposte->setCurrentItem(Listarisposte->topLevelItem(Listarisposte->topLevelItemCount() - 1));
        });
}

// Runs in the background and speaks up only on failure, while the caller shows the message text
// without waiting for it.
void FinestraFeedback::AggiornaLettoTicket()
{
    const qint64 id = IdRispostaSelezionats.toLongLong();
    const QString seriale = Seriale.trimmed();
    m_lavoratore->esegui([id, seriale](ConnessioneSupporto& db) { db.segnaMessaggioLetto(id, seriale); },
        [this](const EsitoRemoto& e) {
            if (!e.connesso)
                Interazione::corrente().messaggio(TestiSupporto::nonConnesso(e), this);
            else if (!e.errore.isEmpty())
                Interazione::corrente().messaggio(TestiErrore::conMotivo(TestiSupporto::segnaLetto(), e.errore), this);
        });
}

void FinestraFeedback::ListaRichieste_Change()
{
    const QList<QTreeWidgetItem*> scelte = ListaRichieste->selectedItems();
    if (!scelte.isEmpty()) {
        // The id is stored first because LetturaTicket() takes it from this member.
        IdTicketSelezionato = scelte.first()->text(ColonnaId);
        LetturaTicket();
        BottoneNuovaRisposta->setEnabled(true);
    } else {
        IdTicketSelezionato.clear();
        // An emptied selection reloads the list as a refresh, so a failed connection here shows
        // its message but leaves the window open.
        ImpostazioneIniziale();
        BottoneNuovaRisposta->setEnabled(false);
    }
}

void FinestraFeedback::Listarisposte_Change()
{
    const QList<QTreeWidgetItem*> scelte = Listarisposte->selectedItems();
    if (!scelte.isEmpty()) {
        IdRispostaSelezionats = scelte.first()->text(ColonnaId);
        AggiornaLettoTicket();
        // The text comes from the row itself, where the reading put it whole, so showing a message
        // needs no further query.
        TestoRisposta->setPlainText(scelte.first()->text(1));
    } else {
        IdRispostaSelezionats.clear();
        TestoRisposta->clear();
    }
}

void FinestraFeedback::BottoneNuovaRichiesta_Action()
{
    FinestraNuovoFeedback* f = FinestraNuovoFeedback::istanza();
    f->show();
    f->raise();
    f->activateWindow();
}

// Asks the server whether the ticket is closed before opening the answer window, since it may have
// been closed after the list was loaded.
void FinestraFeedback::BottoneNuovaRisposta_Action()
{
    const qint64 id = IdTicketSelezionato.toLongLong();
    // Copied at the click: the user may select another ticket while the job runs, and the answer
    // must still go to the one that was checked.
    const QString idTesto = IdTicketSelezionato;
    const QString seriale = Seriale.trimmed();
    // Starts without a value, and value_or(false) below counts that as not closed. Only a ticket
    // read as closed gets the closed message and ends there.
    auto chiuso = std::make_shared<std::optional<bool>>();
    m_lavoratore->esegui([chiuso, id, seriale](ConnessioneSupporto& db) { *chiuso = db.ticketChiuso(id, seriale); },
        [this, chiuso, idTesto](const EsitoRemoto& e) {
            Interazione& ui = Interazione::corrente();
            const QPointer<FinestraFeedback> io(this);
            if (!e.connesso)
                ui.messaggio(TestiSupporto::nonConnesso(e), this);
            else if (!e.errore.isEmpty())
                ui.messaggio(TestiErrore::conMotivo(TestiSupporto::letturaRichiesta(), e.errore), this);
            else if (chiuso->value_or(false)) {
                ui.messaggio(LinguaSupporto::f_MessaggioTicketChiuso(), this);
                return;
            }
            // Needed after any of the message boxes above, during which this window may have been
            // destroyed.
            if (!io)
                return;
            FinestraRispondiFeedback* r = FinestraRispondiFeedback::istanza();
            // The ticket id is handed over before the answer window is shown, so it is in place
            // when the user starts writing.
            r->IdTicket = idTesto;
            r->show();
            r->raise();
            r->activateWindow();
        });
}
