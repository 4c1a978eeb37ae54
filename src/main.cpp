#include <QApplication>

#include "applicazione/ui/App.h"
#include "applicazione/ui/Avvio.h"
#include "applicazione/ui/PreparazioneAvvio.h"

int main(int argc, char** argv)
{
    PreparazioneAvvio preparazione;
    QApplication qtApp(argc, argv);
    const PreparazioneAvvio::LettoriImmagini lettoriImmagini;
    preparaApplicazione(QLocale::system());

    App* app = App::istanza();
    preparazione.attendi();
    if (!app->avviaProgramma())
        return 0;
    const int esito = QApplication::exec();
    app->Event_Close();
    return esito;
}
