#include "support/ui/EventiInvioMail.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "app/Interazione.h"
#include "app/ui/TestoTagliato.h"
#include "support/InvioMailGlob.h"
#include "support/InvioMailS.h"
#include "support/ui/FinestraStatoInvioMail.h"

namespace EventiInvioMail
{

namespace
{

std::function<void()>& avvio()
{
    static std::function<void()> f;
    return f;
}

bool attuale(quint64 lotto)
{
    return lotto == InvioMailGlob::lottoCorrente();
}

// The messages are back in the queue: the next sending starts as soon as
// the wait has passed, not only at the mail timer's next tick. A precise
// timer: a coarse one may come a little early, find the wait not yet passed
// and leave the retry to the next tick, seconds later.
void ritentaAllaScadenza()
{
    QTimer::singleShot(InvioMailGlob::attesaRitentoRimanente(), Qt::PreciseTimer, QCoreApplication::instance(), [] {
        if (const std::function<void()> f = avvio())
            f();
    });
}

void mostraErrore(FinestraStatoInvioMail* f, const QString& suggerimento)
{
    f->TestoErrore->show();
    f->TestoErrore->setToolTip(suggerimento);
    f->BottoneAnnullaInvio->show();
}

} // namespace

void collega(std::function<void()> avviaInvio)
{
    static bool fatto = false;
    if (avviaInvio)
        avvio() = std::move(avviaInvio);
    if (fatto)
        return;
    fatto = true;
    InvioMailGlob::impostaInviatore(&InvioMailS::invia);
    InvioMailGlob::Segnali* s = InvioMailGlob::Segnali::istanza();
    QObject* qui = QCoreApplication::instance();
    // The reports are raised on the worker thread: these run on the main one.
    QObject::connect(s, &InvioMailGlob::Segnali::messaggioInviato, qui, &Event_MessageSent, Qt::QueuedConnection);
    QObject::connect(s, &InvioMailGlob::Segnali::mailInviata, qui, &Event_MailSent, Qt::QueuedConnection);
    QObject::connect(s, &InvioMailGlob::Segnali::erroreServer, qui, &Event_ServerError, Qt::QueuedConnection);
    QObject::connect(
        s, &InvioMailGlob::Segnali::messaggioRifiutato, qui, &Event_MessaggioRifiutato, Qt::QueuedConnection);
    QObject::connect(s, &InvioMailGlob::Segnali::errore, qui, &Event_Error, Qt::QueuedConnection);
}

void Event_MessageSent(quint64 lotto)
{
    if (!attuale(lotto))
        return;
    QProgressBar* barra = FinestraStatoInvioMail::istanza()->BarraProgresso;
    const int valore = barra->value() + 1;
    if (valore > barra->maximum())
        barra->setMaximum(valore);
    barra->setValue(valore);
}

void Event_MailSent(quint64 lotto)
{
    if (!attuale(lotto))
        return;
    Interazione::corrente().beep();
    InvioMailGlob::InvioInCorso = false;
    if (FinestraStatoInvioMail* f = FinestraStatoInvioMail::aperta())
        f->close();
}

QString suggerimentoTestoSemplice(const QString& testo)
{
    if (testo.isEmpty())
        return {};
    return DelegatoTestoIntero::testoSemplice(testo);
}

void Event_ServerError(quint64 lotto, const QString& testo)
{
    if (!attuale(lotto))
        return;
    // The session was refused or a message refused for now: what was not
    // accepted is back in the queue and goes again after a wait.
    mostraErrore(FinestraStatoInvioMail::istanza(), suggerimentoTestoSemplice(testo));
    InvioMailGlob::InvioInCorso = false;
    ritentaAllaScadenza();
}

void Event_MessaggioRifiutato(quint64 lotto, const QString& testo, const QString& oggetto)
{
    if (!attuale(lotto))
        return;
    QPointer<FinestraStatoInvioMail> f = FinestraStatoInvioMail::istanza();
    mostraErrore(f, suggerimentoTestoSemplice(testo));
    // The sending goes on meanwhile; its end may close the status window,
    // so the box belongs to the main window, and the status window stays
    // below it while it is open.
    const FinestraStatoInvioMail::SottoIlRiquadro sotto;
    Interazione::corrente().messaggio(testo + QLatin1Char('\n') + QStringLiteral("Invio annullato") + QLatin1Char('\n')
            + QStringLiteral("Oggetto: ") + oggetto,
        FinestraStatoInvioMail::padreRiquadri());
}

void Event_Error(quint64 lotto, int codice)
{
    if (!attuale(lotto))
        return;
    // The messages not yet accepted are already back in the queue: the next
    // tick of the mail timer sends them again.
    if (codice == 0 || codice == InvioMailS::CodiceConnessionePersa) {
        InvioMailGlob::InvioInCorso = false;
        ritentaAllaScadenza();
        return;
    }
    mostraErrore(FinestraStatoInvioMail::istanza(), QStringLiteral("Errore ") + QString::number(codice));
    InvioMailGlob::InvioInCorso = false;
    ritentaAllaScadenza();
}

} // namespace EventiInvioMail
