/*
 * Wraps the plain SQLite calls used beneath Qt's connections. maniglia() takes the handle out of a
 * QSqlDatabase; an Istruzione is prepared on it in its constructor, gets its values, is run with
 * passo() or esegui(), and is finalized by its destructor. The connection must outlive the
 * statement, and SQLite keeps one error text per connection, so ultimoErrore() is read right after
 * the call that failed.
 */
#include "app/SQLiteDiretto.h"

#include <QSqlDriver>
#include <cstring>
#include <sqlite3.h>

#include "app/DbError.h"

namespace SQLiteDiretto {

// Qt hands the handle over in a QVariant whose type name tells the driver; constData() points at
// the stored pointer, hence the double indirection.
sqlite3* manigliaOppureNulla(const QSqlDatabase& db)
{
    const QVariant v = db.isValid() && db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

sqlite3* maniglia(const QSqlDatabase& db)
{
    sqlite3* h = db.isOpen() ? manigliaOppureNulla(db) : nullptr;
    if (!h)
        throw DbError::frasePropria(QStringLiteral("Archivio non disponibile"));
    return h;
}

QString ultimoErrore(sqlite3* db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

Istruzione::Istruzione(sqlite3* db, const QString& sql)
    : m_db(db)
{
    const QByteArray u = sql.toUtf8();
    prepara(u.constData(), int(u.size()));
}

Istruzione::Istruzione(sqlite3* db, const char* sql)
    : m_db(db)
{
    prepara(sql, -1);
}

void Istruzione::prepara(const char* sql, int byte)
{
    // On failure SQLite leaves m_st null, so nothing is left to finalize although the destructor
    // does not run after a throwing constructor.
    if (sqlite3_prepare_v2(m_db, sql, byte, &m_st, nullptr) != SQLITE_OK)
        throw DbError(ultimoErrore(m_db));
    // Sized once: a bound text must never move.
    m_buffer.resize(size_t(sqlite3_bind_parameter_count(m_st)) + 1);
}

Istruzione::~Istruzione() { sqlite3_finalize(m_st); }

void Istruzione::lega(const QVariant& v)
{
    // Placeholders count from 1. Nothing sets m_n back, not even esegui(), so lega() serves one
    // set of values per statement.
    ++m_n;
    int esito = SQLITE_OK;
    if (v.isNull())
        esito = sqlite3_bind_null(m_st, m_n);
    else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::UInt)
        esito = sqlite3_bind_int64(m_st, m_n, v.toLongLong());
    else if (v.typeId() == QMetaType::Double)
        esito = sqlite3_bind_double(m_st, m_n, v.toDouble());
    else {
        const QString t = v.toString();
        // The length is in bytes, two per UTF-16 unit; SQLite must copy the text because `t` ends
        // with this block.
        esito = sqlite3_bind_text16(m_st, m_n, t.utf16(), int(t.size() * 2), SQLITE_TRANSIENT);
    }
    if (esito != SQLITE_OK)
        throw DbError(ultimoErrore(m_db));
}

void Istruzione::intero(int i, qint64 v) { sqlite3_bind_int64(m_st, i, v); }

void utf8(const QString& testo, std::string& b)
{
    b.resize(size_t(testo.size()));
    // ASCII is narrowed in place. "Città" stops at its fifth character and is converted again as a
    // whole, into 6 bytes.
    for (qsizetype k = 0; k < testo.size(); ++k) {
        const char16_t c = testo.at(k).unicode();
        if (c >= 0x80) {
            const QByteArray u = testo.toUtf8();
            b.assign(u.constData(), size_t(u.size()));
            return;
        }
        b[size_t(k)] = char(c);
    }
}

void Istruzione::testo(int i, const QString& v)
{
    std::string& b = m_buffer.at(size_t(i));
    utf8(v, b);
    // SQLite keeps only the pointer until the statement has run, hence one buffer per position: a
    // shared one would be overwritten by the next bind.
    sqlite3_bind_text(m_st, i, b.data(), int(b.size()), SQLITE_STATIC);
}

void Istruzione::testo(int i, const std::string& v)
{
    sqlite3_bind_text(m_st, i, v.data(), int(v.size()), SQLITE_STATIC);
}

bool Istruzione::passo()
{
    const int esito = sqlite3_step(m_st);
    if (esito == SQLITE_ROW)
        return true;
    if (esito == SQLITE_DONE)
        return false;
    throw DbError(ultimoErrore(m_db));
}

void Istruzione::esegui()
{
    if (sqlite3_step(m_st) != SQLITE_DONE) {
        const QString t = ultimoErrore(m_db);
        sqlite3_reset(m_st);
        throw DbError(t);
    }
    // A reset keeps the bound values: a position not bound again runs with its earlier value.
    sqlite3_reset(m_st);
}

qsizetype Istruzione::aggiungiByte(int c, QByteArray& byte, qsizetype usati) const
{
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(m_st, c));
    if (!t)
        return usati;
    // The size is asked after sqlite3_column_text(), which may convert the value and so change its
    // length.
    const qsizetype n = sqlite3_column_bytes(m_st, c);
    // An empty array that needs 10 bytes grows to 4106. Its size is capacity, so the caller must
    // cut it to the count returned.
    if (usati + n > byte.size())
        byte.resize(qMax(2 * byte.size(), usati + n + 4096));
    std::memcpy(byte.data() + usati, t, size_t(n));
    return usati + n;
}

void Istruzione::aggiungiTesto(int c, QString& testo) const
{
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(m_st, c));
    if (!t)
        return;
    const int n = sqlite3_column_bytes(m_st, c);
    bool ascii = true;
    for (int i = 0; i < n && ascii; ++i)
        ascii = (static_cast<unsigned char>(t[i]) & 0x80) == 0;
    if (ascii)
        testo.append(QLatin1StringView(t, n));
    else
        testo.append(QString::fromUtf8(t, n));
}

QVariant Istruzione::valore(int c) const
{
    switch (sqlite3_column_type(m_st, c)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_st, c)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_st, c));
    case SQLITE_NULL:
        return QVariant();
    // A blob lands here too and is read as text.
    default: {
        QString t;
        aggiungiTesto(c, t);
        return QVariant(t);
    }
    }
}

qint64 Istruzione::colonnaIntera(int c) const { return sqlite3_column_int64(m_st, c); }

QString difettoIntegrita(sqlite3* db)
{
    sqlite3_stmt* q = nullptr;
    QString esito;
    // A bare statement instead of an Istruzione, so that a failure comes back as text and is not
    // thrown.
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &q, nullptr) != SQLITE_OK) {
        esito = ultimoErrore(db);
    } else {
        const int rc = sqlite3_step(q);
        if (rc == SQLITE_ROW)
            esito = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
        else
            esito = ultimoErrore(db);
    }
    sqlite3_finalize(q);
    if (esito == QLatin1String("ok"))
        return {};
    // An empty text means "no defect" to the caller, so an error without words gets a phrase of
    // its own.
    return esito.isEmpty() ? QStringLiteral("controllo di integrità non riuscito") : esito;
}

} // namespace SQLiteDiretto
