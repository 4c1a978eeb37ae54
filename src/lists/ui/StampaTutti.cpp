#include "lists/ui/StampaTutti.h"

#include <QPointer>
#include <QProgressDialog>
#include <optional>

#include "app/DbError.h"
#include "app/Immagini.h"
#include "app/Interazione.h"
#include "app/TestiErrore.h"
#include "app/appoggioSQLite.h"
#include "app/ui/StampaListaUi.h"
#include "app/stampa/ModuliStampabili.h"
#include "app/stampa/TitoloStampa.h"
#include "lists/ElencoModuli.h"

namespace StampaTutti {
namespace {

// The batch's progress window, shown when asked rather than from its own
// timer: a timer that fires inside a job's message box would show it over
// that box, and the box, its parent being the list the progress is modal to,
// would no longer take a click or a key.
class Progresso : public QProgressDialog
{
public:
    using QProgressDialog::QProgressDialog;
    void mostraOra() { forceShow(); }
};

QString nomeModulo(const ElencoModuli::Riga& r)
{
    const QString data = r.data.trimmed().isEmpty() ? TitoloStampa::data(r.data) : QStringLiteral("del ") + r.data;
    const QString chi = TitoloStampa::intestatario(r.cognome);
    return QStringLiteral("il modulo ") + data + QStringLiteral(" (") + chi + QLatin1Char(')');
}

} // namespace

Risultato esegui(QWidget* padre, const QString& tabella, const QString& ricerca, const LavoroStampa::Opzioni& opzioni,
                 const Esecutore& esecutore)
{
    Interazione& ui = Interazione::corrente();
    const QPointer<QWidget> finestra(padre);
    Risultato r;

    const ModuliStampabili::Famiglia* famiglia = ModuliStampabili::trova(tabella);
    if (!famiglia) {
        ui.messaggio(QStringLiteral("La stampa di questi modelli non è disponibile."), padre);
        r.stato = Risultato::Interrotto;
        return r;
    }
    // Every matching row, not only those the list has shown so far.
    QList<ElencoModuli::Riga> righe;
    try {
        righe = ElencoModuli::righe(tabella, ricerca);
    } catch (const DbError& e) {
        ui.messaggio(TestiErrore::perUtente(TestiErrore::stampa(), e), padre);
        r.stato = Risultato::Interrotto;
        return r;
    }
    r.totale = static_cast<int>(righe.size());

    // The print server is asked once, before anything of the batch asks it
    // (the page setup, the first job): a server that does not answer stops
    // the batch before it starts, with its own message.
    if (r.totale > 0) {
        const LavoroStampa::Esito servizio = LavoroStampa::verificaServizio(padre, false);
        if (servizio != LavoroStampa::Esito::Stampato || (padre && !finestra)) {
            r.stato = servizio == LavoroStampa::Esito::Fallito ? Risultato::Interrotto : Risultato::Annullato;
            return r;
        }
    }

    // With no stored page format the page setup is asked now, over the list,
    // before the batch shows its progress: the jobs then find the format.
    if (r.totale > 0 && !StampaLista::esistonoPreferenze()) {
        StampaLista::GeneraFormatoDiStampa(padre, true);
        // Its loop lets the list close: then nothing is printed or said.
        if (!finestra) {
            r.stato = Risultato::Annullato;
            return r;
        }
    }

    LavoroStampa::Opzioni o = opzioni;
    o.senzaDialogo = true;
    o.padre = finestra.data();
    o.servizioVerificato = true;

    // On the heap and watched: the list window (its parent) may close while
    // the progress window lets events through.
    QPointer<Progresso> progresso = new Progresso(finestra.data());
    progresso->setWindowTitle(QStringLiteral("Stampa tutti"));
    progresso->setCancelButtonText(QStringLiteral("Annulla"));
    progresso->setRange(0, r.totale);
    progresso->setMinimumDuration(0);
    progresso->setWindowModality(Qt::WindowModal);
    progresso->setAutoReset(false);
    progresso->setAutoClose(false);
    // On screen before the first job: every message of the batch opens
    // after it, in front of it, and answers at once.
    const auto etichetta = [&r] {
        return QStringLiteral("Stampa del modulo %1 di %2").arg(r.stampati + 1).arg(r.totale);
    };
    if (r.totale > 0) {
        progresso->setLabelText(etichetta());
        progresso->mostraOra();
    }

    QString motivo;
    const ElencoModuli::Riga* fermo = nullptr;
    // The page images are read once for the whole batch and let go after it.
    std::optional<Immagini::UsoPagine> pagine;
    pagine.emplace();
    for (const ElencoModuli::Riga& riga : std::as_const(righe)) {
        if (!progresso || progresso->wasCanceled()) {
            r.stato = Risultato::Annullato;
            break;
        }
        progresso->setLabelText(etichetta());
        progresso->setValue(r.stampati);
        if (!progresso || progresso->wasCanceled()) {
            r.stato = Risultato::Annullato;
            break;
        }

        if (!finestra)
            o.padre = nullptr;
        std::optional<ModuliStampabili::Valori> valori;
        try {
            valori = famiglia->leggi(appoggioSQLite::db(), riga.id);
        } catch (const DbError& e) {
            motivo = e.testo();
        }
        if (motivo.isEmpty() && !valori)
            motivo = QStringLiteral("Il modulo non è più in archivio.");
        if (motivo.isEmpty())
            motivo = famiglia->importoNonValido(*valori);
        if (motivo.isEmpty()) {
            const ModuliStampabili::Valori v = *valori;
            const LavoroStampa::Lavoro lavoro{famiglia->prepara, [famiglia, v](Disegno& d) { famiglia->disegna(v, d); },
                                              TitoloStampa::titolo(tabella, riga.cognome, riga.data)};
            const LavoroStampa::Esito esito = esecutore ? esecutore(lavoro, o) : LavoroStampa::esegui(lavoro, o);
            if (esito == LavoroStampa::Esito::Stampato) {
                ++r.stampati;
                continue;
            }
            motivo = QStringLiteral("La stampa non è stata eseguita.");
        }
        fermo = &riga;
        r.stato = Risultato::Interrotto;
        break;
    }
    if (progresso) {
        progresso->setValue(r.stampati);
        delete progresso.data();
    }
    pagine.reset(); // before the closing message, which waits for the user

    QWidget* dove = finestra.data();
    switch (r.stato) {
    case Risultato::Completato:
        ui.messaggio(QStringLiteral("Stampe completate"), dove);
        break;
    case Risultato::Annullato:
        ui.messaggio(QStringLiteral("Stampa annullata: stampati %1 moduli su %2.").arg(r.stampati).arg(r.totale), dove);
        break;
    case Risultato::Interrotto:
        ui.messaggio(QStringLiteral("Stampa interrotta: ") + nomeModulo(*fermo) + QStringLiteral(" non è stato stampato.\n")
                         + motivo + QStringLiteral("\nModuli stampati: %1 su %2.").arg(r.stampati).arg(r.totale),
                     dove);
        break;
    }
    return r;
}

} // namespace StampaTutti
