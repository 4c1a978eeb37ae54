#pragma once
// SQLite reached straight under the program's connections: the handle of a
// QSqlDatabase, one prepared statement that is always finished, and SQLite's
// integrity check. Used where rows are read or written by the thousand (the
// lists, an import) and where a file is checked or copied page by page.
#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace SQLiteDiretto {

// SQLite's handle under `db`, or nullptr when it has none (not open, not
// SQLite).
sqlite3* manigliaOppureNulla(const QSqlDatabase& db);
// The same, but throws DbError "Archivio non disponibile" when there is none.
sqlite3* maniglia(const QSqlDatabase& db);

// The text of SQLite's last error on `db`.
QString ultimoErrore(sqlite3* db);

// The UTF-8 bytes of `testo` into `b`, with no allocation for ASCII text once
// `b` is large enough.
void utf8(const QString& testo, std::string& b);

// One prepared statement, finished however its use ends. Values are bound
// either in order (lega()) or by position from 1 (intero(), testo()). Every
// failure throws DbError with SQLite's text.
class Istruzione {
public:
    Istruzione(sqlite3* db, const QString& sql);
    Istruzione(sqlite3* db, const char* sql);
    ~Istruzione();
    Istruzione(const Istruzione&) = delete;
    Istruzione& operator=(const Istruzione&) = delete;

    // Binds `v` to the next placeholder: NULL, an integer, a real or a text.
    void lega(const QVariant& v);
    void intero(int i, qint64 v);
    // A text as given; an empty text is an empty text, never NULL. Its UTF-8
    // bytes stay in a buffer of the position until the next bind there.
    void testo(int i, const QString& v);
    // UTF-8 bytes that stay where they are until the statement has run.
    void testo(int i, const std::string& v);

    // Steps a query: true on a row, false at its end.
    bool passo();
    bool riga() { return passo(); }
    // Runs a statement that returns no row, then resets it for the next values.
    void esegui();

    // Appends the UTF-8 bytes of column `c` (nothing for NULL) at `usati` in
    // `byte`, which grows by doubling; returns the bytes now used.
    qsizetype aggiungiByte(int c, QByteArray& byte, qsizetype usati) const;
    // Appends the text of column `c` (nothing for NULL) to `testo`.
    void aggiungiTesto(int c, QString& testo) const;
    // Column `c` as an integer, a real, a text or NULL.
    QVariant valore(int c) const;
    qint64 colonnaIntera(int c) const;
    sqlite3_stmt* st() const { return m_st; }

private:
    void prepara(const char* sql, int byte);

    sqlite3* m_db;
    sqlite3_stmt* m_st = nullptr;
    int m_n = 0;
    std::vector<std::string> m_buffer;
};

// SQLite's integrity check on `db`: an empty text when it reads "ok",
// otherwise its first line (or the error that stopped it).
QString difettoIntegrita(sqlite3* db);

} // namespace SQLiteDiretto
