/*
 * Ties the entry window's controls to a map of texts keyed by database column, which is the form
 * in which values are loaded, stored and printed. The constructor builds the controls, registers
 * them by name, fills the grid with empty cells and only then connects the handlers. Loading a
 * stored form runs through RecuperoDatiDaDB, which sets IdDelegaInModifica and m_caricata; the
 * update needs both, while storing a new form and printing read just valori(). A change in a grid
 * cell leads to RicalcolaTotali, except while m_riempimento marks a bulk fill.
 */
#include "forms/f24elements/ui/FinestraNuovoF24EI.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <limits>

#include "app/Importi.h"
#include "app/appoggioSQLite.h"
#include "app/stampa/TitoloStampa.h"
#include "app/ui/FinestreModulo.h"
#include "app/ui/Istanza.h"
#include "forms/comune/ui/AzioniModulo.h"
#include "forms/f24/ArchivioF24.h"
#include "forms/f24/CampiF24.h"
#include "forms/f24elements/ArchivioF24EI.h"
#include "forms/f24elements/StampaF24EI.h"
#include "ui_FinestraNuovoF24EI.h"

using AzioniModulo::eTab;

namespace
{

// Row height of the grid, and its column widths in hundredths of the width
// (column 1 takes what the others leave).
constexpr int AltezzaRiga = 18;
// The 0 is a marker that ListaVersamento_Open tests to make the column stretch, not a width. The
// others add up to 47, so about 53 hundredths are left for it.
constexpr int Percentuali[CampiF24EI::Colonne] = { 7, 0, 10, 10, 20 };

} // namespace

FinestraNuovoF24EI* FinestraNuovoF24EI::istanza()
{
    return Istanza<FinestraNuovoF24EI>::ottieni();
}

FinestraNuovoF24EI* FinestraNuovoF24EI::aperta()
{
    return Istanza<FinestraNuovoF24EI>::aperta();
}

FinestraNuovoF24EI* FinestraNuovoF24EI::apri()
{
    FinestraNuovoF24EI* w = istanza();
    AzioniModulo::porgi(w);
    return w;
}

FinestraNuovoF24EI::FinestraNuovoF24EI()
    : m_ui(std::make_unique<Ui::FinestraNuovoF24EI>())
{
    // Nothing is connected until every control has its limit and its place
    // in the registry, so building the window raises no handler.
    m_contenuto = new QWidget(this);
    // The controls become children of the inner widget, not of the window, so impostaContenuto
    // below can take that widget as a whole with the size setupUi gave it.
    m_ui->setupUi(m_contenuto);
    setWindowTitle(QStringLiteral("Compilazione F24 Elementi Identificativi"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
        | Qt::WindowCloseButtonHint);
    impostaContenuto(m_contenuto, m_contenuto->width(), m_contenuto->height());

    // Has to follow setupUi and come before the first controllo() or campo() call, because both
    // look names up in this registry.
    m_controlli.registra(m_contenuto);

    // The operation id and the IBAN are stored and loaded, never shown.
    for (const char* nascosto : { "Label12", "IdOperaz", "Label20", "iban" })
        controllo(QString::fromLatin1(nascosto))->hide();

    // Created before collegaGestori, which sets the key handler on it through m_delegato.
    m_delegato = new DelegatoGriglia(QSet<int> { 0 }, ListaVersamento());
    ListaVersamento()->setItemDelegate(m_delegato);
    ListaVersamento_Open();
    collegaGestori();
    // The first keystrokes go to the tax code, not to the read-only total.
    campo(QStringLiteral("codfisc"))->setFocus();
    // Known to the restore (asks about it, closes it) and to the delete of
    // the form it shows, like the other form windows.
    FinestreModulo::registra(this, QStringLiteral("deleghef24eid"), [this] { return IdDelegaInModifica; });
}

// Defined here and not in the header because destroying the unique_ptr needs the complete Ui
// class, which the header only declares.
FinestraNuovoF24EI::~FinestraNuovoF24EI() = default;

void FinestraNuovoF24EI::collegaGestori()
{
    // Key handlers see the key through an event filter, before Tab moves
    // the focus or Return reaches the field.
    const std::pair<const char*, GestoreTasto> tasti[] = {
        { "cognome", &FinestraNuovoF24EI::cognome_KeyDown },
        { "codfiscCoobl", &FinestraNuovoF24EI::codfiscCoobl_KeyDown },
        { "codfisc", &FinestraNuovoF24EI::codfisc_KeyDown },
        { "DelegaIrrevocabile", &FinestraNuovoF24EI::DelegaIrrevocabile_KeyDown },
        { "CodiceUfficio", &FinestraNuovoF24EI::CodiceUfficio_KeyDown },
        { "CodiceAtto", &FinestraNuovoF24EI::CodiceAtto_KeyDown },
    };
    // The handlers are virtual, so a call through the member pointer still reaches an override in
    // a derived class.
    for (const auto& [nome, gestore] : tasti)
        m_tasti.aggiungi(this, campo(QString::fromLatin1(nome)), gestore);

    // The handler's result goes back to the delegate and says whether the key was consumed.
    m_delegato->impostaGestoreTasti([this](int riga, int colonna, DelegatoGriglia::Tasto tasto, bool shift) {
        return ListaVersamento_CellKeyDown(riga, colonna, tasto, shift);
    });
    connect(ListaVersamento(), &QTableWidget::cellClicked, this,
        [this](int riga, int colonna) { ListaVersamento_CellClick(riga, colonna); });
    // QTableWidget emits itemChanged for changes made by code as well as by typing. Without the
    // flag, filling the 28 rows of 5 cells could sum the whole grid up to 140 times; impostaValori
    // sums it once at the end instead.
    connect(ListaVersamento(), &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!m_riempimento)
            ListaVersamento_CellTextChange(item->row(), item->column());
    });

    connect(BottoneArchivia(), &QPushButton::clicked, this, &FinestraNuovoF24EI::BottoneArchivia_Action);
    connect(BottoneModifica(), &QPushButton::clicked, this, &FinestraNuovoF24EI::BottoneModifica_Action);
    connect(PushButton1(), &QPushButton::clicked, this, &FinestraNuovoF24EI::PushButton1_Action);
    connect(PushButton2(), &QPushButton::clicked, this, &FinestraNuovoF24EI::PushButton2_Action);
    connect(PushButton3(), &QPushButton::clicked, this, &FinestraNuovoF24EI::PushButton3_Action);
}

bool FinestraNuovoF24EI::eventFilter(QObject* oggetto, QEvent* evento)
{
    // A true result stops the key here, so the field never sees it. Events the key table does not
    // consume go on to the base class, which may filter them too.
    if (m_tasti.filtra(this, oggetto, evento))
        return true;
    return FinestraBase::eventFilter(oggetto, evento);
}

// ---- Controls

QWidget* FinestraNuovoF24EI::controllo(const QString& nome) const
{
    return m_controlli.controllo(nome);
}

QLineEdit* FinestraNuovoF24EI::campo(const QString& nome) const
{
    return m_controlli.campo(nome);
}

QTabWidget* FinestraNuovoF24EI::TabPanel1() const
{
    return m_ui->TabPanel1;
}
QTableWidget* FinestraNuovoF24EI::ListaVersamento() const
{
    return m_ui->ListaVersamento;
}
QLineEdit* FinestraNuovoF24EI::totalecomplessivo() const
{
    return m_ui->totalecomplessivo;
}
QPlainTextEdit* FinestraNuovoF24EI::Annotazioni() const
{
    return m_ui->Annotazioni;
}
QCheckBox* FinestraNuovoF24EI::SelStampaNota() const
{
    return m_ui->SelStampaNota;
}
QPushButton* FinestraNuovoF24EI::BottoneArchivia() const
{
    return m_ui->BottoneArchivia;
}
QPushButton* FinestraNuovoF24EI::BottoneModifica() const
{
    return m_ui->BottoneModifica;
}
QPushButton* FinestraNuovoF24EI::PushButton1() const
{
    return m_ui->PushButton1;
}
QPushButton* FinestraNuovoF24EI::PushButton2() const
{
    return m_ui->PushButton2;
}
QPushButton* FinestraNuovoF24EI::PushButton3() const
{
    return m_ui->PushButton3;
}

QString FinestraNuovoF24EI::cella(int riga, int colonna) const
{
    return DelegatoGriglia::testoCella(ListaVersamento(), riga, colonna);
}

void FinestraNuovoF24EI::impostaCella(int riga, int colonna, const QString& testo)
{
    DelegatoGriglia::impostaTestoCella(ListaVersamento(), riga, colonna, testo);
}

// ---- Values

ValoriF24EI FinestraNuovoF24EI::valori() const
{
    // The order of the tests matters: a grid cell is recognised by its row (0 or more), then a
    // boolean, and only what remains is looked up as a control by name. All boolean columns read
    // the same check box, so a second one would need its own branch.
    ValoriF24EI v;
    for (const CampiF24EI::Campo& c : CampiF24EI::campiDelega()) {
        if (c.riga >= 0)
            v.insert(c.colonna, cella(c.riga, c.colonnaGriglia));
        else if (c.booleano)
            v.insert(c.colonna, SelStampaNota()->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        else if (auto* t = qobject_cast<QPlainTextEdit*>(controllo(c.controllo)))
            v.insert(c.colonna, t->toPlainText());
        else if (auto* e = campo(c.controllo))
            v.insert(c.colonna, e->text());
    }
    // The names listed here must be line edits of this window, since the result of campo() is used
    // without a test. Being inserted last, these values replace any earlier one under the same
    // column name.
    for (const CampiF24::Campo& c : CampiF24::campiIntestazione())
        v.insert(c.colonna, campo(c.controllo)->text());
    return v;
}

void FinestraNuovoF24EI::impostaValori(const ValoriF24EI& valori)
{
    // Held for the whole loop so that the cells set below do not each trigger a total computed
    // from a half-filled grid.
    m_riempimento = true;
    for (const CampiF24EI::Campo& c : CampiF24EI::campiDelega()) {
        // A column missing from the map leaves its control as it is, while one present with an
        // empty text clears it. The taxpayer block is not touched here; mostraContribuente fills
        // it.
        if (!valori.contains(c.colonna) || c.colonna == QLatin1String("totalecomplessivo"))
            continue;
        const QString testo = valori.value(c.colonna);
        if (c.riga >= 0)
            impostaCella(c.riga, c.colonnaGriglia, testo);
        else if (c.booleano)
            SelStampaNota()->setChecked(testo == QLatin1String("1"));
        else if (auto* t = qobject_cast<QPlainTextEdit*>(controllo(c.controllo)))
            t->setPlainText(testo);
        else if (auto* e = campo(c.controllo))
            e->setText(testo);
    }
    m_riempimento = false;
    RicalcolaTotali();
}

void FinestraNuovoF24EI::mostraContribuente(const ValoriF24EI& contribuente)
{
    // value() gives an empty text for a missing column, so an empty map clears the whole block.
    for (const CampiF24::Campo& c : CampiF24::campiIntestazione())
        campo(c.controllo)->setText(contribuente.value(c.colonna));
}

// ---- Event handlers

void FinestraNuovoF24EI::avvisa(const QString& testo)
{
    AzioniModulo::avvisa(this, testo);
}

void FinestraNuovoF24EI::cercaContribuente(bool perCognome)
{
    // The search text comes from the surname or the holder's tax code, whichever field the key was
    // pressed in. That is why the co-obligor, office and deed code handlers can share this lookup.
    const QString testo = campo(perCognome ? QStringLiteral("cognome") : QStringLiteral("codfisc"))->text();
    const auto imposta = [this](const QString& controllo, const QString& t) { campo(controllo)->setText(t); };
    // Without an id from the lookup, the previous IdIntestazione stays. Storing and updating do
    // not pass this id on; they work from the tax code and the other values in valori().
    if (const std::optional<qint64> id = AzioniModulo::compilaContribuenteF24(this, testo, perCognome, imposta))
        IdIntestazione = *id;
}

bool FinestraNuovoF24EI::codfisc_KeyDown(QLineEdit*, const QString& tasto)
{
    // Shift+Tab arrives as the same text, so moving backwards out of the field runs the lookup
    // too. Returning false lets the focus move on as usual.
    if (eTab(tasto))
        cercaContribuente(false);
    return false;
}

bool FinestraNuovoF24EI::cognome_KeyDown(QLineEdit*, const QString& tasto)
{
    if (eTab(tasto))
        cercaContribuente(true);
    return false;
}

// The co-obligor's tax code, the office and the deed code repeat the
// holder's tax-code lookup; the field itself keeps its text.
bool FinestraNuovoF24EI::codfiscCoobl_KeyDown(QLineEdit* c, const QString& tasto)
{
    // Goes through the virtual codfisc_KeyDown, so overriding that one handler changes this field
    // and the two below as well.
    return codfisc_KeyDown(c, tasto);
}

bool FinestraNuovoF24EI::CodiceUfficio_KeyDown(QLineEdit* c, const QString& tasto)
{
    return codfisc_KeyDown(c, tasto);
}

bool FinestraNuovoF24EI::CodiceAtto_KeyDown(QLineEdit* c, const QString& tasto)
{
    return codfisc_KeyDown(c, tasto);
}

bool FinestraNuovoF24EI::DelegaIrrevocabile_KeyDown(QLineEdit* c, const QString& tasto)
{
    // Here it is Return, not Tab, that starts the lookup. The key is not consumed in either case.
    if (!AzioniModulo::eInvio(tasto))
        return false;
    AzioniModulo::compilaBancaF24(
        this, c, [this](const QString& controllo, const QString& t) { campo(controllo)->setText(t); });
    return false;
}

void FinestraNuovoF24EI::ListaVersamento_Open()
{
    QTableWidget* g = ListaVersamento();
    m_riempimento = true;
    g->verticalHeader()->hide();
    // The minimum is lowered first because the style's own minimum can be larger than 18, and the
    // header honours it for its sections.
    g->verticalHeader()->setMinimumSectionSize(AltezzaRiga);
    g->verticalHeader()->setDefaultSectionSize(AltezzaRiga);
    g->setColumnCount(CampiF24EI::Colonne);
    g->setHorizontalHeaderLabels({ QStringLiteral("Tipo"), QStringLiteral("Elementi Identificativi"),
        QStringLiteral("Codice"), QStringLiteral("Anno"), QStringLiteral("Importo") });
    g->setRowCount(CampiF24EI::Righe);
    // Gives every cell an item, so RicalcolaTotali has something to colour even in a row nobody
    // has typed in. Running this again would replace the items and blank the grid.
    for (int r = 0; r < CampiF24EI::Righe; ++r)
        for (int k = 0; k < CampiF24EI::Colonne; ++k)
            g->setItem(r, k, new QTableWidgetItem(QString()));
    // "7%,*,10%,10%,20%" of the width inside the frame and the scroll bar.
    QHeaderView* h = g->horizontalHeader();
    // Room for the vertical scroll bar is set aside whether it shows or not. With a width of 500,
    // a frame of 1 and a bar of 16, 482 remain, and the fixed columns get 33, 48, 48 and 96.
    // Multiplying before dividing matters: 7 / 100 alone would be 0 in integers. The stretch
    // column absorbs what the rounding drops.
    const int larghezza = g->width() - 2 * g->frameWidth() - g->verticalScrollBar()->sizeHint().width();
    for (int k = 0; k < CampiF24EI::Colonne; ++k) {
        if (Percentuali[k] == 0) {
            h->setSectionResizeMode(k, QHeaderView::Stretch);
        } else {
            h->setSectionResizeMode(k, QHeaderView::Fixed);
            g->setColumnWidth(k, larghezza * Percentuali[k] / 100);
        }
    }
    m_riempimento = false;
}

bool FinestraNuovoF24EI::ListaVersamento_CellClick(int riga, int colonna)
{
    SelezionaUltimaRIgaInserita(riga, colonna);
    return false;
}

bool FinestraNuovoF24EI::ListaVersamento_CellKeyDown(int riga, int colonna, DelegatoGriglia::Tasto tasto, bool shift)
{
    const DelegatoGriglia::Mossa m = DelegatoGriglia::mossa(
        riga, colonna, tasto, shift, ListaVersamento()->rowCount(), ListaVersamento()->columnCount());
    // Moving and consuming are separate answers: the editor opens elsewhere only when there is a
    // move, and the caller learns on its own whether the key is used up.
    if (m.sposta)
        SelezionaUltimaRIgaInserita(m.riga, m.colonna);
    return m.consumato;
}

void FinestraNuovoF24EI::ListaVersamento_CellTextChange(int, int)
{
    // The whole grid is summed again whichever column changed, so the total cannot drift from the
    // cells.
    RicalcolaTotali();
}

void FinestraNuovoF24EI::SelezionaUltimaRIgaInserita(int riga, int colonna)
{
    AzioniModulo::apriCella(this, ListaVersamento(), riga, colonna);
}

void FinestraNuovoF24EI::RicalcolaTotali()
{
    // Sums whole cents, so no decimal rounding creeps in: "100,00", "abc" and "50,50" give 10000 +
    // 0 + 5050 = 15050, shown as "150,50", with the second cell in red.
    qint64 totale = 0;
    for (int r = 0; r < ListaVersamento()->rowCount(); ++r) {
        QTableWidgetItem* item = ListaVersamento()->item(r, CampiF24EI::ColonnaImporto);
        if (!item)
            continue;
        const std::optional<qint64> importo = Importi::leggi(item->text());
        // An amount that does not parse counts 0 and shows red until it does.
        const bool errato = !importo.has_value();
        // The colour is touched only when the state changes. Setting it makes the table emit
        // itemChanged, which would call this method again from inside itself, hence the blocker;
        // the view still repaints because only the table's own signals are held.
        if (errato != (item->foreground().color() == QColor(Qt::red))) {
            const QSignalBlocker blocco(ListaVersamento());
            item->setForeground(errato ? QBrush(Qt::red) : QBrush());
        }
        // On overflow the built-in leaves a wrapped value in totale, so it is replaced by the
        // limit. A sum overflows only when both terms have the same sign, so the sign of the
        // amount tells which limit applies.
        if (importo && __builtin_add_overflow(totale, *importo, &totale))
            totale = *importo > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    }
    totalecomplessivo()->setText(Importi::formatta(totale, QStringLiteral("#,###,##0.00")));
}

void FinestraNuovoF24EI::BottoneArchivia_Action()
{
    // A copy is stored as a new form too.
    AzioniModulo::archivia(this, [this](bool) { return ArchivioF24EI::archivia(valori()); });
}

void FinestraNuovoF24EI::BottoneModifica_Action()
{
    // The id is above 0 only after a load, so a new form never reaches the update.
    if (IdDelegaInModifica <= 0)
        return;
    // m_caricata goes along as the row the user started from, which lets the archive tell a form
    // that has changed in the meantime.
    const bool fatta = AzioniModulo::modifica(
        this, [this] { return ArchivioF24EI::modifica(IdDelegaInModifica, m_caricata, valori()); },
        ArchivioF24EI::Esito::DelegaCambiata, ArchivioF24EI::messaggioDelegaCambiata());
    // When the update did not go through, the window stays open with the typed values and its ids.
    if (!fatta)
        return;
    IdIntestazione = 0;
    IdDelegaInModifica = 0;
    close();
}

void FinestraNuovoF24EI::PushButton1_Action()
{
    close();
}

void FinestraNuovoF24EI::PushButton2_Action()
{
    StampaModulo(false);
}

void FinestraNuovoF24EI::PushButton3_Action()
{
    AzioniModulo::mostraAiutoPiva();
}

// ---- Methods

void FinestraNuovoF24EI::RecuperoDatiDaDB(const QString& id)
{
    if (!appoggioSQLite::verificaArchivio(this))
        return;
    const std::optional<ArchivioF24EI::DelegaCaricata> d
        = AzioniModulo::leggiDelega(this, id, [](qint64 n) { return ArchivioF24EI::carica(n); });
    if (!d)
        return;

    // Nothing in the window has changed up to here, so a failed read leaves the form shown before
    // intact. A missing or non-numeric link becomes 0, which means no taxpayer.
    IdIntestazione = d->riga.value(QStringLiteral("idintestazione")).toLongLong();
    BottoneModifica()->setEnabled(true);
    BottoneArchivia()->setText(QStringLiteral("Duplica"));
    // A form whose taxpayer is gone shows an empty taxpayer block, never the
    // one of the form shown before.
    mostraContribuente(d->contribuente);
    impostaValori(d->riga);
    IdDelegaInModifica = d->riga.value(QStringLiteral("id")).toLongLong();
    // Keeps the row as read, not as the controls show it, because the update compares it with the
    // stored one.
    m_caricata = d->riga;
    // Said once the form is in place; a form without a taxpayer loads silently.
    if (IdIntestazione != 0 && !d->contribuenteTrovato)
        avvisa(TestiModulo::contribuenteMancante());
}

void FinestraNuovoF24EI::StampaModulo(bool batch)
{
    // One snapshot serves the title, the amount check and the drawing. The lambda holds its own
    // copy, so what is drawn is what was checked even if the window changes in between.
    const ValoriF24EI v = valori();
    AzioniModulo::stampa(this, batch, TitoloStampa::titolo(CampiF24EI::tabella(), v), StampaF24EI::importoNonValido(v), [] { return StampaF24EI::verificaImmagini(); },
        [v](Disegno& d) { StampaF24EI::disegna(v, d); });
}
