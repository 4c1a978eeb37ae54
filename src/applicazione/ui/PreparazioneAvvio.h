#pragma once
// Work the first paint of the main window needs that can run on worker
// threads beside the start-up, so that the main thread finds it done (or
// waits for it if it gets there sooner):
// - PreparazioneAvvio, made before the application object: the system's
//   font configuration. fontconfig reads and parses its whole configuration
//   and caches (several milliseconds) the first time a text is measured.
//   attendi() (or the destructor) joins the worker: main calls it before
//   building the main window, which needs the fonts anyway, so the worker
//   never outlives the application object.
// - LettoriImmagini, made right after the application object and gone
//   before it: the toolkit's image plugins. The menu bar's own icons are
//   read without a format name, so the toolkit loads its image plugins to
//   ask each one; reading a picture the same way here loads them first. The
//   toolkit's plugin loader may be used from any thread.
#include <thread>

class PreparazioneAvvio
{
public:
    PreparazioneAvvio();
    ~PreparazioneAvvio();
    void attendi();
    PreparazioneAvvio(const PreparazioneAvvio&) = delete;
    PreparazioneAvvio& operator=(const PreparazioneAvvio&) = delete;

    class LettoriImmagini
    {
    public:
        LettoriImmagini();
        ~LettoriImmagini();
        LettoriImmagini(const LettoriImmagini&) = delete;
        LettoriImmagini& operator=(const LettoriImmagini&) = delete;

    private:
        std::thread m_lavoro;
    };

private:
    std::thread m_lavoro;
};
