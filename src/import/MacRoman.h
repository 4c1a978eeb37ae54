#pragma once
// The Mac Roman character set of the import files: one byte, one character,
// decoded through a table made once from the C library's iconv.
#include <QByteArrayView>
#include <QString>
#include <string>

namespace MacRoman {

// The character of a byte.
char16_t carattere(unsigned char b);
// Whether a byte reads as white space (TAB to CR, the blank, the no-break
// space), the characters trimmed from the edges of a field.
bool spazio(unsigned char b);
// The text of Mac Roman bytes.
QString decodifica(QByteArrayView byte);
// Appends the UTF-8 bytes of Mac Roman `byte` to `uscita`.
void aggiungiUtf8(QByteArrayView byte, std::string& uscita);
// `byte` without the white space at its edges.
QByteArrayView senzaSpazi(QByteArrayView byte);

} // namespace MacRoman
