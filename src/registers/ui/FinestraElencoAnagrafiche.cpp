/*
 * Lists the taxpayers and passes the selected one to the entry window or to the delete
 * confirmation. The selected id is kept in IdSchedaSelezionata, which ListaF24_Change() copies
 * from the list and which the button handlers then rely on. RiempiElenco() reads the rows and
 * notes the change count they belong to; on activation that count decides whether they are read
 * again. The layout is kept by hand in eventFilter(), which moves the controls whenever the
 * content widget is resized.
 */
#include "registers/ui/FinestraElencoAnagrafiche.h"

#include <QPointer>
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
#include "registers/ArchivioAnagrafiche.h"
#include "registers/ui/FinestraNuovaAnagrafica.h"
#include "registers/ui/ListeRegistro.h"
#include "ui_FinestraElencoAnagrafiche.h"

namespace
{
// The layout as designed; the list follows the window on both axes, "Chiudi"
// keeps to the bottom left, "Elimina" and "Vedi" to the bottom right.
constexpr int LarghezzaProgetto = 300;
constexpr int AltezzaProgetto = 300;
} // namespace

FinestraElencoAnagrafiche* FinestraElencoAnagrafiche::istanza()
{
    return Istanza<FinestraElencoAnagrafiche>::ottieni();
}
FinestraElencoAnagrafiche* FinestraElencoAnagrafiche::aperta()
{
    return Istanza<FinestraElencoAnagrafiche>::aperta();
}

FinestraElencoAnagrafiche::FinestraElencoAnagrafiche()
    : m_ui(std::make_unique<Ui::FinestraElencoAnagrafiche>())
{
    BarraMenu1::applica(this);
    m_contenuto = new QWidget(this);
    m_ui->setupUi(m_contenuto);
    setWindowTitle(m_contenuto->windowTitle());
    ListeRegistro::impostaContenutoRidimensionabile(this, m_contenuto, LarghezzaProgetto, AltezzaProgetto);
    // Resizes of the content widget arrive in eventFilter(), which places the list and the
    // buttons.
    m_contenuto->installEventFilter(this);
    m_ui->ListaF24->prepara(ArchivioAnagrafiche::elenco());
    ListeRegistro::colonneUguali(m_ui->ListaF24);
    ListeRegistro::deselezionaSuAreaVuota(m_ui->ListaF24);
    // Rows read before a change made elsewhere (another window, an import, a
    // restore) are read again when the window comes back to the front.
    new RiempimentoAttivazione(
        this, {m_ui->ListaF24},
        [this] { return ContatoreModifiche::valore() != m_letteA && appoggioSQLite::disponibile(); },
        [this] { RiempiElenco(); });

    connect(m_ui->ListaF24, &ListaPigra::rigaDoppioClic, this, &FinestraElencoAnagrafiche::ListaF24_DoubleClick);
    connect(m_ui->ListaF24, &ListaPigra::selezioneCambiata, this, &FinestraElencoAnagrafiche::ListaF24_Change);
    connect(m_ui->PushButton1, &QPushButton::clicked, this, &FinestraElencoAnagrafiche::PushButton1_Action);
    connect(m_ui->BottoneVedi, &QPushButton::clicked, this, &FinestraElencoAnagrafiche::BottoneVedi_Action);
    connect(m_ui->BottoneElimina, &QPushButton::clicked, this, &FinestraElencoAnagrafiche::BottoneElimina_Action);

    // The first fill happens here, so the window has its rows before it is first shown.
    RiempiElenco();
}

FinestraElencoAnagrafiche::~FinestraElencoAnagrafiche() = default;

bool FinestraElencoAnagrafiche::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (oggetto == m_contenuto && evento->type() == QEvent::Resize) {
        // Growth over the designed size. A content of 400 x 350 gives dx 100 and dy 50: the list
        // becomes 360 x 286, "Elimina" moves to 230, 312 and "Vedi" to 311, 312.
        const int dx = m_contenuto->width() - LarghezzaProgetto;
        const int dy = m_contenuto->height() - AltezzaProgetto;
        // The list size stops at zero: a content narrower than 40 or lower than 64 would otherwise
        // give a negative width or height.
        m_ui->ListaF24->setGeometry(20, 14, qMax(0, 260 + dx), qMax(0, 236 + dy));
        m_ui->PushButton1->move(20, 262 + dy);
        m_ui->BottoneElimina->move(130 + dx, 262 + dy);
        m_ui->BottoneVedi->move(211 + dx, 262 + dy);
    }
    // The resize is only observed, so it still goes on to the base class like any other event.
    return FinestraChiusura::eventFilter(oggetto, evento);
}

void FinestraElencoAnagrafiche::RiempiElenco()
{
    if (!appoggioSQLite::verificaArchivio(this))
        return;
    // Read before the rows: a change made while they are read shows at the
    // next activation.
    const std::uint64_t contatore = ContatoreModifiche::valore();
    try {
        m_ui->ListaF24->mostra(ArchivioAnagrafiche::elenco());
        // Set only once the rows were shown. After a failed read the older count stays, so a
        // change made since then still causes a new read at the next activation.
        m_letteA = contatore;
    } catch (const DbError& e) {
        Interazione::corrente().messaggio(TestiErrore::perUtente(TestiErrore::letturaElenco(), e), this);
    }
    // Runs after a failed read too, so the id and the buttons match whatever the list now has
    // selected.
    ListaF24_Change();
}

void FinestraElencoAnagrafiche::ListaF24_Change()
{
    // An empty id stands for no selection and disables both buttons.
    IdSchedaSelezionata = m_ui->ListaF24->idSelezionato();
    m_ui->BottoneVedi->setEnabled(!IdSchedaSelezionata.isEmpty());
    m_ui->BottoneElimina->setEnabled(!IdSchedaSelezionata.isEmpty());
}

void FinestraElencoAnagrafiche::ListaF24_DoubleClick()
{
    // Takes the id from the list again, so the double click does not depend on the selection
    // signal having come first.
    ListaF24_Change();
    if (!IdSchedaSelezionata.isEmpty())
        BottoneVedi_Action();
}

void FinestraElencoAnagrafiche::PushButton1_Action()
{
    close();
}

void FinestraElencoAnagrafiche::BottoneVedi_Action()
{
    if (IdSchedaSelezionata.isEmpty())
        return;
    FinestraNuovaAnagrafica* w = FinestraNuovaAnagrafica::istanza();
    w->show();
    w->raise();
    w->activateWindow();
    w->RecuperoDatiDaDB(IdSchedaSelezionata);
}

void FinestraElencoAnagrafiche::BottoneElimina_Action()
{
    // This window may be destroyed while the confirmation is open; the pointer then turns null and
    // no member may be touched.
    const QPointer<FinestraElencoAnagrafiche> questa(this);
    const QList<int> selezionate = m_ui->ListaF24->righeSelezionate();
    // The id names the row to delete, while the first selected row supplies the texts to show.
    // Positions 0, 1 and 2 are the columns of ArchivioAnagrafiche::elenco() and must stay in step
    // with the names codfisc, cognome and nome.
    if (!IdSchedaSelezionata.isEmpty() && !selezionate.isEmpty())
        FinestraConfermaElimina::conferma(this, QStringLiteral("intestazioni"), IdSchedaSelezionata.toLongLong(),
            m_ui->ListaF24->mostrata(selezionate.first(), {0, 1, 2}, QStringList{QStringLiteral("codfisc"), QStringLiteral("cognome"), QStringLiteral("nome")}));
    if (!questa)
        return;
    // Reads the list again whatever the answer was, which also brings the selected id and the
    // buttons up to date.
    RiempiElenco();
}
