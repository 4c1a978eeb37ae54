/*
 * Shows one family's stored forms in a lazy list and starts opening, deleting, printing and
 * exporting from it. Activation and the search button both lead to RiempiElenco, which rebuilds
 * the rows from the family's definition and ends by refreshing the selection. The selection is
 * mirrored in IdSchedaSelezionata, which opening and deleting rely on, while printing uses the
 * search recorded at the last successful fill. The subclasses at the end differ only in the
 * Famiglia they pass.
 */
#include "lists/ui/FinestraElencoModuli.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPointer>

#include "app/ApritoreModuli.h"
#include "app/DbError.h"
#include "app/Interazione.h"
#include "app/TestiErrore.h"
#include "app/appoggioSQLite.h"
#include "app/ui/BarraMenu1.h"
#include "app/ui/FinestraConfermaElimina.h"
#include "app/ui/Istanza.h"
#include "app/ui/RiempimentoAttivazione.h"
#include "lists/ui/FinestraOpzioniEsportazioneF24.h"
#include "lists/ui/StampaTutti.h"
#include "ui_FinestraElencoModuli.h"

namespace {
// The layout as designed, before the user resizes the window.
constexpr int LarghezzaProgetto = 500;
// The coordinates in eventFilter are positions at this size, so the two constants and those
// numbers must change together.
constexpr int AltezzaProgetto = 300;
} // namespace

// The family is kept by reference and must outlive the window; the subclasses pass function-local
// statics, which do.
FinestraElencoModuli::FinestraElencoModuli(const ElencoModuli::Famiglia& famiglia)
    : m_famiglia(famiglia)
    , m_ui(std::make_unique<Ui::FinestraElencoModuli>())
{
    BarraMenu1::applica(this);
    m_contenuto = new QWidget(this);
    m_ui->setupUi(m_contenuto);
    setWindowTitle(famiglia.titolo);
    impostaContenutoRidimensionabile(this, m_contenuto, LarghezzaProgetto, AltezzaProgetto,
                                     QSize(famiglia.larghezzaMinima, famiglia.altezzaMinima));
    m_contenuto->installEventFilter(this);
    // An item view receives its mouse presses on the viewport, so the filter for clicks on the
    // empty area has to sit there and not on the list itself.
    m_ui->ListaF24->viewport()->installEventFilter(this);
    // The rows are rebuilt from the database whenever the window becomes
    // active, so a form stored or deleted elsewhere shows at once; the click
    // that brings the window to the front finds the rows already rebuilt.
    new RiempimentoAttivazione(this, {m_ui->ListaF24}, [] { return true; }, [this] { RiempiElenco(); });

    m_ui->ListaF24->prepara(ElencoModuli::definizione(famiglia.tabella, QString()));
    m_ui->ListaF24->setSelectionMode(famiglia.selezioneMultipla ? QAbstractItemView::ExtendedSelection
                                                                : QAbstractItemView::SingleSelection);
    m_ui->PushButton2->setVisible(false);
    // The Ui object does not own its widgets, so the button can be deleted here. The pointer must
    // then be cleared, because eventFilter tests it before moving the button.
    if (!famiglia.esportazione) {
        delete m_ui->PushButton2;
        m_ui->PushButton2 = nullptr;
    } else {
        connect(m_ui->PushButton2, &QPushButton::clicked, this, &FinestraElencoModuli::PushButton2_Action);
    }

    connect(m_ui->ListaF24, &ListaPigra::rigaDoppioClic, this, &FinestraElencoModuli::ListaF24_DoubleClick);
    connect(m_ui->ListaF24, &ListaPigra::selezioneCambiata, this, &FinestraElencoModuli::ListaF24_Change);
    connect(m_ui->PushButton1, &QPushButton::clicked, this, &FinestraElencoModuli::PushButton1_Action);
    connect(m_ui->BottoneVedi, &QPushButton::clicked, this, &FinestraElencoModuli::BottoneVedi_Action);
    connect(m_ui->BottoneElimina, &QPushButton::clicked, this, &FinestraElencoModuli::BottoneElimina_Action);
    connect(m_ui->BottoneVedi1, &QPushButton::clicked, this, &FinestraElencoModuli::BottoneVedi1_Action);
    connect(m_ui->BottoneVedi11, &QPushButton::clicked, this, &FinestraElencoModuli::BottoneVedi11_Action);
}

FinestraElencoModuli::~FinestraElencoModuli() = default;

bool FinestraElencoModuli::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (oggetto == m_contenuto && evento->type() == QEvent::Resize) {
        // The differences from the designed size shift or stretch each widget. With the content at
        // 700 by 400, dx is 200 and dy is 100: the list becomes 660 by 303 and the delete button
        // moves to (545, 362).
        const int dx = m_contenuto->width() - LarghezzaProgetto;
        const int dy = m_contenuto->height() - AltezzaProgetto;
        ListaPigra* lista = m_ui->ListaF24;
        // Families with a 64 by 64 minimum can make the differences strongly negative: at that
        // size the width is 460 - 436 = 24, while the height would be 203 - 236 = -33 and is held
        // at 0.
        lista->setGeometry(20, 47, qMax(0, 460 + dx), qMax(0, 203 + dy));
        // "30%,20%,*"
        const int larghezza = lista->viewport()->width();
        // The width is taken from the viewport after the list has its new geometry. A viewport of
        // 600 gives 180 to the date and 120 to the surname, leaving 300 for the notes.
        lista->header()->resizeSection(0, larghezza * 30 / 100);
        lista->header()->resizeSection(1, larghezza * 20 / 100);
        m_ui->PushButton1->move(20, 262 + dy);
        m_ui->BottoneElimina->move(345 + dx, 262 + dy);
        m_ui->BottoneVedi->move(411 + dx, 262 + dy);
        if (m_ui->PushButton2 && m_famiglia.tabella == QLatin1String("deleghef24sempl"))
            m_ui->PushButton2->move(101, 263 + dy);
        m_ui->CamppoRicerca->resize(qMax(0, 156 + dx), 22);
        m_ui->BottoneVedi1->move(181 + dx, 14);
        m_ui->BottoneVedi11->move(398 + dx, 14);
    }
    // A press on the empty area below the rows clears the selection.
    if (oggetto == m_ui->ListaF24->viewport()
        && (evento->type() == QEvent::MouseButtonPress || evento->type() == QEvent::MouseButtonDblClick)) {
        const auto* m = static_cast<QMouseEvent*>(evento);
        if (!m_ui->ListaF24->indexAt(m->position().toPoint()).isValid())
            m_ui->ListaF24->seleziona(-1);
    }
    // Neither branch above consumes the event, so the list still handles the press itself after
    // the selection is cleared.
    return FinestraChiusura::eventFilter(oggetto, evento);
}

// Without an available archive this returns silently, leaving rows and selection as they are,
// since it also runs on mere activation; the user's own actions call verificaArchivio instead.
void FinestraElencoModuli::RiempiElenco()
{
    if (!appoggioSQLite::disponibile())
        return;
    // Read lazily: the rows the user scrolls to, never the whole table.
    const QString ricerca = ElencoModuli::testoRicerca(m_ui->CamppoRicerca->text());
    try {
        m_ui->ListaF24->mostra(ElencoModuli::definizione(m_famiglia.tabella, ricerca));
        // Recorded only once mostra has returned, so a failed read leaves the previous search in
        // place for "Stampa tutti".
        m_ricercaMostrata = ricerca;
    } catch (const DbError& e) {
        Interazione::corrente().messaggio(TestiErrore::perUtente(TestiErrore::letturaElenco(), e), this);
    }
    // Runs after a failed read too, so that the id and the buttons match whatever selection the
    // list now has.
    ListaF24_Change();
}

void FinestraElencoModuli::ListaF24_Change()
{
    IdSchedaSelezionata = m_ui->ListaF24->idSelezionato();
    m_ui->BottoneVedi->setEnabled(!IdSchedaSelezionata.isEmpty());
    m_ui->BottoneElimina->setEnabled(!IdSchedaSelezionata.isEmpty());
}

// The selection is read again first, so the form opened is the one selected now and not an id kept
// from before; with no row selected nothing opens.
void FinestraElencoModuli::ListaF24_DoubleClick()
{
    ListaF24_Change();
    if (!IdSchedaSelezionata.isEmpty())
        apriSelezionata();
}

void FinestraElencoModuli::PushButton1_Action() { close(); }

void FinestraElencoModuli::BottoneVedi_Action()
{
    if (!IdSchedaSelezionata.isEmpty())
        apriSelezionata();
}

void FinestraElencoModuli::apriSelezionata()
{
    if (!appoggioSQLite::verificaArchivio(this))
        return;
    if (!ApritoreModuli::apri(m_famiglia.tabella, IdSchedaSelezionata.toLongLong()))
        Interazione::corrente().messaggio(QStringLiteral("La finestra di questi modelli non è disponibile."), this);
}

void FinestraElencoModuli::BottoneElimina_Action()
{
    if (!appoggioSQLite::verificaArchivio(this))
        return;
    // The confirmation may let this window be closed and destroyed while it waits, so the pointer
    // is tested before any member is used again.
    const QPointer<FinestraElencoModuli> io(this);
    const QList<int> selezionate = m_ui->ListaF24->righeSelezionate();
    // Even with several rows selected, only the first goes to the confirmation. Columns 0, 2 and 3
    // pair in order with the three field names, so a change to the column order in
    // ElencoModuli::definizione must be repeated here.
    if (!IdSchedaSelezionata.isEmpty() && !selezionate.isEmpty()) {
        // Deleted only while the stored form still has the date and notes
        // shown and still belongs to the taxpayer it was listed under (the
        // name shown is another row's; the owner is read with the row).
        FinestraConfermaElimina::conferma(this, m_famiglia.tabella, IdSchedaSelezionata.toLongLong(),
                                          m_ui->ListaF24->mostrata(selezionate.first(), {0, 2, 3},
                                                                   {QStringLiteral("delegadata"), QStringLiteral("annotazioni"),
                                                                    QStringLiteral("idintestazione")}));
    }
    if (!io)
        return;
    // The refill happens whether or not a form was deleted, so the list also picks up changes made
    // elsewhere.
    RiempiElenco();
}

void FinestraElencoModuli::PushButton2_Action()
{
    FinestraOpzioniEsportazioneF24* w = FinestraOpzioniEsportazioneF24::istanza();
    // Set before the window is shown, so that its "Ok" runs the export procedure on this list and
    // its selection.
    w->impostaElenco(this);
    w->show();
    w->raise();
    w->activateWindow();
}

void FinestraElencoModuli::BottoneVedi1_Action() { RiempiElenco(); }

void FinestraElencoModuli::BottoneVedi11_Action()
{
    if (!appoggioSQLite::verificaArchivio(this))
        return;
    // The rows the list shows: those of the search it was last filled with,
    // not of a text typed in the field since.
    StampaTutti::esegui(this, m_famiglia.tabella, m_ricercaMostrata, {}, esecutoreStampa);
}

void FinestraElencoModuli::ProceduraEsportazioneFlusso()
{
    // No export format is defined yet: the selected forms are only read.
    const ListaPigra* lista = m_ui->ListaF24;
    for (int riga : lista->righeSelezionate()) {
        // The try sits inside the loop: if the second of three reads fails, its error is shown and
        // the third form is still read.
        try {
            ElencoModuli::esiste(m_famiglia.tabella, lista->id(riga));
        } catch (const DbError& e) {
            Interazione::corrente().messaggio(TestiErrore::perUtente(TestiErrore::caricamento(), e), this);
        }
    }
}

// Each subclass passes its own type to Istanza, which is what gives every family a separate
// window.
FinestraElencoF24* FinestraElencoF24::istanza() { return Istanza<FinestraElencoF24>::ottieni(); }
FinestraElencoF24* FinestraElencoF24::aperta() { return Istanza<FinestraElencoF24>::aperta(); }
FinestraElencoF24::FinestraElencoF24() : FinestraElencoModuli(ElencoModuli::f24()) {}

FinestraElencoF23* FinestraElencoF23::istanza() { return Istanza<FinestraElencoF23>::ottieni(); }
FinestraElencoF23* FinestraElencoF23::aperta() { return Istanza<FinestraElencoF23>::aperta(); }
FinestraElencoF23::FinestraElencoF23() : FinestraElencoModuli(ElencoModuli::f23()) {}

FinestraElencoF24Sempl* FinestraElencoF24Sempl::istanza() { return Istanza<FinestraElencoF24Sempl>::ottieni(); }
FinestraElencoF24Sempl* FinestraElencoF24Sempl::aperta() { return Istanza<FinestraElencoF24Sempl>::aperta(); }
FinestraElencoF24Sempl::FinestraElencoF24Sempl() : FinestraElencoModuli(ElencoModuli::f24Sempl()) {}

FinestraElencoF24eid* FinestraElencoF24eid::istanza() { return Istanza<FinestraElencoF24eid>::ottieni(); }
FinestraElencoF24eid* FinestraElencoF24eid::aperta() { return Istanza<FinestraElencoF24eid>::aperta(); }
FinestraElencoF24eid::FinestraElencoF24eid() : FinestraElencoModuli(ElencoModuli::f24eid()) {}
