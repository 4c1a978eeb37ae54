#include "app/Immagini.h"

#include <array>

namespace Immagini {
namespace {

// One slot per picture, alive for the whole run: the references handed out
// stay valid whatever else is loaded later.
struct Slot {
    const char* file;
    QImage immagine;
};

enum Indice {
    Folder1, Books, Nuovof23c, Nuovof23c2, Nuovof23c3, Nf24, Nf24_2, Nf24_3,
    Logo, Ritaglio, Sempl, Id1, Id2, Id3, Quante
};

std::array<Slot, Quante>& slotImmagini()
{
    static std::array<Slot, Quante> s = {{
        {"folder.png", {}},
        {"books.png", {}},
        {"nuovof23c.jpg", {}},
        {"nuovof23c2.jpg", {}},
        {"nuovof23c3.jpg", {}},
        {"Nf24icimodc.jpg", {}},
        {"Nf24icimodc2.jpg", {}},
        {"Nf24icimodc3.jpg", {}},
        {"logobrivon.png", {}},
        {"ritagliof24.png", {}},
        {"F24sempl.jpg", {}},
        {"ModF24ID1.jpg", {}},
        {"ModF24ID2.jpg", {}},
        {"ModF24ID3.jpg", {}},
    }};
    return s;
}

QString& cartellaCorrente()
{
    static QString c = QStringLiteral(":/immagini");
    return c;
}

int g_letture = 0;

const QImage& carica(Indice i)
{
    Slot& slot = slotImmagini()[i];
    if (slot.immagine.isNull()) {
        // An empty slot (never loaded, or a file that could not be read)
        // reads the file again.
        ++g_letture;
        slot.immagine = QImage(cartellaCorrente() + QLatin1Char('/') + QLatin1String(slot.file));
        // Pictures with transparency are drawn premultiplied: converted once
        // here instead of at every paint.
        if (slot.immagine.format() == QImage::Format_ARGB32)
            slot.immagine.convertTo(QImage::Format_ARGB32_Premultiplied);
    }
    return slot.immagine;
}

} // namespace

const QImage& folder1() { return carica(Folder1); }
const QImage& books() { return carica(Books); }
const QImage& nuovof23c() { return carica(Nuovof23c); }
const QImage& nuovof23c2() { return carica(Nuovof23c2); }
const QImage& nuovof23c3() { return carica(Nuovof23c3); }
const QImage& Nf24icimodc() { return carica(Nf24); }
const QImage& Nf24icimodc2() { return carica(Nf24_2); }
const QImage& Nf24icimodc3() { return carica(Nf24_3); }
const QImage& logobackdrop() { return carica(Logo); }
const QImage& ritagliof24() { return carica(Ritaglio); }
const QImage& F24sempl() { return carica(Sempl); }
const QImage& ModF24ID1() { return carica(Id1); }
const QImage& ModF24ID2() { return carica(Id2); }
const QImage& ModF24ID3() { return carica(Id3); }

QString cartella() { return cartellaCorrente(); }
void impostaCartella(const QString& c) { cartellaCorrente() = c; }

void dimenticaTutte()
{
    // Slots are emptied in place, never destroyed.
    for (Slot& s : slotImmagini())
        s.immagine = QImage();
}

int lettureFile() { return g_letture; }

} // namespace Immagini
