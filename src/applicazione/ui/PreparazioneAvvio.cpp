#include "applicazione/ui/PreparazioneAvvio.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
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

PreparazioneAvvio::LettoriImmagini::LettoriImmagini()
    : m_lavoro([] {
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        QImage(1, 1, QImage::Format_ARGB32).save(&png, "PNG");
        png.close();
        png.open(QIODevice::ReadOnly);
        // No format given: the toolkit asks its image plugins in turn.
        QImageReader(&png).format();
    })
{
}

PreparazioneAvvio::LettoriImmagini::~LettoriImmagini()
{
    if (m_lavoro.joinable())
        m_lavoro.join();
}
