#pragma once
// Reader of the import files written by other programs: Mac Roman text, one
// form per line, fields separated by one TAB, no quoting and no header line.
// Only a regular file of at most 64 MB is read, in pieces, into compact rows
// (TabellaImportazione); what is not text is refused.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "import/TabellaImportazione.h"

namespace LettoreImportazione {

// The largest file read, and the share of control characters (other than
// TAB, CR and LF) a text file may hold: at most one byte in a hundred.
inline constexpr qint64 DimensioneMassima = 64LL * 1024 * 1024;

// Bounds no real import file reaches: a line of more fields, or a field of
// more bytes (one byte, one character), refuses the whole file, so that the
// grid never holds a cell it cannot paint at once. One field may be allowed
// more (the simplified F24's free-text note).
inline constexpr int CampiMassimi = 256;
inline constexpr qsizetype CampoMassimo = 512;
inline constexpr qsizetype NotaMassima = 4096;
struct Limiti {
    int campi = CampiMassimi;
    qsizetype campo = CampoMassimo;
    int campoLungo = 0; // the field (from 1) allowed `lungo` bytes; 0 for none
    qsizetype lungo = 0;
};
// The F23 file: every field within the common bound.
inline Limiti limitiF23() { return {}; }
// The simplified F24 file: its 18th field, the note, may be longer.
inline Limiti limitiF24Sempl() { return {CampiMassimi, CampoMassimo, 18, NotaMassima}; }

// The text of Mac Roman bytes.
QString decodificaMacRoman(const QByteArray& byte);

// Why `contenuto` is not a text file (a NUL byte, the signature of a PDF or
// PNG, too many control characters) or not an import file (a line or a field
// past `limiti`), or an empty text when it may be read.
QString motivoRifiuto(const QByteArray& contenuto, const Limiti& limiti = {});

// The lines of `contenuto`: LF, CRLF and a lone CR end a line, blank lines
// are skipped. Refused content gives an empty block and the reason.
std::shared_ptr<BloccoRighe> blocco(const QByteArray& contenuto, QString* motivo = nullptr,
                                    const Limiti& limiti = {});

// The rows of a whole text, every field split at TAB and trimmed (the lines
// of blocco(), decoded).
QList<QStringList> righe(const QByteArray& contenuto);

// Called as the file is read with the bytes read so far and the file's
// size; returning false stops the reading.
using Avanzamento = std::function<bool(qint64 letti, qint64 totale)>;

struct Esito {
    std::shared_ptr<BloccoRighe> blocco; // the lines read (never null)
    QString errore;                      // empty when the file was read
    bool annullata = false;              // stopped by Avanzamento: nothing read
};

// Reads the file at `percorso`. Only a regular file is opened for reading (a
// pipe, a device or a folder is refused at once); a file that cannot be
// read, is larger than 64 MB, is not text, has a line or a field past
// `limiti` or changed while it was read (its size or modification time at
// the end are not those of the start) gives no rows and an Italian message
// saying why.
Esito leggiFile(const QString& percorso, const Avanzamento& avanzamento = {}, const Limiti& limiti = {});

// For tests: every read of leggiFile() goes through `lettura` (the same
// arguments and result as read(2)); an empty function restores read(2).
using Lettura = std::function<long(int fd, char* buffer, unsigned long n)>;
void impostaLetturaDiProva(Lettura lettura);

} // namespace LettoreImportazione
