/*
 * Reads, searches, inserts and updates the rows of the intestazioni table, and finds the F24 and
 * F23 forms that refer to one of them. The field table in campi() drives reading, the SQL text and
 * the binding of values, so all three follow one order. A record read here carries a fingerprint
 * of its row, which aggiorna() needs to tell whether the row has changed since. Both writes run in
 * a transaction and throw CodiceFiscalePresente when another row has the same tax code.
 */
#include "registers/ArchivioAnagrafiche.h"

#include <QSqlRecord>
#include <QStringList>
#include <limits>

#include "app/EstensioniUtili.h"
#include "app/Transazione.h"
#include "app/appoggioSQLite.h"

namespace ArchivioAnagrafiche
{
namespace
{

QString colonna(const Campo& c)
{
    return QString::fromLatin1(c.colonna);
}

// Columns are looked up by name because the queries select *, so their order in the table does not
// matter. The fingerprint covers the whole record as read.
Anagrafica leggi(const QSqlQuery& q)
{
    Anagrafica a;
    const QSqlRecord r = q.record();
    a.id = q.value(r.indexOf(QStringLiteral("id"))).toLongLong();
    for (const Campo& c : campi())
        a.imposta(colonna(c), EstensioniUtili::definisciCodificaCampo(q.value(r.indexOf(colonna(c)))));
    a.impronta = appoggioSQLite::impronta(r);
    return a;
}

// Binds by position, in campi() order: the statement must list its placeholders in the order of
// nomiColonne(). The id is bound by the caller, before or after, wherever its placeholder stands.
void legaValori(QSqlQuery& q, const Anagrafica& a)
{
    for (const Campo& c : campi()) {
        const QString testo = a.valore(colonna(c));
        if (c.intero)
            q.addBindValue(numeroIniziale(testo));
        else
            q.addBindValue(testo.isNull() ? QStringLiteral("") : testo);
    }
}

QStringList nomiColonne()
{
    QStringList l;
    for (const Campo& c : campi())
        l << colonna(c);
    return l;
}

// Takes a query already prepared and with its values bound.
std::optional<Anagrafica> primaRiga(QSqlQuery& q)
{
    appoggioSQLite::esegui(q);
    if (!q.next())
        return std::nullopt;
    return leggi(q);
}

// The query is returned before its first row, so the caller has to call next() to reach it.
QSqlQuery eseguita(const QString& sql, const QVariantList& valori)
{
    QSqlQuery q = appoggioSQLite::prepara(sql);
    for (const QVariant& v : valori)
        q.addBindValue(v);
    appoggioSQLite::esegui(q);
    return q;
}

} // namespace

// The flag marks the columns bound as integers through numeroIniziale(). An entry added here
// enters the select, insert and update paths at once, so the table must have that column.
const std::array<Campo, 12>& campi()
{
    static const std::array<Campo, 12> c = { {
        { "codfisc", "codfisc", false },
        { "cognome", "cognome", false },
        { "nome", "nome", false },
        { "natogg", "natogg", true },
        { "natomm", "natomm", true },
        { "natoaaaa", "natoaaaa", true },
        { "sesso", "sesso", false },
        { "comuneNascita", "comunenascita", false },
        { "ProvNascita", "provnascita", false },
        { "ComuneDomicilio", "comunedomicilio", false },
        { "ProvDomicilio", "provdomicilio", false },
        { "ViaeCivico", "viaecivico", false },
    } };
    return c;
}

// Reads the integer at the start of the text and ignores what follows: " -12abc" gives -12, "12.5"
// gives 12, and empty text or "abc" gives 0. A number too large for 64 bits stops at the nearest
// limit.
qint64 numeroIniziale(const QString& testo)
{
    int i = 0;
    const int n = int(testo.size());
    while (i < n && testo.at(i).isSpace())
        ++i;
    bool negativo = false;
    if (i < n && (testo.at(i) == QLatin1Char('-') || testo.at(i) == QLatin1Char('+'))) {
        negativo = testo.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 valore = 0;
    for (; i < n; ++i) {
        const QChar ch = testo.at(i);
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            break;
        const int cifra = ch.unicode() - '0';
        // Tested before multiplying, since signed overflow is undefined. With valore at
        // 922337203685477580, a digit 7 passes and gives exactly the maximum, while an 8 returns
        // the limit.
        if (valore > (std::numeric_limits<qint64>::max() - cifra) / 10)
            return negativo ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        valore = valore * 10 + cifra;
    }
    return negativo ? -valore : valore;
}

// A fragment with nothing to search for returns no record without querying, as its pattern could
// otherwise match any row. When several rows match, the one with the lowest id is returned.
std::optional<Anagrafica> cerca(const QString& frammento)
{
    if (EstensioniUtili::testoRicerca(frammento).trimmed().isEmpty())
        return std::nullopt;
    QSqlQuery q = appoggioSQLite::prepara(
        QStringLiteral("select * from intestazioni where codfisc like ? escape '\\' order by id limit 1"));
    q.addBindValue(EstensioniUtili::criterioLike(frammento));
    return primaRiga(q);
}

std::optional<Anagrafica> carica(qint64 id)
{
    QSqlQuery q = appoggioSQLite::prepara(QStringLiteral("select * from intestazioni where id = ?"));
    q.addBindValue(id);
    return primaRiga(q);
}

// The comparison ignores the case of ASCII letters. esclusoId leaves out one row, so that a record
// being updated does not count as its own duplicate.
bool codiceFiscalePresente(const QString& codfisc, qint64 esclusoId)
{
    QSqlQuery q = appoggioSQLite::prepara(
        QStringLiteral("select 1 from intestazioni where codfisc = ? collate nocase and id <> ? limit 1"));
    q.addBindValue(codfisc);
    q.addBindValue(esclusoId);
    appoggioSQLite::esegui(q);
    return q.next();
}

// The duplicate check, the choice of the id and the insert share one transaction; the exception
// leaves before commit().
qint64 inserisci(const Anagrafica& a)
{
    Transazione t(appoggioSQLite::db());
    if (codiceFiscalePresente(a.valore(QStringLiteral("codfisc"))))
        throw CodiceFiscalePresente();
    const qint64 id = appoggioSQLite::GetLastID(QStringLiteral("id"), QStringLiteral("intestazioni"));
    const QStringList colonne = nomiColonne();
    QStringList segnaposti;
    for (int i = 0; i < colonne.size(); ++i)
        segnaposti << QStringLiteral("?");
    QSqlQuery q
        = appoggioSQLite::prepara(QStringLiteral("insert into intestazioni (id, ") + colonne.join(QStringLiteral(", "))
            + QStringLiteral(") values (?, ") + segnaposti.join(QStringLiteral(", ")) + QStringLiteral(")"));
    q.addBindValue(id);
    legaValori(q, a);
    appoggioSQLite::esegui(q);
    t.commit();
    return id;
}

// Returns nothing, and writes nothing, when the row no longer matches the fingerprint in a. On
// success the caller gets the new fingerprint, which it needs for a further update of the same
// record without reloading it.
std::optional<QByteArray> aggiorna(qint64 id, const Anagrafica& a)
{
    const QString tabella = QStringLiteral("intestazioni");
    Transazione t(appoggioSQLite::db());
    if (!appoggioSQLite::rigaInvariata(tabella, id, a.impronta))
        return std::nullopt;
    QStringList assegnazioni;
    for (const QString& c : nomiColonne())
        assegnazioni << c + QStringLiteral(" = ?");
    QSqlQuery q = appoggioSQLite::prepara(QStringLiteral("update intestazioni set ")
        + assegnazioni.join(QStringLiteral(", ")) + QStringLiteral(" where id = ?"));
    legaValori(q, a);
    // Bound last, because the where clause follows all the assignments.
    q.addBindValue(id);
    appoggioSQLite::esegui(q);
    // Another row holding the new tax code: the change is rolled back.
    if (codiceFiscalePresente(a.valore(QStringLiteral("codfisc")), id))
        throw CodiceFiscalePresente();
    const QByteArray nuova = appoggioSQLite::improntaRiga(tabella, id);
    t.commit();
    return nuova;
}

// Column names and headings pair up by position, so both lists must change together.
DefinizioneElenco elenco()
{
    DefinizioneElenco d;
    d.origine = QStringLiteral("intestazioni");
    d.colonne = QStringList { QStringLiteral("codfisc"), QStringLiteral("cognome"), QStringLiteral("nome") };
    d.intestazioni = QStringList { QStringLiteral("Cod.Fisc."), QStringLiteral("Cognome"), QStringLiteral("Nome") };
    d.colonnaId = QStringLiteral("id");
    d.ordinamento = QStringList { QStringLiteral("cognome") };
    return d;
}

QSqlQuery delegheF24(qint64 idIntestazione)
{
    return eseguita(QStringLiteral("select cast(delegadata as text),cast(totalecomplessivo as text),id from deleghef24"
                                   " where idintestazione = ?"),
        { idIntestazione });
}

// A form can refer to the record through either of two columns, hence the id bound twice; a form
// matching on both still comes out once.
QSqlQuery delegheF23(qint64 idIntestazione)
{
    return eseguita(QStringLiteral("select cast(delegadata as text),cast(totaleerariodebito as text),id from deleghef23"
                                   " where idintestazione = ? or idintestazione2 = ?"),
        { idIntestazione, idIntestazione });
}

} // namespace ArchivioAnagrafiche
