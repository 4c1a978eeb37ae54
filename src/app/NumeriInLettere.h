#pragma once
// An amount in Italian words: "Mille Due Cento Trenta Quattro Euro e zero cent".
// The words are plain concatenations of fixed texts (no elision, hundreds in
// two words, some texts with a trailing space), so a result may hold two
// spaces in a row; callers rely on the exact text.
#include <QString>

namespace NumeriInLettere {

// Amount with an optional decimal comma; only the first two digits after the
// comma count, as cents. A leading minus gives "Meno " in front; any other
// character that is not a digit is ignored.
QString SpellNumber(const QString& importo);

// Words of one to three digits ("" for 0).
QString GetHundreds(const QString& gruppo);
// Words of two digits ("10" to "19" have their own word).
QString GetTens(const QString& decine);
// Word of one digit ("" for 0).
QString GetDigit(const QString& cifra);

} // namespace NumeriInLettere
