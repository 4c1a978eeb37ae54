#pragma once
// Storage of the F24 with identification elements in `deleghef24eid`: a new
// form or a copy, the replacement of a loaded form under its id, each in one
// transaction with the taxpayer added to `intestazioni` when its tax code is
// not yet stored; the load of a stored form with its taxpayer. Every
// function throws DbError with the database's own text when a statement
// fails; nothing is then left written.
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

#include "forms/f24elements/CampiF24EI.h"

namespace ArchivioF24EI
{

// "Modifica" on a form changed or deleted since the window loaded it.
inline QString messaggioDelegaCambiata()
{
    return QStringLiteral("La delega è stata modificata o eliminata dopo il caricamento: nessuna modifica salvata. "
                          "Richiamarla dall'elenco prima di modificarla.");
}

struct Esito {
    enum Stato {
        Archiviata, // the form row is stored (and committed)
        CodiceFiscaleMancante, // empty or blank tax code: nothing written
        NessunaDelega, // update without a loaded form: nothing written
        DelegaCambiata, // update of a row changed or gone since the load: nothing written
    };
    Stato stato = Archiviata;
    qint64 idDelega = 0; // id of the stored row
    qint64 idIntestazione = 0; // taxpayer the row is linked to
    bool nuovoContribuente = false;
};

// The 159 columns a store writes (all but `id`), in the table's order:
// `idintestazione` as an integer, `selstampanota` as a Boolean, every other
// column as the text of `valori` (an empty text, never NULL).
std::vector<std::pair<QString, QVariant>> colonne(const ValoriF24EI& valori, qint64 idIntestazione);

// A row of `select * from deleghef24eid` as values: `id` and
// `idintestazione` as decimal text, `selstampanota` as "1" or "0", the texts
// as stored (NULL or a column missing from an older file: empty).
ValoriF24EI valoriDaRecord(const QSqlRecord& record);

// "Archivia" and "Duplica": stores the form as a new row, numbered by the
// database. The taxpayer is the stored one whose tax code is exactly the
// typed one (ASCII letter case aside), or a new row from the taxpayer block.
Esito archivia(const ValoriF24EI& valori);

// "Modifica": replaces row `idDelega` with `valori` under the same id, in
// one transaction, only when the stored row is still exactly `caricata`
// (the row as the window loaded it); otherwise nothing is written and the
// result says DelegaCambiata. `idDelega` <= 0 writes nothing.
Esito modifica(qint64 idDelega, const ValoriF24EI& caricata, const ValoriF24EI& valori);

// A stored form as the window loads it.
struct DelegaCaricata {
    ValoriF24EI riga; // valoriDaRecord() of the form row
    bool contribuenteTrovato = false; // false: link 0 or a deleted taxpayer
    ValoriF24EI contribuente; // the twelve taxpayer columns, all empty when not found
};

// Row `idDelega` with its taxpayer, read on `db` (by default the program's
// connection); nothing when no stored form has that id.
std::optional<DelegaCaricata> carica(qint64 idDelega);
std::optional<DelegaCaricata> carica(qint64 idDelega, QSqlDatabase db);

// What a print of stored form `idDelega` reads on `db`: the form row's
// columns and the taxpayer's columns (empty when the taxpayer is gone).
std::optional<ValoriF24EI> leggiPerStampa(QSqlDatabase db, qint64 idDelega);

} // namespace ArchivioF24EI
