#include "import/Importazione.h"

#include <QByteArray>
#include <QVariant>
#include <string>
#include <string_view>
#include <vector>
#include <sqlite3.h>

#include "app/DbError.h"
#include "app/SQLiteDiretto.h"
#include "app/Transazione.h"
#include "app/Importi.h"
#include "app/appoggioSQLite.h"
#include "import/RigheImportazione.h"
#include "import/TabellaImportazione.h"
#include <atomic>
#include <limits>
#include <memory>
#include <mutex>
#include <new>

namespace Importazione {
namespace {

using RigheImportazione::Anagrafica;

std::atomic<int> g_guasto{0};
std::atomic<bool> g_guastoMemoria{false};
std::atomic<bool> g_conPasso{false};
std::mutex g_passoMutex;
std::shared_ptr<const std::function<void(int)>> g_passo;

void passoDiProva(int fatte)
{
    if (!g_conPasso.load())
        return;
    std::shared_ptr<const std::function<void(int)>> passo;
    {
        const std::lock_guard<std::mutex> blocca(g_passoMutex);
        passo = g_passo;
    }
    if (passo && *passo)
        (*passo)(fatte);
}

// The import runs thousands of statements: it uses the SQLite handle of its
// connection directly, inside the connection's own transaction.
using SQLiteDiretto::Istruzione;

[[noreturn]] void errore(sqlite3* db) { throw DbError(SQLiteDiretto::ultimoErrore(db)); }

// The key under which the database's NOCASE collation compares tax codes:
// only the ASCII letters fold.
void piega(char* c, qsizetype n)
{
    for (char* fine = c + n; c != fine; ++c)
        if (*c >= 'a' && *c <= 'z')
            *c = char(*c - ('a' - 'A'));
}

// A cell that holds nothing but white space.
bool vuoto(const std::string& s)
{
    for (char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return QString::fromUtf8(s.data(), qsizetype(s.size())).trimmed().isEmpty();
        if (!QChar::isSpace(char16_t(c)))
            return false;
    }
    return true;
}

// The cells of row `r` as texts, from the first to `n`-1.
QStringList celle(const SorgenteRighe& righe, qsizetype r, int n)
{
    QStringList l;
    std::string b;
    for (int c = 0; c < n; ++c) {
        righe.cella(r, c, b);
        l << QString::fromUtf8(b.data(), qsizetype(b.size()));
    }
    return l;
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
// The table doubles as keys come, so that it holds about twice the
// distinct keys, however many rows name them.
class IndiceChiavi {
public:
    // Sized at first for `previste` keys (a bound: the table grows past it).
    explicit IndiceChiavi(size_t previste = 0)
    {
        size_t n = 64;
        while (n < std::min<size_t>(previste, size_t(1) << 20) * 2)
            n <<= 1;
        dimensiona(n);
        m_inizio.reserve(n / 2);
        m_testo.reserve(n / 2 * 16);
    }
    // The slot of `k` (whose hash is `h`), or -1.
    int trova(std::string_view k, size_t h) const
    {
        for (size_t i = h & m_maschera;; i = (i + 1) & m_maschera) {
            const int s = m_slot[i];
            if (s < 0 || (m_hash[i] == h && chiave(size_t(s)) == k))
                return s;
        }
    }
    // The slot of `k`, a new one (the number of keys so far) when `k` is new.
    int aggiungi(std::string_view k, size_t h)
    {
        if ((numero() + 1) * 2 > m_slot.size())
            dimensiona(m_slot.size() * 2);
        size_t i = h & m_maschera;
        for (; m_slot[i] >= 0; i = (i + 1) & m_maschera)
            if (m_hash[i] == h && chiave(size_t(m_slot[i])) == k)
                return m_slot[i];
        m_hash[i] = h;
        m_slot[i] = int(numero());
        m_inizio.push_back(m_testo.size());
        m_testo += k;
        return m_slot[i];
    }
    size_t numero() const { return m_inizio.size(); }
    std::string_view chiave(size_t s) const
    {
        const size_t fine = s + 1 < m_inizio.size() ? m_inizio[s + 1] : m_testo.size();
        return std::string_view(m_testo).substr(m_inizio[s], fine - m_inizio[s]);
    }

private:
    void dimensiona(size_t n)
    {
        std::vector<size_t> hash(n);
        std::vector<int> slot(n, -1);
        const size_t maschera = n - 1;
        for (size_t j = 0; j < m_slot.size(); ++j) {
            if (m_slot[j] < 0)
                continue;
            size_t i = m_hash[j] & maschera;
            while (slot[i] >= 0)
                i = (i + 1) & maschera;
            hash[i] = m_hash[j];
            slot[i] = m_slot[j];
        }
        m_hash = std::move(hash);
        m_slot = std::move(slot);
        m_maschera = maschera;
    }

    std::vector<size_t> m_hash;
    std::vector<int> m_slot;
    size_t m_maschera = 0;
    // The keys one after another, and where each starts.
    std::string m_testo;
    std::vector<size_t> m_inizio;
};

// The taxpayers of one import. Every tax code the rows name gets a slot;
// the stored taxpayers are read in one pass and each slot takes the lowest
// stored id of its code; a code that no stored taxpayer has is created when
// a row first needs it, with ids that follow each other from the next free id.
class Contribuenti {
public:
    Contribuenti(sqlite3* db, QSqlDatabase connessione, const SorgenteRighe& righe, std::initializer_list<int> colonne,
                 bool conDomicilio)
        : m_inserisci(db, conDomicilio ? "insert into intestazioni (id, codfisc, cognome, nome, natogg, natomm, "
                                         "natoaaaa, sesso, comunenascita, provnascita, comunedomicilio, "
                                         "provdomicilio, viaecivico) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
                                       : "insert into intestazioni (id, codfisc, cognome, nome, natogg, natomm, "
                                         "natoaaaa, sesso, comunenascita, provnascita) "
                                         "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        , m_connessione(std::move(connessione))
        , m_conDomicilio(conDomicilio)
        , m_colonne(colonne)
    {
        const qsizetype n = righe.righe();
        m_indice = IndiceChiavi(size_t(n));
        std::string k;
        for (qsizetype r = 0; r < n; ++r) {
            for (int c : m_colonne) {
                righe.cella(r, c, k);
                // A blank tax code names no taxpayer.
                if (!vuoto(k)) {
                    piega(k.data(), qsizetype(k.size()));
                    const size_t h = hashChiave(k.data(), k.size());
                    if (size_t(m_indice.aggiungi(k, h)) == m_id.size())
                        m_id.push_back(0);
                }
            }
        }
        if (m_id.empty())
            return;

        // Most stored taxpayers are named by no row: a bit per hash value
        // turns them away inside the database's own scan, before they reach
        // the index.
        Filtro filtro;
        for (size_t i = 0; i < m_indice.numero(); ++i) {
            const std::string_view c = m_indice.chiave(i);
            filtro.aggiungi(hashChiave(c.data(), c.size()));
        }
        FunzioneFiltro funzione(db, filtro);
        Istruzione q(db, "select id, codfisc from intestazioni where brivon_candidato(codfisc)");
        while (q.riga()) {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(q.st(), 1));
            if (!t)
                continue;
            const size_t n = size_t(sqlite3_column_bytes(q.st(), 1));
            const size_t h = hashChiave(t, n);
            k.assign(t, n);
            piega(k.data(), qsizetype(k.size()));
            const int trovato = m_indice.trova(k, h);
            if (trovato < 0)
                continue;
            const qint64 id = sqlite3_column_int64(q.st(), 0);
            qint64& slot = m_id[size_t(trovato)];
            if (slot == 0 || id < slot)
                slot = id;
        }
    }

    // The id of the taxpayer of the tax code `codfisc` (a cell of one of the
    // columns given): 0 for a blank one, the stored one, or a new one made
    // by `anagrafica()` from the row.
    template <typename F> qint64 id(const std::string& codfisc, F anagrafica)
    {
        if (vuoto(codfisc))
            return 0;
        m_chiave = codfisc;
        piega(m_chiave.data(), qsizetype(m_chiave.size()));
        const int slot = m_indice.trova(m_chiave, hashChiave(m_chiave.data(), m_chiave.size()));
        if (slot < 0)
            throw DbError(QStringLiteral("Codice fiscale non letto prima dell'importazione"));
        qint64& id = m_id[size_t(slot)];
        if (id == 0) {
            id = prossimo();
            inserisci(id, anagrafica());
        }
        return id;
    }

private:
    // The id of the next taxpayer created: the next free id for the first
    // one, then one more each time. Past the largest id there is none: the
    // import stops with the windows' own message, and nothing is stored.
    qint64 prossimo()
    {
        if (m_prossimo == 0)
            m_prossimo = appoggioSQLite::GetLastID(QStringLiteral("id"), QStringLiteral("intestazioni"), m_connessione);
        if (m_esaurita)
            throw DbError::frasePropria(appoggioSQLite::testoNumerazioneEsaurita(QStringLiteral("intestazioni")));
        const qint64 id = m_prossimo;
        if (id == std::numeric_limits<qint64>::max())
            m_esaurita = true;
        else
            ++m_prossimo;
        return id;
    }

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
    QSqlDatabase m_connessione;
    bool m_conDomicilio;
    std::vector<int> m_colonne;
    IndiceChiavi m_indice;        // the tax codes the rows name
    std::string m_chiave;
    std::vector<qint64> m_id;      // per slot: the taxpayer's id, 0 until known
    qint64 m_prossimo = 0; // 0 until the next free id is read
    bool m_esaurita = false;
};

// Whether an amount does not read as one (a blank one reads as 0).
bool importoNonValido(const std::string& importo)
{
    return !Importi::leggi(QString::fromUtf8(importo.data(), qsizetype(importo.size()))).has_value();
}

void contaImporto(Esito& e, qsizetype riga, const std::string& importo)
{
    if (!importoNonValido(importo))
        return;
    ++e.importiNonValidi;
    if (e.righeImportiNonValidi.size() < 5)
        e.righeImportiNonValidi << riga + 1;
}

// The loop both imports share: each row stored by `archivia` (true: a form
// was stored), then the fault of the tests, progress and cancel. The caller
// holds the transaction and commits only a run that was not cancelled.
template <typename F> Esito ciclo(const SorgenteRighe& righe, const Avanzamento& avanzamento, F archivia)
{
    Esito e;
    int fatte = 0;
    for (qsizetype i = 0; i < righe.righe(); ++i) {
        if (archivia(i, e))
            ++e.archiviati;
        else
            ++e.saltate;
        ++fatte;
        if (const int g = g_guasto.load(); g > 0 && fatte == g) {
            if (g_guastoMemoria.load())
                throw std::bad_alloc();
            throw DbError(QStringLiteral("Guasto simulato alla riga ") + QString::number(fatte));
        }
        if (avanzamento && !avanzamento(fatte)) {
            e.annullata = true;
            break;
        }
        passoDiProva(fatte);
    }
    return e;
}

QSqlDatabase oProgramma(QSqlDatabase db) { return db.isValid() ? db : appoggioSQLite::db(); }

// The commit of a run that was not cancelled: through `decisione` when there
// is one, where a cancel that came first stores nothing.
void concludi(Esito& e, Transazione& t, Decisione* decisione)
{
    if (e.annullata)
        return;
    if (!decisione)
        t.commit();
    else if (!decisione->archivia(e, [&] { t.commit(); }))
        e.annullata = true;
}

} // namespace

void impostaGuastoDiProva(int riga, bool memoria)
{
    g_guastoMemoria = memoria;
    g_guasto = riga;
}

void impostaPassoDiProva(std::function<void(int fatte)> passo)
{
    const std::lock_guard<std::mutex> blocca(g_passoMutex);
    g_conPasso = bool(passo);
    g_passo = passo ? std::make_shared<const std::function<void(int)>>(std::move(passo)) : nullptr;
}

qsizetype RigheTabella::righe() const { return m_t.righe(); }
void RigheTabella::cella(qsizetype r, int c, std::string& utf8) const { m_t.utf8(r, c, utf8); }

void RigheTesto::cella(qsizetype r, int c, std::string& b) const
{
    const QStringList& l = m_righe.at(r);
    if (c < l.size())
        SQLiteDiretto::utf8(l.at(c), b);
    else
        b.clear();
}

Esito importaF23(const SorgenteRighe& righe, const Avanzamento& avanzamento, QSqlDatabase connessione,
                 Decisione* decisione)
{
    connessione = oProgramma(connessione);
    Transazione t(connessione);
    sqlite3* db = SQLiteDiretto::maniglia(connessione);
    // Read inside the transaction: the lookup and the next id start from
    // exactly what the import writes on.
    Contribuenti contribuenti(db, connessione, righe, {0, 12}, true);
    Istruzione modulo(db, "insert into deleghef23 (idintestazione, idintestazione2, erariodebito0) values (?, ?, ?)");
    std::string importo, codfisc;
    Esito e = ciclo(righe, avanzamento, [&](qsizetype i, Esito& esito) {
        righe.cella(i, 0, codfisc);
        modulo.intero(1, contribuenti.id(codfisc, [&] { return RigheImportazione::anagraficaF23(celle(righe, i, 25), 0); }));
        righe.cella(i, 12, codfisc);
        modulo.intero(2, contribuenti.id(codfisc, [&] { return RigheImportazione::anagraficaF23(celle(righe, i, 25), 12); }));
        righe.cella(i, 24, importo);
        modulo.testo(3, importo);
        modulo.esegui();
        contaImporto(esito, i, importo);
        return true;
    });
    concludi(e, t, decisione);
    return e;
}

Esito importaF23(const QList<QStringList>& righe, const Avanzamento& avanzamento)
{
    return importaF23(RigheTesto(righe), avanzamento, QSqlDatabase());
}

Esito importaF24Sempl(const SorgenteRighe& righe, bool stampaNota, const Avanzamento& avanzamento,
                      QSqlDatabase connessione, Decisione* decisione)
{
    connessione = oProgramma(connessione);
    Transazione t(connessione);
    sqlite3* db = SQLiteDiretto::maniglia(connessione);
    Contribuenti contribuenti(db, connessione, righe, {0}, false);
    QByteArray colonne = "idintestazione";
    for (const char* c : RigheImportazione::colonnePagamentoF24Sempl())
        colonne += QByteArray(", ") + c;
    const QByteArray sql = "insert into deleghef24sempl (" + colonne
        + ", delegadata, annotazioni, selstampanota) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    Istruzione modulo(db, sql.constData());
    // The cells of the row being stored, each bound where it is.
    std::vector<std::string> valori(12);
    Esito e = ciclo(righe, avanzamento, [&](qsizetype i, Esito& esito) {
        std::string& codfisc = valori[0];
        righe.cella(i, 0, codfisc);
        // A row without a tax code stores nothing.
        if (vuoto(codfisc))
            return false;
        int p = 1;
        modulo.intero(p++, contribuenti.id(codfisc, [&] { return RigheImportazione::anagraficaF24Sempl(celle(righe, i, 7)); }));
        for (int k = 0; k < 9; ++k) {
            std::string& v = valori[size_t(1 + k)];
            righe.cella(i, 7 + k, v);
            modulo.testo(p++, v);
        }
        // The payment date without its separators ("ggmmaaaa").
        std::string& data = valori[10];
        righe.cella(i, 16, data);
        std::erase_if(data, [](char c) { return c == '-' || c == '.' || c == '/'; });
        modulo.testo(p++, data);
        std::string& nota = valori[11];
        righe.cella(i, 17, nota);
        modulo.testo(p++, nota);
        modulo.intero(p++, stampaNota ? 1 : 0);
        modulo.esegui();
        contaImporto(esito, i, valori[9]);
        return true;
    });
    concludi(e, t, decisione);
    return e;
}

Esito importaF24Sempl(const QList<QStringList>& righe, bool stampaNota, const Avanzamento& avanzamento)
{
    return importaF24Sempl(RigheTesto(righe), stampaNota, avanzamento, QSqlDatabase());
}

} // namespace Importazione
