/*
 * Opens, rebuilds and closes the connection to the local SQLite file, and runs the id, fingerprint
 * and delete queries on it. connettidb() replaces the registered connection object and tests the
 * file; db() then hands that connection out, first finishing a start that was put off. The
 * registry entry, the open flag, the last opening error and the reason text are shared by these
 * functions. prepara() and esegui() turn a driver failure into a DbError, which also makes an open
 * Transazione roll back. An edit compares a whole-row fingerprint before it stores, while a delete
 * from a list compares only the texts shown.
 */
#include "app/appoggioSQLite.h"

#include "app/Interazione.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QStandardPaths>
#include <QCryptographicHash>
#include <QSqlRecord>
#include <QUrl>
#include <algorithm>
#include <limits>
#include <sqlite3.h>

#include "app/DbError.h"
#include "app/FileArchivio.h"
#include "app/Schema.h"
#include "app/Transazione.h"

namespace appoggioSQLite {
namespace {
// Holds the result of the last connettidb(). chiudi() leaves it unchanged, so disponibile() asks
// the connection itself.
bool g_apri = false;

// Run by SQLite for every connection opened in this process, by any code.
int connessioneAperta(sqlite3* c, const char**, const sqlite3_api_routines*)
{
    // Zero switches the setting off; the null pointer means the resulting state is not read back
    // here.
    sqlite3_db_config(c, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    return SQLITE_OK;
}

// Registered before main() runs, so no connection is ever opened without it.
const bool g_protezioneRegistrata = [] {
    // SQLite declares the callback without parameters but calls it with the three above, hence the
    // cast.
    return sqlite3_auto_extension(reinterpret_cast<void (*)()>(&connessioneAperta)) == SQLITE_OK;
}();

QString nome() { return QString::fromLatin1(NomeConnessione); }

// Returns a closed connection registered under the name; the caller opens it. Any earlier
// connection of that name is closed and replaced, so handles to it must be gone by then.
QSqlDatabase nuovaConnessione(const QString& modo, const QString& percorso = dbfile(), const QString& nomeConnessione = nome())
{
    {
        // Drop the previous connection object first.
        if (QSqlDatabase::contains(nomeConnessione)) {
            // The false keeps Qt from opening the old connection just to look at it. The handle
            // lives in its own block because removeDatabase() needs every handle released.
            QSqlDatabase vecchia = QSqlDatabase::database(nomeConnessione, false);
            if (vecchia.isOpen())
                vecchia.close();
        }
    }
    QSqlDatabase::removeDatabase(nomeConnessione);
    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nomeConnessione);
    // Without this option SQLite would take the whole URL, mode included, as a file name. With
    // mode=rw an absent file is an error and is not created.
    c.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    QUrl url = QUrl::fromLocalFile(percorso);
    url.setQuery(QStringLiteral("mode=") + modo);
    // Full encoding keeps characters of the path from being read as URL syntax: a folder "a#b"
    // becomes "a%23b".
    c.setDatabaseName(url.toString(QUrl::FullyEncoded));
    return c;
}
} // namespace

bool proteggiConnessione(QSqlDatabase& c)
{
    Q_UNUSED(g_protezioneRegistrata);
    QSqlQuery q(c);
    return q.exec(QStringLiteral("PRAGMA trusted_schema = OFF")) && q.exec(QStringLiteral("PRAGMA trusted_schema"))
        && q.next() && q.value(0).toInt() == 0;
}

QString dbfile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/brivon.sdb");
}

QSqlDatabase db()
{
    // The start may have left the data file for after the first paint:
    // whatever needs it now has it opened first.
    if (FileArchivio::avvioInAttesa())
        FileArchivio::concludiAvvio();
    // An entry without a database name still gives callers a connection object, for which isOpen()
    // is false.
    if (!QSqlDatabase::contains(nome())) {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome());
        Q_UNUSED(c);
    }
    return QSqlDatabase::database(nome(), false);
}

bool apri() { return g_apri; }

namespace {
QString& motivo()
{
    static QString m;
    return m;
}
} // namespace

// Because it goes through db(), merely asking can finish the pending start.
bool disponibile() { return db().isOpen(); }
QString motivoNonDisponibile() { return motivo(); }
void impostaMotivoNonDisponibile(const QString& m) { motivo() = m; }

bool verificaArchivio(QWidget* padre)
{
    if (disponibile())
        return true;
    const QString m = motivoNonDisponibile();
    Interazione::corrente().messaggio(m.isEmpty() ? QStringLiteral("Archivio non disponibile")
                                                  : QStringLiteral("Archivio non disponibile\n\n") + m,
                                      padre);
    return false;
}

namespace {
QSqlError& erroreUltimaApertura()
{
    static QSqlError e;
    return e;
}
} // namespace

QSqlError erroreApertura() { return erroreUltimaApertura(); }

namespace {
// What every connection of the program sets once it is open.
void impostaConnessione(QSqlDatabase& c)
{
    // A negative cache_size counts KiB instead of pages: 32768 / 1024 = 32 MB at any page size. It
    // lasts only as long as the connection, so each newly opened one needs it again.
    QSqlQuery q(c);
    // The lists are read again at every activation of their windows:
    // a page cache of 32 MB keeps an office's archive in memory
    // between one reading and the next.
    q.exec(QStringLiteral("PRAGMA cache_size = -32768"));
}
} // namespace

bool connettidb()
{
    g_apri = false;
    erroreUltimaApertura() = QSqlError();
    if (!QFile::exists(dbfile())) {
        // Registers a closed connection even without a file; the opening error stays empty, which
        // tells this case from a failed open.
        nuovaConnessione(QStringLiteral("rw"));
        return false;
    }
    QSqlDatabase c = nuovaConnessione(QStringLiteral("rw"));
    g_apri = c.open();
    if (g_apri && !proteggiConnessione(c)) {
        c.close();
        g_apri = false;
    }
    if (!g_apri) {
        erroreUltimaApertura() = c.lastError();
    } else {
        // Reading the schema proves the file is a database, not just a file.
        QSqlQuery q(c);
        // SQLite does not read the file's contents on opening, so open() can succeed on a file
        // that is no database; this query is the first to find out.
        if (!q.exec(QStringLiteral("select count(*) from sqlite_master"))) {
            erroreUltimaApertura() = q.lastError();
            // Releases the statement before its connection is closed.
            q = QSqlQuery();
            c.close();
            g_apri = false;
        } else {
            impostaConnessione(c);
        }
    }
    return g_apri;
}

QSqlDatabase apriConnessione(const QString& nomeConnessione)
{
    QSqlDatabase c = nuovaConnessione(QStringLiteral("rw"), dbfile(), nomeConnessione);
    // With no file nothing was tried, so lastError() is empty and the general message below is
    // used.
    if (!QFile::exists(dbfile()) || !c.open()) {
        const QString testo = Transazione::testoErrore(c.lastError());
        // The error text is copied by now; this handle must let go before the name can be removed
        // from the registry.
        c = QSqlDatabase();
        QSqlDatabase::removeDatabase(nomeConnessione);
        throw DbError(testo.trimmed().isEmpty() ? QStringLiteral("Archivio non disponibile") : testo);
    }
    impostaConnessione(c);
    return c;
}

void chiudiConnessione(const QString& nomeConnessione)
{
    {
        // The block ends the handle's life before removeDatabase(). Copies held by the caller,
        // queries included, must be gone too.
        QSqlDatabase c = QSqlDatabase::database(nomeConnessione, false);
        if (c.isOpen())
            c.close();
    }
    QSqlDatabase::removeDatabase(nomeConnessione);
}

bool creaDatabase(QString* errore)
{
    QString testo;
    const auto esito = FileArchivio::creaNuovo(dbfile(), &testo);
    if (esito != FileArchivio::Creazione::Fallita) {
        // Made by us, or by another copy a moment earlier: open what is there.
        if (connettidb())
            return true;
        testo = Transazione::testoErrore(db().lastError());
    }
    // Leaves a fresh closed connection, so db() keeps working after the failure.
    nuovaConnessione(QStringLiteral("rw"));
    g_apri = false;
    if (errore)
        *errore = testo;
    return false;
}

void chiudi()
{
    QSqlDatabase c = db();
    if (c.isOpen()) {
        // The result is ignored: with no transaction open, commit() just returns false. The closed
        // connection stays registered.
        c.commit();
        c.close();
    }
}

void esegui(QSqlQuery& q)
{
    if (!q.exec())
        throw DbError(Transazione::testoErrore(q.lastError()));
}

// Always uses the program's own connection; work on one from apriConnessione() has to prepare its
// queries itself.
QSqlQuery prepara(const QString& sql)
{
    QSqlQuery q(db());
    if (!q.prepare(sql))
        throw DbError(Transazione::testoErrore(q.lastError()));
    return q;
}

QString testoNumerazioneEsaurita(const QString& tabella)
{
    return QStringLiteral("Numerazione esaurita nella tabella ") + tabella
        + QStringLiteral(": il numero più alto possibile è già in uso.");
}

// Ids 3 and 7 beside a text "1e19" give 8. The id is not reserved: two callers that both read
// before either inserts get the same one, so reading and inserting belong in one transaction.
qint64 GetLastID(const QString& colonna, const QString& tabella, QSqlDatabase connessione)
{
    // Names cannot be bound as parameters and are joined into the SQL, so they are checked against
    // the schema first.
    if (!Schema::tabellaValida(tabella) || !Schema::colonnaValida(tabella, colonna))
        throw DbError(QStringLiteral("Nome di tabella o di colonna non valido: ") + tabella + QLatin1Char('.') + colonna);

    // Only integer ids count: a value stored as a real or a text (a restored
    // file may hold "1e19") would make the next id wrong or negative.
    QString sql = QStringLiteral("select max(") + colonna + QStringLiteral(") from ") + tabella
        + QStringLiteral(" where typeof(") + colonna + QStringLiteral(") = 'integer'");
    // If the largest taxpayer id is 5 but a form still names 9, the result is 10. Tables without
    // ids yield NULL, which the outer max() skips.
    if (tabella == QLatin1String("intestazioni") && colonna == QLatin1String("id")) {
        sql = QStringLiteral(
            "select max(m) from ("
            "select max(id) as m from intestazioni where typeof(id) = 'integer'"
            " union all select max(idintestazione) from deleghef24 where typeof(idintestazione) = 'integer'"
            " union all select max(idintestazione) from deleghef24sempl where typeof(idintestazione) = 'integer'"
            " union all select max(idintestazione) from deleghef24eid where typeof(idintestazione) = 'integer'"
            " union all select max(idintestazione) from deleghef23 where typeof(idintestazione) = 'integer'"
            " union all select max(idintestazione2) from deleghef23 where typeof(idintestazione2) = 'integer')");
    }
    QSqlQuery q(connessione.isValid() ? connessione : db());
    if (!q.prepare(sql))
        throw DbError(Transazione::testoErrore(q.lastError()));
    esegui(q);
    // max() over no rows still returns one row, holding NULL.
    if (!q.next() || q.value(0).isNull())
        return 1;
    const qint64 massimo = q.value(0).toLongLong();
    // Adding one to the largest 64-bit value would overflow.
    if (massimo == std::numeric_limits<qint64>::max())
        throw DbError::frasePropria(testoNumerazioneEsaurita(tabella));
    return massimo + 1;
}

} // namespace appoggioSQLite

namespace appoggioSQLite {
// The hash depends on column order, so both fingerprints compared must come from the same `select
// *`.
QByteArray impronta(const QSqlRecord& riga)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (int i = 0; i < riga.count(); ++i) {
        const QVariant v = riga.value(i);
        QByteArray parte = riga.fieldName(i).toUtf8();
        parte += '\0';
        // The -1 keeps a NULL apart from an empty text, as both have an empty value.
        parte += QByteArray::number(v.isNull() ? -1 : v.typeId());
        parte += '\0';
        // Blobs go in as raw bytes, since a conversion to text could make different ones look
        // alike.
        parte += v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
        // The length marks where each field ends, so bytes cannot shift between neighbours
        // unnoticed. Column "id" with the 64-bit integer 7 gives "id", 0, "4", 0, "7": 6 bytes,
        // prefixed "6:".
        const QByteArray lunghezza = QByteArray::number(parte.size()) + ':';
        h.addData(lunghezza);
        h.addData(parte);
    }
    return h.result();
}

QByteArray improntaRiga(const QString& tabella, qint64 id)
{
    if (!Schema::tabellaValida(tabella))
        throw DbError(QStringLiteral("Tabella non valida: ") + tabella);
    QSqlQuery q = prepara(QStringLiteral("select * from ") + tabella + QStringLiteral(" where id = ?"));
    q.addBindValue(id);
    esegui(q);
    if (!q.next())
        return {};
    return impronta(q.record());
}

bool rigaInvariata(const QString& tabella, qint64 id, const QByteArray& caricata)
{
    // Without the first test, an empty fingerprint would equal that of a missing row and count as
    // unchanged.
    return !caricata.isEmpty() && improntaRiga(tabella, id) == caricata;
}

QString testoCambiataAltrove()
{
    return QStringLiteral("I dati caricati in questa finestra sono stati modificati o eliminati altrove "
                          "(da un'altra finestra o da un'altra copia di Brivon): nulla è stato scritto. "
                          "Ricaricarli prima di modificarli.");
}

bool eliminaRiga(const QString& tabella, qint64 id)
{
    if (!Schema::tabellaValida(tabella))
        throw DbError(QStringLiteral("Tabella non valida: ") + tabella);
    Transazione t(db());
    QSqlQuery q = prepara(QStringLiteral("delete from ") + tabella + QStringLiteral(" where id = ?"));
    q.addBindValue(id);
    esegui(q);
    const bool eliminata = q.numRowsAffected() > 0;
    t.commit();
    return eliminata;
}

QString testoEliminazioneCambiata()
{
    return QStringLiteral("Il dato è stato modificato o eliminato altrove: non è stato eliminato nulla.");
}

EsitoEliminazione eliminaRigaMostrata(const QString& tabella, qint64 id, const RigaMostrata& mostrata)
{
    if (!Schema::tabellaValida(tabella))
        throw DbError(QStringLiteral("Tabella non valida: ") + tabella);
    if (mostrata.colonne.size() != mostrata.testi.size())
        throw DbError(QStringLiteral("Colonne non valide"));
    QStringList letture;
    for (const QString& c : mostrata.colonne) {
        // The names become part of the SQL, so only lowercase letters, digits and underscores
        // pass; "t.nome" fails on its dot.
        const bool semplice = !c.isEmpty() && std::all_of(c.begin(), c.end(), [](QChar x) {
            return (x >= QLatin1Char('a') && x <= QLatin1Char('z')) || (x >= QLatin1Char('0') && x <= QLatin1Char('9'))
                || x == QLatin1Char('_');
        });
        if (!semplice)
            throw DbError(QStringLiteral("Colonna non valida: ") + c);
        // The text the list read: SQLite's own conversion to text.
        letture << QStringLiteral("cast(") + c + QStringLiteral(" as text)");
    }
    // With no columns to compare, the select only checks that the row exists and meets the
    // condition.
    if (letture.isEmpty())
        letture << QStringLiteral("id");
    // Opened before the read, so no other connection can change the row between the comparison and
    // the delete.
    Transazione t(db());
    QString sql = QStringLiteral("select ") + letture.join(QStringLiteral(", ")) + QStringLiteral(" from ") + tabella
        + QStringLiteral(" where id = ?");
    // The parentheses keep an "or" inside the condition from matching rows with another id. Its
    // text goes in unchecked; only its values are bound.
    if (!mostrata.condizione.isEmpty())
        sql += QStringLiteral(" and (") + mostrata.condizione + QLatin1Char(')');
    QSqlQuery q = prepara(sql);
    // Binding follows the order of the placeholders: the id first, then the condition's values.
    q.addBindValue(id);
    for (const QVariant& v : mostrata.valori)
        q.addBindValue(v);
    esegui(q);
    // This and the later early returns skip commit(), so the destructor of `t` rolls back.
    if (!q.next())
        return EsitoEliminazione::CambiataAltrove;
    for (int i = 0; i < mostrata.colonne.size(); ++i) {
        const QVariant v = q.value(i);
        // NULL and an empty text compare as equal here, because the list shows both as empty.
        if ((v.isNull() ? QString() : v.toString()) != mostrata.testi.at(i))
            return EsitoEliminazione::CambiataAltrove;
    }
    // Ends the select before the same row is deleted and the transaction commits.
    q.finish();
    QSqlQuery d = prepara(QStringLiteral("delete from ") + tabella + QStringLiteral(" where id = ?"));
    d.addBindValue(id);
    esegui(d);
    if (d.numRowsAffected() != 1)
        return EsitoEliminazione::CambiataAltrove;
    t.commit();
    return EsitoEliminazione::Eliminata;
}
} // namespace appoggioSQLite
