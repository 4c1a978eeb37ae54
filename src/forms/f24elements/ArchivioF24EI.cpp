/*
 * Stores, replaces and loads forms whose values travel as a hash keyed by column name. The field
 * table drives both directions: `colonne` turns a hash into typed columns for the insert, and
 * `valoriDaRecord` turns a row back into a hash. Both writes reject a blank tax code first, then
 * open a transaction, link the taxpayer and insert the form row with the id that link returned. A
 * replacement also compares the stored row with the one the caller loaded, so the caller must keep
 * that hash unchanged from load to update.
 */
#include "forms/f24elements/ArchivioF24EI.h"

#include <QSqlError>
#include <QSqlQuery>

#include "app/DbError.h"
#include "app/EstensioniUtili.h"
#include "app/Transazione.h"
#include "app/appoggioSQLite.h"
#include "forms/comune/ArchivioComune.h"
#include "forms/f24/ArchivioF24.h"
#include "forms/f24/CampiF24.h"

namespace ArchivioF24EI
{
namespace
{

using ArchivioComune::nonNullo;

// Exact match with the text `valoriDaRecord` produces: "1" is true, while "0", an empty text and
// even "true" are false.
bool vero(const QString& testo)
{
    return testo == QLatin1String("1");
}

// The taxpayer block keyed by the window's control names, as the shared
// taxpayer upsert takes it.
ValoriF24 blocco(const ValoriF24EI& valori)
{
    // The keys change here: `valori` is read by column name and the result is filed under the
    // control name. A column absent from `valori` gives an empty entry, so the block has an entry
    // for each taxpayer field.
    ValoriF24 v;
    for (const CampiF24::Campo& c : CampiF24::campiIntestazione())
        v.insert(c.controllo, valori.value(c.colonna));
    return v;
}

QSqlQuery prepara(QSqlDatabase db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw DbError(Transazione::testoErrore(q.lastError()));
    return q;
}

std::optional<ValoriF24EI> rigaSalvata(qint64 idDelega, QSqlDatabase db = appoggioSQLite::db())
{
    QSqlQuery q = prepara(db, QStringLiteral("select * from deleghef24eid where id = ?"));
    q.addBindValue(idDelega);
    appoggioSQLite::esegui(q);
    if (!q.next())
        return std::nullopt;
    return valoriDaRecord(q.record());
}

// Whether two form rows hold the same stored values (every column but `id`).
bool stessaRiga(const ValoriF24EI& a, const ValoriF24EI& b)
{
    // Both sides must come from `valoriDaRecord`, which brings NULL and empty text to the same
    // value; a column that only went from one to the other therefore counts as unchanged.
    if (a.value(QStringLiteral("idintestazione")) != b.value(QStringLiteral("idintestazione")))
        return false;
    for (const CampiF24EI::Campo& c : CampiF24EI::campiDelega())
        if (a.value(c.colonna) != b.value(c.colonna))
            return false;
    return true;
}

std::pair<bool, ValoriF24EI> contribuente(qint64 idIntestazione, QSqlDatabase db)
{
    QSqlQuery t = prepara(db, QStringLiteral("select * from intestazioni where id = ?"));
    t.addBindValue(idIntestazione);
    appoggioSQLite::esegui(t);
    const bool trovato = t.next();
    ValoriF24EI v;
    // The keys are inserted even when no taxpayer is found, so a caller that copies them over its
    // controls also clears what an earlier taxpayer left there.
    for (const CampiF24::Campo& c : CampiF24::campiIntestazione())
        v.insert(c.colonna, trovato ? EstensioniUtili::definisciCodificaCampo(t.record().value(c.colonna)) : QString());
    return { trovato, v };
}

} // namespace

std::vector<std::pair<QString, QVariant>> colonne(const ValoriF24EI& valori, qint64 idIntestazione)
{
    std::vector<std::pair<QString, QVariant>> v;
    const auto& campi = CampiF24EI::campiDelega();
    v.reserve(campi.size() + 1);
    v.emplace_back(QStringLiteral("idintestazione"), QVariant(idIntestazione));
    for (const CampiF24EI::Campo& c : campi) {
        if (c.booleano)
            v.emplace_back(c.colonna, QVariant(vero(valori.value(c.colonna))));
        else
            v.emplace_back(c.colonna, QVariant(nonNullo(valori.value(c.colonna))));
    }
    return v;
}

ValoriF24EI valoriDaRecord(const QSqlRecord& record)
{
    ValoriF24EI v;
    v.insert(QStringLiteral("id"), QString::number(record.value(QStringLiteral("id")).toLongLong()));
    v.insert(
        QStringLiteral("idintestazione"), QString::number(record.value(QStringLiteral("idintestazione")).toLongLong()));
    for (const CampiF24EI::Campo& c : CampiF24EI::campiDelega()) {
        // The position is -1 when the record lacks the column; the value then falls back to "0"
        // for the Boolean and to an empty text for the others, instead of failing.
        const int pos = record.indexOf(c.colonna);
        if (c.booleano) {
            const QVariant b = pos >= 0 ? record.value(pos) : QVariant();
            const bool vero = b.toBool() || b.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
            v.insert(c.colonna, vero ? QStringLiteral("1") : QStringLiteral("0"));
        } else {
            v.insert(
                c.colonna, nonNullo(pos >= 0 ? EstensioniUtili::definisciCodificaCampo(record.value(pos)) : QString()));
        }
    }
    return v;
}

Esito archivia(const ValoriF24EI& valori)
{
    Esito esito;
    // Trimming serves this test only: a code of blanks is refused, but an accepted one goes on
    // exactly as typed.
    if (valori.value(QStringLiteral("codfisc")).trimmed().isEmpty()) {
        esito.stato = Esito::CodiceFiscaleMancante;
        return esito;
    }
    // Taxpayer and form row share this transaction: if the insert throws after a new taxpayer was
    // added, leaving without `commit` undoes both.
    Transazione t(appoggioSQLite::db());
    ArchivioF24::Esito collegamento;
    ArchivioF24::collegaContribuente(blocco(valori), collegamento);
    esito.idIntestazione = collegamento.idIntestazione;
    esito.nuovoContribuente = collegamento.nuovoContribuente;
    esito.idDelega = ArchivioComune::inserisci(CampiF24EI::tabella(), colonne(valori, esito.idIntestazione));
    t.commit();
    return esito;
}

Esito modifica(qint64 idDelega, const ValoriF24EI& caricata, const ValoriF24EI& valori)
{
    Esito esito;
    if (idDelega <= 0) {
        esito.stato = Esito::NessunaDelega;
        return esito;
    }
    if (valori.value(QStringLiteral("codfisc")).trimmed().isEmpty()) {
        esito.stato = Esito::CodiceFiscaleMancante;
        return esito;
    }
    Transazione t(appoggioSQLite::db());
    // Read after the transaction opens and on its connection, so the comparison and the
    // replacement belong together. A row that is gone and a row that differs end the same way.
    const std::optional<ValoriF24EI> salvata = rigaSalvata(idDelega);
    if (!salvata || !stessaRiga(*salvata, caricata)) {
        esito.stato = Esito::DelegaCambiata;
        return esito; // rolled back: nothing was written
    }
    QSqlQuery q = appoggioSQLite::prepara(QStringLiteral("delete from deleghef24eid where id = ?"));
    q.addBindValue(idDelega);
    appoggioSQLite::esegui(q);
    ArchivioF24::Esito collegamento;
    ArchivioF24::collegaContribuente(blocco(valori), collegamento);
    esito.idIntestazione = collegamento.idIntestazione;
    esito.nuovoContribuente = collegamento.nuovoContribuente;
    auto righe = colonne(valori, esito.idIntestazione);
    // `colonne` leaves `id` out so that a new form gets its number from the database. Here the old
    // id is added explicitly, which works because the delete above has freed it; without it the
    // form would come back under another number.
    righe.insert(righe.begin() + 1, { QStringLiteral("id"), QVariant(idDelega) });
    ArchivioComune::inserisci(CampiF24EI::tabella(), righe);
    t.commit();
    esito.idDelega = idDelega;
    return esito;
}

std::optional<DelegaCaricata> carica(qint64 idDelega, QSqlDatabase db)
{
    const std::optional<ValoriF24EI> riga = rigaSalvata(idDelega, db);
    if (!riga)
        return std::nullopt;
    DelegaCaricata d;
    d.riga = *riga;
    // The link was turned into decimal text by `valoriDaRecord` and is parsed back here. A link of
    // 0 or to a deleted taxpayer does not fail the load: the flag stays false and the fields are
    // empty.
    std::tie(d.contribuenteTrovato, d.contribuente)
        = contribuente(d.riga.value(QStringLiteral("idintestazione")).toLongLong(), db);
    return d;
}

std::optional<DelegaCaricata> carica(qint64 idDelega)
{
    return carica(idDelega, appoggioSQLite::db());
}

std::optional<ValoriF24EI> leggiPerStampa(QSqlDatabase db, qint64 idDelega)
{
    const std::optional<DelegaCaricata> d = carica(idDelega, db);
    if (!d)
        return std::nullopt;
    ValoriF24EI v = d->riga;
    // Both sets of columns end up in one flat hash; should a name occur in both, the taxpayer's
    // value replaces the form's.
    for (auto it = d->contribuente.constBegin(); it != d->contribuente.constEnd(); ++it)
        v.insert(it.key(), it.value());
    return v;
}

} // namespace ArchivioF24EI
