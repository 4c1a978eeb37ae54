#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/LavoroInSfondo.h"
#include "app/Versione.h"
#include "app/ui/InterazioneQt.h"
#include "applicazione/ui/App.h"
#include "applicazione/ui/PreparazioneAvvio.h"
#include "applicazione/ui/StileProgramma.h"
#include "applicazione/ui/Traduzioni.h"
#include "support/LinguaSupporto.h"

int main(int argc, char** argv)
{
    PreparazioneAvvio preparazione;
    QApplication qtApp(argc, argv);
    impostaStileProgramma();
    const PreparazioneAvvio::LettoriImmagini lettoriImmagini;
    QApplication::setApplicationName(Versione::NomeProgramma());
    QApplication::setApplicationVersion(Versione::ShortVersion());
    QApplication::setOrganizationName(QStringLiteral("Dravonte"));
    caricaTraduzioniToolkit();
    LinguaSupporto::caricaTraduzioni(QLocale::system());
    Interazione::imposta(std::make_unique<InterazioneQt>());

    App* app = App::istanza();
    preparazione.attendi();
    if (!app->avviaProgramma())
        return 0;
    const int esito = QApplication::exec();
    app->Event_Close();
    // Work told to stop may still run (a reading held by a share that no
    // longer answers): the program ends without waiting for it, nothing of
    // it stored, and without running the destructors it may still need.
    if (LavoroInSfondo::attivi() > 0) {
        std::fflush(nullptr);
        std::_Exit(esito);
    }
    return esito;
}
