/*
 * Lists the banks and passes the selected one to the bank entry window or to the delete
 * confirmation. The list's selection signal keeps IdSchedaSelezionata and the two buttons in step,
 * and the handlers work from that id. RiempiElenco() loads the rows at construction, after a
 * delete request and on activation when the change count differs from the one noted with the rows.
 */
#include "registers/ui/FinestraElencoBanche.h"

#include <QEvent>

#include "app/ContatoreModifiche.h"
#include "app/DbError.h"
#include "app/Interazione.h"
#include "app/TestiErrore.h"
#include "app/appoggioSQLite.h"
#include "app/ui/BarraMenu1.h"
#include "app/ui/FinestraConfermaElimina.h"
#include "app/ui/Istanza.h"
#include "app/ui/RiempimentoAttivazione.h"
#include "registers/ArchivioBanche.h"
#include "registers/ui/FinestraNuovaBanca.h"
#include "registers/ui/ListeRegistro.h"
#include "ui_FinestraElencoBanche.h"

FinestraElencoBanche* FinestraElencoBanche::istanza()
{
    return Istanza<FinestraElencoBanche>::ottieni();
}
FinestraElencoBanche* FinestraElencoBanche::aperta()
{
    return Istanza<FinestraElencoBanche>::aperta();
}

FinestraElencoBanche::FinestraElencoBanche()
    : m_ui(std::make_unique<Ui::FinestraElencoBanche>())
{
    BarraMenu1::applica(this);
    auto* contenuto = new QWidget(this);
    m_ui->setupUi(contenuto);
    setWindowTitle(contenuto->windowTitle());
    ListeRegistro::impostaContenutoRidimensionabile(this, contenuto, 300, 300);
    // Prepared with the same definition that RiempiElenco() later shows, so the columns agree.
    m_ui->ListaF24->prepara(ArchivioBanche::elenco());
    ListeRegistro::colonneUguali(m_ui->ListaF24);
    ListeRegistro::deselezionaSuAreaVuota(m_ui->ListaF24);
    // Rows read before a change made elsewhere (another window, an import, a
    // restore) are read again when the window comes back to the front.
    new RiempimentoAttivazione(
        this, {m_ui->ListaF24},
        [this] { return ContatoreModifiche::valore() != m_letteA && appoggioSQLite::disponibile(); },
        [this] { RiempiElenco(); });

    connect(m_ui->ListaF24, &ListaPigra::rigaDoppioClic, this, &FinestraElencoBanche::ListaF24_DoubleClick);
    connect(m_ui->ListaF24, &ListaPigra::selezioneCambiata, this, &FinestraElencoBanche::ListaF24_Change);
    connect(m_ui->PushButton1, &QPushButton::clicked, this, &FinestraElencoBanche::PushButton1_Action);
    connect(m_ui->BottoneVedi, &QPushButton::clicked, this, &FinestraElencoBanche::BottoneVedi_Action);
    connect(m_ui->BottoneElimina, &QPushButton::clicked, this, &FinestraElencoBanche::BottoneElimina_Action);

    // Comes last, when the list is prepared and its signals are connected.
    RiempiElenco();
}

// Needs the complete Ui::FinestraElencoBanche from the generated header, which the class header
// only declares.
FinestraElencoBanche::~FinestraElencoBanche() = default;

void FinestraElencoBanche::RiempiElenco()
{
    // Without a usable archive the rows, the selection and the noted count all stay as they are.
    if (!appoggioSQLite::verificaArchivio(this))
        return;
    // Read before the rows: a change made while they are read shows at the
    // next activation.
    const std::uint64_t contatore = ContatoreModifiche::valore();
    try {
        m_ui->ListaF24->mostra(ArchivioBanche::elenco());
        // Skipped when mostra() throws: the rows then do not count as read at the new value, and a
        // later activation can try again.
        m_letteA = contatore;
    } catch (const DbError& e) {
        Interazione::corrente().messaggio(TestiErrore::perUtente(TestiErrore::letturaElenco(), e), this);
    }
    // Also needed after an error, so the buttons never rest on a selection from before the reload.
    ListaF24_Change();
}

void FinestraElencoBanche::ListaF24_Change()
{
    // The id is kept as text; empty means that no bank is selected, and both buttons go grey.
    IdSchedaSelezionata = m_ui->ListaF24->idSelezionato();
    m_ui->BottoneVedi->setEnabled(!IdSchedaSelezionata.isEmpty());
    m_ui->BottoneElimina->setEnabled(!IdSchedaSelezionata.isEmpty());
}

void FinestraElencoBanche::ListaF24_DoubleClick()
{
    // Brings the id up to date first, so the bank opened is the one selected at the time of the
    // double click.
    ListaF24_Change();
    if (!IdSchedaSelezionata.isEmpty())
        BottoneVedi_Action();
}

void FinestraElencoBanche::PushButton1_Action()
{
    close();
}

void FinestraElencoBanche::BottoneVedi_Action()
{
    // Guards direct calls: the button itself is disabled without a selection.
    if (IdSchedaSelezionata.isEmpty())
        return;
    FinestraNuovaBanca* w = FinestraNuovaBanca::istanza();
    w->show();
    w->raise();
    w->activateWindow();
    w->RecuperoDatiDaDB(IdSchedaSelezionata);
}

void FinestraElencoBanche::BottoneElimina_Action()
{
    // Lets the code after the confirmation tell whether this window still exists, since it may be
    // destroyed while the question is open.
    const QPointer<FinestraElencoBanche> questa(this);
    const QList<int> selezionate = m_ui->ListaF24->righeSelezionate();
    // Both checks are needed: the id picks the record, and first() requires a non-empty list.
    // Positions 0 and 1 are nome and agenzia, in the column order of ArchivioBanche::elenco().
    if (!IdSchedaSelezionata.isEmpty() && !selezionate.isEmpty())
        FinestraConfermaElimina::conferma(this, QStringLiteral("banche"), IdSchedaSelezionata.toLongLong(),
            m_ui->ListaF24->mostrata(selezionate.first(), {0, 1}, QStringList{QStringLiteral("nome"), QStringLiteral("agenzia")}));
    if (!questa)
        return;
    // Done after a refusal as well, as the outcome of the confirmation is not looked at here.
    RiempiElenco();
}
