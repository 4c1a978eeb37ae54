/*
 * Stores, replaces and reads back F23 rows together with the taxpayers they link to. New forms and
 * updates share memorizza, which resolves both holders to taxpayer ids and then inserts the form
 * row, all in one transaction; an update first checks and deletes the old row. Loading goes the
 * other way, from the form row through its two links to the holders' fields. Taxpayer and bank
 * searches are left to ArchivioF24, and their results are re-keyed to the F23 control names.
 */
#include "forms/f23/ArchivioF23.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <utility>
#include <vector>

#include "app/DbError.h"
#include "app/EstensioniUtili.h"
#include "app/Transazione.h"
#include "app/appoggioSQLite.h"
#include "forms/comune/ArchivioComune.h"
#include "forms/f24/ArchivioF24.h"

namespace ArchivioF23
{
namespace
{

using ArchivioComune::Colonne;
using ArchivioComune::inserisci;

// A text bound as '' when empty, never as NULL.
QVariant testo(const QString& t)
{
    return QVariant(ArchivioComune::nonNullo(t));
}

// Link of holder `titolare`: 0 for an empty or blank tax code; the stored
// taxpayer with exactly that code; or a new row from the holder's block.
// Runs inside the caller's transaction.
qint64 collega(const ValoriF24& valori, int titolare)
{
    // The first field of a holder's block must be the tax code: both this function and the check
    // in memorizza read it through front().
    const auto& campi = CampiF23::campiIntestazione(titolare);
    const QString codfisc = valori.value(campi.front().controllo);
    if (codfisc.trimmed().isEmpty())
        return 0;
    // Trimming only decides whether the code is blank; the search gets the text as typed, outer
    // spaces included.
    if (const std::optional<qint64> id = ArchivioComune::contribuentePerCodiceFiscale(codfisc))
        return *id;
    std::vector<std::pair<QString, QString>> blocco;
    for (const CampiF23::Campo& c : campi)
        blocco.emplace_back(c.colonna, valori.value(c.controllo));
    return ArchivioComune::nuovoContribuente(blocco);
}

Riga rigaDaRecord(const QSqlRecord& r)
{
    Riga riga;
    riga.id = r.value(QStringLiteral("id")).toLongLong();
    riga.idIntestazione = r.value(QStringLiteral("idintestazione")).toLongLong();
    riga.idIntestazione2 = r.value(QStringLiteral("idintestazione2")).toLongLong();
    for (const CampiF23::Campo& c : CampiF23::campiDelega())
        riga.testi.insert(c.colonna, EstensioniUtili::definisciCodificaCampo(r.value(c.colonna)));
    return riga;
}

std::optional<Riga> leggi(qint64 id)
{
    QSqlQuery q = appoggioSQLite::prepara(QStringLiteral("select * from deleghef23 where id = ?"));
    q.addBindValue(id);
    appoggioSQLite::esegui(q);
    if (!q.next())
        return std::nullopt;
    return rigaDaRecord(q.record());
}

// A null `daSostituire` stores a new row; otherwise that row is replaced under its own id.
Esito memorizza(const ValoriF24& valori, const Riga* daSostituire)
{
    Esito esito;
    if (valori.value(CampiF23::campiIntestazione(1).front().controllo).trimmed().isEmpty()) {
        esito.stato = Esito::CodiceFiscaleMancante;
        return esito;
    }
    Transazione t(appoggioSQLite::db());
    if (daSostituire) {
        // Only what the window loaded is replaced.
        const std::optional<Riga> ora = leggi(daSostituire->id);
        // The comparison covers the id, both links and all texts, and runs in the same transaction
        // as the delete. A row that no longer exists counts as changed too.
        if (!ora || !(*ora == *daSostituire)) {
            esito.stato = Esito::Cambiata;
            return esito;
        }
        QSqlQuery q = appoggioSQLite::prepara(QStringLiteral("delete from deleghef23 where id = ?"));
        q.addBindValue(daSostituire->id);
        appoggioSQLite::esegui(q);
    }
    // Holder 1 goes first, so when both blocks carry the same new tax code, holder 2 finds the row
    // just added and both links get the same id.
    esito.idIntestazione = collega(valori, 1);
    esito.idIntestazione2 = collega(valori, 2);
    Colonne riga;
    riga.emplace_back(QStringLiteral("idintestazione"), QVariant(esito.idIntestazione));
    riga.emplace_back(QStringLiteral("idintestazione2"), QVariant(esito.idIntestazione2));
    // Without an explicit id the database numbers the row; a replacement must reuse the id freed
    // by the delete above.
    if (daSostituire)
        riga.emplace_back(QStringLiteral("id"), QVariant(daSostituire->id));
    for (const CampiF23::Campo& c : CampiF23::campiDelega())
        riga.emplace_back(c.colonna, testo(valori.value(c.controllo)));
    const qint64 id = inserisci(QStringLiteral("deleghef23"), riga);
    esito.idDelega = daSostituire ? daSostituire->id : id;
    t.commit();
    esito.stato = Esito::Archiviata;
    return esito;
}

ValoriF24 titolare(qint64 id, int quale, bool& trovato)
{
    ValoriF24 v;
    const auto& campi = CampiF23::campiIntestazione(quale);
    QSqlQuery q = appoggioSQLite::prepara(QStringLiteral("select * from intestazioni where id = ?"));
    q.addBindValue(id);
    appoggioSQLite::esegui(q);
    // A link of 0 never counts as found, and every field then comes back empty.
    trovato = id > 0 && q.next();
    for (const CampiF23::Campo& c : campi)
        v.insert(c.controllo,
            trovato ? EstensioniUtili::definisciCodificaCampo(q.record().value(c.colonna)) : QString());
    return v;
}

std::optional<Contribuente> perTitolare(std::optional<ArchivioF24::Contribuente> c, int quale)
{
    if (!c)
        return std::nullopt;
    Contribuente r { c->id, {} };
    const auto& primo = CampiF23::campiIntestazione(1);
    const auto& questo = CampiF23::campiIntestazione(quale);
    // Fields are paired by position, so the two holders' lists must have the same length and
    // order. The search result is keyed by holder 1's names, even when `quale` is 2.
    for (size_t i = 0; i < primo.size(); ++i)
        r.campi.insert(questo[i].controllo, c->campi.value(primo[i].controllo));
    return r;
}

} // namespace

Esito archivia(const ValoriF24& valori)
{
    return memorizza(valori, nullptr);
}

Esito modifica(const Riga& caricata, const ValoriF24& valori)
{
    // A default Riga has id 0 and stops here, before any transaction opens.
    if (caricata.id <= 0) {
        Esito e;
        e.stato = Esito::NessunaDelega;
        return e;
    }
    return memorizza(valori, &caricata);
}

std::optional<Contribuente> cercaPerCodiceFiscale(const QString& testo, int quale)
{
    return perTitolare(ArchivioF24::cercaPerCodiceFiscale(testo), quale);
}

std::optional<Contribuente> cercaPerCognome(const QString& testo, int quale)
{
    return perTitolare(ArchivioF24::cercaPerCognome(testo), quale);
}

std::optional<ValoriF24> leggiBanca(qint64 idBanca)
{
    const std::optional<ValoriF24> b = ArchivioF24::leggiBanca(idBanca);
    if (!b)
        return std::nullopt;
    ValoriF24 v;
    for (const CampiF23::Campo& c : CampiF23::campiBanca())
        v.insert(c.controllo, b->value(c.controllo));
    return v;
}

std::optional<Riga> leggiRiga(qint64 idDelega)
{
    return leggi(idDelega);
}

std::optional<DelegaCaricata> carica(qint64 idDelega)
{
    std::optional<Riga> r = leggi(idDelega);
    if (!r)
        return std::nullopt;
    DelegaCaricata d;
    d.riga = std::move(*r);
    bool trovato1 = false;
    bool trovato2 = false;
    d.titolare1 = titolare(d.riga.idIntestazione, 1, trovato1);
    d.titolare2 = titolare(d.riga.idIntestazione2, 2, trovato2);
    // An unused link is not a missing holder: links 12 and 0 with taxpayer 12 stored give false,
    // while link 12 without its taxpayer gives true.
    d.titolareMancante
        = (d.riga.idIntestazione != 0 && !trovato1) || (d.riga.idIntestazione2 != 0 && !trovato2);
    return d;
}

} // namespace ArchivioF23
