#include "app/Immagini.h"

#include <array>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Immagini {
namespace {

// One slot per picture, alive for the whole run: the references handed out
// stay valid whatever else is loaded later.
struct Slot {
    const char* file;
    QImage immagine;
    bool pagina = false; // a form's page image, kept only while printing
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
        {"nuovof23c.jpg", {}, true},
        {"nuovof23c2.jpg", {}, true},
        {"nuovof23c3.jpg", {}, true},
        {"Nf24icimodc.jpg", {}, true},
        {"Nf24icimodc2.jpg", {}, true},
        {"Nf24icimodc3.jpg", {}, true},
        {"logobrivon.png", {}},
        {"ritagliof24.png", {}},
        {"F24sempl.jpg", {}, true},
        {"ModF24ID1.jpg", {}, true},
        {"ModF24ID2.jpg", {}, true},
        {"ModF24ID3.jpg", {}, true},
    }};
    return s;
}

QString& cartellaCorrente()
{
    static QString c = QStringLiteral(":/immagini");
    return c;
}

int g_letture = 0;
int g_usi = 0;

void lasciaPagine()
{
    bool lasciate = false;
    for (Slot& s : slotImmagini())
        if (s.pagina && !s.immagine.isNull()) {
            s.immagine = QImage();
            lasciate = true;
        }
#if defined(__GLIBC__)
    // Freed blocks below the allocator's mapping threshold stay in the heap;
    // hand them back, or the decoded pages would weigh on the process for
    // the rest of the run all the same.
    if (lasciate)
        malloc_trim(0);
#endif
}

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

UsoPagine::UsoPagine() { ++g_usi; }

UsoPagine::~UsoPagine()
{
    if (--g_usi == 0)
        lasciaPagine();
}

int pagineDecodificate()
{
    int n = 0;
    for (const Slot& s : slotImmagini())
        n += s.pagina && !s.immagine.isNull() ? 1 : 0;
    return n;
}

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
