#pragma once
// Work the first paint of the main window needs that can run beside the
// start-up, on a worker thread started as the program begins: the system's
// font configuration (fontconfig reads and parses its whole configuration
// and caches, several milliseconds, the first time a text is measured). The
// toolkit finds it ready later, or waits for it if it needs a font sooner.
// The worker is joined when this object goes.
#include <thread>

class PreparazioneAvvio
{
public:
    PreparazioneAvvio();
    ~PreparazioneAvvio();
    PreparazioneAvvio(const PreparazioneAvvio&) = delete;
    PreparazioneAvvio& operator=(const PreparazioneAvvio&) = delete;

private:
    std::thread m_lavoro;
};
