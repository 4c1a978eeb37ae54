/*
 * Describes the four form lists and builds the query that both the list window and the batch print
 * read through. A Famiglia gives the table and the window traits, and definizione turns table and
 * search into columns, join and condition. Table names are joined into the SQL text, so they are
 * checked first, while the search and the id are bound as values.
 */
#include "lists/ElencoModuli.h"

#include <QVariant>

#include "app/DbError.h"
#include "app/EstensioniUtili.h"
#include "app/Schema.h"
#include "app/appoggioSQLite.h"

namespace ElencoModuli {

const Famiglia& f24()
{
    static const Famiglia f{QStringLiteral("deleghef24"), QStringLiteral("Elenco F24 archiviati"), true, true, 64, 64};
    return f;
}
// Unlike the other three, this family allows one selected row, has no export button and cannot
// shrink below 500 by 300.
const Famiglia& f23()
{
    static const Famiglia f{QStringLiteral("deleghef23"), QStringLiteral("Elenco F23 archiviati"), false, false, 500, 300};
    return f;
}
const Famiglia& f24Sempl()
{
    static const Famiglia f{QStringLiteral("deleghef24sempl"), QStringLiteral("Elenco F24 semplificati archiviati"), true,
                            true, 64, 64};
    return f;
}
const Famiglia& f24eid()
{
    static const Famiglia f{QStringLiteral("deleghef24eid"), QStringLiteral("Elenco F24 elementi identificativi archiviati"),
                            true, true, 64, 64};
    return f;
}

QString testoRicerca(const QString& campo) { return campo.trimmed(); }

DefinizioneElenco definizione(const QString& tabella, const QString& ricerca)
{
    // A table name cannot be bound as a parameter, so this check must stay ahead of the
    // concatenation.
    if (!Schema::tabellaValida(tabella))
        throw DbError(QStringLiteral("Tabella sconosciuta: ") + tabella);
    DefinizioneElenco d;
    d.origine = tabella + QStringLiteral(" m left join intestazioni i on i.id = m.idintestazione");
    d.colonne = QStringList{QStringLiteral("m.delegadata"), QStringLiteral("i.cognome"), QStringLiteral("m.annotazioni")};
    d.intestazioni = QStringList{QStringLiteral("Data"), QStringLiteral("Nominativo"), QStringLiteral("Annotazioni")};
    // The form's owner, not shown: a delete compares it too (the name shown
    // is another row's).
    d.nascoste = QStringList{QStringLiteral("m.idintestazione")};
    d.colonnaId = QStringLiteral("m.id");
    // The text is not trimmed here: callers pass it through testoRicerca first, otherwise blanks
    // alone would count as a search.
    if (!ricerca.isEmpty()) {
        d.condizione = QStringLiteral("m.delegadata like ? escape '\\'");
        d.valori = QVariantList{EstensioniUtili::criterioLike(ricerca)};
    }
    return d;
}

QList<Riga> righe(const QString& tabella, const QString& ricerca)
{
    ModelloElenco m;
    m.imposta(definizione(tabella, ricerca));
    // The model reads lazily, so rowCount covers the whole result only after this call.
    m.leggiTutto();
    QList<Riga> r;
    r.reserve(m.rowCount());
    for (int i = 0; i < m.rowCount(); ++i)
        r.append({m.id(i), m.testo(i, 0), m.testo(i, 1), m.testo(i, 2)});
    return r;
}

bool esiste(const QString& tabella, qint64 id)
{
    if (!Schema::tabellaValida(tabella))
        throw DbError(QStringLiteral("Tabella sconosciuta: ") + tabella);
    QSqlQuery q = appoggioSQLite::prepara(QStringLiteral("select * from ") + tabella + QStringLiteral(" where id = ?"));
    q.addBindValue(id);
    appoggioSQLite::esegui(q);
    return q.next();
}

} // namespace ElencoModuli
