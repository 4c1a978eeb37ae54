#include "support/ui/FinestraRispondiFeedback.h"

#include <QRegularExpression>
#include <memory>

#include "app/Impostazioni.h"
#include "app/Interazione.h"
#include "app/TestiErrore.h"
#include "app/ui/Istanza.h"
#include "support/InvioMailGlob.h"
#include "support/LinguaSupporto.h"
#include "support/TestiSupporto.h"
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
    // stored, so that closing the window meanwhile loses no notification. It
    // is queued also when the server was lost after the insert was sent: an
    // answer that may be stored is announced rather than left unread.
    const MessaggioEmail notifica = NotificaMail::nuovaRisposta();
    esegui(
        [salvata, id, seriale, testo, notifica](ConnessioneSupporto& db) {
            try {
                *salvata = db.rispondiTicket(id, seriale, testo);
            } catch (...) {
                if (db.scritturaIncerta())
                    InvioMailGlob::accoda(notifica);
                throw;
            }
            if (*salvata)
                InvioMailGlob::accoda(notifica);
        },
        [this, salvata](const EsitoRemoto& e) {
            Interazione& ui = Interazione::corrente();
            // Whatever went wrong, the window stays open with its text. Once
            // the server has confirmed the row, the answer is sent.
            if (!e.scritturaConfermata) {
                if (!e.connesso) {
                    ui.messaggio(TestiSupporto::nonConnesso(e), this);
                    return;
                }
                ui.messaggio(TestiErrore::conMotivo(TestiSupporto::invioRisposta(), e.errore), this);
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
