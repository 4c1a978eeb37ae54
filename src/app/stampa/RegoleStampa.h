#pragma once
// Drawing rules shared by the prints of the four forms: centimetre positions,
// the page image, boxed characters, print amounts and the printed IBAN.
#include <QImage>
#include <QString>

#include "app/stampa/Disegno.h"

namespace RegoleStampa
{

// Size of every page image on the sheet: 20.4 x 29.5 cm in points.
inline constexpr qreal LarghezzaPagina = 578.267716535433;
inline constexpr qreal AltezzaPagina = 836.220472440945;

// A centimetre position written with a decimal comma ("13,67") in whole
// points at 72 to the inch, truncated.
qint64 cm(const QString& centimetri);

// Draws `pagina` over the whole page image area from the top-left corner,
// taking as source rectangle the pixel size of `prima` (the first page image
// of the form, the same size for all of them).
void immaginePagina(Disegno& d, const QImage& pagina, const QImage& prima);

// The text settings of the form prints: Arial, 10 points, plain, black.
void impostazioniTesto(Disegno& d);

// Boxed field: character k (from 0) of `testo`, alone, at x + k * passo on
// baseline y. Characters, not bytes: an accented letter takes one box.
// Nothing is cut, padded or upper-cased. Returns `d`.
Disegno& SpaziaLettere(const QString& testo, qint64 passo, Disegno& d, qint64 x, qint64 y);

// Print amount text of an amount field's text: the amount read with the
// shared parser (text that does not parse counts 0), written with the
// pattern "#.00" and a blank in place of the comma: "1234,5" -> "1234 50",
// "0,5" -> " 50", "" -> " 00", "-35" -> "-35 00".
QString testoImporto(const QString& campo);
QString testoImporto(qint64 centesimi);

// Draws `testo` so that it ends at xFine, from xFine minus its measured width
// in the current font.
void aDestra(Disegno& d, const QString& testo, qint64 xFine, qint64 y);

// The printed IBAN: a leading "IT" country code (in any case) is dropped,
// then the rest is upper-cased; an "IT" further inside is kept.
QString ibanStampa(const QString& iban);

// How a form's value is drawn.
enum class Modo {
    Testo, // as typed, one piece
    Maiuscolo, // upper-cased, one piece
    Caselle, // as typed, one character per box
    CaselleMaiuscolo, // upper-cased, one character per box
    Importo, // print amount text ending at x, only when not empty
};

// Draws `testo` at (x, y) in the way `modo` says; `passo` is the box step.
void disegnaVoce(Disegno& d, Modo modo, const QString& testo, qint64 x, qint64 y, int passo);

// The eight characters of a printed date of birth, day, month and year with
// leading zeros ("5", "7", "1960" -> "05071960"); each part read as a number
// (not a number: 0). Empty when the day is "", "0" or "00": no date printed.
QString testoDataNascita(const QString& giorno, const QString& mese, const QString& anno);

} // namespace RegoleStampa
