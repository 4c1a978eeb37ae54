#pragma once
// The stored forms of one family as its list shows them: date, taxpayer's
// surname and notes, newest storage last, narrowed by a literal search in the
// date. A form whose taxpayer row is missing (link 0, or a taxpayer deleted
// since) is listed with an empty name, so no stored form is ever out of reach.
#include <QList>
#include <QString>
#include <optional>

#include "app/ModelloElenco.h"

namespace ElencoModuli {

// One list window of the four.
struct Famiglia {
    QString tabella; // "deleghef24", "deleghef23", "deleghef24sempl", "deleghef24eid"
    QString titolo; // the window's title
    bool selezioneMultipla; // several rows selectable at once
    bool esportazione; // carries the (hidden) home-banking export button
    int larghezzaMinima;
    int altezzaMinima;
};

const Famiglia& f24();
const Famiglia& f23();
const Famiglia& f24Sempl();
const Famiglia& f24eid();

// The search text as the list uses it: trimmed; empty means every form.
QString testoRicerca(const QString& campo);

// The list as the window reads it, lazily; each row also carries, hidden
// after the three shown columns (column 3), the form's `idintestazione`.
// Throws DbError for a table that is not a form table.
DefinizioneElenco definizione(const QString& tabella, const QString& ricerca);

struct Riga {
    qint64 id = 0;
    QString data;
    QString cognome;
    QString annotazioni;
};

// Every row the list shows for `ricerca`, in list order (read through the
// list's own definition, so the two can never differ); throws DbError.
QList<Riga> righe(const QString& tabella, const QString& ricerca);

// Whether stored form `id` of `tabella` is still there (a whole-row read);
// throws DbError when the read fails.
bool esiste(const QString& tabella, qint64 id);

} // namespace ElencoModuli
