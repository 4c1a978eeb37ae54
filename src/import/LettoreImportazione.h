#pragma once
// Reader of the import files written by other programs: Mac Roman text, one
// form per line, fields separated by one TAB, no quoting and no header line.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace LettoreImportazione {

// The text of Mac Roman bytes, decoded by the C library's iconv.
QString decodificaMacRoman(const QByteArray& byte);

// Why `contenuto` is not a text file (a NUL byte, the signature of a PDF, PNG
// or other well-known binary format), or an empty text when it may be read.
QString motivoRifiuto(const QByteArray& contenuto);

// The rows of a whole file: LF, CRLF and a lone CR end a line, blank lines
// are skipped, every field is split at TAB and trimmed. A field count of any
// size is accepted as it comes.
QList<QStringList> righe(const QByteArray& contenuto);

struct Esito {
    QList<QStringList> righe;
    QString errore; // empty when the file was read
};

// Reads the file at `percorso`. A file that cannot be read or is not text
// gives no rows and an Italian message saying why.
Esito leggiFile(const QString& percorso);

} // namespace LettoreImportazione
