#include "forms/f23/ui/FinestraNuovoF23.h"
#include "forms/f24/ui/FinestraNuovoF24.h"
#include "forms/f24elements/ui/FinestraNuovoF24EI.h"
#include "forms/f24simplified/ui/FinestraNuovoF24Sempl.h"
#include "lists/ui/FinestraElencoModuli.h"
#include "import/ui/FinestraImportazione.h"
#include "import/ui/FinestraImportazioneF24Sempl.h"
#include "registers/ui/FinestraElencoAnagrafiche.h"
#include "registers/ui/FinestraElencoBanche.h"
#include "registers/ui/FinestraNuovaAnagrafica.h"
#include "registers/ui/FinestraNuovaBanca.h"
#include "navigation/ui/FinestraPrincipale.h"

#include <QApplication>
#include <QCloseEvent>
#include <QProgressBar>
#include <QMenuBar>
#include <QTimer>
#include <algorithm>

#include "app/Immagini.h"
#include "app/Impostazioni.h"
#include "app/Interazione.h"
#include "app/Versione.h"
#include "app/ui/AttesaDialoghi.h"
#include "app/ui/BarraMenu1.h"
#include "app/ui/FinestraInfo.h"
#include "app/ui/Istanza.h"
#include "app/ui/LavoroSuArchivio.h"
#include "navigation/FGSourceListItem.h"
#include "navigation/ui/FGSourceList.h"
#include "navigation/ui/TimerVersione.h"
#include "support/ControlloVersione.h"
#include "support/InvioMailGlob.h"
#include "support/AvvioInvioMail.h"
#include "support/ui/EventiInvioMail.h"
#include "support/ui/FinestraFeedback.h"
#include "support/ui/FinestraStatoInvioMail.h"
#include "ui_FinestraPrincipale.h"

namespace
{
// The content area's size when the window opens.
constexpr int Larghezza = 300;
constexpr int Altezza = 400;
// Space kept below the navigation tree; the logo sits in the bottom-left corner.
constexpr int MargineSottoMenu = 100;
} // namespace

FinestraPrincipale* FinestraPrincipale::istanza()
{
    return Istanza<FinestraPrincipale>::ottieni();
}
FinestraPrincipale* FinestraPrincipale::aperta()
{
    return Istanza<FinestraPrincipale>::aperta();
}

FinestraPrincipale::FinestraPrincipale()
    : m_ui(std::make_unique<Ui::FinestraPrincipale>())
{
    BarraMenu1::applica(this);
    setWindowTitle(QStringLiteral("Brivon - Menù principale"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_contenuto = new QWidget(this);
    m_ui->setupUi(m_contenuto);
    misurePixel(m_contenuto);
    QPalette bianco = m_contenuto->palette();
    bianco.setColor(QPalette::Window, Qt::white);
    m_contenuto->setPalette(bianco);
    m_contenuto->setAutoFillBackground(true);
    setCentralWidget(m_contenuto);
    m_contenuto->installEventFilter(this);
    // While an import stores, the navigation is disabled; the menu (quit,
    // about) stays.
    LavoroSuArchivio::segnaParteConDati(this, m_contenuto);

    m_ui->Canvas1->impostaSfondo(Immagini::logobackdrop());

    FGSourceList* menu = m_ui->MenuPrincipale;
    menu->SetStyle(1);
    connect(menu, &FGSourceList::DoubleClickedItem, this, &FinestraPrincipale::MenuPrincipale_DoubleClickedItem);
    connect(menu, &FGSourceList::SelectedItem, this, &FinestraPrincipale::MenuPrincipale_SelectedItem);
    connect(menu, &FGSourceList::Open, this, &FinestraPrincipale::MenuPrincipale_Open);
    // The navigation is the window's one control that takes keys (a click
    // gives it the focus, Tab does not reach it): it has the focus from the
    // start and handles its own keys; the window forwards none.
    menu->setFocus();

    TimerVersione1 = new TimerVersione(this);

    TimerInvioMail = new QTimer(this);
    TimerInvioMail->setObjectName(QStringLiteral("TimerInvioMail"));
    TimerInvioMail->setInterval(5000);
    connect(TimerInvioMail, &QTimer::timeout, this, &FinestraPrincipale::TimerInvioMail_Action);

    TimerFinestraInvioMail = new QTimer(this);
    TimerFinestraInvioMail->setObjectName(QStringLiteral("TimerFinestraInvioMail"));
    TimerFinestraInvioMail->setInterval(5000);
    connect(TimerFinestraInvioMail, &QTimer::timeout, this, &FinestraPrincipale::TimerFinestraInvioMail_Action);
    // The worker switches this timer from its own thread: the signal reaches
    // the window on the main thread.
    connect(
        InvioMailGlob::Segnali::istanza(), &InvioMailGlob::Segnali::timerFinestraInvioMail, this, [this](bool acceso) {
            if (acceso)
                TimerFinestraInvioMail->start();
            else
                TimerFinestraInvioMail->stop();
        });

    ThreadInvioMail = new AvvioInvioMail(this);
    FinestraStatoInvioMail::impostaFinestraPrincipale(this);
    // After a failed sending the retry starts the worker as the tick does.
    EventiInvioMail::collega([finestra = QPointer<FinestraPrincipale>(this)] {
        if (finestra)
            finestra->TimerInvioMail_Action();
    });

    resize(Larghezza, Altezza + (menuBar() ? menuBar()->sizeHint().height() : 0));
    disponi();

    TimerVersione1->start();
    TimerInvioMail->start();
}

FinestraPrincipale::~FinestraPrincipale()
{
    TimerInvioMail->stop();
    // The worker is not waited for: its starter, going with the window,
    // tells a sending under way to stop, and the worker deletes itself once
    // it has let its connection go.
}

QString FinestraPrincipale::testoChiusura()
{
    return QStringLiteral("Sei sicuro di voler chiudere Brivon?");
}

QString FinestraPrincipale::spiegazioneChiusura()
{
    return QStringLiteral("Eventuali dati non modificati o confermati verranno persi");
}

QString FinestraPrincipale::avvisoMailNonInviate()
{
    // The notification queue lives in memory only.
    const int n = InvioMailGlob::nonInviati();
    if (n <= 0)
        return {};
    if (n == 1)
        return QStringLiteral("\nC'è 1 email di notifica non ancora inviata: verrà persa.");
    return QStringLiteral("\nCi sono %1 email di notifica non ancora inviate: verranno perse.").arg(n);
}

FGSourceList* FinestraPrincipale::MenuPrincipale() const
{
    return m_ui->MenuPrincipale;
}

void FinestraPrincipale::MenuPrincipale_Open()
{
    SL_AggiungiPrincipale();
    SL_AggiungiFunzioni();
}

namespace
{

FGSourceListItem::Ptr voce(const QString& nome, const QImage& icona, qint64 tag = 0)
{
    auto v = std::make_shared<FGSourceListItem>();
    v->Name = nome;
    v->Icon = icona;
    if (tag != 0)
        v->Tag = tag;
    return v;
}

} // namespace

void FinestraPrincipale::SL_AggiungiPrincipale()
{
    FGSourceList* menu = MenuPrincipale();
    const QString titolo = QStringLiteral("Brivon v") + Versione::LongVersion();
    menu->AppendSection(titolo, false, false);
    const std::pair<QString, qint64> voci[] = {
        { QStringLiteral("Info su Brivon ") + Versione::LongVersion(), InfoSuBrivon },
        { QStringLiteral("Assistenza"), Assistenza },
        { QStringLiteral("Sito web"), SitoWeb },
        { QStringLiteral("Quit"), Quit },
    };
    for (const auto& [nome, tag] : voci)
        menu->AppendItem(voce(nome, Immagini::books(), tag), titolo, -1, -1);
}

void FinestraPrincipale::SL_AggiungiFunzioni()
{
    struct Gruppo {
        QString nome;
        std::pair<QString, qint64> voci[2];
    };
    const QString nuovo = QStringLiteral("Nuovo");
    const QString nuova = QStringLiteral("Nuova");
    const QString elenco = QStringLiteral("Elenco");
    const Gruppo gruppi[] = {
        { QStringLiteral("Modelli F24"), { { nuovo, NuovoF24 }, { elenco, ElencoF24 } } },
        { QStringLiteral("Modelli F24 semplificati"), { { nuovo, NuovoF24Sempl }, { elenco, ElencoF24Sempl } } },
        { QStringLiteral("Modelli F24 Elementi Identificativi"), { { nuovo, NuovoF24EI }, { elenco, ElencoF24EI } } },
        { QStringLiteral("Modelli F23"), { { nuovo, NuovoF23 }, { elenco, ElencoF23 } } },
        { QStringLiteral("Anagrafiche"), { { nuova, NuovaAnagrafica }, { elenco, ElencoAnagrafiche } } },
        { QStringLiteral("Banche"), { { nuova, NuovaBanca }, { elenco, ElencoBanche } } },
        { QStringLiteral("Importazione dati"),
            { { QStringLiteral("Per F24 semplificati"), ImportazioneF24Sempl },
                { QStringLiteral("Per F23"), ImportazioneF23 } } },
    };
    FGSourceList* menu = MenuPrincipale();
    const QString sezione = QStringLiteral("Funzioni");
    menu->AppendSection(sezione, false, false);
    for (const Gruppo& g : gruppi) {
        menu->AppendItem(voce(g.nome, Immagini::folder1()), sezione, -1, -1);
        const qint64 posizione = menu->LastItemIndex();
        for (const auto& [nome, tag] : g.voci)
            menu->AppendItem(voce(nome, Immagini::books(), tag), sezione, posizione, -1);
    }
}

namespace {
// Shows a window (created on first use) and brings it to the front with its
// content unchanged.
void mostraDavanti(QWidget* w)
{
    w->show();
    w->raise();
    w->activateWindow();
}
} // namespace

void FinestraPrincipale::esci()
{
    if (FinestraPrincipale* p = aperta()) {
        if (!p->close())
            return;
    }
    terminaProgramma();
}

void FinestraPrincipale::terminaProgramma()
{
    // What background work left to tell after the open question is not
    // shown any more.
    AttesaDialoghi::scarta();
    QApplication::closeAllWindows();
    // Confirmed: the program ends now, whatever a window or a remote job
    // still holds (quit() could be vetoed by a window refusing to close).
    QCoreApplication::exit(0);
}

void FinestraPrincipale::MenuPrincipale_SelectedItem(FGSourceListItem* item)
{
    if (!item)
        return;
    // Only the tag decides, never the text; groups and sections carry none (0).
    switch (item->Tag.toLongLong()) {
    case InfoSuBrivon:
        mostraDavanti(FinestraInfo::istanza());
        break;
    case SitoWeb:
        apriIndirizzo(QUrl(Impostazioni::sitoWeb()), this);
        break;
    case Quit:
        // The quit confirmation of this window decides.
        esci();
        break;
    case NuovoF24: // the ordinary F24 window, "Archivia" on and "Modifica" off
        FinestraNuovoF24::apriPerNuovo();
        break;
    case NuovoF24EI: // the identification-elements window, buttons left as they are
        FinestraNuovoF24EI::apri();
        break;
    case NuovaAnagrafica:
        mostraDavanti(FinestraNuovaAnagrafica::istanza());
        break;
    case ElencoAnagrafiche:
        mostraDavanti(FinestraElencoAnagrafiche::istanza());
        break;
    case NuovaBanca:
        mostraDavanti(FinestraNuovaBanca::istanza());
        break;
    case ElencoBanche:
        mostraDavanti(FinestraElencoBanche::istanza());
        break;
    case Assistenza: // the ticket history, loaded afresh
        mostraDavanti(FinestraFeedback::istanza());
        FinestraFeedback::istanza()->Apertura(false, QString());
        break;
    case ImportazioneF24Sempl: // import of simplified F24 forms
        mostraDavanti(FinestraImportazioneF24Sempl::istanza());
        break;
    case ImportazioneF23: // import of F23 forms
        mostraDavanti(FinestraImportazione::istanza());
        break;
    case NuovoF24Sempl: // the simplified F24 window, "Archivia" on and "Modifica" off
        FinestraNuovoF24Sempl::apriPerNuovo();
        break;
    case NuovoF23: // the F23 window, "Archivia" on and "Modifica" off
        FinestraNuovoF23::apriPerNuovo();
        break;
    case ElencoF24: // stored ordinary F24 forms
        mostraDavanti(FinestraElencoF24::istanza());
        break;
    case ElencoF24Sempl: // stored simplified F24 forms
        mostraDavanti(FinestraElencoF24Sempl::istanza());
        break;
    case ElencoF23: // stored F23 forms
        mostraDavanti(FinestraElencoF23::istanza());
        break;
    case ElencoF24EI: // stored identification-elements forms
        mostraDavanti(FinestraElencoF24eid::istanza());
        break;
    default:
        break;
    }
}

void FinestraPrincipale::MenuPrincipale_DoubleClickedItem(FGSourceListItem* item)
{
    FGSourceList* menu = MenuPrincipale();
    const qint64 riga = menu->ListIndex();
    if (riga == -1 || !item || !item->Collapsible)
        return;
    if (item->Expanded())
        menu->CollapseItemAtRow(riga);
    else
        menu->ExpandItemAtRow(riga);
}

void FinestraPrincipale::TimerInvioMail_Action()
{
    ThreadInvioMail->avviaSeLibero();
}

void FinestraPrincipale::TimerFinestraInvioMail_Action()
{
    if (!InvioMailGlob::InvioInCorso)
        return;
    FinestraStatoInvioMail* f = FinestraStatoInvioMail::istanza();
    f->raise();
    f->BarraProgresso->setMaximum(InvioMailGlob::numeroMessaggiDaInviare());
    f->BarraProgresso->setValue(0);
    TimerFinestraInvioMail->stop();
}

bool FinestraPrincipale::Event_CancelClose(bool)
{
    if (ForzaQuit) {
        // Nothing is asked: an import under way stops, nothing of it stored.
        LavoroSuArchivio::ferma();
        return false;
    }
    // One question, with a line for an import under way and one for the
    // notifications not yet sent.
    QString spiegazione = spiegazioneChiusura();
    if (const QString importazione = LavoroSuArchivio::avvisoUscita(); !importazione.isEmpty())
        spiegazione += QLatin1Char('\n') + importazione;
    spiegazione += avvisoMailNonInviate();
    const QStringList pulsanti = { QStringLiteral("Quit!"), QStringLiteral("Annulla") };
    const int scelta = Interazione::corrente().domanda(
        testoChiusura(), spiegazione, pulsanti, 1, 1, nullptr, Interazione::Icona::Avviso);
    if (scelta == 1)
        return true;
    // The answer acts on the state now: an import still under way stops and
    // stores nothing; one that ended meanwhile has told it stored.
    LavoroSuArchivio::ferma();
    return false;
}

void FinestraPrincipale::closeEvent(QCloseEvent* e)
{
    // ForzaQuit: the program's own close, which asks nothing; whoever closes
    // the window that way ends the program itself.
    const bool chiede = !ForzaQuit;
    if (Event_CancelClose(false)) {
        e->ignore();
        return;
    }
    e->accept();
    // "Quit!" (the close box, the quit command): the program ends now, as
    // the quit command does, without asking again, whatever other window
    // (an import's) would keep it open.
    if (chiede)
        terminaProgramma();
}

bool FinestraPrincipale::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_contenuto && e->type() == QEvent::Resize)
        disponi();
    return FinestraBase::eventFilter(o, e);
}

void FinestraPrincipale::disponi()
{
    // The logo keeps its size in the bottom-left corner; the navigation tree
    // grows and shrinks with the window.
    const int h = m_contenuto->height();
    m_ui->Canvas1->move(0, h - m_ui->Canvas1->height());
    m_ui->MenuPrincipale->setGeometry(0, 0, m_contenuto->width(), std::max(0, h - MargineSottoMenu));
}
