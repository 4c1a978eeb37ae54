/*
 * Drives the window where one bank is typed in and stored, or a stored one is shown and changed.
 * IdIntestazione steers it: at 0 only PushButton1_Action can write, above 0 only
 * PushButton2_Action. RecuperoDatiDaDB moves the window to the second state by setting the id
 * together with m_impronta, which the update needs to recognise the row. Loading and both writes
 * first ask verificaArchivio, and a DbError ends in a message with the window still open.
 */
#include "registers/ui/FinestraNuovaBanca.h"

#include "app/DbError.h"
#include "app/Interazione.h"
#include "app/TestiErrore.h"
#include "app/appoggioSQLite.h"
#include "app/ui/BarraMenu1.h"
#include "app/ui/Istanza.h"
#include "registers/ui/ListeRegistro.h"
#include "ui_FinestraNuovaBanca.h"

FinestraNuovaBanca* FinestraNuovaBanca::istanza()
{
    return Istanza<FinestraNuovaBanca>::ottieni();
}
FinestraNuovaBanca* FinestraNuovaBanca::aperta()
{
    return Istanza<FinestraNuovaBanca>::aperta();
}

FinestraNuovaBanca::FinestraNuovaBanca()
    : m_ui(std::make_unique<Ui::FinestraNuovaBanca>())
{
    BarraMenu1::applica(this);
    // The form is built on a child widget, so the title it sets lands there and has to be copied
    // to the window.
    auto* contenuto = new QWidget(this);
    m_ui->setupUi(contenuto);
    setWindowTitle(contenuto->windowTitle());
    impostaContenuto(contenuto, 700, 450);

    connect(m_ui->PushButton1, &QPushButton::clicked, this, &FinestraNuovaBanca::PushButton1_Action);
    connect(m_ui->PushButton2, &QPushButton::clicked, this, &FinestraNuovaBanca::PushButton2_Action);
    connect(m_ui->PushButton3, &QPushButton::clicked, this, &FinestraNuovaBanca::PushButton3_Action);
    // The first keystrokes go to the bank's name.
    m_ui->nome->setFocus();
}

// Defined here because unique_ptr needs the complete Ui type to delete it, and the header only
// declares that type.
FinestraNuovaBanca::~FinestraNuovaBanca() = default;

// Copies the texts exactly as typed. The impronta is not filled in: an update has to add it before
// calling aggiorna.
Banca FinestraNuovaBanca::leggiCampi() const
{
    Banca b;
    b.id = IdIntestazione;
    b.nome = m_ui->nome->text();
    b.agenzia = m_ui->agenzia->text();
    b.prov = m_ui->prov->text();
    b.abi = m_ui->abi->text();
    b.cab = m_ui->cab->text();
    b.cc = m_ui->conto->text();
    b.iban = m_ui->iban->text();
    return b;
}

void FinestraNuovaBanca::PushButton1_Action()
{
    // A looked-up or loaded record is changed with "Modifica": the beep
    // says that nothing was stored.
    if (IdIntestazione != 0) {
        Interazione::corrente().beep();
        return;
    }
    if (!appoggioSQLite::verificaArchivio(this))
        return;
    if (m_ui->nome->text().isEmpty()) {
        Interazione::corrente().messaggio(QStringLiteral("Devi compilare il nome della banca!!!"), this);
        return;
    }
    try {
        ArchivioBanche::inserisci(leggiCampi());
    } catch (const DbError& e) {
        // Nothing was stored: the window stays as the user left it.
        Interazione::corrente().messaggio(TestiErrore::perUtente(TestiErrore::archiviazione(), e), this);
        return;
    }
    IdIntestazione = 0;
    close();
}

void FinestraNuovaBanca::PushButton2_Action()
{
    if (IdIntestazione <= 0) {
        Interazione::corrente().beep();
        return;
    }
    if (!appoggioSQLite::verificaArchivio(this))
        return;
    if (m_ui->nome->text().isEmpty()) {
        Interazione::corrente().messaggio(QStringLiteral("Devi compilare il nome della banca!!!"), this);
        return;
    }
    try {
        // Only the row as it was loaded is replaced: one changed or deleted
        // meanwhile (its id maybe given to another bank) is left alone.
        Banca b = leggiCampi();
        b.impronta = m_impronta;
        const auto scritta = ArchivioBanche::aggiorna(IdIntestazione, b);
        if (!scritta) {
            Interazione::corrente().messaggio(appoggioSQLite::testoCambiataAltrove(), this);
            return;
        }
        // The row now differs from the one loaded. Without the new impronta, a second "Modifica"
        // in the same window would be refused as changed elsewhere.
        m_impronta = *scritta;
    } catch (const DbError& e) {
        Interazione::corrente().messaggio(TestiErrore::perUtente(TestiErrore::modifica(), e), this);
    }
}

void FinestraNuovaBanca::PushButton3_Action()
{
    close();
}

void FinestraNuovaBanca::RecuperoDatiDaDB(const QString& id)
{
    if (!appoggioSQLite::verificaArchivio(this))
        return;
    std::optional<Banca> b;
    try {
        b = ArchivioBanche::carica(id);
    } catch (const DbError& e) {
        Interazione::corrente().messaggio(TestiErrore::perUtente(TestiErrore::caricamento(), e), this);
        return;
    }
    // Up to here no field or member has been touched, so a failed load leaves the previous entry
    // intact.
    if (!b) {
        Interazione::corrente().messaggio(QStringLiteral("Nessuna scheda trovata con i parametri richiesti!!!"), this);
        return;
    }
    // The entries hold references into *b, so b must outlive the loop.
    const struct {
        QLineEdit* campo;
        const QString& valore;
    } campi[] = { { m_ui->nome, b->nome }, { m_ui->agenzia, b->agenzia }, { m_ui->prov, b->prov },
        { m_ui->abi, b->abi }, { m_ui->cab, b->cab }, { m_ui->conto, b->cc }, { m_ui->iban, b->iban } };
    // A plain setText would cut a value longer than the field's limit, and the next "Modifica"
    // would store the cut text.
    for (const auto& c : campi)
        ListeRegistro::impostaTestoIntero(c.campo, c.valore);
    IdIntestazione = b->id;
    m_impronta = b->impronta;
}
