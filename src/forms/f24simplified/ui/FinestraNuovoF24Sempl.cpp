/*
 * Runs the window in which a simplified F24 is filled in, stored, changed and printed. Cell edits
 * lead to `RicalcolaTotali`, which shows the net total and marks bad amounts. `valori` collects
 * the window's contents for the archive, and `valoriStampa` turns them into the column texts that
 * the print reads. `RecuperoDatiDaDB` fills the window from a stored form and keeps that row in
 * `m_caricata`, which `BottoneModifica_Action` needs later. The constructor must set up controls,
 * grid and delegate before it connects the handlers.
 */
#include "forms/f24simplified/ui/FinestraNuovoF24Sempl.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>

#include "app/appoggioSQLite.h"
#include "app/stampa/TitoloStampa.h"
#include "app/ui/BarraMenu1.h"
#include "app/ui/FinestreModulo.h"
#include "app/ui/Istanza.h"
#include "forms/comune/ui/AzioniModulo.h"
#include "forms/comune/ui/TestiInteri.h"
#include "forms/f24/ArchivioF24.h"
#include "forms/f24/CampiF24.h"
#include "forms/f24simplified/ArchivioF24Sempl.h"
#include "forms/f24simplified/CampiF24Sempl.h"
#include "forms/f24simplified/TotaleF24Sempl.h"
#include "ui_FinestraNuovoF24Sempl.h"

using namespace CampiF24Sempl;
using AzioniModulo::eTab;

FinestraNuovoF24Sempl* FinestraNuovoF24Sempl::istanza()
{
    return Istanza<FinestraNuovoF24Sempl>::ottieni();
}

FinestraNuovoF24Sempl* FinestraNuovoF24Sempl::aperta()
{
    return Istanza<FinestraNuovoF24Sempl>::aperta();
}

FinestraNuovoF24Sempl* FinestraNuovoF24Sempl::apriPerNuovo()
{
    return AzioniModulo::apriPerNuovo<FinestraNuovoF24Sempl>();
}

FinestraNuovoF24Sempl::FinestraNuovoF24Sempl()
    : m_ui(std::make_unique<Ui::FinestraNuovoF24Sempl>())
{
    BarraMenu1::applica(this);
    m_contenuto = new QWidget(this);
    // The form is built on an inner widget, whose title and size are then passed on to the window.
    m_ui->setupUi(m_contenuto);
    setWindowTitle(m_contenuto->windowTitle());
    impostaContenuto(m_contenuto, m_contenuto->width(), m_contenuto->height());

    // Must come before `collegaGestori` and the focus call below, as `campo` finds controls
    // through this register.
    m_controlli.registra(m_contenuto);

    // This order matters: the first call creates the columns and the delegate, the second fills
    // the cells, the third uses the delegate and connects the change signal to a grid that is
    // already complete.
    ListaVersamento_Open();
    Event_Open();
    collegaGestori();
    // The lambda reads the id when it is called, so it follows later loads and the reset after a
    // change.
    FinestreModulo::registra(this, ArchivioF24Sempl::tabella(), [this] { return IdDelegaInModifica; });
    // The first keystrokes go to the tax code.
    campo(QStringLiteral("codfisc"))->setFocus();
}

FinestraNuovoF24Sempl::~FinestraNuovoF24Sempl() = default;

void FinestraNuovoF24Sempl::collegaGestori()
{
    // Key handlers see the key through an event filter, before Tab moves
    // the focus or Return reaches the field.
    const std::pair<const char*, GestoreTasto> tasti[] = {
        {"codfisc", &FinestraNuovoF24Sempl::codfisc_KeyDown},
        {"cognome", &FinestraNuovoF24Sempl::cognome_KeyDown},
        {"DelegaIrrevocabile", &FinestraNuovoF24Sempl::DelegaIrrevocabile_KeyDown},
        {"codfiscCoobl", &FinestraNuovoF24Sempl::codfiscCoobl_KeyDown},
    };
    for (const auto& [nome, gestore] : tasti)
        m_tasti.aggiungi(this, campo(QString::fromLatin1(nome)), gestore);

    QTableWidget* g = ListaVersamento();
    // The signal gives only row and column; the handler's last two arguments are unused, so zeros
    // are passed.
    connect(g, &QTableWidget::cellClicked, this, [this](int r, int c) { ListaVersamento_CellClick(r, c, 0, 0); });
    // Qt sends itemChanged for colour changes as well as text, which is why `RicalcolaTotali`
    // blocks the grid's signals while it colours cells.
    connect(g, &QTableWidget::itemChanged, this,
        [this](QTableWidgetItem* it) { ListaVersamento_CellTextChange(it->row(), it->column()); });
    m_delegato->impostaGestoreTasti([this](int r, int c, DelegatoGriglia::Tasto t, bool shift) {
        return ListaVersamento_CellKeyDown(r, c, t, shift);
    });

    connect(PushButton5(), &QPushButton::clicked, this, &FinestraNuovoF24Sempl::PushButton5_Action);
    connect(BottoneArchivia(), &QPushButton::clicked, this, &FinestraNuovoF24Sempl::BottoneArchivia_Action);
    connect(BottoneModifica(), &QPushButton::clicked, this, &FinestraNuovoF24Sempl::BottoneModifica_Action);
    connect(PushButton3(), &QPushButton::clicked, this, &FinestraNuovoF24Sempl::PushButton3_Action);
    connect(PushButton4(), &QPushButton::clicked, this, &FinestraNuovoF24Sempl::PushButton4_Action);
}

bool FinestraNuovoF24Sempl::eventFilter(QObject* oggetto, QEvent* evento)
{
    // A true from the key handlers ends the event here; otherwise the base class handles it.
    if (m_tasti.filtra(this, oggetto, evento))
        return true;
    return FinestraChiusura::eventFilter(oggetto, evento);
}

void FinestraNuovoF24Sempl::closeEvent(QCloseEvent* evento)
{
    // Closing leaves the first tab current with the focus in the tax code.
    TabPanel1()->setCurrentIndex(0);
    campo(QStringLiteral("codfisc"))->setFocus();
    FinestraChiusura::closeEvent(evento);
}

void FinestraNuovoF24Sempl::Event_Open()
{
    QTableWidget* g = ListaVersamento();
    const QSignalBlocker blocco(g);
    // The rows must exist before items are set, because QTableWidget does not take an item outside
    // its range. Every cell gets an empty item, so that later calls to `item` find one to colour.
    g->setRowCount(Righe);
    for (int r = 0; r < Righe; ++r)
        for (int c = 0; c < Colonne; ++c)
            g->setItem(r, c, new QTableWidgetItem(QString()));
}

// ---- Controls

QWidget* FinestraNuovoF24Sempl::controllo(const QString& nome) const
{
    return m_controlli.controllo(nome);
}

QLineEdit* FinestraNuovoF24Sempl::campo(const QString& nome) const
{
    return m_controlli.campo(nome);
}

QTabWidget* FinestraNuovoF24Sempl::TabPanel1() const
{
    return m_ui->TabPanel1;
}
QTableWidget* FinestraNuovoF24Sempl::ListaVersamento() const
{
    return m_ui->ListaVersamento;
}
QPlainTextEdit* FinestraNuovoF24Sempl::Annotazioni() const
{
    return m_ui->Annotazioni;
}
QCheckBox* FinestraNuovoF24Sempl::SelStampaNota() const
{
    return m_ui->SelStampaNota;
}
QLineEdit* FinestraNuovoF24Sempl::totalecomplessivo() const
{
    return m_ui->totalecomplessivo;
}
QPushButton* FinestraNuovoF24Sempl::BottoneArchivia() const
{
    return m_ui->BottoneArchivia;
}
QPushButton* FinestraNuovoF24Sempl::BottoneModifica() const
{
    return m_ui->BottoneModifica;
}
QPushButton* FinestraNuovoF24Sempl::PushButton3() const
{
    return m_ui->PushButton3;
}
QPushButton* FinestraNuovoF24Sempl::PushButton4() const
{
    return m_ui->PushButton4;
}
QPushButton* FinestraNuovoF24Sempl::PushButton5() const
{
    return m_ui->PushButton5;
}

QAction* FinestraNuovoF24Sempl::voceMenu(const QString& nome) const
{
    return BarraMenu1::voce(menuBar(), nome);
}

// ---- Values

QString FinestraNuovoF24Sempl::valore(const QString& nomeControllo) const
{
    return m_controlli.valore(nomeControllo);
}

bool FinestraNuovoF24Sempl::impostaValore(const QString& nomeControllo, const QString& testo)
{
    return m_controlli.impostaValore(nomeControllo, testo);
}

QString FinestraNuovoF24Sempl::cella(int riga, int colonna) const
{
    return DelegatoGriglia::testoCella(ListaVersamento(), riga, colonna);
}

void FinestraNuovoF24Sempl::impostaCella(int riga, int colonna, const QString& testo)
{
    DelegatoGriglia::impostaTestoCella(ListaVersamento(), riga, colonna, testo);
}

// Takes a snapshot of the window. Taxpayer texts and single fields share one map under their
// control names; RigaF24Sempl::daValori later picks out the single fields.
ValoriF24Sempl FinestraNuovoF24Sempl::valori() const
{
    ValoriF24Sempl v;
    for (int r = 0; r < Righe; ++r)
        for (int c = 0; c < Colonne; ++c)
            v.celle[r][c] = cella(r, c);
    for (const CampiF24::Campo& c : CampiF24::campiIntestazione())
        v.campi.insert(c.controllo, valore(c.controllo));
    for (const Campo& c : campiSingoli())
        v.campi.insert(c.controllo, valore(c.controllo));
    v.stampaNota = SelStampaNota()->isChecked();
    return v;
}

StampaF24Sempl::Valori FinestraNuovoF24Sempl::valoriStampa() const
{
    // The drawing code does not read `idintestazione`, so 0 will do for the link. The row carries
    // no taxpayer texts, so they are added below under their column names, the keys that the
    // layout tables use.
    StampaF24Sempl::Valori v = RigaF24Sempl::daValori(valori(), 0).perColonna();
    for (const CampiF24::Campo& c : CampiF24::campiIntestazione())
        v.insert(c.colonna, valore(c.controllo));
    return v;
}

// ---- Event handlers

bool FinestraNuovoF24Sempl::avvisa(const QString& testo)
{
    return AzioniModulo::avvisa(this, testo);
}

void FinestraNuovoF24Sempl::mostraContribuente(const QHash<QString, QString>& campi)
{
    // A control that has no entry in `campi` gets an empty text, so an empty map clears the whole
    // block.
    for (const CampiF24::Campo& c : CampiF24::campiIntestazione())
        impostaValore(c.controllo, campi.value(c.controllo));
}

void FinestraNuovoF24Sempl::cercaContribuente(bool perCognome)
{
    // Tab in the co-obligor's field repeats the holder's tax-code lookup.
    const QString testo = valore(perCognome ? QStringLiteral("cognome") : QStringLiteral("codfisc"));
    const auto imposta = [this](const QString& controllo, const QString& t) { impostaValore(controllo, t); };
    // `IdIntestazione` changes only when the lookup returns an id; otherwise the earlier value
    // stays.
    if (const std::optional<qint64> id = AzioniModulo::compilaContribuenteF24(this, testo, perCognome, imposta))
        IdIntestazione = *id;
}

bool FinestraNuovoF24Sempl::codfisc_KeyDown(QLineEdit*, const QString& tasto)
{
    // The lookup runs on Tab alone. The handler returns false either way and so does not claim the
    // key.
    if (eTab(tasto))
        cercaContribuente(false);
    return false;
}

bool FinestraNuovoF24Sempl::cognome_KeyDown(QLineEdit*, const QString& tasto)
{
    if (eTab(tasto))
        cercaContribuente(true);
    return false;
}

bool FinestraNuovoF24Sempl::codfiscCoobl_KeyDown(QLineEdit*, const QString& tasto)
{
    if (eTab(tasto))
        cercaContribuente(false);
    return false;
}

bool FinestraNuovoF24Sempl::DelegaIrrevocabile_KeyDown(QLineEdit* campo, const QString& tasto)
{
    // Here Return, not Tab, starts the filling of the bank fields. The parameter `campo` hides the
    // method of the same name inside this handler.
    if (!AzioniModulo::eInvio(tasto))
        return false;
    AzioniModulo::compilaBancaF24(
        this, campo, [this](const QString& controllo, const QString& t) { impostaValore(controllo, t); });
    return false;
}

void FinestraNuovoF24Sempl::PushButton5_Action()
{
    AzioniModulo::mostraAiutoPiva();
}

void FinestraNuovoF24Sempl::ListaVersamento_Open()
{
    QTableWidget* g = ListaVersamento();
    // Columns 3 to 6 are "Ravv.", "Imm", "Acc." and "S.do"; the numbers must follow if the grid
    // columns are reordered.
    m_delegato = new DelegatoGriglia({3, 4, 5, 6}, g);
    g->setItemDelegate(m_delegato);
    // The columns must exist before the headings are set, as QTableWidget applies labels only to
    // columns it has.
    g->setColumnCount(Colonne);
    g->setHorizontalHeaderLabels(intestazioniGriglia());
    g->verticalHeader()->hide();
    g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    g->verticalHeader()->setDefaultSectionSize(18);
    g->verticalHeader()->setMinimumSectionSize(1);
    QHeaderView* h = g->horizontalHeader();
    h->setSectionResizeMode(QHeaderView::Fixed);
    h->setSectionsMovable(false);
    h->setSectionsClickable(false);
    h->setHighlightSections(false);
    h->setMinimumSectionSize(1);
    // "10%,10%,10%,5%,5%,5%,5%,5%,8%,7%,*": the last three columns share
    // what the first ten leave.
    const int larghezza = g->width() - 2 * g->frameWidth();
    const int quote[] = {10, 10, 10, 5, 5, 5, 5, 5, 8, 7};
    int usata = 0;
    for (int c = 0; c < 10; ++c) {
        // Whole-number division rounds down. With a width of 755, the first ten columns get 75,
        // 75, 75, five times 37, 60 and 52, together 522.
        const int w = larghezza * quote[c] / 100;
        g->setColumnWidth(c, w);
        usata += w;
    }
    const int resto = larghezza - usata;
    // The last column also takes what the division by 3 leaves over: of the remaining 233, columns
    // 10 and 11 get 77 each and column 12 gets 79, so the widths add up to 755 exactly.
    for (int c = 10; c < Colonne; ++c)
        g->setColumnWidth(c, c < Colonne - 1 ? resto / 3 : resto - 2 * (resto / 3));
    // Headings such as "Rate/Mese" are wider than their columns at the
    // grid's font: the header takes a size at which each reads whole.
    TestiInteri::intestazioniIntere(g);
}

bool FinestraNuovoF24Sempl::ListaVersamento_CellClick(int riga, int colonna, int, int)
{
    SelezionaUltimaRIgaInserita(riga, colonna);
    return false;
}

bool FinestraNuovoF24Sempl::ListaVersamento_CellKeyDown(int riga, int colonna, DelegatoGriglia::Tasto tasto, bool shift)
{
    const QTableWidget* g = ListaVersamento();
    // `mossa` works out the target cell from the key and the grid's size. Moving and consuming the
    // key are separate results: the cell opens only if `sposta` is set, while `consumato` goes
    // back to the delegate.
    const DelegatoGriglia::Mossa m = DelegatoGriglia::mossa(riga, colonna, tasto, shift, g->rowCount(), g->columnCount());
    if (m.sposta)
        SelezionaUltimaRIgaInserita(m.riga, m.colonna);
    return m.consumato;
}

void FinestraNuovoF24Sempl::ListaVersamento_CellTextChange(int, int)
{
    // The position is ignored: any change recalculates the total from all rows, so there is no
    // running sum to keep in step.
    RicalcolaTotali();
}

void FinestraNuovoF24Sempl::SelezionaUltimaRIgaInserita(int riga, int colonna)
{
    AzioniModulo::apriCella(this, ListaVersamento(), riga, colonna);
}

void FinestraNuovoF24Sempl::RicalcolaTotali()
{
    const TotaleF24Sempl::Esito e = TotaleF24Sempl::calcola([this](int r, int c) { return cella(r, c); });
    totalecomplessivo()->setText(e.testo);
    // An amount that does not parse counts 0 and shows its text in red.
    QTableWidget* g = ListaVersamento();
    // Setting a colour makes the grid send itemChanged, which would call this method again from
    // inside its own loop.
    const QSignalBlocker blocco(g);
    for (int r = 0; r < Righe; ++r) {
        for (int c : {ColonnaDetrazione, ColonnaDebito, ColonnaCredito}) {
            QTableWidgetItem* it = g->item(r, c);
            if (!it)
                continue;
            // `nonValidi` holds (row, column) pairs, so a bad debit in the first row is (0, 11).
            const bool errato = std::find(e.nonValidi.begin(), e.nonValidi.end(), std::pair(r, c)) != e.nonValidi.end();
            // An invalid QVariant clears the role, so a corrected cell returns to the grid's
            // normal text colour.
            const QVariant colore = errato ? QVariant(QBrush(Qt::red)) : QVariant();
            if (it->data(Qt::ForegroundRole) != colore)
                it->setData(Qt::ForegroundRole, colore);
        }
    }
    g->viewport()->update();
}

void FinestraNuovoF24Sempl::BottoneArchivia_Action()
{
    // A copy is stored as a new form too.
    AzioniModulo::archivia(this, [this](bool) { return ArchivioF24Sempl::archivia(valori()); });
}

void FinestraNuovoF24Sempl::BottoneModifica_Action()
{
    // Both are set together by `RecuperoDatiDaDB`, so a window with no loaded form does nothing
    // here. The check also protects the use of `*m_caricata` below.
    if (IdDelegaInModifica <= 0 || !m_caricata)
        return;
    // The row as it was loaded goes along with the present values, so the archive can tell whether
    // the stored form has changed since. The result `Cambiata` is the case that the message
    // describes.
    const bool fatta = AzioniModulo::modifica(
        this, [this] { return ArchivioF24Sempl::modifica(*m_caricata, valori()); }, ArchivioF24Sempl::Esito::Cambiata,
        QStringLiteral("La delega è stata modificata o eliminata dopo il caricamento: nessuna modifica "
                       "salvata. Ricaricarla dall'elenco prima di modificarla."));
    // On failure the window stays open with its values and its loaded row.
    if (!fatta)
        return;
    // The link to the stored form is dropped before closing; the lambda registered in the
    // constructor then reports id 0.
    IdIntestazione = 0;
    IdDelegaInModifica = 0;
    m_caricata.reset();
    close();
}

void FinestraNuovoF24Sempl::PushButton3_Action()
{
    close();
}

void FinestraNuovoF24Sempl::PushButton4_Action()
{
    StampaModulo(false);
}

// ---- Methods

void FinestraNuovoF24Sempl::RecuperoDatiDaDB(const QString& id)
{
    if (!appoggioSQLite::verificaArchivio(this))
        return;
    // Nothing in the window has been touched up to here, so a form that cannot be read leaves the
    // previous contents in place.
    const std::optional<ArchivioF24Sempl::DelegaCaricata> d
        = AzioniModulo::leggiDelega(this, id, [](qint64 n) { return ArchivioF24Sempl::carica(n); });
    if (!d)
        return;

    IdIntestazione = d->riga.idIntestazione();
    BottoneModifica()->setEnabled(true);
    // With a form loaded, the same button still stores a new form, now as a copy.
    BottoneArchivia()->setText(QStringLiteral("Duplica"));
    // A form whose taxpayer is gone shows an empty taxpayer block, never the
    // one of the form shown before.
    mostraContribuente(d->contribuente);
    {
        // Without the block, filling the 130 cells could recalculate the total again and again on
        // a half-filled grid. One call to `RicalcolaTotali` below does it when all cells are in.
        const QSignalBlocker blocco(ListaVersamento());
        for (int r = 0; r < Righe; ++r)
            for (int c = 0; c < Colonne; ++c)
                impostaCella(r, c, d->riga.cella(r, c));
    }
    for (const Campo& c : campiSingoli())
        if (c.controllo != colonnaTotale())
            impostaValore(c.controllo, d->riga.campo(c.controllo));
    SelStampaNota()->setChecked(d->riga.stampaNota());
    IdDelegaInModifica = d->riga.id();
    // Kept as the row to compare with when the form is changed; later edits in the window do not
    // touch it.
    m_caricata = d->riga;
    RicalcolaTotali();
    // Said once the form is in place; a form without a taxpayer loads silently.
    if (IdIntestazione != 0 && !d->contribuenteTrovato)
        avvisa(TestiModulo::contribuenteMancante());
}

void FinestraNuovoF24Sempl::StampaModulo(bool batch)
{
    // The values are read once. The title, the amount check and the drawing all use this snapshot,
    // and the drawing lambda holds its own copy, so later edits in the window cannot alter the
    // page.
    const StampaF24Sempl::Valori v = valoriStampa();
    AzioniModulo::stampa(this, batch, TitoloStampa::titolo(ArchivioF24Sempl::tabella(), v), StampaF24Sempl::importoNonValido(v),
        [] { return StampaF24Sempl::verificaImmagine(); }, [v](Disegno& d) { StampaF24Sempl::disegna(v, d); });
}
