#include <QApplication>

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
    return esito;
}
