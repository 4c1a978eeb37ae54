#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/LavoroInSfondo.h"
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
    // Work told to stop may still run (a reading held by a share that no
    // longer answers): the program ends without waiting for it, nothing of
    // it stored, and without running the destructors it may still need.
    if (LavoroInSfondo::attivi() > 0) {
        std::fflush(nullptr);
        std::_Exit(esito);
    }
    return esito;
}
