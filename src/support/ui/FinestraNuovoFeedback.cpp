#include "support/ui/FinestraNuovoFeedback.h"

#include <QDateTime>
#include <QPointer>
#include <memory>

#include "app/Impostazioni.h"
#include "app/Interazione.h"
#include "app/TestiErrore.h"
#include "app/ui/FinestraMessaggio.h"
#include "app/ui/Istanza.h"
#include "support/InvioMailGlob.h"
#include "support/LinguaSupporto.h"
#include "support/TestiSupporto.h"
#include "support/NotificaMail.h"
#include "support/ui/FinestraFeedback.h"

FinestraNuovoFeedback* FinestraNuovoFeedback::istanza()
{
    return Istanza<FinestraNuovoFeedback>::ottieni();
}

FinestraNuovoFeedback* FinestraNuovoFeedback::aperta()
{
    return Istanza<FinestraNuovoFeedback>::aperta();
}

FinestraNuovoFeedback::FinestraNuovoFeedback()
    : FinestraTestoFeedback(LinguaSupporto::f_PulsanteNuovaRichiesta(), false)
{
    // No title-bar buttons: the window ends by its own two buttons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(LinguaSupporto::f_PulsanteNuovaRichiesta());
}

void FinestraNuovoFeedback::invia(const QString& testo)
{
    NuovoTicket t;
    t.software = NotificaMail::nomeEseguibile();
    t.versione = NotificaMail::versioneTicket();
    t.datarichiesta = QDateTime::currentDateTime();
    t.osversion = NotificaMail::sistemaOperativo();
    t.seriale = Impostazioni::chiaveInstallazione().trimmed();
    t.richiestainiziale = testo;
    // The notification is queued by the job as soon as the row is stored, so
    // that closing the window meanwhile loses no notification. It is queued
    // also when the server was lost after the insert was sent: a request that
    // may be stored is announced rather than left unread.
    const MessaggioEmail notifica = NotificaMail::nuovoTicket();
    esegui(
        [t, notifica](ConnessioneSupporto& db) {
            try {
                db.apriTicket(t);
            } catch (...) {
                if (db.scritturaIncerta())
                    InvioMailGlob::accoda(notifica);
                throw;
            }
            InvioMailGlob::accoda(notifica);
        },
        [this](const EsitoRemoto& e) {
            Interazione& ui = Interazione::corrente();
            // Whatever went wrong, the window stays open with its text. Once
            // the server has confirmed the row, the request is sent.
            if (!e.scritturaConfermata) {
                if (!e.connesso) {
                    ui.messaggio(TestiSupporto::nonConnesso(e), this);
                    return;
                }
                ui.messaggio(TestiErrore::conMotivo(TestiSupporto::invioRichiesta(), e.errore), this);
                return;
            }
            if (FinestraFeedback* storico = FinestraFeedback::aperta())
                storico->ImpostazioneIniziale();
            FinestraMessaggio::mostra(QStringLiteral("Richiesta inviata correttamente"));
            close();
        });
}
