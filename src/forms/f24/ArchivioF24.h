#pragma once
// Storage of the ordinary F24 in `deleghef24`: storing a new form or a copy,
// replacing a stored one under its id, each in one transaction with the
// taxpayer added to `intestazioni` when its tax code is not yet stored; the
// taxpayer lookups, the bank read and the load of a stored form. Every
// function throws DbError with the database's own text when a statement
// fails; nothing is then left written.
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

#include "forms/comune/TestiModulo.h"
#include "forms/f24/CampiF24.h"
#include "forms/f24/RigaF24.h"

namespace ArchivioF24
{

// What the window shows when the tax code is empty and nothing was stored.
inline QString messaggioCodiceFiscale()
{
    return TestiModulo::codiceFiscaleMancante();
}
// What the window shows after "Duplica".
inline QString messaggioDuplicata()
{
    return TestiModulo::delegaDuplicata();
}

struct Esito {
    enum Stato {
        Archiviata, // the form row is stored (and committed)
        CodiceFiscaleMancante, // empty or blank tax code: nothing written
        NessunaDelega, // update without a loaded form: nothing written
        CambiataAltrove, // update of a row changed or deleted since it was
                         // loaded: nothing written
    };
    Stato stato = Archiviata;
    qint64 idDelega = 0; // id of the stored row
    qint64 idIntestazione = 0; // taxpayer the row is linked to
    bool nuovoContribuente = false; // the taxpayer row was added by this store
};

// "Archivia": stores the window's values (control name -> text) as a new row;
// the database numbers it. The taxpayer is the stored one whose tax code is
// exactly the typed one, letter case of ASCII letters aside (a typed "%" or
// "_" is an ordinary character); otherwise a new taxpayer row, numbered by
// appoggioSQLite::GetLastID, is added from the taxpayer block and committed
// with the form. An existing taxpayer row is never changed.
Esito archivia(const ValoriF24& valori);

// "Duplica": stores a copy exactly as archivia() does; the window then loads
// the row `idDelega` of the result, so it names the copy just stored.
Esito duplica(const ValoriF24& valori);

// "Modifica": replaces the stored row `idDelega` with the window's values
// under the same id (delete and insert in one transaction: the stored form is
// either replaced or left exactly as it was), only when the row is still the
// one the window loaded (fingerprint `caricata`, see DelegaCaricata). A row
// changed or deleted meanwhile, its id maybe taken by another form, is left
// alone: CambiataAltrove. `idDelega` <= 0 writes nothing.
Esito modifica(qint64 idDelega, const ValoriF24& valori, const QByteArray& caricata);

// Shared by the storage of the other forms. Links the form to the taxpayer of the typed tax code (`codfisc` of
// `valori`): the stored one with exactly that code, ASCII letter case aside,
// or a new row from the taxpayer block. Sets `idIntestazione` and
// `nuovoContribuente` of `esito`. Runs inside the caller's transaction.
void collegaContribuente(const ValoriF24& valori, Esito& esito);

// A taxpayer row: its id and the twelve fields of the taxpayer block
// (control name -> text; a NULL column gives the empty text, the birth-date
// integers their decimal digits).
struct Contribuente {
    qint64 id = 0;
    ValoriF24 campi;
};

// The taxpayer lookups on Tab: the stored taxpayer with the lowest id whose
// tax code (or surname) contains the typed text, as typed and literally (a
// "%", "_" or "\" matches only itself), ASCII letter case aside. Empty or
// blank text runs no query and gives nothing.
std::optional<Contribuente> cercaPerCodiceFiscale(const QString& testo);
std::optional<Contribuente> cercaPerCognome(const QString& testo);

// The bank chosen in the bank picker: the nine fields of the bank block
// (control name -> text; `abiRisc` and `cabRisc` take the bank's `abi` and
// `cab`). Nothing when no bank has that id. `DelegaData` is not part of it.
std::optional<ValoriF24> leggiBanca(qint64 idBanca);

// A stored form as the window loads it.
struct DelegaCaricata {
    RigaF24 riga; // the form row (id, taxpayer link, texts)
    bool contribuenteTrovato = false; // false: link 0 or a deleted taxpayer
    ValoriF24 contribuente; // the twelve taxpayer fields; all empty
                            // when the taxpayer was not found
    QByteArray impronta; // the form row as read (appoggioSQLite::impronta)
};

// The row `idDelega` of `deleghef24` with its taxpayer; nothing when no
// stored form has that id.
std::optional<DelegaCaricata> carica(qint64 idDelega);

// Shared by the load of the other F24 forms: taxpayer `idIntestazione` as
// its twelve fields by control name, all empty when it is not found; sets
// `trovato`.
ValoriF24 leggiContribuente(qint64 idIntestazione, bool& trovato);

// The row `idDelega` of `deleghef24` on `db` as the print reads it: column
// name -> text for the form's columns and the taxpayer's (empty when the
// taxpayer is gone); nothing when no stored form has that id.
std::optional<ValoriF24> valoriStampa(QSqlDatabase db, qint64 idDelega);

} // namespace ArchivioF24
