/*
 * Stores, replaces and reads back rows of one form table, each linked to a taxpayer row. Both
 * writes refuse a blank tax code first, then open a transaction, link the taxpayer, build the row
 * with that link and commit; leaving before the commit rolls everything back. Reads for the window
 * use the program's shared helpers, while the print read works on the connection it is given.
 */
#include "forms/f24simplified/ArchivioF24Sempl.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "app/DbError.h"
#include "app/EstensioniUtili.h"
#include "app/Transazione.h"
#include "app/appoggioSQLite.h"
#include "forms/comune/ArchivioComune.h"
#include "forms/f24/ArchivioF24.h"

namespace ArchivioF24Sempl
{
namespace
{

bool codiceFiscaleMancante(const ValoriF24Sempl& valori)
{
    return valori.campi.value(QStringLiteral("codfisc")).trimmed().isEmpty();
}

std::optional<RigaF24Sempl> leggiRiga(qint64 id)
{
    QSqlQuery q = appoggioSQLite::prepara(QStringLiteral("select * from deleghef24sempl where id = ?"));
    q.addBindValue(id);
    appoggioSQLite::esegui(q);
    if (!q.next())
        return std::nullopt;
    return RigaF24Sempl::daRecord(q.record());
}

// The taxpayer upsert of the ordinary F24, fed with the taxpayer block.
qint64 collega(const ValoriF24Sempl& valori)
{
    ArchivioF24::Esito e;
    ArchivioF24::collegaContribuente(valori.campi, e);
    return e.idIntestazione;
}

} // namespace

Esito archivia(const ValoriF24Sempl& valori)
{
    Esito esito;
    if (codiceFiscaleMancante(valori)) {
        esito.stato = Esito::CodiceFiscaleMancante;
        return esito;
    }
    // Opened before the taxpayer is linked, so a failed insert of the form leaves no new taxpayer
    // behind.
    Transazione t(appoggioSQLite::db());
    esito.idIntestazione = collega(valori);
    const RigaF24Sempl riga = RigaF24Sempl::daValori(valori, esito.idIntestazione);
    esito.idDelega = ArchivioComune::inserisci(tabella(), riga.colonne());
    t.commit();
    return esito;
}

Esito modifica(const RigaF24Sempl& caricata, const ValoriF24Sempl& valori)
{
    Esito esito;
    if (caricata.id() <= 0) {
        esito.stato = Esito::NessunaDelega;
        return esito;
    }
    if (codiceFiscaleMancante(valori)) {
        esito.stato = Esito::CodiceFiscaleMancante;
        return esito;
    }
    Transazione t(appoggioSQLite::db());
    // Only what the window loaded is replaced: a row changed or deleted
    // meanwhile (another window, an import, a restore) is left alone.
    const std::optional<RigaF24Sempl> memorizzata = leggiRiga(caricata.id());
    // The test for a missing row comes first because the comparison dereferences the optional.
    if (!memorizzata || !(*memorizzata == caricata)) {
        esito.stato = Esito::Cambiata;
        return esito; // rolled back: nothing was written
    }
    // Deleting first frees the id for the insert below. The row is written anew, so a column that
    // colonne() does not name takes the table's default, not its old value.
    QSqlQuery q = appoggioSQLite::prepara(QStringLiteral("delete from deleghef24sempl where id = ?"));
    q.addBindValue(caricata.id());
    appoggioSQLite::esegui(q);
    esito.idIntestazione = collega(valori);
    const RigaF24Sempl riga = RigaF24Sempl::daValori(valori, esito.idIntestazione);
    ArchivioComune::inserisci(tabella(), riga.colonne(caricata.id()));
    esito.idDelega = caricata.id();
    t.commit();
    return esito;
}

std::optional<DelegaCaricata> carica(qint64 idDelega)
{
    const std::optional<RigaF24Sempl> riga = leggiRiga(idDelega);
    if (!riga)
        return std::nullopt;
    DelegaCaricata d;
    d.riga = *riga;
    // The call also sets contribuenteTrovato, which tells a missing taxpayer from one with empty
    // fields.
    d.contribuente = ArchivioF24::leggiContribuente(d.riga.idIntestazione(), d.contribuenteTrovato);
    return d;
}

std::optional<StampaF24Sempl::Valori> leggiPerStampa(QSqlDatabase db, qint64 idDelega)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select * from deleghef24sempl where id = ?"));
    q.addBindValue(idDelega);
    // These queries run on the caller's connection without the appoggioSQLite helpers, so failures
    // are checked and thrown here.
    if (!q.exec())
        throw DbError(q.lastError().text());
    if (!q.next())
        return std::nullopt;
    const RigaF24Sempl riga = RigaF24Sempl::daRecord(q.record());
    StampaF24Sempl::Valori v = riga.perColonna();
    // The values are already copied into riga and v, so the first result can be released before
    // the second query.
    q.finish();
    QSqlQuery t(db);
    t.prepare(QStringLiteral("select * from intestazioni where id = ?"));
    t.addBindValue(riga.idIntestazione());
    if (!t.exec())
        throw DbError(t.lastError().text());
    const bool trovato = t.next();
    // The taxpayer columns are inserted even when no taxpayer is found, as empty texts, so the
    // print finds the same keys either way.
    for (const CampiF24::Campo& c : CampiF24::campiIntestazione())
        v.insert(c.colonna, trovato ? EstensioniUtili::definisciCodificaCampo(t.record().value(c.colonna)) : QString());
    return v;
}

} // namespace ArchivioF24Sempl
