#include "support/ui/FinestraRispondiFeedback.h"

#include <QRegularExpression>
#include <memory>

#include "app/Impostazioni.h"
#include "app/Interazione.h"
#include "app/TestiErrore.h"
#include "app/ui/Istanza.h"
#include "support/InvioMailGlob.h"
#include "support/LinguaSupporto.h"
#include "support/NotificaMail.h"
#include "support/ui/FinestraFeedback.h"

FinestraRispondiFeedback* FinestraRispondiFeedback::istanza()
{
    return Istanza<FinestraRispondiFeedback>::ottieni();
}

FinestraRispondiFeedback* FinestraRispondiFeedback::aperta()
{
    return Istanza<FinestraRispondiFeedback>::aperta();
}

FinestraRispondiFeedback::FinestraRispondiFeedback()
    : FinestraTestoFeedback(LinguaSupporto::f_PulsanteNuovaRisposta(), true)
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowTitle(QStringLiteral("Inserimento nuova richiesta"));
}

qint64 FinestraRispondiFeedback::numeroTicket(const QString& testo)
{
    static const QRegularExpression numero(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch m = numero.match(testo);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const qint64 n = m.captured(1).toLongLong(&ok);
    return ok ? n : 0;
}

void FinestraRispondiFeedback::invia(const QString& testo)
{
    const qint64 id = numeroTicket(IdTicket);
    const QString seriale = Impostazioni::chiaveInstallazione().trimmed();
    auto salvata = std::make_shared<bool>(false);
    // The notification is queued by the job as soon as the message is
    // stored, so that closing the window meanwhile loses no notification.
    const MessaggioEmail notifica = NotificaMail::nuovaRisposta();
    esegui(
        [salvata, id, seriale, testo, notifica](ConnessioneSupporto& db) {
            *salvata = db.rispondiTicket(id, seriale, testo);
            if (*salvata)
                InvioMailGlob::accoda(notifica);
        },
        [this, salvata](const EsitoRemoto& e) {
            Interazione& ui = Interazione::corrente();
            // Whatever went wrong, the window stays open with its text.
            if (!e.connesso) {
                ui.messaggio(LinguaSupporto::f_ImpossibileConnettere(), this);
                return;
            }
            if (!e.errore.isEmpty()) {
                ui.messaggio(TestiErrore::conMotivo(TestiErrore::invioRisposta(), e.errore), this);
                return;
            }
            if (!*salvata) {
                ui.messaggio(QStringLiteral("Il ticket non esiste o non appartiene a questa installazione: la "
                                            "risposta non è stata inviata."),
                    this);
                return;
            }
            if (FinestraFeedback* storico = FinestraFeedback::aperta())
                storico->LetturaTicket();
            close();
        });
}
