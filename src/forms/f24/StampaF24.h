#pragma once
// The printed ordinary F24: three pages, each the page image of its copy with
// the form's values drawn over it at the form's centimetre positions. The
// layout reads only the values it is given, never a window, so a stored form
// can be printed while the user works on another one.
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include "app/stampa/Disegno.h"

namespace StampaF24
{

// The form's values: the texts of the `deleghef24` columns
// (Schema::nomiColonne("deleghef24")) and of the taxpayer's `intestazioni`
// columns (`codfisc`, `cognome`, `nome`, `natogg`, `natomm`, `natoaaaa`,
// `sesso`, `comunenascita`, `provnascita`, `comunedomicilio`,
// `provdomicilio`, `viaecivico`). A missing key reads as an empty text. The
// totals are worked out from the amounts; `totalecomplessivo` is not read.
using Valori = QHash<QString, QString>;

// The taxpayer keys above, in the order of the form.
const QStringList& chiaviIntestazione();

// The page image of page 1, 2 or 3 (null when it cannot be loaded).
const QImage& immagine(int pagina);

// Empty when the three page images are loaded; otherwise the message that
// says which one failed. A print checks this before it opens its job.
QString verificaImmagini();

// Empty when every amount of the form parses (a blank amount is zero);
// otherwise the message naming the first section and row whose amount does
// not ("Importo non valido nella sezione Erario, riga 1: correggerlo prima di
// stampare"). A print checks this before it opens its job: an amount that
// does not parse is never printed as zero.
QString importoNonValido(const Valori& valori);

// Draws the three pages on `d`: page image, text settings, then the taxpayer
// block, the six sections, the grand total, the delegation and, on page 1
// only, the IBAN. Throws ErroreStampa when a page image cannot be loaded.
void disegna(const Valori& valori, Disegno& d);

// The taxpayer block as the F24 forms print it: tax code, name, date and
// place of birth, tax domicile, the co-obligor's tax code and its
// identifying code (the last two are drawn only when not empty).
void disegnaContribuente(const Valori& valori, Disegno& d);

// The layout of one page, over whatever `d` already holds (no page image, no
// page break): what `disegna` draws after the text settings.
void disegnaValori(const Valori& valori, int pagina, Disegno& d);

} // namespace StampaF24
