#include "app/ModelloElenco.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "app/DbError.h"
#include "app/Transazione.h"
#include "app/appoggioSQLite.h"

ModelloElenco::ModelloElenco(QObject* padre)
    : QAbstractTableModel(padre)
{
}

QString ModelloElenco::istruzione(const QVariantList& ultima) const
{
    const QStringList chiavi = m_def.ordinamento + QStringList { m_def.colonnaId };
    QString sql = QStringLiteral("select ") + (m_def.colonne + chiavi).join(QStringLiteral(", "))
        + QStringLiteral(" from ") + m_def.origine;
    QStringList condizioni;
    if (!m_def.condizione.isEmpty())
        condizioni << QLatin1Char('(') + m_def.condizione + QLatin1Char(')');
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
        + QString::number(RighePerPagina);
}

QString ModelloElenco::istruzionePagina(bool dopoUnaRiga) const
{
    QVariantList ultima;
    if (dopoUnaRiga)
        for (int i = 0; i <= m_def.ordinamento.size(); ++i)
            ultima << QVariant(0);
    return istruzione(ultima);
}

void ModelloElenco::imposta(const DefinizioneElenco& d)
{
    beginResetModel();
    m_def = d;
    m_righe.clear();
    m_inizi.clear();
    m_id.clear();
    m_ultima.clear();
    m_completo = false;
    try {
        leggiPagina(false);
    } catch (const DbError&) {
        m_righe.clear();
        m_inizi.clear();
        m_id.clear();
        m_completo = true;
        endResetModel();
        throw;
    }
    endResetModel();
}

void ModelloElenco::prepara(const DefinizioneElenco& d)
{
    beginResetModel();
    m_def = d;
    m_righe.clear();
    m_inizi.clear();
    m_id.clear();
    m_ultima.clear();
    m_completo = true;
    endResetModel();
}

void ModelloElenco::ricarica() { imposta(DefinizioneElenco(m_def)); }

void ModelloElenco::leggiPagina(bool avvisa)
{
    const int visibili = int(m_def.colonne.size());
    const int chiavi = int(m_def.ordinamento.size()) + 1;
    QSqlQuery q(appoggioSQLite::db());
    q.setForwardOnly(true);
    if (!q.prepare(istruzione(m_ultima)))
        throw DbError(Transazione::testoErrore(q.lastError()));
    for (const QVariant& v : m_def.valori)
        q.addBindValue(v);
    // The bind order follows the text: the row-value form takes every key
    // once; the NULL-aware form takes the non-NULL ones as "k > ?" and every
    // key but the last again as "k is ?".
    bool conNull = false;
    for (const QVariant& v : m_ultima)
        conNull = conNull || v.isNull();
    if (!conNull) {
        for (const QVariant& v : m_ultima)
            q.addBindValue(v);
    } else {
        for (int i = 0; i < m_ultima.size(); ++i) {
            if (!m_ultima.at(i).isNull())
                q.addBindValue(m_ultima.at(i));
            if (i + 1 < m_ultima.size())
                q.addBindValue(m_ultima.at(i));
        }
    }
    appoggioSQLite::esegui(q);

    std::vector<QString> righe;
    std::vector<int> inizi;
    std::vector<qint64> id;
    righe.reserve(RighePerPagina);
    inizi.reserve(size_t(RighePerPagina) * size_t(visibili));
    id.reserve(RighePerPagina);
    QVariantList ultima;
    while (q.next()) {
        QString testo;
        for (int c = 0; c < visibili; ++c) {
            inizi.push_back(int(testo.size()));
            const QVariant v = q.value(c);
            if (!v.isNull())
                testo += v.toString();
        }
        testo.squeeze();
        righe.push_back(std::move(testo));
        id.push_back(q.value(visibili + chiavi - 1).toLongLong());
        ultima.clear();
        for (int k = 0; k < chiavi; ++k)
            ultima << q.value(visibili + k);
    }
    const bool errore = q.lastError().isValid();
    const QString testoErrore = Transazione::testoErrore(q.lastError());
    q.finish();
    if (errore)
        throw DbError(testoErrore);

    const bool fine = righe.size() < size_t(RighePerPagina);
    if (!righe.empty()) {
        const int primo = int(m_righe.size());
        if (avvisa)
            beginInsertRows({}, primo, primo + int(righe.size()) - 1);
        for (auto& r : righe)
            m_righe.push_back(std::move(r));
        m_inizi.insert(m_inizi.end(), inizi.begin(), inizi.end());
        m_id.insert(m_id.end(), id.begin(), id.end());
        m_ultima = ultima;
        if (avvisa)
            endInsertRows();
    }
    m_completo = fine;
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
    const int colonne = int(m_def.colonne.size());
    if (riga < 0 || size_t(riga) >= m_righe.size() || colonna < 0 || colonna >= colonne)
        return {};
    const QString& r = m_righe[size_t(riga)];
    const size_t base = size_t(riga) * size_t(colonne);
    const int inizio = m_inizi[base + size_t(colonna)];
    const int fine = colonna + 1 < colonne ? m_inizi[base + size_t(colonna) + 1] : int(r.size());
    return r.mid(inizio, fine - inizio);
}

int ModelloElenco::rowCount(const QModelIndex& padre) const
{
    return padre.isValid() ? 0 : int(m_righe.size());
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
