#include "import/Importazione.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>

#include "app/DbError.h"
#include "app/Transazione.h"
#include "app/appoggioSQLite.h"
#include "import/RigheImportazione.h"

namespace Importazione {
namespace {

using RigheImportazione::Anagrafica;

int g_guasto = 0;

// The key under which the database's NOCASE collation compares tax codes:
// only the ASCII letters fold.
QString chiave(const QString& codfisc)
{
    QString k = codfisc;
    for (QChar& c : k)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - (u'a' - u'A'));
    return k;
}

// Text columns receive the text as read; an empty cell is an empty text,
// never NULL.
QVariant testo(const QString& s) { return s.isNull() ? QString(QLatin1String("")) : s; }

// The taxpayers of one import: those already stored that the rows name,
// read in one pass, and those the import creates, with ids that follow each
// other from the next free id.
class Contribuenti {
public:
    Contribuenti(const QSet<QString>& chiavi, bool conDomicilio)
    {
        if (!chiavi.isEmpty()) {
            QSqlQuery q = appoggioSQLite::prepara(QStringLiteral("select id, codfisc from intestazioni"));
            q.setForwardOnly(true);
            appoggioSQLite::esegui(q);
            while (q.next()) {
                const QString k = chiave(q.value(1).toString());
                if (!chiavi.contains(k))
                    continue;
                const qint64 id = q.value(0).toLongLong();
                auto it = m_id.find(k);
                if (it == m_id.end())
                    m_id.insert(k, id);
                else if (id < it.value())
                    it.value() = id;
            }
            m_prossimo = appoggioSQLite::GetLastID(QStringLiteral("id"), QStringLiteral("intestazioni"));
        }
        m_inserisci = appoggioSQLite::prepara(
            conDomicilio ? QStringLiteral("insert into intestazioni (id, codfisc, cognome, nome, natogg, natomm, "
                                          "natoaaaa, sesso, comunenascita, provnascita, comunedomicilio, "
                                          "provdomicilio, viaecivico) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                         : QStringLiteral("insert into intestazioni (id, codfisc, cognome, nome, natogg, natomm, "
                                          "natoaaaa, sesso, comunenascita, provnascita) "
                                          "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        m_conDomicilio = conDomicilio;
    }

    // The id of the row's taxpayer: 0 for a blank tax code, the stored one
    // with the lowest id, or a new one made from the row.
    qint64 id(const Anagrafica& a)
    {
        if (a.vuota())
            return 0;
        const QString k = chiave(a.codfisc);
        const auto it = m_id.constFind(k);
        if (it != m_id.constEnd())
            return it.value();
        const qint64 nuovo = m_prossimo++;
        m_inserisci.bindValue(0, nuovo);
        m_inserisci.bindValue(1, testo(a.codfisc));
        m_inserisci.bindValue(2, testo(a.cognome));
        m_inserisci.bindValue(3, testo(a.nome));
        m_inserisci.bindValue(4, a.nascita.giorno);
        m_inserisci.bindValue(5, a.nascita.mese);
        m_inserisci.bindValue(6, a.nascita.anno);
        m_inserisci.bindValue(7, testo(a.sesso));
        m_inserisci.bindValue(8, testo(a.comunenascita));
        m_inserisci.bindValue(9, testo(a.provnascita));
        if (m_conDomicilio) {
            m_inserisci.bindValue(10, testo(a.comunedomicilio));
            m_inserisci.bindValue(11, testo(a.provdomicilio));
            m_inserisci.bindValue(12, testo(a.viaecivico));
        }
        appoggioSQLite::esegui(m_inserisci);
        m_id.insert(k, nuovo);
        return nuovo;
    }

private:
    QHash<QString, qint64> m_id;
    qint64 m_prossimo = 1;
    QSqlQuery m_inserisci;
    bool m_conDomicilio = false;
};

// The loop both imports share: each row stored by `archivia` (true: a form
// was stored), then the fault of the tests, progress and cancel. The caller
// holds the transaction and commits only a run that was not cancelled.
template <typename F> Esito ciclo(qsizetype righe, const Avanzamento& avanzamento, F archivia)
{
    Esito e;
    for (qsizetype i = 0; i < righe; ++i) {
        if (archivia(i))
            ++e.archiviati;
        else
            ++e.saltate;
        const int fatte = static_cast<int>(i + 1);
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
    QList<RigheImportazione::RigaF23> valori;
    valori.reserve(righe.size());
    QSet<QString> chiavi;
    for (const QStringList& r : righe) {
        valori << RigheImportazione::rigaF23(r);
        for (const Anagrafica* a : {&valori.last().prima, &valori.last().seconda})
            if (!a->vuota())
                chiavi.insert(chiave(a->codfisc));
    }

    Transazione t(appoggioSQLite::db());
    // Read inside the transaction: the lookup and the next id start from
    // exactly what the import writes on.
    Contribuenti contribuenti(chiavi, true);
    QSqlQuery modulo = appoggioSQLite::prepara(
        QStringLiteral("insert into deleghef23 (idintestazione, idintestazione2, erariodebito0) values (?, ?, ?)"));
    const Esito e = ciclo(valori.size(), avanzamento, [&](qsizetype i) {
        const RigheImportazione::RigaF23& r = valori.at(i);
        const qint64 prima = contribuenti.id(r.prima);
        const qint64 seconda = contribuenti.id(r.seconda);
        modulo.bindValue(0, prima);
        modulo.bindValue(1, seconda);
        modulo.bindValue(2, testo(r.importo));
        appoggioSQLite::esegui(modulo);
        return true;
    });
    if (!e.annullata)
        t.commit();
    return e;
}

Esito importaF24Sempl(const QList<QStringList>& righe, bool stampaNota, const Avanzamento& avanzamento)
{
    QList<RigheImportazione::RigaF24Sempl> valori;
    valori.reserve(righe.size());
    QSet<QString> chiavi;
    for (const QStringList& r : righe) {
        valori << RigheImportazione::rigaF24Sempl(r);
        if (!valori.last().contribuente.vuota())
            chiavi.insert(chiave(valori.last().contribuente.codfisc));
    }

    Transazione t(appoggioSQLite::db());
    Contribuenti contribuenti(chiavi, false);
    QString colonne = QStringLiteral("idintestazione");
    for (const char* c : RigheImportazione::colonnePagamentoF24Sempl())
        colonne += QStringLiteral(", ") + QLatin1String(c);
    QSqlQuery modulo = appoggioSQLite::prepara(QStringLiteral("insert into deleghef24sempl (") + colonne
                                               + QStringLiteral(", delegadata, annotazioni, selstampanota) "
                                                                "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const Esito e = ciclo(valori.size(), avanzamento, [&](qsizetype i) {
        const RigheImportazione::RigaF24Sempl& r = valori.at(i);
        // A row without a tax code stores nothing.
        if (r.contribuente.vuota())
            return false;
        int p = 0;
        modulo.bindValue(p++, contribuenti.id(r.contribuente));
        for (const QString& v : r.pagamento)
            modulo.bindValue(p++, testo(v));
        modulo.bindValue(p++, testo(r.delegadata));
        modulo.bindValue(p++, testo(r.annotazioni));
        modulo.bindValue(p++, stampaNota);
        appoggioSQLite::esegui(modulo);
        return true;
    });
    if (!e.annullata)
        t.commit();
    return e;
}

} // namespace Importazione
