/*
 * Drives one check for another version of the program: the timer fires, the query goes to the
 * worker, and the outcome comes back through mostraEConcludi() to mostraEsito(), which asks or
 * informs the user. Choosing the download leads to scarica(), which opens the address and then
 * ends the program. Since dialogs can outlast the main window, guarded pointers are checked before
 * this object is touched again.
 */
#include "navigation/ui/TimerVersione.h"

#include <QPointer>
#include <QWidget>

#include "app/Interazione.h"
#include "app/TestiErrore.h"
#include "app/Versione.h"
#include "app/ui/AttesaDialoghi.h"
#include "navigation/ui/FinestraPrincipale.h"
#include "support/ControlloVersione.h"
#include "support/LavoratoreSupporto.h"

TimerVersione::TimerVersione(QObject* parent)
    : QTimer(parent)
{
    setObjectName(QStringLiteral("TimerVersione1"));
    setSingleShot(true);
    setInterval(10000);
    connect(this, &QTimer::timeout, this, &TimerVersione::Event_Action);
    m_lavoratore = new LavoratoreSupporto(this);
}

void TimerVersione::Event_Action()
{
    using namespace ControlloVersione;
    const QString nome = nomeApplicazione();
    const QString corrente = Versione::ShortVersion();
    auto risultato = std::make_shared<Risultato>();
    // Both the job and the callback hold the shared result, so it outlives this method. The
    // outcome is worked out as soon as the callback runs; only showing it waits.
    m_lavoratore->esegui(lavoro(nome, corrente, risultato), [this, risultato](const EsitoRemoto& e) {
            // Told once no question or dialog of the program is open.
            AttesaDialoghi::quandoLibero([io = QPointer<TimerVersione>(this), r = esito(e, *risultato)] {
                if (io)
                    io->mostraEConcludi(r);
            });
        });
}

void TimerVersione::mostraEConcludi(const ControlloVersione::Risultato& r)
{
    const QPointer<TimerVersione> io(this);
    mostraEsito(r);
    if (io)
        emit concluso();
}

void TimerVersione::mostraEsito(const ControlloVersione::Risultato& r)
{
    using namespace ControlloVersione;
    const QString nome = nomeApplicazione();
    QWidget* padre = qobject_cast<QWidget*>(parent());
    Interazione& ui = Interazione::corrente();

    // No connection and an up-to-date program end in silence, so the user is not disturbed at
    // start-up.
    switch (r.esito) {
    case Esito::NessunaConnessione:
    case Esito::Aggiornata:
        return;
    case Esito::ErroreLettura:
        ui.messaggio(TestiErrore::conMotivo(testoErroreLettura(), r.errore), padre);
        return;
    case Esito::NonTrovata:
        ui.messaggio(testoNonTrovata(), padre);
        return;
    case Esito::NuovaVersione:
        break;
    }

    const QString spiegazione
        = ObbligoQuit ? QStringLiteral("AGGIORNAMENTO OBBLIGATORIO") : QStringLiteral("Vuoi scaricarla?");
    const QStringList pulsanti = ObbligoQuit ? QStringList { QStringLiteral("Scarica") }
                                             : QStringList { QStringLiteral("Più tardi"), QStringLiteral("Scarica") };
    // "Scarica" is the last button in both layouts: index 0 when it stands alone, 1 when "Più
    // tardi" precedes it.
    const int iScarica = static_cast<int>(pulsanti.size()) - 1;
    const QPointer<TimerVersione> io(this);
    const int scelta
        = ui.domanda(testoNuovaVersione(nome, r.remota.versione), spiegazione, pulsanti, iScarica, -1, padre,
            Interazione::Icona::Avviso);
    if (!io) // the main window went away meanwhile
        return;
    if (scelta == iScarica)
        scarica(r.remota.download);
    else if (!ObbligoQuit && scelta == 0)
        ui.messaggio(testoPiuTardi(nome), padre);
}

void TimerVersione::scarica(const QString& indirizzo)
{
    QWidget* padre = qobject_cast<QWidget*>(parent());
    // Strict parsing makes a malformed address invalid instead of letting Qt correct it.
    const QUrl url(indirizzo.trimmed(), QUrl::StrictMode);
    // Only a web address is handed to the browser; anything else is refused
    // and the program goes on.
    if (!ControlloVersione::indirizzoScaricabile(url)) {
        Interazione::corrente().messaggio(ControlloVersione::testoIndirizzoNonValido(), padre);
        return;
    }
    // The address that cannot be opened is told by apriIndirizzo().
    if (!apriIndirizzo(url, padre))
        return;
    // Set before esci(), because the main window reads it while closing and then skips the quit
    // question. It is reached only once the address has been opened, so a failure leaves the
    // program running.
    ForzaQuit = true;
    FinestraPrincipale::esci();
}
