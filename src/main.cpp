#include <QApplication>

#include "app/Versione.h"
#include "app/ui/InterazioneQt.h"
#include "applicazione/ui/App.h"
#include "applicazione/ui/PreparazioneAvvio.h"
#include "applicazione/ui/Traduzioni.h"
#include "navigation/ui/FinestraPrincipale.h"

int main(int argc, char** argv)
{
    PreparazioneAvvio preparazione;
    QApplication qtApp(argc, argv);
    const PreparazioneAvvio::LettoriImmagini lettoriImmagini;
    QApplication::setApplicationName(Versione::NomeProgramma());
    QApplication::setApplicationVersion(Versione::ShortVersion());
    QApplication::setOrganizationName(QStringLiteral("Dravonte"));
    caricaTraduzioniToolkit();
    Interazione::imposta(std::make_unique<InterazioneQt>());

    App* app = App::istanza();
    const bool aperta = app->Event_Open();
    preparazione.attendi();
    if (!aperta)
        return 0;
    FinestraPrincipale::istanza()->show();
    const int esito = QApplication::exec();
    app->Event_Close();
    return esito;
}
