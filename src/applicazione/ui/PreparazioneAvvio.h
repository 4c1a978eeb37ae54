#pragma once
// Work the first paint of the main window needs that can run beside the
// start-up: the system's font configuration. fontconfig reads and parses its
// whole configuration and caches (several milliseconds) the first time a
// text is measured; a worker thread started as the program begins does it
// while the toolkit and the data file start, and the main thread finds it
// ready, or waits for it if it needs a font sooner. attendi() (or the
// destructor) joins the worker: main calls it before building the main
// window, which needs the fonts anyway, so the worker never outlives the
// application object.
#include <thread>

class PreparazioneAvvio
{
public:
    PreparazioneAvvio();
    ~PreparazioneAvvio();
    void attendi();
    PreparazioneAvvio(const PreparazioneAvvio&) = delete;
    PreparazioneAvvio& operator=(const PreparazioneAvvio&) = delete;

private:
    std::thread m_lavoro;
};
