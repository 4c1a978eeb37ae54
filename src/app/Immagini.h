#pragma once
// The program's pictures, each loaded from the program's resources by its
// file name the first time it is asked for and kept for the rest of the run.
// A picture whose file cannot be read comes back null and is tried again at
// the next call.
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

// Folder the pictures are read from: ":/immagini" (the compiled-in
// resources) unless changed, for tests.
QString cartella();
void impostaCartella(const QString& cartella);
// Empties every slot (tests) and counts the file reads made so far.
void dimenticaTutte();
int lettureFile();

} // namespace Immagini
