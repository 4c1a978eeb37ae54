#pragma once
// Texts the program shows that must never be cut: the amount of a read-only
// total field (a cut leading digit reads as another amount) and the headings
// of a payment grid. Each keeps the font its form gives it while the text
// fits, and takes the largest smaller size at which it does otherwise.
class QLineEdit;
class QTableWidget;

namespace TestiInteri
{

// From now on `campo` (a read-only field) shows each text it is given whole:
// in its own font when the text fits, else in the largest smaller pixel size
// that fits (never below a floor of a few pixels).
void importoIntero(QLineEdit* campo);

// The headings of `griglia`'s columns fit their columns as they are now
// sized: the header keeps its font when every heading fits, else takes the
// largest smaller pixel size at which all do.
void intestazioniIntere(QTableWidget* griglia);

// The width a text field gives its text, inside its frame and margins.
int larghezzaTesto(const QLineEdit* campo);

// The width a header section of `griglia` gives its heading.
int larghezzaIntestazione(const QTableWidget* griglia, int colonna);

} // namespace TestiInteri
