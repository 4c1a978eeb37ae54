#pragma once
// The printed simplified F24: one page, the page image holding two copies of
// the form, the values drawn over both copies at the form's centimetre
// positions (the note on the top copy only, the IBAN on the bottom one only).
// The layout reads only the values it is given, never a window, so the
// window's print and the batch print of stored forms draw the same page.
#include <QHash>
#include <QString>

#include "app/stampa/Disegno.h"

namespace StampaF24Sempl
{

// The texts of the `deleghef24sempl` columns (`selstampanota` "1" when the
// note is printed) and of the taxpayer's `intestazioni` columns (`codfisc`,
// `cognome`, `nome`, `natogg`, `natomm`, `natoaaaa`, `sesso`,
// `comunenascita`, `provnascita`). A missing key reads as an empty text. The
// total is worked out from the debit and credit cells.
using Valori = QHash<QString, QString>;

// Empty when the page image is loaded, otherwise the message to show.
QString verificaImmagine();

// Empty when every amount of the grid parses; otherwise the message naming
// the first row that holds one that does not.
QString importoNonValido(const Valori& valori);

// Draws the page: the page image, the text settings, then both copies.
// Throws ErroreStampa when the page image cannot be loaded.
void disegna(const Valori& valori, Disegno& d);

// The values over whatever `d` already holds (no page image).
void disegnaValori(const Valori& valori, Disegno& d);

} // namespace StampaF24Sempl
