#include "registers/ui/FinestraNuovaAnagrafica.h"

#include <QPointer>
#include <QHeaderView>
#include <QKeyEvent>

#include "app/ApritoreModuli.h"
#include "app/ContatoreModifiche.h"
#include "app/DbError.h"
#include "app/EstensioniUtili.h"
#include "app/Interazione.h"
#include "app/TestiErrore.h"
#include "app/appoggioSQLite.h"
#include "app/ui/BarraMenu1.h"
#include "app/ui/FinestraConfermaElimina.h"
#include "app/ui/Istanza.h"
#include "app/ui/RiempimentoAttivazione.h"
#include "app/ui/TastiRicerca.h"
#include "app/ui/TestoTagliato.h"
#include "registers/ArchivioAnagrafiche.h"
#include "registers/ui/ListeRegistro.h"
#include "ui_FinestraNuovaAnagrafica.h"

namespace
{
QString testoNonTrovata()
{
    return QStringLiteral("Nessuna scheda trovata con i parametri richiesti!!!");
}
} // namespace

FinestraNuovaAnagrafica* FinestraNuovaAnagrafica::istanza()
{
    return Istanza<FinestraNuovaAnagrafica>::ottieni();
}
FinestraNuovaAnagrafica* FinestraNuovaAnagrafica::aperta()
{
    return Istanza<FinestraNuovaAnagrafica>::aperta();
}

FinestraNuovaAnagrafica::FinestraNuovaAnagrafica()
    : m_ui(std::make_unique<Ui::FinestraNuovaAnagrafica>())
{
    BarraMenu1::applica(this);
    auto* contenuto = new QWidget(this);
    m_ui->setupUi(contenuto);
    setWindowTitle(contenuto->windowTitle());
    impostaContenuto(contenuto, 700, 450);

    for (QTreeWidget* l : { m_ui->ListaF24, m_ui->ListaF23 }) {
        // Two columns sharing the width equally; the user does not resize them.
        l->header()->setSectionResizeMode(QHeaderView::Stretch);
        l->header()->setSectionsMovable(false);
        ListeRegistro::deselezionaSuAreaVuota(l);
        DelegatoTestoIntero::applica(l);
    }

    // The lists of stored forms are read again when the window comes back to
    // the front after a change made elsewhere (another window, an import, a
    // restore), so that no row shown is another form than the stored one.
    new RiempimentoAttivazione(
        this, {m_ui->ListaF24, m_ui->ListaF23},
        [this] { return m_idListe != 0 && ContatoreModifiche::valore() != m_listeA && appoggioSQLite::disponibile(); },
        [this] { riempiListe(m_idListe); });

    // Tab is seen here before the focus moves on.
    m_ui->codfisc->installEventFilter(this);

    connect(m_ui->ListaF24, &QTreeWidget::itemDoubleClicked, this, &FinestraNuovaAnagrafica::ListaF24_DoubleClick);
    connect(m_ui->ListaF24, &QTreeWidget::itemSelectionChanged, this, &FinestraNuovaAnagrafica::ListaF24_Change);
    connect(m_ui->BottoneVediF24, &QPushButton::clicked, this, &FinestraNuovaAnagrafica::BottoneVediF24_Action);
    connect(m_ui->BottoneEliminaF24, &QPushButton::clicked, this, &FinestraNuovaAnagrafica::BottoneEliminaF24_Action);
    connect(m_ui->ListaF23, &QTreeWidget::itemDoubleClicked, this, &FinestraNuovaAnagrafica::ListaF23_DoubleClick);
    connect(m_ui->ListaF23, &QTreeWidget::itemSelectionChanged, this, &FinestraNuovaAnagrafica::ListaF23_Change);
    connect(m_ui->BottoneVediF23, &QPushButton::clicked, this, &FinestraNuovaAnagrafica::BottoneVediF23_Action);
    connect(m_ui->BottoneEliminaF23, &QPushButton::clicked, this, &FinestraNuovaAnagrafica::BottoneEliminaF23_Action);
    connect(m_ui->PushButton1, &QPushButton::clicked, this, &FinestraNuovaAnagrafica::PushButton1_Action);
    connect(m_ui->PushButton2, &QPushButton::clicked, this, &FinestraNuovaAnagrafica::PushButton2_Action);
    connect(m_ui->PushButton3, &QPushButton::clicked, this, &FinestraNuovaAnagrafica::PushButton3_Action);
    // The first keystrokes go to the tax code.
    m_ui->codfisc->setFocus();
}

FinestraNuovaAnagrafica::~FinestraNuovaAnagrafica() = default;

QLineEdit* FinestraNuovaAnagrafica::campo(const QString& nome) const
{
    return centralWidget()->findChild<QLineEdit*>(nome);
}

bool FinestraNuovaAnagrafica::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (oggetto == m_ui->codfisc && evento->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(evento);
        if (tastoDiRicerca(*k)) {
            // A message box of the lookup runs a nested loop in which the
            // window may be closed and deleted: then the key goes nowhere.
            const QPointer<FinestraNuovaAnagrafica> questa(this);
            codfisc_Tab();
            if (!questa)
                return true;
        }
    }
    // The key always goes on: Tab still moves the focus to the next field.
    return FinestraChiusura::eventFilter(oggetto, evento);
}

Anagrafica FinestraNuovaAnagrafica::leggiCampi() const
{
    Anagrafica a;
    a.id = IdIntestazione;
    for (const auto& c : ArchivioAnagrafiche::campi())
        a.imposta(QString::fromLatin1(c.colonna), campo(QString::fromLatin1(c.controllo))->text());
    return a;
}

void FinestraNuovaAnagrafica::mostra(const Anagrafica& a)
{
    for (const auto& c : ArchivioAnagrafiche::campi())
        ListeRegistro::impostaTestoIntero(
            campo(QString::fromLatin1(c.controllo)), a.valore(QString::fromLatin1(c.colonna)));
    IdIntestazione = a.id;
    m_impronta = a.impronta;
}

void FinestraNuovaAnagrafica::codfisc_Tab()
{
    // Nothing typed, nothing looked up.
    const QString frammento = m_ui->codfisc->text();
    if (EstensioniUtili::testoRicerca(frammento).trimmed().isEmpty())
        return;
    if (!appoggioSQLite::verificaArchivio(this))
        return;
    std::optional<Anagrafica> a;
    try {
        a = ArchivioAnagrafiche::cerca(frammento);
    } catch (const DbError& e) {
        Interazione::corrente().messaggio(TestiErrore::perUtente(TestiErrore::ricerca(), e), this);
        return;
    }
    // The lists of stored forms follow the taxpayer the fields show: those
    // of the one found, none when the typed code names nobody (so that no
    // "Elimina" there deletes a form of a taxpayer no longer shown).
    if (a) {
        mostra(*a);
        riempiListe(a->id);
    } else {
        svuotaListe();
    }
}

void FinestraNuovaAnagrafica::svuotaListe()
{
    m_idListe = 0;
    m_ui->ListaF24->clear();
    m_ui->ListaF23->clear();
    ListaF24_Change();
    ListaF23_Change();
}

void FinestraNuovaAnagrafica::PushButton1_Action()
{
    // A looked-up or loaded record is changed with "Modifica": the beep
    // says that nothing was stored.
    if (IdIntestazione != 0) {
        Interazione::corrente().beep();
        return;
    }
    if (!appoggioSQLite::verificaArchivio(this))
        return;
    if (m_ui->codfisc->text().trimmed().isEmpty()) {
        Interazione::corrente().messaggio(QStringLiteral("Devi compilare il codice fiscale!!!"), this);
        return;
    }
    try {
        ArchivioAnagrafiche::inserisci(leggiCampi());
    } catch (const DbError& e) {
        // Nothing was stored: the window stays as the user left it.
        Interazione::corrente().messaggio(TestiErrore::perUtente(TestiErrore::archiviazione(), e), this);
        return;
    }
    close();
}

void FinestraNuovaAnagrafica::PushButton2_Action()
{
    if (IdIntestazione <= 0) {
        Interazione::corrente().beep();
        return;
    }
    if (!appoggioSQLite::verificaArchivio(this))
        return;
    if (m_ui->codfisc->text().trimmed().isEmpty()) {
        Interazione::corrente().messaggio(QStringLiteral("Devi compilare il codice fiscale!!!"), this);
        return;
    }
    try {
        // Only the row as it was loaded is replaced: one changed or deleted
        // meanwhile (its id maybe given to someone else) is left alone.
        Anagrafica a = leggiCampi();
        a.impronta = m_impronta;
        const auto scritta = ArchivioAnagrafiche::aggiorna(IdIntestazione, a);
        if (!scritta) {
            Interazione::corrente().messaggio(appoggioSQLite::testoCambiataAltrove(), this);
            return;
        }
        m_impronta = *scritta;
    } catch (const DbError& e) {
        Interazione::corrente().messaggio(TestiErrore::perUtente(TestiErrore::modifica(), e), this);
    }
}

void FinestraNuovaAnagrafica::PushButton3_Action()
{
    close();
}

void FinestraNuovaAnagrafica::RecuperoDatiDaDB(const QString& id)
{
    if (!appoggioSQLite::verificaArchivio(this))
        return;
    bool ok = false;
    const qint64 valore = id.trimmed().toLongLong(&ok);
    std::optional<Anagrafica> a;
    try {
        if (ok)
            a = ArchivioAnagrafiche::carica(valore);
    } catch (const DbError& e) {
        Interazione::corrente().messaggio(TestiErrore::perUtente(TestiErrore::caricamento(), e), this);
        return;
    }
    if (!a) {
        Interazione::corrente().messaggio(testoNonTrovata(), this);
        return;
    }
    mostra(*a);
    riempiListe(a->id);
}

void FinestraNuovaAnagrafica::riempiListe(qint64 idIntestazione)
{
    const struct {
        QTreeWidget* lista;
        QSqlQuery (*query)(qint64);
    } liste[] = { { m_ui->ListaF24, &ArchivioAnagrafiche::delegheF24 },
        { m_ui->ListaF23, &ArchivioAnagrafiche::delegheF23 } };
    const QPointer<FinestraNuovaAnagrafica> questa(this);
    m_idListe = idIntestazione;
    m_listeA = ContatoreModifiche::valore();
    for (const auto& l : liste) {
        try {
            QSqlQuery q = l.query(idIntestazione);
            ListeRegistro::riempi(l.lista, q);
        } catch (const DbError& e) {
            // Tried again at the next activation.
            m_listeA = ContatoreModifiche::valore() - 1;
            Interazione::corrente().messaggio(TestiErrore::perUtente(TestiErrore::letturaElenco(), e), this);
            if (!questa)
                return;
        }
    }
    // After a refill no row is selected.
    ListaF24_Change();
    ListaF23_Change();
}

void FinestraNuovaAnagrafica::ListaF24_Change()
{
    IdF24Selezionato = ListeRegistro::idSelezionato(m_ui->ListaF24);
    m_ui->BottoneVediF24->setEnabled(!IdF24Selezionato.isEmpty());
    m_ui->BottoneEliminaF24->setEnabled(!IdF24Selezionato.isEmpty());
}

void FinestraNuovaAnagrafica::ListaF23_Change()
{
    IdF23Selezionato = ListeRegistro::idSelezionato(m_ui->ListaF23);
    // "Vedi" only once an area opens the F23 forms.
    m_ui->BottoneVediF23->setEnabled(
        !IdF23Selezionato.isEmpty() && ApritoreModuli::registrato(QStringLiteral("deleghef23")));
    m_ui->BottoneEliminaF23->setEnabled(!IdF23Selezionato.isEmpty());
}

void FinestraNuovaAnagrafica::ListaF24_DoubleClick()
{
    ListaF24_Change();
    if (!IdF24Selezionato.isEmpty())
        BottoneVediF24_Action();
}

void FinestraNuovaAnagrafica::ListaF23_DoubleClick()
{
    ListaF23_Change();
    if (!IdF23Selezionato.isEmpty())
        BottoneVediF23_Action();
}

void FinestraNuovaAnagrafica::BottoneVediF24_Action()
{
    // The stored form opens in the ordinary F24 window (shown, then loaded)
    // through the one door of the stored forms.
    if (IdF24Selezionato.isEmpty())
        return;
    ApritoreModuli::apri(QStringLiteral("deleghef24"), IdF24Selezionato.toLongLong());
}

void FinestraNuovaAnagrafica::BottoneVediF23_Action()
{
    // The stored form opens in the F23 window (shown, then loaded) through
    // the one door of the stored forms; until the F23 area registers there,
    // the button stays disabled and this opens nothing.
    if (!IdF23Selezionato.isEmpty())
        ApritoreModuli::apri(QStringLiteral("deleghef23"), IdF23Selezionato.toLongLong());
}

void FinestraNuovaAnagrafica::BottoneEliminaF24_Action()
{
    eliminaModulo(m_ui->ListaF24, QStringLiteral("deleghef24"), IdF24Selezionato);
}

void FinestraNuovaAnagrafica::BottoneEliminaF23_Action()
{
    eliminaModulo(m_ui->ListaF23, QStringLiteral("deleghef23"), IdF23Selezionato);
}

void FinestraNuovaAnagrafica::eliminaModulo(QTreeWidget* lista, const QString& tabella, const QString& id)
{
    const QList<QTreeWidgetItem*> sel = lista->selectedItems();
    if (id.isEmpty() || sel.isEmpty())
        return;
    // Deleted only while the stored form still has the date and total shown
    // and still belongs to the taxpayer whose forms the list shows.
    appoggioSQLite::RigaMostrata mostrata;
    mostrata.colonne = QStringList{QStringLiteral("delegadata"),
        tabella == QLatin1String("deleghef23") ? QStringLiteral("totaleerariodebito") : QStringLiteral("totalecomplessivo")};
    mostrata.testi = QStringList{sel.first()->text(0), sel.first()->text(1)};
    if (tabella == QLatin1String("deleghef23")) {
        mostrata.condizione = QStringLiteral("idintestazione = ? or idintestazione2 = ?");
        mostrata.valori = QVariantList{m_idListe, m_idListe};
    } else {
        mostrata.condizione = QStringLiteral("idintestazione = ?");
        mostrata.valori = QVariantList{m_idListe};
    }
    const QPointer<FinestraNuovaAnagrafica> questa(this);
    FinestraConfermaElimina::conferma(this, tabella, id.toLongLong(), mostrata);
    // Only the lists are read again: what the user typed in the fields stays.
    if (questa)
        riempiListe(m_idListe);
}
