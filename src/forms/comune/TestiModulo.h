#pragma once
// The messages the form windows share, word for word.
#include <QString>

namespace TestiModulo
{

// The store found the (first holder's) tax code empty: nothing was stored.
inline QString codiceFiscaleMancante()
{
    return QStringLiteral("Devi compilare il codice fiscale!!!");
}
// After "Duplica": the window now shows the copy just stored.
inline QString delegaDuplicata()
{
    return QStringLiteral("Delega duplicata correttamente");
}
// A stored form that is not there.
inline QString schedaNonTrovata()
{
    return QStringLiteral("Nessuna scheda trovata con i parametri richiesti!!!");
}
// A form loaded whose taxpayer row was deleted since it was stored.
inline QString contribuenteMancante()
{
    return QStringLiteral("Il contribuente di questo modello non è più in anagrafica: i suoi dati sono vuoti.");
}

} // namespace TestiModulo
