/*
 * Reads and writes rows of `banche` and builds the definitions that the bank list and the picker
 * show. Both writing calls bind the text values through legaValori(), so their statements share
 * one column order, and carica() turns a row back into a Banca along with its fingerprint. That
 * fingerprint must come back unchanged to aggiorna(), which compares it with the stored row before
 * writing. cerca() is elenco() with a condition on the name added, so both give the same columns
 * and order.
 */
#include "registers/ArchivioBanche.h"

#include <QSqlRecord>

#include "app/EstensioniUtili.h"
#include "app/Transazione.h"
#include "app/appoggioSQLite.h"

namespace ArchivioBanche
{
namespace
{

QString testo(const QString& t)
{
    // Qt binds a null QString as SQL NULL; a field never set is stored as empty text instead. A
    // NULL name would never match the `like` of cerca().
    return t.isNull() ? QStringLiteral("") : t;
}

void legaValori(QSqlQuery& q, const Banca& b)
{
    // The order must match the column order in both the insert and the update, since values are
    // bound by position.
    for (const QString* v : { &b.nome, &b.agenzia, &b.prov, &b.abi, &b.cab, &b.cc, &b.iban })
        q.addBindValue(testo(*v));
}

QString campo(const QSqlQuery& q, const char* nome)
{
    return EstensioniUtili::definisciCodificaCampo(q.value(QString::fromLatin1(nome)));
}

} // namespace

qint64 inserisci(const Banca& b)
{
    Transazione t(appoggioSQLite::db());
    QSqlQuery q = appoggioSQLite::prepara(
        QStringLiteral("insert into banche (nome, agenzia, prov, abi, cab, cc, iban) values (?, ?, ?, ?, ?, ?, ?)"));
    legaValori(q, b);
    appoggioSQLite::esegui(q);
    const qint64 id = q.lastInsertId().toLongLong();
    t.commit();
    return id;
}

std::optional<QByteArray> aggiorna(qint64 id, const Banca& b)
{
    const QString tabella = QStringLiteral("banche");
    Transazione t(appoggioSQLite::db());
    // Checked inside the transaction that writes, so the row compared is the row updated.
    if (!appoggioSQLite::rigaInvariata(tabella, id, b.impronta))
        return std::nullopt;
    QSqlQuery q = appoggioSQLite::prepara(QStringLiteral(
        "update banche set nome = ?, agenzia = ?, prov = ?, abi = ?, cab = ?, cc = ?, iban = ? where id = ?"));
    legaValori(q, b);
    // Bound last: the id fills the eighth placeholder, after the seven texts.
    q.addBindValue(id);
    appoggioSQLite::esegui(q);
    // Read before the commit, so it describes this write and not a later one.
    const QByteArray nuova = appoggioSQLite::improntaRiga(tabella, id);
    t.commit();
    return nuova;
}

std::optional<Banca> carica(qint64 id)
{
    QSqlQuery q = appoggioSQLite::prepara(QStringLiteral("select * from banche where id = ?"));
    q.addBindValue(id);
    appoggioSQLite::esegui(q);
    if (!q.next())
        return std::nullopt;
    Banca b;
    b.id = q.value(QStringLiteral("id")).toLongLong();
    b.nome = campo(q, "nome");
    b.agenzia = campo(q, "agenzia");
    b.prov = campo(q, "prov");
    b.abi = campo(q, "abi");
    b.cab = campo(q, "cab");
    b.cc = campo(q, "cc");
    b.iban = campo(q, "iban");
    b.impronta = appoggioSQLite::impronta(q.record());
    return b;
}

std::optional<Banca> carica(const QString& idTesto)
{
    bool ok = false;
    // Blanks around the number are dropped: " 12 " gives 12, while "12a" and empty text leave `ok`
    // false.
    const qint64 id = idTesto.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return carica(id);
}

DefinizioneElenco elenco()
{
    DefinizioneElenco d;
    d.origine = QStringLiteral("banche");
    d.colonne = QStringList { QStringLiteral("nome"), QStringLiteral("agenzia") };
    d.intestazioni = QStringList { QStringLiteral("Banca"), QStringLiteral("Agenzia") };
    d.colonnaId = QStringLiteral("id");
    d.ordinamento = QStringList { QStringLiteral("nome") };
    return d;
}

DefinizioneElenco cerca(const QString& filtro)
{
    DefinizioneElenco d = elenco();
    d.condizione = QStringLiteral("nome like ? escape '\\'");
    d.valori = QVariantList { EstensioniUtili::criterioLike(filtro) };
    return d;
}

} // namespace ArchivioBanche
