#pragma once
// Storage of the simplified F24 in `deleghef24sempl`: storing a new form or a
// copy, replacing a loaded one under its id, each in one transaction with the
// taxpayer added to `intestazioni` when its tax code is not stored yet; the
// load of a stored form and what its print reads. Every function throws
// DbError with the database's own text when a statement fails; nothing is
// then left written.
#include <QSqlDatabase>
#include <QString>
#include <optional>

#include "forms/f24/CampiF24.h"
#include "forms/f24simplified/RigaF24Sempl.h"
#include "forms/f24simplified/StampaF24Sempl.h"

namespace ArchivioF24Sempl
{

inline QString tabella()
{
    return QStringLiteral("deleghef24sempl");
}

struct Esito {
    enum Stato {
        Archiviata, // the form row is stored (and committed)
        CodiceFiscaleMancante, // empty or blank tax code: nothing written
        NessunaDelega, // update without a loaded form: nothing written
        Cambiata, // update of a form changed or deleted since it was loaded:
                  // nothing written
    };
    Stato stato = Archiviata;
    qint64 idDelega = 0; // id of the stored row
    qint64 idIntestazione = 0; // taxpayer the row is linked to
};

// "Archivia" and "Duplica": the window's values as a new row, numbered by
// the database, linked to the stored taxpayer whose tax code is exactly the
// typed one (ASCII letter case aside) or to a new taxpayer row made from the
// taxpayer block.
Esito archivia(const ValoriF24Sempl& valori);

// "Modifica": replaces the stored row `caricata.id()` with the window's
// values under the same id, in one transaction, only when the stored row is
// still exactly `caricata` (what the window loaded); otherwise nothing is
// written and the result is Cambiata.
Esito modifica(const RigaF24Sempl& caricata, const ValoriF24Sempl& valori);

// A stored form as the window loads it.
struct DelegaCaricata {
    RigaF24Sempl riga;
    bool contribuenteTrovato = false; // false: link 0 or a deleted taxpayer
    ValoriF24 contribuente; // the twelve taxpayer fields by control name;
                            // all empty when the taxpayer was not found
};

// The row `idDelega` with its taxpayer; nothing when no stored form has that id.
std::optional<DelegaCaricata> carica(qint64 idDelega);

// What the print of stored form `idDelega` reads (its columns and its
// taxpayer's), from `db`; nothing when the row is gone.
std::optional<StampaF24Sempl::Valori> leggiPerStampa(QSqlDatabase db, qint64 idDelega);

} // namespace ArchivioF24Sempl
