/*
 * Shows tests which SQL the program runs and how SQLite would access its tables, using the SQLite
 * handle beneath Qt's connection. A trace callback collects statement texts while a
 * StatementiRegistrati lives; separately, a statement's plan can be read and filtered for full
 * scans and temporary sorts.
 */
#include "common/PianiQuery.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <sqlite3.h>

#include "app/appoggioSQLite.h"

namespace {
sqlite3* handle()
{
    // The variant holds a sqlite3*, and data() points at that pointer, hence the extra
    // dereference.
    const QVariant v = appoggioSQLite::db().driver()->handle();
    return v.isValid() ? *static_cast<sqlite3* const*>(v.data()) : nullptr;
}
} // namespace

StatementiRegistrati::StatementiRegistrati()
{
    m_handle = handle();
    if (m_handle)
        sqlite3_trace_v2(static_cast<sqlite3*>(m_handle), SQLITE_TRACE_STMT, &StatementiRegistrati::richiamo, this);
}

StatementiRegistrati::~StatementiRegistrati()
{
    // An empty mask stops the tracing, or SQLite would go on calling into a destroyed object; the
    // connection must still be open here.
    if (m_handle)
        sqlite3_trace_v2(static_cast<sqlite3*>(m_handle), 0, nullptr, nullptr);
}

int StatementiRegistrati::richiamo(unsigned tipo, void* contesto, void* p, void*)
{
    if (tipo == SQLITE_TRACE_STMT) {
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(p));
        if (sql)
            static_cast<StatementiRegistrati*>(contesto)->m_eseguiti << QString::fromUtf8(sql);
    }
    return 0;
}

QStringList pianoQuery(const QString& sql)
{
    // Straight to SQLite: the driver would take ":0" placeholders for its own.
    QStringList righe;
    sqlite3_stmt* st = nullptr;
    const QByteArray testo = (QStringLiteral("EXPLAIN QUERY PLAN ") + sql).toUtf8();
    // The error comes back as a plan line, which accessiSenzaIndice also reports, so invalid SQL
    // can't pass as indexed.
    if (sqlite3_prepare_v2(handle(), testo.constData(), int(testo.size()), &st, nullptr) != SQLITE_OK)
        return {QStringLiteral("errore: ") + QString::fromUtf8(sqlite3_errmsg(handle()))};
    while (sqlite3_step(st) == SQLITE_ROW)
        righe << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
    return righe;
}

QStringList accessiSenzaIndice(const QString& sql)
{
    // Anchored at the end: "SCAN banche" matches, "SCAN banche USING INDEX x" doesn't.
    static const QRegularExpression scansione(
        QStringLiteral("^SCAN (intestazioni|deleghef24|deleghef24sempl|deleghef24eid|deleghef23|banche)$"));
    QStringList cattivi;
    for (const QString& r : pianoQuery(sql))
        if (scansione.match(r).hasMatch() || r.contains(QLatin1String("TEMP B-TREE")) || r.startsWith(QLatin1String("errore")))
            cattivi << r;
    return cattivi;
}
