#pragma once
// The printed F24 with identification elements: three pages, each the page
// image of its copy with the form's values drawn over it at the form's
// centimetre positions. The layout reads only the values it is given (the
// window's, or a stored form's), never a window.
#include <QImage>
#include <QString>

#include "app/stampa/Disegno.h"
#include "forms/f24elements/CampiF24EI.h"

namespace StampaF24EI
{

// The page image of page 1, 2 or 3 (null when it cannot be loaded).
const QImage& immagine(int pagina);

// Empty when the three page images are loaded; otherwise the message that
// says which one failed.
QString verificaImmagini();

// Empty when every amount of the grid parses; otherwise the message that
// names the first row that does not ("Importo non valido nella sezione
// Erario ed altro, riga 3: correggerlo prima di stampare", rows from 1).
QString importoNonValido(const ValoriF24EI& valori);

// Draws the three pages on `d`: page image, Arial 10, then the values. The
// total is the sum of the grid's amounts. Throws ErroreStampa when a page
// image cannot be loaded.
void disegna(const ValoriF24EI& valori, Disegno& d);

// The values of one page over whatever `d` already holds (no page image, no
// page break, no font setting).
void disegnaValori(const ValoriF24EI& valori, int pagina, Disegno& d);

} // namespace StampaF24EI
