#pragma once
// The printed F23: three pages, each the page image of its copy with the
// form's values drawn over it at the form's centimetre positions: both
// holders, the deed details, the eight tax rows, the total in figures and in
// words, the delegation and the collector's coordinates, and on page 1 only
// the account debited. The layout reads only the values it is given.
#include <QHash>
#include <QImage>
#include <QString>
#include <optional>

#include "app/stampa/Disegno.h"

namespace StampaF23
{

// The form's values: the texts of the `deleghef23` columns, holder 1's
// `intestazioni` columns (`codfisc`, `cognome`, ...) and holder 2's with a
// final 2 (`codfisc2`, `cognome2`, ...). A missing key reads as an empty
// text. The total is worked out from the amounts.
using Valori = QHash<QString, QString>;

// The key of `intestazioni` column `colonna` for holder 1 or 2.
QString chiaveTitolare(const QString& colonna, int titolare);

// The page image of page 1, 2 or 3 (null when it cannot be loaded).
const QImage& immagine(int pagina);

// Empty when the three page images are loaded; otherwise the message that
// says which one failed.
QString verificaImmagini();

// Empty when every amount parses; otherwise the message that blocks the print.
QString importoNonValido(const Valori& valori);

// Draws the three pages on `d`. Throws ErroreStampa when a page image cannot
// be loaded.
void disegna(const Valori& valori, Disegno& d);

// The layout of one page over whatever `d` already holds.
void disegnaValori(const Valori& valori, int pagina, Disegno& d);

// Stored form `id` with both holders, as the print reads it; nothing when the
// row is gone. Throws DbError when a query fails.
std::optional<Valori> leggi(qint64 id);

} // namespace StampaF23
