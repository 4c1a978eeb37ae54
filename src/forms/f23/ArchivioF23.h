#pragma once
// Storage of the F23 in `deleghef23`: storing a new form or a copy and
// replacing a loaded one under its id, each in one transaction with each
// holder added to `intestazioni` when its tax code is not yet stored; the
// holder lookups, the bank read and the load of a stored form. Every function
// throws DbError with the database's own text when a statement fails; nothing
// is then left written.
#include <QHash>
#include <QString>
#include <optional>

#include "forms/f23/CampiF23.h"

namespace ArchivioF23
{

// What "Modifica" says when the stored form is no longer the one loaded.
inline QString messaggioCambiata()
{
    return QStringLiteral("La delega archiviata è stata modificata o eliminata dopo essere stata aperta: "
                          "nessuna modifica registrata. Chiudere e riaprire la delega.");
}

// One stored F23 as read from the table: its id, the two holder links and
// the texts of the 55 text columns (column -> text; NULL reads as empty).
struct Riga {
    qint64 id = 0;
    qint64 idIntestazione = 0;
    qint64 idIntestazione2 = 0;
    QHash<QString, QString> testi;
    bool operator==(const Riga&) const = default;
};

struct Esito {
    enum Stato {
        Archiviata, // the form row is stored (and committed)
        CodiceFiscaleMancante, // holder 1's tax code empty or blank: nothing written
        NessunaDelega, // update without a loaded form: nothing written
        Cambiata, // update of a row changed or deleted since it was loaded: nothing written
    };
    Stato stato = Archiviata;
    qint64 idDelega = 0; // id of the stored row
    qint64 idIntestazione = 0; // holder links of the stored row
    qint64 idIntestazione2 = 0;
};

// "Archivia" and "Duplica": stores the window's values (control name -> text)
// as a new row, numbered by the database. Each holder is the stored taxpayer
// whose tax code is exactly the typed one, ASCII letter case aside (a typed
// "%" or "_" is an ordinary character), or a new taxpayer row numbered by
// appoggioSQLite::GetLastID from the holder's block; an existing taxpayer row
// is never changed. An empty or blank holder-2 tax code links 0.
Esito archivia(const ValoriF24& valori);

// "Modifica": replaces the stored row `caricata.id` with the window's values
// under the same id, in one transaction, only while the stored row is still
// exactly `caricata` (what the window loaded); otherwise nothing is written
// and the result says Cambiata. `caricata.id` <= 0 writes nothing.
Esito modifica(const Riga& caricata, const ValoriF24& valori);

// A taxpayer row: its id and the twelve fields of a holder's block (control
// name -> text; the birth-date integers as their decimal digits).
struct Contribuente {
    qint64 id = 0;
    ValoriF24 campi;
};

// The holder lookups on Tab: the stored taxpayer with the lowest id whose tax
// code (or surname) contains the typed text literally, ASCII letter case
// aside; the fields named for holder `titolare` (1 or 2). Empty or blank
// text runs no query and gives nothing.
std::optional<Contribuente> cercaPerCodiceFiscale(const QString& testo, int titolare);
std::optional<Contribuente> cercaPerCognome(const QString& testo, int titolare);

// The eight fields of the bank block for bank `idBanca`; nothing when no bank
// has that id.
std::optional<ValoriF24> leggiBanca(qint64 idBanca);

// A stored form as the window loads it.
struct DelegaCaricata {
    Riga riga;
    // Each holder's twelve fields (control name -> text); all empty when the
    // link is 0 or the taxpayer is gone.
    ValoriF24 titolare1;
    ValoriF24 titolare2;
    // A holder's link is not 0 but no taxpayer row has it (deleted since).
    bool titolareMancante = false;
};

// The row `idDelega` of `deleghef23` with its holders; nothing when no
// stored form has that id.
std::optional<DelegaCaricata> carica(qint64 idDelega);

// The stored row `idDelega` alone (as "Modifica" compares it).
std::optional<Riga> leggiRiga(qint64 idDelega);

} // namespace ArchivioF23
