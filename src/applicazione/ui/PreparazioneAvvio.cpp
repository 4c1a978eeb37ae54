#include "applicazione/ui/PreparazioneAvvio.h"

#include <dlfcn.h>

PreparazioneAvvio::PreparazioneAvvio()
    : m_lavoro([] {
        // fontconfig is thread-safe and comes with the toolkit's GUI library;
        // with another font back-end there is nothing to do here.
        using Inizializza = int (*)();
        if (auto fcInit = reinterpret_cast<Inizializza>(::dlsym(RTLD_DEFAULT, "FcInit")))
            fcInit();
    })
{
}

PreparazioneAvvio::~PreparazioneAvvio() { attendi(); }

void PreparazioneAvvio::attendi()
{
    if (m_lavoro.joinable())
        m_lavoro.join();
}
