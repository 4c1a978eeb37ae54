#include "forms/f24/ArchivioF24.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include "app/DbError.h"
#include "app/EstensioniUtili.h"
#include "app/Schema.h"
#include "app/Transazione.h"
#include "app/appoggioSQLite.h"

namespace ArchivioF24
{
namespace
{

const QString Tabella = QStringLiteral("deleghef24");

// A birth-date part as a number: the leading digits (after blanks and an
// optional sign), truncated toward zero; 0 for empty or non-numeric text.
qint64 intero(const QString& testo)
{
    qsizetype i = 0;
    while (i < testo.size() && testo.at(i).isSpace())
        ++i;
    bool negativo = false;
    if (i < testo.size() && (testo.at(i) == QLatin1Char('-') || testo.at(i) == QLatin1Char('+'))) {
        negativo = testo.at(i) == QLatin1Char('-');
        ++i;
    }
    const qsizetype inizio = i;
    while (i < testo.size() && testo.at(i) >= QLatin1Char('0') && testo.at(i) <= QLatin1Char('9'))
        ++i;
    bool ok = false;
    const qint64 n = QStringView(testo).mid(inizio, i - inizio).toLongLong(&ok);
    if (!ok)
        return 0;
    return negativo ? -n : n;
}

// A text bound as '' when empty, never as NULL.
QVariant testo(const ValoriF24& valori, const QString& controllo)
{
    const QString t = valori.value(controllo);
    return QVariant(t.isNull() ? QString(0, QChar()) : t);
}

} // namespace

// Inserts named values into one of the program's tables, every value bound.
qint64 inserisci(const QString& tabella, const std::vector<std::pair<QString, QVariant>>& valori)
{
    if (!Schema::tabellaValida(tabella))
        throw DbError(QStringLiteral("Tabella non valida: ") + tabella);
    QStringList colonne;
    QStringList segnaposti;
    for (const auto& [colonna, valore] : valori) {
        if (!Schema::colonnaValida(tabella, colonna))
            throw DbError(QStringLiteral("Colonna non valida: ") + tabella + QLatin1Char('.') + colonna);
        colonne << colonna;
        segnaposti << QStringLiteral("?");
    }
    QSqlQuery q = appoggioSQLite::prepara(QStringLiteral("insert into ") + tabella + QStringLiteral(" (")
        + colonne.join(QStringLiteral(", ")) + QStringLiteral(") values (") + segnaposti.join(QStringLiteral(", "))
        + QLatin1Char(')'));
    for (const auto& v : valori)
        q.addBindValue(v.second);
    appoggioSQLite::esegui(q);
    return q.lastInsertId().toLongLong();
}

// The taxpayer of the typed tax code: the stored one with exactly that code
// (ASCII letter case aside), or a new row from the taxpayer block. Runs inside
// the caller's transaction.
void collegaContribuente(const ValoriF24& valori, Esito& esito)
{
    const QString codfisc = valori.value(QStringLiteral("codfisc"));
    QSqlQuery q = appoggioSQLite::prepara(
        QStringLiteral("select id from intestazioni where codfisc = ? collate nocase order by id limit 1"));
    q.addBindValue(codfisc);
    appoggioSQLite::esegui(q);
    if (q.next()) {
        esito.idIntestazione = q.value(0).toLongLong();
        q.finish();
        return;
    }
    q.finish();
    const qint64 id = appoggioSQLite::GetLastID(QStringLiteral("id"), QStringLiteral("intestazioni"));
    std::vector<std::pair<QString, QVariant>> riga;
    riga.emplace_back(QStringLiteral("id"), QVariant(id));
    for (const CampiF24::Campo& c : CampiF24::campiIntestazione()) {
        const bool numero = c.colonna == QLatin1String("natogg") || c.colonna == QLatin1String("natomm")
            || c.colonna == QLatin1String("natoaaaa");
        riga.emplace_back(c.colonna, numero ? QVariant(intero(valori.value(c.controllo))) : testo(valori, c.controllo));
    }
    inserisci(QStringLiteral("intestazioni"), riga);
    esito.idIntestazione = id;
    esito.nuovoContribuente = true;
}

namespace
{

bool codiceFiscaleMancante(const ValoriF24& valori)
{
    return valori.value(QStringLiteral("codfisc")).trimmed().isEmpty();
}

Esito memorizza(const ValoriF24& valori, std::optional<qint64> idDaSostituire, const QByteArray& caricata = {})
{
    Esito esito;
    if (codiceFiscaleMancante(valori)) {
        esito.stato = Esito::CodiceFiscaleMancante;
        return esito;
    }
    Transazione t(appoggioSQLite::db());
    if (idDaSostituire) {
        if (!appoggioSQLite::rigaInvariata(Tabella, *idDaSostituire, caricata)) {
            esito.stato = Esito::CambiataAltrove;
            return esito;
        }
        QSqlQuery q = appoggioSQLite::prepara(QStringLiteral("delete from deleghef24 where id = ?"));
        q.addBindValue(*idDaSostituire);
        appoggioSQLite::esegui(q);
    }
    collegaContribuente(valori, esito);
    const RigaF24 riga = RigaF24::daValori(valori, esito.idIntestazione);
    const qint64 id = inserisci(Tabella, riga.colonne(idDaSostituire));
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
    d.impronta = appoggioSQLite::impronta(q.record());

    QSqlQuery t = appoggioSQLite::prepara(QStringLiteral("select * from intestazioni where id = ?"));
    t.addBindValue(d.riga.idIntestazione());
    appoggioSQLite::esegui(t);
    if (t.next()) {
        d.contribuenteTrovato = true;
        d.contribuente = campiContribuente(t.record());
    } else {
        for (const CampiF24::Campo& c : CampiF24::campiIntestazione())
            d.contribuente.insert(c.controllo, QString());
    }
    return d;
}

std::optional<ValoriF24> valoriStampa(QSqlDatabase db, qint64 idDelega)
{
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
    for (const CampiF24::Campo& c : CampiF24::campiDelega())
        v.insert(c.colonna, riga.testo(c.colonna));
    QSqlQuery t = leggi(QStringLiteral("select * from intestazioni where id = ?"), riga.idIntestazione());
    const bool trovato = t.next();
    for (const CampiF24::Campo& c : CampiF24::campiIntestazione())
        v.insert(c.colonna, trovato ? EstensioniUtili::definisciCodificaCampo(t.record().value(c.colonna)) : QString());
    return v;
}

} // namespace ArchivioF24
