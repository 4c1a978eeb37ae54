#include "import/Importazione.h"

#include <QByteArray>
#include <QSqlDriver>
#include <QVariant>
#include <string>
#include <string_view>
#include <vector>
#include <sqlite3.h>

#include "app/DbError.h"
#include "app/Transazione.h"
#include "app/appoggioSQLite.h"
#include "import/RigheImportazione.h"

namespace Importazione {
namespace {

using RigheImportazione::Anagrafica;

int g_guasto = 0;

// The import runs thousands of statements: it uses the SQLite handle of the
// program's connection directly, inside the connection's own transaction.
sqlite3* handle()
{
    const QVariant v = appoggioSQLite::db().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        throw DbError(QStringLiteral("Archivio non disponibile"));
    sqlite3* h = *static_cast<sqlite3* const*>(v.constData());
    if (!h)
        throw DbError(QStringLiteral("Archivio non disponibile"));
    return h;
}

[[noreturn]] void errore(sqlite3* db) { throw DbError(QString::fromUtf8(sqlite3_errmsg(db))); }

// The UTF-8 bytes of `testo` into `b`, with no allocation for ASCII text once
// `b` is large enough.
void utf8(const QString& testo, std::string& b)
{
    b.resize(size_t(testo.size()));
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

// One prepared statement with its values bound by position (from 1).
class Istruzione {
public:
    Istruzione(sqlite3* db, const char* sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr) != SQLITE_OK)
            errore(db);
        // Sized once: a bound text must never move.
        m_buffer.resize(size_t(sqlite3_bind_parameter_count(m_st)) + 1);
    }
    ~Istruzione() { sqlite3_finalize(m_st); }
    Istruzione(const Istruzione&) = delete;
    Istruzione& operator=(const Istruzione&) = delete;

    void intero(int i, qint64 v) { sqlite3_bind_int64(m_st, i, v); }
    // A text as read; an empty cell is an empty text, never NULL. The UTF-8
    // bytes stay in a buffer of the position until the next bind there.
    void testo(int i, const QString& v)
    {
        std::string& b = m_buffer.at(size_t(i));
        utf8(v, b);
        sqlite3_bind_text(m_st, i, b.data(), int(b.size()), SQLITE_STATIC);
    }
    // Runs a statement that returns no row.
    void esegui()
    {
        if (sqlite3_step(m_st) != SQLITE_DONE) {
            const QString testo = QString::fromUtf8(sqlite3_errmsg(m_db));
            sqlite3_reset(m_st);
            throw DbError(testo);
        }
        sqlite3_reset(m_st);
    }
    // Steps a query: true while it has a row.
    bool riga()
    {
        const int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            errore(m_db);
        return false;
    }
    sqlite3_stmt* st() const { return m_st; }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_st = nullptr;
    std::vector<std::string> m_buffer;
};

// The key under which the database's NOCASE collation compares tax codes:
// only the ASCII letters fold.
void piega(char* c, qsizetype n)
{
    for (char* fine = c + n; c != fine; ++c)
        if (*c >= 'a' && *c <= 'z')
            *c = char(*c - ('a' - 'A'));
}

// The key of a tax code: its UTF-8 bytes, ASCII letters folded.
std::string chiave(const QString& codfisc)
{
    std::string k;
    utf8(codfisc, k);
    piega(k.data(), qsizetype(k.size()));
    return k;
}

// A cell that holds nothing but white space.
bool vuoto(QStringView s)
{
    for (QChar c : s)
        if (!c.isSpace())
            return false;
    return true;
}

// The hash of a key (FNV-1a), the same for a code whose ASCII letters are
// not folded yet.
size_t hashChiave(const char* c, size_t n)
{
    quint64 h = 14695981039346656037ULL;
    for (const char* fine = c + n; c != fine; ++c) {
        char b = *c;
        if (b >= 'a' && b <= 'z')
            b = char(b - ('a' - 'A'));
        h = (h ^ quint64(quint8(b))) * 1099511628211ULL;
    }
    return size_t(h);
}

// A bit per hash value of the keys of one import: a code whose bit is clear
// is surely none of them.
class Filtro {
public:
    void aggiungi(size_t h) { m_bit[(h & (Bit - 1)) / 64] |= quint64(1) << (h % 64); }
    bool forse(size_t h) const { return m_bit[(h & (Bit - 1)) / 64] & (quint64(1) << (h % 64)); }

private:
    static constexpr size_t Bit = size_t(1) << 20;
    std::vector<quint64> m_bit = std::vector<quint64>(Bit / 64);
};

// The SQL function brivon_candidato(codfisc), on the connection only while
// the stored taxpayers are read: true for a code the filter lets through.
class FunzioneFiltro {
public:
    FunzioneFiltro(sqlite3* db, const Filtro& filtro) : m_db(db)
    {
        if (sqlite3_create_function_v2(db, Nome, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY,
                                       const_cast<Filtro*>(&filtro), &FunzioneFiltro::chiama, nullptr, nullptr,
                                       nullptr)
            != SQLITE_OK)
            errore(db);
    }
    ~FunzioneFiltro()
    {
        sqlite3_create_function_v2(m_db, Nome, 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    FunzioneFiltro(const FunzioneFiltro&) = delete;
    FunzioneFiltro& operator=(const FunzioneFiltro&) = delete;

private:
    static constexpr const char* Nome = "brivon_candidato";
    static void chiama(sqlite3_context* c, int, sqlite3_value** v)
    {
        const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v[0]));
        const auto* f = static_cast<const Filtro*>(sqlite3_user_data(c));
        sqlite3_result_int(c, t && f->forse(hashChiave(t, size_t(sqlite3_value_bytes(v[0])))));
    }
    sqlite3* m_db;
};

// The distinct tax-code keys of one import, each with its slot (its place in
// order of first appearance), in an open-addressing table of their hashes.
class IndiceChiavi {
public:
    explicit IndiceChiavi(size_t previste)
    {
        size_t n = 64;
        while (n < previste * 2)
            n <<= 1;
        m_hash.resize(n);
        m_slot.assign(n, -1);
        m_maschera = n - 1;
        m_chiavi.reserve(previste);
    }
    // The slot of `k` (whose hash is `h`), or -1.
    int trova(std::string_view k, size_t h) const
    {
        for (size_t i = h & m_maschera;; i = (i + 1) & m_maschera) {
            const int s = m_slot[i];
            if (s < 0 || (m_hash[i] == h && m_chiavi[size_t(s)] == k))
                return s;
        }
    }
    // The slot of `k`, a new one (the number of keys so far) when `k` is new.
    int aggiungi(std::string&& k, size_t h)
    {
        size_t i = h & m_maschera;
        for (; m_slot[i] >= 0; i = (i + 1) & m_maschera)
            if (m_hash[i] == h && m_chiavi[size_t(m_slot[i])] == k)
                return m_slot[i];
        m_hash[i] = h;
        m_slot[i] = int(m_chiavi.size());
        m_chiavi.push_back(std::move(k));
        return m_slot[i];
    }
    const std::vector<std::string>& chiavi() const { return m_chiavi; }

private:
    std::vector<size_t> m_hash;
    std::vector<int> m_slot;
    size_t m_maschera = 0;
    std::vector<std::string> m_chiavi;
};

// The taxpayers of one import. Every tax code the rows name gets a slot;
// the stored taxpayers are read in one pass and each slot takes the lowest
// stored id of its code; a code that no stored taxpayer has is created when
// a row first needs it, with ids that follow each other from the next free id.
class Contribuenti {
public:
    Contribuenti(sqlite3* db, const QList<QStringList>& righe, std::initializer_list<int> colonne, bool conDomicilio)
        : m_inserisci(db, conDomicilio ? "insert into intestazioni (id, codfisc, cognome, nome, natogg, natomm, "
                                         "natoaaaa, sesso, comunenascita, provnascita, comunedomicilio, "
                                         "provdomicilio, viaecivico) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
                                       : "insert into intestazioni (id, codfisc, cognome, nome, natogg, natomm, "
                                         "natoaaaa, sesso, comunenascita, provnascita) "
                                         "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        , m_conDomicilio(conDomicilio)
        , m_colonne(colonne)
    {
        m_slotRiga.reserve(size_t(righe.size()) * m_colonne.size());
        IndiceChiavi indice(size_t(righe.size()) * m_colonne.size());
        for (const QStringList& r : righe) {
            for (int c : m_colonne) {
                int slot = -1; // a blank tax code names no taxpayer
                if (c < r.size() && !vuoto(r.at(c))) {
                    std::string k = chiave(r.at(c));
                    const size_t h = hashChiave(k.data(), k.size());
                    slot = indice.aggiungi(std::move(k), h);
                    if (size_t(slot) == m_id.size())
                        m_id.push_back(0);
                }
                m_slotRiga.push_back(slot);
            }
        }
        if (m_id.empty())
            return;

        // Most stored taxpayers are named by no row: a bit per hash value
        // turns them away inside the database's own scan, before they reach
        // the index.
        Filtro filtro;
        for (const std::string& c : indice.chiavi())
            filtro.aggiungi(hashChiave(c.data(), c.size()));
        FunzioneFiltro funzione(db, filtro);
        Istruzione q(db, "select id, codfisc from intestazioni where brivon_candidato(codfisc)");
        std::string k;
        while (q.riga()) {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(q.st(), 1));
            if (!t)
                continue;
            const size_t n = size_t(sqlite3_column_bytes(q.st(), 1));
            const size_t h = hashChiave(t, n);
            k.assign(t, n);
            piega(k.data(), qsizetype(k.size()));
            const int trovato = indice.trova(k, h);
            if (trovato < 0)
                continue;
            const qint64 id = sqlite3_column_int64(q.st(), 0);
            qint64& slot = m_id[size_t(trovato)];
            if (slot == 0 || id < slot)
                slot = id;
        }
        m_prossimo = appoggioSQLite::GetLastID(QStringLiteral("id"), QStringLiteral("intestazioni"));
    }

    // The id of the taxpayer of row `riga` in the `n`-th of the columns
    // given: 0 for a blank tax code, the stored one, or a new one made by
    // `anagrafica()` from the row.
    template <typename F> qint64 id(qsizetype riga, size_t n, F anagrafica)
    {
        const int slot = m_slotRiga[size_t(riga) * m_colonne.size() + n];
        if (slot < 0)
            return 0;
        qint64& id = m_id[size_t(slot)];
        if (id == 0) {
            id = m_prossimo++;
            inserisci(id, anagrafica());
        }
        return id;
    }

private:
    void inserisci(qint64 id, const Anagrafica& a)
    {
        Istruzione& q = m_inserisci;
        q.intero(1, id);
        q.testo(2, a.codfisc);
        q.testo(3, a.cognome);
        q.testo(4, a.nome);
        q.intero(5, a.nascita.giorno);
        q.intero(6, a.nascita.mese);
        q.intero(7, a.nascita.anno);
        q.testo(8, a.sesso);
        q.testo(9, a.comunenascita);
        q.testo(10, a.provnascita);
        if (m_conDomicilio) {
            q.testo(11, a.comunedomicilio);
            q.testo(12, a.provdomicilio);
            q.testo(13, a.viaecivico);
        }
        q.esegui();
    }

    Istruzione m_inserisci;
    bool m_conDomicilio;
    std::vector<int> m_colonne;
    std::vector<int> m_slotRiga;  // per row and column: the slot, -1 for none
    std::vector<qint64> m_id;      // per slot: the taxpayer's id, 0 until known
    qint64 m_prossimo = 1;
};

// The loop both imports share: each row stored by `archivia` (true: a form
// was stored), then the fault of the tests, progress and cancel. The caller
// holds the transaction and commits only a run that was not cancelled.
template <typename F> Esito ciclo(const QList<QStringList>& righe, const Avanzamento& avanzamento, F archivia)
{
    Esito e;
    int fatte = 0;
    for (qsizetype i = 0; i < righe.size(); ++i) {
        if (archivia(i, righe.at(i)))
            ++e.archiviati;
        else
            ++e.saltate;
        ++fatte;
        if (g_guasto > 0 && fatte == g_guasto)
            throw DbError(QStringLiteral("Guasto simulato alla riga ") + QString::number(fatte));
        if (avanzamento && !avanzamento(fatte)) {
            e.annullata = true;
            break;
        }
    }
    return e;
}

} // namespace

void impostaGuastoDiProva(int riga) { g_guasto = riga; }

Esito importaF23(const QList<QStringList>& righe, const Avanzamento& avanzamento)
{
    Transazione t(appoggioSQLite::db());
    sqlite3* db = handle();
    // Read inside the transaction: the lookup and the next id start from
    // exactly what the import writes on.
    Contribuenti contribuenti(db, righe, {0, 12}, true);
    Istruzione modulo(db, "insert into deleghef23 (idintestazione, idintestazione2, erariodebito0) values (?, ?, ?)");
    const Esito e = ciclo(righe, avanzamento, [&](qsizetype i, const QStringList& celle) {
        modulo.intero(1, contribuenti.id(i, 0, [&] { return RigheImportazione::anagraficaF23(celle, 0); }));
        modulo.intero(2, contribuenti.id(i, 1, [&] { return RigheImportazione::anagraficaF23(celle, 12); }));
        modulo.testo(3, celle.value(24));
        modulo.esegui();
        return true;
    });
    if (!e.annullata)
        t.commit();
    return e;
}

Esito importaF24Sempl(const QList<QStringList>& righe, bool stampaNota, const Avanzamento& avanzamento)
{
    Transazione t(appoggioSQLite::db());
    sqlite3* db = handle();
    Contribuenti contribuenti(db, righe, {0}, false);
    QByteArray colonne = "idintestazione";
    for (const char* c : RigheImportazione::colonnePagamentoF24Sempl())
        colonne += QByteArray(", ") + c;
    const QByteArray sql = "insert into deleghef24sempl (" + colonne
        + ", delegadata, annotazioni, selstampanota) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    Istruzione modulo(db, sql.constData());
    const Esito e = ciclo(righe, avanzamento, [&](qsizetype i, const QStringList& celle) {
        const RigheImportazione::RigaF24Sempl r = RigheImportazione::rigaF24Sempl(celle);
        // A row without a tax code stores nothing.
        if (r.contribuente.vuota())
            return false;
        int p = 1;
        modulo.intero(p++, contribuenti.id(i, 0, [&] { return r.contribuente; }));
        for (const QString& v : r.pagamento)
            modulo.testo(p++, v);
        modulo.testo(p++, r.delegadata);
        modulo.testo(p++, r.annotazioni);
        modulo.intero(p++, stampaNota ? 1 : 0);
        modulo.esegui();
        return true;
    });
    if (!e.annullata)
        t.commit();
    return e;
}

} // namespace Importazione
