#include "applicazione/ui/PreparazioneAvvio.h"

#include <dlfcn.h>

PreparazioneAvvio::PreparazioneAvvio()
    : m_lavoro([] {
        // fontconfig is thread-safe and is loaded with the toolkit's GUI
        // library; without it (another font back-end) there is nothing to do.
        using Inizializza = int (*)();
        if (auto fcInit = reinterpret_cast<Inizializza>(::dlsym(RTLD_DEFAULT, "FcInit")))
            fcInit();
    })
{
}

PreparazioneAvvio::~PreparazioneAvvio()
{
    if (m_lavoro.joinable())
        m_lavoro.join();
}
