#pragma once
// The bank chosen in the bank picker, handed to the form window that opened it.
#include <QString>

namespace GlobaliBanca {

// Id of the chosen `banche` row as decimal digits; empty when no bank was
// chosen. The picker empties it whenever it is shown and sets it only on
// "Seleziona"; the form window reads it right after the picker closes.
QString& IdBancaPerModulo();

} // namespace GlobaliBanca
