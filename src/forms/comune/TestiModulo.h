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
// A stored form (or its taxpayer) that is not there.
inline QString schedaNonTrovata()
{
    return QStringLiteral("Nessuna scheda trovata con i parametri richiesti!!!");
}

} // namespace TestiModulo
