#include "forms/f24simplified/ui/FinestraNuovoF24Sempl.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <functional>

#include "app/DbError.h"
#include "app/GlobaliBanca.h"
#include "app/Interazione.h"
#include "app/appoggioSQLite.h"
#include "app/ui/BarraMenu1.h"
#include "app/ui/FinestreModulo.h"
#include "app/ui/Istanza.h"
#include "app/ui/stampa/LavoroStampa.h"
#include "forms/comune/ui/TastoCampo.h"
#include "forms/f24/ArchivioF24.h"
#include "forms/f24/CampiF24.h"
#include "forms/f24/ui/LimiteDigitazione.h"
#include "forms/f24simplified/ArchivioF24Sempl.h"
#include "forms/f24simplified/CampiF24Sempl.h"
#include "forms/f24simplified/TotaleF24Sempl.h"
#include "registers/ui/AiutoPiva.h"
#include "registers/ui/FinestraElencoBancheSel.h"
#include "ui_FinestraNuovoF24Sempl.h"

using namespace CampiF24Sempl;

namespace
{

const QString& testoNonTrovata()
{
    static const QString t = QStringLiteral("Nessuna scheda trovata con i parametri richiesti!!!");
    return t;
}

bool eTab(const QString& tasto)
{
    return tasto == QLatin1String("\t");
}

} // namespace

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
    FinestraNuovoF24Sempl* w = istanza();
    w->show();
    w->raise();
    w->activateWindow();
    w->BottoneModifica()->setEnabled(false);
    w->BottoneArchivia()->setEnabled(true);
    return w;
}

FinestraNuovoF24Sempl::FinestraNuovoF24Sempl()
    : m_ui(std::make_unique<Ui::FinestraNuovoF24Sempl>())
{
    BarraMenu1::applica(this);
    m_contenuto = new QWidget(this);
    m_ui->setupUi(m_contenuto);
    setWindowTitle(m_contenuto->windowTitle());
    impostaContenuto(m_contenuto, m_contenuto->width(), m_contenuto->height());

    const auto figli = m_contenuto->findChildren<QWidget*>();
    for (QWidget* w : figli) {
        const QString nome = w->objectName();
        if (nome.isEmpty() || nome.startsWith(QLatin1String("qt_")))
            continue;
        m_controlli.insert(nome, w);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            LimiteDigitazione::applica(e, e->property("lunghezzaMassima").toInt());
    }

    ListaVersamento_Open();
    Event_Open();
    collegaGestori();
    FinestreModulo::registra(this, ArchivioF24Sempl::tabella(), [this] { return IdDelegaInModifica; });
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
    for (const auto& [nome, gestore] : tasti) {
        QLineEdit* c = campo(QString::fromLatin1(nome));
        m_tasti.insert(c, gestore);
        c->installEventFilter(this);
    }

    QTableWidget* g = ListaVersamento();
    connect(g, &QTableWidget::cellClicked, this, [this](int r, int c) { ListaVersamento_CellClick(r, c, 0, 0); });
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
    if (evento->type() == QEvent::KeyPress) {
        const auto it = m_tasti.constFind(oggetto);
        if (it != m_tasti.constEnd()) {
            const QString tasto = testoTasto(static_cast<QKeyEvent*>(evento));
            QPointer<QObject> resta(oggetto);
            if ((this->*it.value())(static_cast<QLineEdit*>(oggetto), tasto) || !resta)
                return true;
        }
    }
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
    g->setRowCount(Righe);
    for (int r = 0; r < Righe; ++r)
        for (int c = 0; c < Colonne; ++c)
            g->setItem(r, c, new QTableWidgetItem(QString()));
}

// ---- Controls

QWidget* FinestraNuovoF24Sempl::controllo(const QString& nome) const
{
    return m_controlli.value(nome);
}

QLineEdit* FinestraNuovoF24Sempl::campo(const QString& nome) const
{
    return qobject_cast<QLineEdit*>(controllo(nome));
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
    QWidget* w = controllo(nomeControllo);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* t = qobject_cast<QPlainTextEdit*>(w))
        return t->toPlainText();
    return {};
}

bool FinestraNuovoF24Sempl::impostaValore(const QString& nomeControllo, const QString& testo)
{
    QWidget* w = controllo(nomeControllo);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(testo);
    else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
        t->setPlainText(testo);
    else
        return false;
    return true;
}

QString FinestraNuovoF24Sempl::cella(int riga, int colonna) const
{
    const QTableWidgetItem* it = ListaVersamento()->item(riga, colonna);
    return it ? it->text() : QString();
}

void FinestraNuovoF24Sempl::impostaCella(int riga, int colonna, const QString& testo)
{
    if (QTableWidgetItem* it = ListaVersamento()->item(riga, colonna))
        it->setText(testo);
}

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
    StampaF24Sempl::Valori v = RigaF24Sempl::daValori(valori(), 0).perColonna();
    for (const CampiF24::Campo& c : CampiF24::campiIntestazione())
        v.insert(c.colonna, valore(c.controllo));
    return v;
}

// ---- Event handlers

bool FinestraNuovoF24Sempl::avvisa(const QString& testo)
{
    QPointer<FinestraNuovoF24Sempl> resta(this);
    Interazione::corrente().messaggio(testo, this);
    return !resta.isNull();
}

void FinestraNuovoF24Sempl::mostraContribuente(const QHash<QString, QString>& campi)
{
    for (const CampiF24::Campo& c : CampiF24::campiIntestazione())
        impostaValore(c.controllo, campi.value(c.controllo));
}

void FinestraNuovoF24Sempl::cercaContribuente(bool perCognome)
{
    // Tab in the co-obligor's field repeats the holder's tax-code lookup.
    const QString testo = valore(perCognome ? QStringLiteral("cognome") : QStringLiteral("codfisc"));
    if (testo.trimmed().isEmpty())
        return; // nothing typed: no query, nothing changes
    if (!appoggioSQLite::verificaArchivio(this))
        return;
    try {
        const std::optional<ArchivioF24::Contribuente> trovato
            = perCognome ? ArchivioF24::cercaPerCognome(testo) : ArchivioF24::cercaPerCodiceFiscale(testo);
        if (!trovato)
            return;
        mostraContribuente(trovato->campi);
        IdIntestazione = trovato->id;
    } catch (const DbError& e) {
        avvisa(e.testo());
    }
}

bool FinestraNuovoF24Sempl::codfisc_KeyDown(QLineEdit*, const QString& tasto)
{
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
    if (tasto != QLatin1String("\r"))
        return false;
    if (!appoggioSQLite::verificaArchivio(this))
        return false;
    // The picker runs its own event loop: this window may be closed meanwhile.
    QPointer<FinestraNuovoF24Sempl> resta(this);
    GlobaliBanca::IdBancaPerModulo().clear();
    const QString scelta = FinestraElencoBancheSel::scegli(this, campo ? campo->text() : QString());
    if (!resta || scelta.isEmpty())
        return false;
    try {
        const std::optional<ValoriF24> banca = ArchivioF24::leggiBanca(scelta.toLongLong());
        if (!banca)
            return false;
        for (const CampiF24::Campo& c : CampiF24::campiBanca())
            impostaValore(c.controllo, banca->value(c.controllo));
    } catch (const DbError& e) {
        avvisa(e.testo());
    }
    return false;
}

void FinestraNuovoF24Sempl::PushButton5_Action()
{
    AiutoPiva* a = AiutoPiva::istanza();
    a->show();
    a->raise();
    a->activateWindow();
}

void FinestraNuovoF24Sempl::ListaVersamento_Open()
{
    QTableWidget* g = ListaVersamento();
    m_delegato = new DelegatoGriglia({3, 4, 5, 6}, g);
    g->setItemDelegate(m_delegato);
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
        const int w = larghezza * quote[c] / 100;
        g->setColumnWidth(c, w);
        usata += w;
    }
    const int resto = larghezza - usata;
    for (int c = 10; c < Colonne; ++c)
        g->setColumnWidth(c, c < Colonne - 1 ? resto / 3 : resto - 2 * (resto / 3));
}

bool FinestraNuovoF24Sempl::ListaVersamento_CellClick(int riga, int colonna, int, int)
{
    SelezionaUltimaRIgaInserita(riga, colonna);
    return false;
}

bool FinestraNuovoF24Sempl::ListaVersamento_CellKeyDown(int riga, int colonna, DelegatoGriglia::Tasto tasto, bool shift)
{
    const QTableWidget* g = ListaVersamento();
    const DelegatoGriglia::Mossa m = DelegatoGriglia::mossa(riga, colonna, tasto, shift, g->rowCount(), g->columnCount());
    if (m.sposta)
        SelezionaUltimaRIgaInserita(m.riga, m.colonna);
    return m.consumato;
}

void FinestraNuovoF24Sempl::ListaVersamento_CellTextChange(int, int)
{
    RicalcolaTotali();
}

void FinestraNuovoF24Sempl::SelezionaUltimaRIgaInserita(int riga, int colonna)
{
    if (!DelegatoGriglia::apriCella(ListaVersamento(), riga, colonna))
        avvisa(QStringLiteral("Un parametro è a zero, correggere."));
}

void FinestraNuovoF24Sempl::RicalcolaTotali()
{
    const TotaleF24Sempl::Esito e = TotaleF24Sempl::calcola([this](int r, int c) { return cella(r, c); });
    totalecomplessivo()->setText(e.testo);
    // An amount that does not parse counts 0 and shows its text in red.
    QTableWidget* g = ListaVersamento();
    const QSignalBlocker blocco(g);
    for (int r = 0; r < Righe; ++r) {
        for (int c : {ColonnaDetrazione, ColonnaDebito, ColonnaCredito}) {
            QTableWidgetItem* it = g->item(r, c);
            if (!it)
                continue;
            const bool errato = std::find(e.nonValidi.begin(), e.nonValidi.end(), std::pair(r, c)) != e.nonValidi.end();
            const QVariant colore = errato ? QVariant(QBrush(Qt::red)) : QVariant();
            if (it->data(Qt::ForegroundRole) != colore)
                it->setData(Qt::ForegroundRole, colore);
        }
    }
    g->viewport()->update();
}

void FinestraNuovoF24Sempl::BottoneArchivia_Action()
{
    if (!appoggioSQLite::verificaArchivio(this))
        return;
    const bool copia = BottoneArchivia()->text() == QLatin1String("Duplica");
    ArchivioF24Sempl::Esito esito;
    try {
        esito = ArchivioF24Sempl::archivia(valori());
    } catch (const DbError& e) {
        // Nothing was written: the window keeps everything, ids and captions.
        avvisa(e.testo());
        return;
    }
    if (esito.stato == ArchivioF24Sempl::Esito::CodiceFiscaleMancante) {
        avvisa(ArchivioF24::messaggioCodiceFiscale());
        return;
    }
    IdIntestazione = 0;
    IdDelegaInModifica = 0;
    if (copia) {
        // The window goes on with the copy just stored.
        QPointer<FinestraNuovoF24Sempl> resta(this);
        RecuperoDatiDaDB(QString::number(esito.idDelega));
        if (resta)
            avvisa(ArchivioF24::messaggioDuplicata());
        return;
    }
    close();
}

void FinestraNuovoF24Sempl::BottoneModifica_Action()
{
    if (IdDelegaInModifica <= 0 || !m_caricata)
        return;
    if (!appoggioSQLite::verificaArchivio(this))
        return;
    ArchivioF24Sempl::Esito esito;
    try {
        esito = ArchivioF24Sempl::modifica(*m_caricata, valori());
    } catch (const DbError& e) {
        // Rolled back: the stored form is as it was, the window too.
        avvisa(e.testo());
        return;
    }
    switch (esito.stato) {
    case ArchivioF24Sempl::Esito::CodiceFiscaleMancante:
        avvisa(ArchivioF24::messaggioCodiceFiscale());
        return;
    case ArchivioF24Sempl::Esito::Cambiata:
        avvisa(QStringLiteral("La delega è stata modificata o eliminata dopo il caricamento: nessuna modifica "
                              "salvata. Ricaricarla dall'elenco prima di modificarla."));
        return;
    case ArchivioF24Sempl::Esito::NessunaDelega:
        return;
    case ArchivioF24Sempl::Esito::Archiviata:
        break;
    }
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
    std::optional<ArchivioF24Sempl::DelegaCaricata> d;
    try {
        bool numero = false;
        const qint64 n = id.trimmed().toLongLong(&numero);
        if (numero)
            d = ArchivioF24Sempl::carica(n);
    } catch (const DbError& e) {
        avvisa(e.testo());
        return;
    }
    if (!d) {
        avvisa(testoNonTrovata());
        return;
    }

    IdIntestazione = d->riga.idIntestazione();
    BottoneModifica()->setEnabled(true);
    BottoneArchivia()->setText(QStringLiteral("Duplica"));
    // A form whose taxpayer is gone shows an empty taxpayer block, never the
    // one of the form shown before.
    if (!d->contribuenteTrovato && !avvisa(testoNonTrovata()))
        return;
    mostraContribuente(d->contribuente);
    {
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
    m_caricata = d->riga;
    RicalcolaTotali();
}

void FinestraNuovoF24Sempl::StampaModulo(bool batch)
{
    const StampaF24Sempl::Valori v = valoriStampa();
    const QString errore = StampaF24Sempl::importoNonValido(v);
    if (!errore.isEmpty()) {
        avvisa(errore);
        return;
    }
    LavoroStampa::esegui({[] { return StampaF24Sempl::verificaImmagine(); },
                             [v](Disegno& d) { StampaF24Sempl::disegna(v, d); }},
        {batch, QString(), this});
}
