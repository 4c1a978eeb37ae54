#include "app/ModelloElenco.h"

#include <algorithm>
#include <unordered_map>
#include <sqlite3.h>

#include "app/DbError.h"
#include "app/SQLiteDiretto.h"
#include "app/appoggioSQLite.h"

ModelloElenco::ModelloElenco(QObject* padre)
    : QAbstractTableModel(padre)
{
}

int ModelloElenco::righeProssimaPagina() const
{
    const int lette = int(m_id.size());
    return lette <= RighePerPagina ? RighePerPagina : 3 * lette;
}

QString ModelloElenco::istruzione(const DefinizioneElenco& def, const QVariantList& ultima, int righe)
{
    const QStringList chiavi = def.ordinamento + QStringList { def.colonnaId };
    QString sql = QStringLiteral("select ") + (def.colonne + def.nascoste + chiavi).join(QStringLiteral(", "))
        + QStringLiteral(" from ") + def.origine;
    QStringList condizioni;
    if (!def.condizione.isEmpty())
        condizioni << QLatin1Char('(') + def.condizione + QLatin1Char(')');
    if (!ultima.isEmpty()) {
        bool conNull = false;
        for (const QVariant& v : ultima)
            conNull = conNull || v.isNull();
        if (!conNull) {
            // One row-value comparison: SQLite walks the sort index from it.
            QStringList segnaposti;
            for (int i = 0; i < chiavi.size(); ++i)
                segnaposti << QStringLiteral("?");
            condizioni << QLatin1Char('(') + chiavi.join(QStringLiteral(", ")) + QStringLiteral(") > (")
                    + segnaposti.join(QStringLiteral(", ")) + QLatin1Char(')');
        } else {
            // After a row with a NULL key (they sort first): k > NULL is
            // "k is not null", and the ties go on to the next key.
            QString dopo;
            for (qsizetype i = chiavi.size() - 1; i >= 0; --i) {
                const QString k = chiavi.at(i);
                const QString maggiore = ultima.at(i).isNull() ? k + QStringLiteral(" is not null") : k + QStringLiteral(" > ?");
                dopo = dopo.isEmpty() ? maggiore
                                      : QStringLiteral("(") + maggiore + QStringLiteral(" or (") + k
                        + QStringLiteral(" is ? and ") + dopo + QStringLiteral("))");
            }
            condizioni << dopo;
        }
    }
    if (!condizioni.isEmpty())
        sql += QStringLiteral(" where ") + condizioni.join(QStringLiteral(" and "));
    return sql + QStringLiteral(" order by ") + chiavi.join(QStringLiteral(", ")) + QStringLiteral(" limit ")
        + QString::number(righe);
}

QString ModelloElenco::istruzionePagina(bool dopoUnaRiga) const
{
    QVariantList ultima;
    if (dopoUnaRiga)
        for (int i = 0; i <= m_def.ordinamento.size(); ++i)
            ultima << QVariant(0);
    return istruzione(m_def, ultima, RighePerPagina);
}

void ModelloElenco::imposta(const DefinizioneElenco& d)
{
    // The first page is read before anything shown is dropped: a read that
    // fails leaves the rows shown as they were.
    Pagina p;
    try {
        p = leggi(d, {}, RighePerPagina, 0);
    } catch (const DbError&) {
        if (m_id.empty())
            prepara(d);
        throw;
    }
    beginResetModel();
    m_def = d;
    m_blocchi.clear();
    m_blocco.clear();
    m_inizi.clear();
    m_id.clear();
    m_ultima.clear();
    m_completo = false;
    aggiungi(std::move(p), false);
    endResetModel();
}

void ModelloElenco::prepara(const DefinizioneElenco& d)
{
    beginResetModel();
    m_def = d;
    m_blocchi.clear();
    m_blocco.clear();
    m_inizi.clear();
    m_id.clear();
    m_ultima.clear();
    m_completo = true;
    endResetModel();
}

void ModelloElenco::ricarica() { imposta(DefinizioneElenco(m_def)); }

namespace
{

using SQLiteDiretto::Istruzione;

sqlite3* connessione() { return SQLiteDiretto::maniglia(appoggioSQLite::db()); }

} // namespace

namespace
{

// Binds the list's own values, then the keys of the row the page starts
// after. The bind order follows the text: the row-value form takes every key
// once; the NULL-aware form takes the non-NULL ones as "k > ?" and every key
// but the last again as "k is ?".
void legaValori(Istruzione& q, const DefinizioneElenco& def, const QVariantList& dopo)
{
    for (const QVariant& v : def.valori)
        q.lega(v);
    bool conNull = false;
    for (const QVariant& v : dopo)
        conNull = conNull || v.isNull();
    if (!conNull) {
        for (const QVariant& v : dopo)
            q.lega(v);
    } else {
        for (int i = 0; i < dopo.size(); ++i) {
            if (!dopo.at(i).isNull())
                q.lega(dopo.at(i));
            if (i + 1 < dopo.size())
                q.lega(dopo.at(i));
        }
    }
}

// Rows from which a page is read in two steps (see leggiInDuePassi()).
constexpr int RigheDuePassi = 16384;

bool nomeSemplice(const QString& n)
{
    return !n.isEmpty() && std::all_of(n.begin(), n.end(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || c == QLatin1Char('_');
    });
}

// A read transaction around the two statements of a page, so that both see
// one state of the file (a savepoint: it nests in a transaction already open).
class LetturaUnica
{
public:
    explicit LetturaUnica(sqlite3* db)
        : m_db(db)
    {
        if (sqlite3_exec(db, "SAVEPOINT brivon_pagina", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw DbError(SQLiteDiretto::ultimoErrore(db));
    }
    ~LetturaUnica() { sqlite3_exec(m_db, "RELEASE brivon_pagina", nullptr, nullptr, nullptr); }
    LetturaUnica(const LetturaUnica&) = delete;
    LetturaUnica& operator=(const LetturaUnica&) = delete;

private:
    sqlite3* m_db;
};

} // namespace

bool ModelloElenco::leggiInDuePassi(const DefinizioneElenco& def, const QVariantList& dopo, int pagina,
                                    qsizetype byteRiga, Pagina& p) const
{
    // A long page of a list of one table sorted by other columns than its
    // id: read in index order, each row is a jump into the table. First the
    // ids in list order (from the sort index alone), then the rows in the
    // table's own order, each put in its place: the same rows, read
    // sequentially.
    sqlite3* db = connessione();
    LetturaUnica lettura(db);
    const int chiavi = int(def.ordinamento.size()) + 1;
    DefinizioneElenco soloChiavi = def;
    soloChiavi.colonne.clear();
    soloChiavi.nascoste.clear();
    std::vector<qint64> id;
    id.reserve(size_t(pagina));
    QVariantList ultima;
    {
        Istruzione q(db, istruzione(soloChiavi, dopo, pagina));
        legaValori(q, def, dopo);
        while (q.passo()) {
            id.push_back(q.colonnaIntera(chiavi - 1));
            if (int(id.size()) == pagina)
                for (int k = 0; k < chiavi; ++k)
                    ultima << q.valore(k);
        }
    }
    if (id.empty())
        return false;
    std::unordered_map<qint64, int> posto;
    posto.reserve(id.size());
    qint64 minimo = id.front();
    qint64 massimo = id.front();
    for (size_t i = 0; i < id.size(); ++i) {
        posto.emplace(id[i], int(i));
        minimo = qMin(minimo, id[i]);
        massimo = qMax(massimo, id[i]);
    }
    if (posto.size() != id.size())
        return false;

    const int visibili = int(def.colonne.size() + def.nascoste.size());
    const size_t passo = size_t(visibili + 1);
    p.inizi.assign(id.size() * passo, 0);
    qsizetype usati = 0;
    p.blocco.resize(qsizetype(id.size()) * (byteRiga > 0 ? byteRiga + byteRiga / 8 + 1 : 16 * qMax(visibili, 1)));
    size_t trovate = 0;
    {
        Istruzione q(db, QStringLiteral("select ") + def.colonnaId + QStringLiteral(", ") + (def.colonne + def.nascoste).join(QStringLiteral(", "))
                             + QStringLiteral(" from ") + def.origine + QStringLiteral(" where ") + def.colonnaId
                             + QStringLiteral(" >= ? and ") + def.colonnaId + QStringLiteral(" <= ?"));
        q.lega(QVariant(minimo));
        q.lega(QVariant(massimo));
        while (q.passo()) {
            const auto i = posto.find(q.colonnaIntera(0));
            if (i == posto.end())
                continue;
            const size_t base = size_t(i->second) * passo;
            for (int c = 0; c < visibili; ++c) {
                p.inizi[base + size_t(c)] = int(usati);
                usati = q.aggiungiByte(c + 1, p.blocco, usati);
            }
            p.inizi[base + size_t(visibili)] = int(usati);
            ++trovate;
        }
    }
    if (trovate != id.size())
        return false;
    p.blocco.truncate(usati);
    p.id = std::move(id);
    p.ultima = ultima.isEmpty() ? dopo : ultima;
    p.fine = p.id.size() < size_t(pagina);
    return true;
}

ModelloElenco::Pagina ModelloElenco::leggi(const DefinizioneElenco& def, const QVariantList& dopo, int pagina,
                                           qsizetype byteRiga) const
{
    if (pagina >= RigheDuePassi && !def.ordinamento.isEmpty() && nomeSemplice(def.origine)
        && def.colonnaId == QLatin1String("id") && !def.colonne.isEmpty()) {
        Pagina p;
        if (leggiInDuePassi(def, dopo, pagina, byteRiga, p))
            return p;
    }
    const int visibili = int(def.colonne.size() + def.nascoste.size());
    const int chiavi = int(def.ordinamento.size()) + 1;
    // Read straight from SQLite on the program's connection: the texts go
    // into the rows without a QVariant each. The statement is finished
    // before this returns.
    Istruzione q(connessione(), istruzione(def, dopo, pagina));
    legaValori(q, def, dopo);

    // The texts stay in SQLite's UTF-8 until a cell is shown.
    Pagina p;
    p.inizi.reserve(size_t(pagina) * size_t(visibili + 1));
    p.id.reserve(size_t(pagina));
    qsizetype usati = 0;
    // Room for the texts as long as the rows read so far, and a little more:
    // one block, rarely grown or shrunk.
    p.blocco.resize(qsizetype(pagina) * (byteRiga > 0 ? byteRiga + byteRiga / 8 + 1 : 16 * qMax(visibili, 1)));
    while (q.passo()) {
        for (int c = 0; c < visibili; ++c) {
            p.inizi.push_back(int(usati));
            usati = q.aggiungiByte(c, p.blocco, usati);
        }
        p.inizi.push_back(int(usati));
        p.id.push_back(q.colonnaIntera(visibili + chiavi - 1));
        if (int(p.id.size()) == pagina) {
            for (int k = 0; k < chiavi; ++k)
                p.ultima << q.valore(visibili + k);
        }
    }
    if (!p.id.empty() && p.ultima.isEmpty()) {
        // The last page: its last row's keys are not needed again.
        p.ultima = dopo;
    }
    p.blocco.truncate(usati);
    p.fine = p.id.size() < size_t(pagina);
    return p;
}

void ModelloElenco::aggiungi(Pagina&& p, bool avvisa)
{
    if (!p.id.empty()) {
        const int primo = int(m_id.size());
        if (avvisa)
            beginInsertRows({}, primo, primo + int(p.id.size()) - 1);
        if (p.blocco.capacity() - p.blocco.size() > p.blocco.size() / 8)
            p.blocco.squeeze();
        m_blocchi.push_back(std::move(p.blocco));
        const size_t righe = m_id.size() + p.id.size();
        if (m_id.capacity() < righe) {
            // Room for the next page too (three times the rows read), unless
            // this one was the last.
            const size_t per = p.fine ? 1 : 4;
            m_id.reserve(per * righe);
            m_blocco.reserve(per * righe);
            m_inizi.reserve(per * (m_inizi.size() + p.inizi.size()));
        }
        m_blocco.insert(m_blocco.end(), p.id.size(), quint32(m_blocchi.size() - 1));
        m_inizi.insert(m_inizi.end(), p.inizi.begin(), p.inizi.end());
        m_id.insert(m_id.end(), p.id.begin(), p.id.end());
        m_ultima = p.ultima;
        if (avvisa)
            endInsertRows();
    }
    m_completo = p.fine;
}

void ModelloElenco::leggiPagina(bool avvisa)
{
    qsizetype byte = 0;
    for (const QByteArray& b : m_blocchi)
        byte += b.size();
    aggiungi(leggi(m_def, m_ultima, righeProssimaPagina(), m_id.empty() ? 0 : byte / qsizetype(m_id.size())), avvisa);
}

void ModelloElenco::leggiTutto()
{
    while (!m_completo)
        leggiPagina(true);
}

qint64 ModelloElenco::id(int riga) const
{
    return riga >= 0 && size_t(riga) < m_id.size() ? m_id[size_t(riga)] : 0;
}

int ModelloElenco::riga(qint64 id) const
{
    for (size_t i = 0; i < m_id.size(); ++i)
        if (m_id[i] == id)
            return int(i);
    return -1;
}

QString ModelloElenco::testo(int riga, int colonna) const
{
    // The hidden columns follow the visible ones in each row's cells.
    const int colonne = int(m_def.colonne.size() + m_def.nascoste.size());
    if (riga < 0 || size_t(riga) >= m_id.size() || colonna < 0 || colonna >= colonne)
        return {};
    const QByteArray& b = m_blocchi[m_blocco[size_t(riga)]];
    const size_t base = size_t(riga) * size_t(colonne + 1) + size_t(colonna);
    return QString::fromUtf8(b.constData() + m_inizi[base], m_inizi[base + 1] - m_inizi[base]);
}

int ModelloElenco::rowCount(const QModelIndex& padre) const
{
    return padre.isValid() ? 0 : int(m_id.size());
}

int ModelloElenco::columnCount(const QModelIndex& padre) const
{
    return padre.isValid() ? 0 : int(m_def.colonne.size());
}

QVariant ModelloElenco::data(const QModelIndex& indice, int ruolo) const
{
    if (ruolo != Qt::DisplayRole || !indice.isValid())
        return {};
    return testo(indice.row(), indice.column());
}

QVariant ModelloElenco::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const
{
    if (orientamento != Qt::Horizontal || ruolo != Qt::DisplayRole || sezione < 0
        || sezione >= m_def.intestazioni.size())
        return {};
    return m_def.intestazioni.at(sezione);
}

bool ModelloElenco::canFetchMore(const QModelIndex& padre) const
{
    return !padre.isValid() && !m_completo;
}

void ModelloElenco::fetchMore(const QModelIndex& padre)
{
    if (padre.isValid() || m_completo)
        return;
    try {
        leggiPagina(true);
    } catch (const DbError& e) {
        m_completo = true;
        emit erroreLettura(e.testo());
    }
}
