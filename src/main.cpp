#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/LavoroInSfondo.h"
#include "app/SpazioDisco.h"
#include "applicazione/ui/App.h"
#include "applicazione/ui/Avvio.h"
#include "applicazione/ui/PreparazioneAvvio.h"
#include "support/AvvioInvioMail.h"

int main(int argc, char** argv)
{
    // A write past the file-size limit is refused and told as a full disk is,
    // never the end of the program.
    SpazioDisco::preparaProcesso();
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
    // longer answers, a mail sending letting its connection go): the data
    // file is committed, closed and unlocked by now, and the program ends
    // without waiting for that work, nothing of it stored, and without
    // running the destructors it may still need.
    if (LavoroInSfondo::attivi() > 0 || AvvioInvioMail::attivi() > 0) {
        std::fflush(nullptr);
        std::_Exit(esito);
    }
    return esito;
}
