#pragma once
// Text read from the databases taken as UTF-8, and lookup text made literal
// for LIKE patterns.
#include <QByteArray>
#include <QString>
#include <QVariant>

class QSqlField;

namespace EstensioniUtili {

// One column of a record set as text: empty stays empty, bytes are read as
// UTF-8 and text comes back unchanged.
QString definisciCodificaCampo(const QVariant& campo);
QString definisciCodificaCampo(const QSqlField& campo);

// The same for a plain text (bytes from a server are read as UTF-8).
QString definisciCodificaStringa(const QString& testo);
QString definisciCodificaStringa(const QByteArray& testo);

// Escapes a typed lookup text for `LIKE ? ESCAPE '\'`: "\" is doubled and
// "%" and "_" get a backslash in front, so every typed character (apostrophe,
// "&", "%", "_") matches only itself. The text is always bound, never quoted.
QString AggiungiBackSlashes(const QString& testo);

// Lookup text as it is searched: control characters (a pasted NUL, which
// would end the pattern early and match every row, tabs, line breaks) are
// removed. A lookup whose text is blank after this does nothing.
QString testoRicerca(const QString& testo);

// The bound value of a substring lookup: "%" + escaped testoRicerca() + "%",
// to be used with `LIKE ? ESCAPE '\'`.
QString criterioLike(const QString& testo);

} // namespace EstensioniUtili
