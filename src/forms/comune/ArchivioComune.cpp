/*
 * Builds and runs the SQL behind the shared storage steps, through the statements that
 * appoggioSQLite prepares and executes. nuovoContribuente turns a block of texts into typed values
 * with intero and nonNullo, then passes them to inserisci, which accepts only names known to
 * Schema.
 */
#include "forms/comune/ArchivioComune.h"

#include <QSqlQuery>
#include <QStringList>

#include "app/DbError.h"
#include "app/Schema.h"
#include "app/appoggioSQLite.h"

namespace ArchivioComune
{

qint64 inserisci(const QString& tabella, const Colonne& valori)
{
    // Table and column names cannot be bound as parameters and are joined into the SQL text, so
    // each is checked against the schema first.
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
    // Binding is by position, so the values follow the same order as the columns: two pairs a, b
    // give "(a, b) values (?, ?)", filled with a's value and then b's.
    for (const auto& v : valori)
        q.addBindValue(v.second);
    appoggioSQLite::esegui(q);
    return q.lastInsertId().toLongLong();
}

QString nonNullo(const QString& testo)
{
    // A null QString would be bound as NULL; a string of zero characters is empty but not null.
    return testo.isNull() ? QString(0, QChar()) : testo;
}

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
    // Only the digits are converted: " -12.9" gives 12, negated below to -12. No digits, or too
    // many for 64 bits, leaves ok false and yields 0.
    const qint64 n = QStringView(testo).mid(inizio, i - inizio).toLongLong(&ok);
    if (!ok)
        return 0;
    return negativo ? -n : n;
}

std::optional<qint64> contribuentePerCodiceFiscale(const QString& codfisc)
{
    QSqlQuery q = appoggioSQLite::prepara(
        QStringLiteral("select id from intestazioni where codfisc = ? collate nocase order by id limit 1"));
    q.addBindValue(codfisc);
    appoggioSQLite::esegui(q);
    std::optional<qint64> id;
    if (q.next())
        id = q.value(0).toLongLong();
    // Ends the select at once, so it does not stay active while the caller writes in the same
    // transaction.
    q.finish();
    return id;
}

qint64 nuovoContribuente(const std::vector<std::pair<QString, QString>>& blocco)
{
    // The id is put in the row explicitly, so the value returned is the one stored.
    const qint64 id = appoggioSQLite::GetLastID(QStringLiteral("id"), QStringLiteral("intestazioni"));
    Colonne riga;
    riga.emplace_back(QStringLiteral("id"), QVariant(id));
    for (const auto& [colonna, testo] : blocco) {
        const bool numero = colonna == QLatin1String("natogg") || colonna == QLatin1String("natomm")
            || colonna == QLatin1String("natoaaaa");
        riga.emplace_back(colonna, numero ? QVariant(intero(testo)) : QVariant(nonNullo(testo)));
    }
    inserisci(QStringLiteral("intestazioni"), riga);
    return id;
}

} // namespace ArchivioComune
