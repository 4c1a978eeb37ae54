#pragma once
// The title of a form's print job, as the print queue lists it: the program,
// the form's family, its taxpayer's surname and its date
// ("Brivon – F24 Rossi 16022024"). A batch names a form in its messages with
// the same words for an empty surname or date.
#include <QHash>
#include <QString>

namespace TitoloStampa {

// The surname as a form's name shows it: "senza intestatario" when blank.
QString intestatario(const QString& cognome);
// The date as a form's name shows it: "senza data" when blank.
QString data(const QString& data);

// The family of a form table: "F24", "F23", "F24 semplificato",
// "F24 elementi identificativi"; "modulo" for any other table.
QString modello(const QString& tabella);

// "Brivon – <family> <surname> <date>", each part trimmed and with the
// fallbacks above.
QString titolo(const QString& tabella, const QString& cognome, const QString& data);

// The same from a form's print values (its "cognome" and "delegadata").
QString titolo(const QString& tabella, const QHash<QString, QString>& valori);

} // namespace TitoloStampa
