/*
 * Stores, replaces, looks up and loads rows of `deleghef24` together with their taxpayer in
 * `intestazioni`. New forms, copies and replacements share one write path, memorizza(), which
 * checks the tax code, opens the transaction, links the taxpayer, then builds and inserts the row
 * before committing. Reads turn records into text maps through the CampiF24 tables, keyed by
 * control name for the window and by column name for the print. valoriStampa() runs on the
 * connection given by its caller; the other queries written here go through appoggioSQLite.
 */
#include "forms/f24/ArchivioF24.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "app/DbError.h"
#include "app/EstensioniUtili.h"
#include "app/Transazione.h"
#include "app/appoggioSQLite.h"
#include "forms/comune/ArchivioComune.h"

namespace ArchivioF24
{
namespace
{

const QString Tabella = QStringLiteral("deleghef24");

} // namespace

// The taxpayer of the typed tax code: the stored one with exactly that code
// (ASCII letter case aside), or a new row from the taxpayer block. Runs inside
// the caller's transaction.
void collegaContribuente(const ValoriF24& valori, Esito& esito)
{
    const QString codfisc = valori.value(QStringLiteral("codfisc"));
    if (const std::optional<qint64> id = ArchivioComune::contribuentePerCodiceFiscale(codfisc)) {
        esito.idIntestazione = *id;
        return;
    }
    // Pairs each column of `intestazioni` with the text of its control, so `comunenascita` takes
    // the value of `comuneNascita`.
    std::vector<std::pair<QString, QString>> blocco;
    for (const CampiF24::Campo& c : CampiF24::campiIntestazione())
        blocco.emplace_back(c.colonna, valori.value(c.controllo));
    esito.idIntestazione = ArchivioComune::nuovoContribuente(blocco);
    esito.nuovoContribuente = true;
}

namespace
{

// The trimmed text serves only this test: collegaContribuente() searches and stores the code as
// typed.
bool codiceFiscaleMancante(const ValoriF24& valori)
{
    return valori.value(QStringLiteral("codfisc")).trimmed().isEmpty();
}

// Without `idDaSostituire` a new row is inserted; with it the old row is deleted and the new one
// takes over its id. `caricata` matters only in the second case.
Esito memorizza(const ValoriF24& valori, std::optional<qint64> idDaSostituire, const QByteArray& caricata = {})
{
    Esito esito;
    if (codiceFiscaleMancante(valori)) {
        esito.stato = Esito::CodiceFiscaleMancante;
        return esito;
    }
    Transazione t(appoggioSQLite::db());
    if (idDaSostituire) {
        // The fingerprint is compared inside the transaction that deletes the row, so check and
        // replacement belong together. Returning here leaves without a commit.
        if (!appoggioSQLite::rigaInvariata(Tabella, *idDaSostituire, caricata)) {
            esito.stato = Esito::CambiataAltrove;
            return esito;
        }
        // The delete has to come before the insert because the new row reuses the id. If a later
        // statement throws, commit() is not reached.
        QSqlQuery q = appoggioSQLite::prepara(QStringLiteral("delete from deleghef24 where id = ?"));
        q.addBindValue(*idDaSostituire);
        appoggioSQLite::esegui(q);
    }
    collegaContribuente(valori, esito);
    const RigaF24 riga = RigaF24::daValori(valori, esito.idIntestazione);
    const qint64 id = ArchivioComune::inserisci(Tabella, riga.colonne(idDaSostituire));
    esito.idDelega = idDaSostituire ? *idDaSostituire : id;
    t.commit();
    esito.stato = Esito::Archiviata;
    return esito;
}

ValoriF24 campiContribuente(const QSqlRecord& r)
{
    ValoriF24 v;
    for (const CampiF24::Campo& c : CampiF24::campiIntestazione())
        v.insert(c.controllo, EstensioniUtili::definisciCodificaCampo(r.value(c.colonna)));
    return v;
}

// `colonna` is joined into the SQL because a column name cannot be a bound parameter; the callers
// pass only the literals `codfisc` and `cognome`. The typed text is bound.
std::optional<Contribuente> cerca(const QString& colonna, const QString& testoCercato)
{
    if (EstensioniUtili::testoRicerca(testoCercato).trimmed().isEmpty())
        return std::nullopt;
    QSqlQuery q = appoggioSQLite::prepara(QStringLiteral("select * from intestazioni where ") + colonna
        + QStringLiteral(" like ? escape '\\' order by id limit 1"));
    q.addBindValue(EstensioniUtili::criterioLike(testoCercato));
    appoggioSQLite::esegui(q);
    if (!q.next())
        return std::nullopt;
    const QSqlRecord r = q.record();
    return Contribuente { r.value(QStringLiteral("id")).toLongLong(), campiContribuente(r) };
}

} // namespace

Esito archivia(const ValoriF24& valori)
{
    return memorizza(valori, std::nullopt);
}

Esito duplica(const ValoriF24& valori)
{
    return memorizza(valori, std::nullopt);
}

Esito modifica(qint64 idDelega, const ValoriF24& valori, const QByteArray& caricata)
{
    if (idDelega <= 0) {
        Esito e;
        e.stato = Esito::NessunaDelega;
        return e;
    }
    return memorizza(valori, idDelega, caricata);
}

std::optional<Contribuente> cercaPerCodiceFiscale(const QString& testo)
{
    return cerca(QStringLiteral("codfisc"), testo);
}

std::optional<Contribuente> cercaPerCognome(const QString& testo)
{
    return cerca(QStringLiteral("cognome"), testo);
}

std::optional<ValoriF24> leggiBanca(qint64 idBanca)
{
    QSqlQuery q = appoggioSQLite::prepara(QStringLiteral("select * from banche where id = ?"));
    q.addBindValue(idBanca);
    appoggioSQLite::esegui(q);
    if (!q.next())
        return std::nullopt;
    const QSqlRecord r = q.record();
    ValoriF24 v;
    for (const CampiF24::Campo& c : CampiF24::campiBanca())
        v.insert(c.controllo, EstensioniUtili::definisciCodificaCampo(r.value(c.colonna)));
    return v;
}

std::optional<DelegaCaricata> carica(qint64 idDelega)
{
    QSqlQuery q = appoggioSQLite::prepara(QStringLiteral("select * from deleghef24 where id = ?"));
    q.addBindValue(idDelega);
    appoggioSQLite::esegui(q);
    if (!q.next())
        return std::nullopt;
    DelegaCaricata d;
    d.riga = RigaF24::daRecord(q.record());
    // Taken from the same record as the texts, so a later modifica() compares the table with
    // exactly what was loaded.
    d.impronta = appoggioSQLite::impronta(q.record());
    d.contribuente = leggiContribuente(d.riga.idIntestazione(), d.contribuenteTrovato);
    return d;
}

ValoriF24 leggiContribuente(qint64 idIntestazione, bool& trovato)
{
    QSqlQuery t = appoggioSQLite::prepara(QStringLiteral("select * from intestazioni where id = ?"));
    t.addBindValue(idIntestazione);
    appoggioSQLite::esegui(t);
    trovato = t.next();
    if (trovato)
        return campiContribuente(t.record());
    // The keys are inserted even without a taxpayer, so a caller looping over the map still meets
    // all twelve controls.
    ValoriF24 vuoto;
    for (const CampiF24::Campo& c : CampiF24::campiIntestazione())
        vuoto.insert(c.controllo, QString());
    return vuoto;
}

std::optional<ValoriF24> valoriStampa(QSqlDatabase db, qint64 idDelega)
{
    // Prepares and runs a query on `db`, turning a failure of either step into DbError. The query
    // comes back before its first row: next() has to be called before record() is read.
    const auto leggi = [&db](const QString& sql, qint64 id) {
        QSqlQuery q(db);
        if (!q.prepare(sql))
            throw DbError(q.lastError().text());
        q.addBindValue(id);
        if (!q.exec())
            throw DbError(q.lastError().text());
        return q;
    };
    QSqlQuery q = leggi(QStringLiteral("select * from deleghef24 where id = ?"), idDelega);
    if (!q.next())
        return std::nullopt;
    const RigaF24 riga = RigaF24::daRecord(q.record());
    ValoriF24 v;
    // Keyed by column (`erariodebito3`), not by control (`ErarioDebito_3`), unlike the maps made
    // for the window.
    for (const CampiF24::Campo& c : CampiF24::campiDelega())
        v.insert(c.colonna, riga.testo(c.colonna));
    QSqlQuery t = leggi(QStringLiteral("select * from intestazioni where id = ?"), riga.idIntestazione());
    // Called once, ahead of the loop, because each further next() would move off the row.
    const bool trovato = t.next();
    for (const CampiF24::Campo& c : CampiF24::campiIntestazione())
        v.insert(c.colonna, trovato ? EstensioniUtili::definisciCodificaCampo(t.record().value(c.colonna)) : QString());
    return v;
}

} // namespace ArchivioF24
