#pragma once
// The program's pictures, each loaded from the program's resources by its
// file name the first time it is asked for. The window pictures (icons, logo,
// banner) are kept for the rest of the run; the forms' page images, large
// once decoded, are kept only while a print holds them (UsoPagine) and let
// go when the last holder ends. A picture whose file cannot be read comes
// back null and is tried again at the next call.
#include <QImage>
#include <QString>

namespace Immagini {

const QImage& folder1();      // "folder.png": icon of the navigation groups
const QImage& books();        // "books.png": icon of every other navigation item
const QImage& nuovof23c();    // "nuovof23c.jpg": F23 page 1
const QImage& nuovof23c2();   // "nuovof23c2.jpg"
const QImage& nuovof23c3();   // "nuovof23c3.jpg"
const QImage& Nf24icimodc();  // "Nf24icimodc.jpg": ordinary F24 page 1
const QImage& Nf24icimodc2(); // "Nf24icimodc2.jpg"
const QImage& Nf24icimodc3(); // "Nf24icimodc3.jpg"
const QImage& logobackdrop(); // "logobrivon.png": main window logo
const QImage& ritagliof24();  // "ritagliof24.png": about box banner
const QImage& F24sempl();     // "F24sempl.jpg"
const QImage& ModF24ID1();    // "ModF24ID1.jpg"
const QImage& ModF24ID2();    // "ModF24ID2.jpg"
const QImage& ModF24ID3();    // "ModF24ID3.jpg"

// Held by every print job and by a whole batch: the page images read while
// one is alive stay decoded until the last one ends, and are then let go
// (the memory handed back to the system). Page images read while none is
// alive are let go when the next holder ends. Main thread only.
class UsoPagine {
public:
    UsoPagine();
    ~UsoPagine();
    UsoPagine(const UsoPagine&) = delete;
    UsoPagine& operator=(const UsoPagine&) = delete;
};

// How many page images are decoded now (tests).
int pagineDecodificate();

// Folder the pictures are read from: ":/immagini" (the compiled-in
// resources) unless changed, for tests.
QString cartella();
void impostaCartella(const QString& cartella);
// Empties every slot (tests) and counts the file reads made so far.
void dimenticaTutte();
int lettureFile();

} // namespace Immagini
