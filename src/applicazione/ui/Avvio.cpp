/*
 * Sets application-wide state in one straight pass, and reports no failure to the caller.
 */
#include "applicazione/ui/Avvio.h"

#include <QApplication>
#include <memory>

#include "app/Versione.h"
#include "app/ui/InterazioneQt.h"
#include "app/ui/RegolaAttivazione.h"
#include "applicazione/ui/StileProgramma.h"
#include "applicazione/ui/Traduzioni.h"
#include "support/LinguaSupporto.h"

void preparaApplicazione(const QLocale& lingua)
{
    impostaStileProgramma();
    QApplication::setApplicationName(Versione::NomeProgramma());
    QApplication::setApplicationVersion(Versione::ShortVersion());
    QApplication::setOrganizationName(QStringLiteral("Dravonte"));
    // The result is dropped: without the Italian file the start goes on, with the toolkit's texts
    // in English.
    caricaTraduzioniToolkit();
    LinguaSupporto::caricaTraduzioni(lingua);
    Interazione::imposta(std::make_unique<InterazioneQt>());
    RegolaAttivazione::installa();
}
