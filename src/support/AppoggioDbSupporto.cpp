#include "support/AppoggioDbSupporto.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

#include "app/DbError.h"
#include "app/Impostazioni.h"

namespace
{

QString testoErrore(const QSqlError& e)
{
    const QString t = e.databaseText().trimmed();
    return t.isEmpty() ? e.text().trimmed() : t;
}

// A value of a libpq connect option, quoted so that blanks and quotes in a
// path stay part of it. The driver turns ';' into the separator between
// options, so a value holding one cannot be passed and is dropped.
QString valoreOpzione(const QString& v)
{
    if (v.contains(QLatin1Char(';')))
        return {};
    QString q = v;
    q.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    q.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

} // namespace

ParametriSupporto ParametriSupporto::dalleImpostazioni()
{
    ParametriSupporto p;
    p.host = Impostazioni::valore(QStringLiteral("Supporto/Host")).toString();
    p.porta = Impostazioni::valore(QStringLiteral("Supporto/Porta"), 5432).toInt();
    p.database = Impostazioni::valore(QStringLiteral("Supporto/Database")).toString();
    p.utente = Impostazioni::valore(QStringLiteral("Supporto/Utente")).toString();
    p.password = Impostazioni::valore(QStringLiteral("Supporto/Password")).toString();
    p.sslmode = Impostazioni::valore(QStringLiteral("Supporto/SslMode"), QStringLiteral("verify-full")).toString();
    p.fileCA
        = Impostazioni::valore(QStringLiteral("Supporto/FileCA"), QStringLiteral("/etc/ssl/certs/ca-certificates.crt"))
              .toString();
    bool ok = false;
    const int t = Impostazioni::valore(QStringLiteral("Supporto/TimeoutConnessione"), 5).toInt(&ok);
    // libpq takes 2 seconds as its shortest limit; 0 would mean waiting for ever.
    p.timeoutSecondi = ok && t >= 2 ? t : 5;
    const int ti = Impostazioni::valore(QStringLiteral("Supporto/TimeoutIstruzione"), 10).toInt(&ok);
    // A statement always has a limit: 0 would mean none.
    p.timeoutIstruzioneSecondi = ok && ti >= 1 ? ti : 10;
    if (p.porta <= 0 || p.porta > 65535)
        p.porta = 5432;
    return p;
}

QString ParametriSupporto::opzioniConnessione() const
{
    QStringList o;
    o << QStringLiteral("connect_timeout=%1").arg(timeoutSecondi);
    const QString modo = sslmode.trimmed().toLower();
    static const QStringList modi = { QStringLiteral("disable"), QStringLiteral("allow"), QStringLiteral("prefer"),
        QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full") };
    // An unknown mode falls back to the strictest one, never to an unchecked one.
    o << QStringLiteral("sslmode=") + (modi.contains(modo) ? modo : QStringLiteral("verify-full"));
    if (!fileCA.isEmpty()) {
        const QString v = valoreOpzione(fileCA);
        if (!v.isEmpty())
            o << QStringLiteral("sslrootcert=") + v;
    }
    // Every statement of the session, a wait on a lock included, ends within this limit.
    o << QStringLiteral("options='-c statement_timeout=%1'").arg(qint64(timeoutIstruzioneSecondi) * 1000);
    return o.join(QLatin1Char(';'));
}

ConnessioneSupporto::ConnessioneSupporto(const ParametriSupporto& p)
{
    static QAtomicInt contatore;
    m_nome = QStringLiteral("supporto-%1").arg(contatore.fetchAndAddRelaxed(1) + 1);
    // The handle is kept: connecting and running statements never look the
    // connection up in the shared registry again.
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_nome);
    m_db.setHostName(p.host);
    m_db.setPort(p.porta);
    m_db.setDatabaseName(p.database);
    m_db.setUserName(p.utente);
    m_db.setPassword(p.password);
    m_db.setConnectOptions(p.opzioniConnessione());
}

ConnessioneSupporto::~ConnessioneSupporto()
{
    Close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_nome);
}

QSqlDatabase ConnessioneSupporto::db() const
{
    return m_db;
}

bool ConnessioneSupporto::Connect()
{
    QSqlDatabase d = db();
    if (!d.isValid()) {
        m_ultimoErrore = QStringLiteral("Driver QPSQL non disponibile");
        return false;
    }
    if (d.isOpen())
        return true;
    if (d.open())
        return true;
    m_ultimoErrore = testoErrore(d.lastError());
    return false;
}

bool ConnessioneSupporto::connessa() const
{
    return db().isOpen();
}

QString ConnessioneSupporto::ErrorMessage() const
{
    return m_ultimoErrore;
}

void ConnessioneSupporto::Close()
{
    QSqlDatabase d = db();
    if (d.isOpen())
        d.close();
}

QSqlQuery ConnessioneSupporto::esegui(const QString& sql, const QVariantList& valori)
{
    QSqlDatabase d = db();
    if (!d.isOpen()) {
        m_ultimoErrore = QStringLiteral("Connessione al database di assistenza non aperta");
        throw DbError(m_ultimoErrore);
    }
    QSqlQuery q(d);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        m_ultimoErrore = testoErrore(q.lastError());
        throw DbError(m_ultimoErrore);
    }
    for (const QVariant& v : valori)
        q.addBindValue(v);
    if (!q.exec()) {
        m_ultimoErrore = testoErrore(q.lastError());
        throw DbError(m_ultimoErrore);
    }
    return q;
}

std::optional<VersioneRemota> ConnessioneSupporto::ultimaVersione(const QString& nomesw)
{
    QSqlQuery q = esegui(
        QStringLiteral("SELECT versione, download, downloadwin FROM prodotti WHERE nomesw = ? LIMIT 1"), { nomesw });
    if (!q.next())
        return std::nullopt;
    return VersioneRemota { q.value(0).toString(), q.value(1).toString(), q.value(2).toString() };
}

QList<TicketSupporto> ConnessioneSupporto::elencoTicket(const QString& seriale)
{
    QSqlQuery q
        = esegui(QStringLiteral("SELECT to_char(datarichiesta, 'YYYY-MM-DD'), richiestainiziale, id, ticketchiuso "
                                "FROM assistenza WHERE seriale = ? ORDER BY datarichiesta DESC, id DESC"),
            { seriale });
    QList<TicketSupporto> r;
    while (q.next())
        r << TicketSupporto { q.value(2).toLongLong(), q.value(0).toString(), q.value(1).toString(),
            q.value(3).toBool() };
    return r;
}

std::optional<QString> ConnessioneSupporto::richiestaTicket(qint64 id, const QString& seriale)
{
    QSqlQuery q = esegui(
        QStringLiteral("SELECT richiestainiziale FROM assistenza WHERE id = ? AND seriale = ?"), { id, seriale });
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

QList<MessaggioTicket> ConnessioneSupporto::messaggiTicket(qint64 id, const QString& seriale)
{
    QSqlQuery q = esegui(QStringLiteral("SELECT t.testocli, t.testoadm, t.nuovo, t.id FROM assistenza_text t "
                                        "JOIN assistenza a ON a.id = t.idticket "
                                        "WHERE t.idticket = ? AND a.seriale = ? ORDER BY t.id"),
        { id, seriale });
    QList<MessaggioTicket> r;
    while (q.next())
        r << MessaggioTicket { q.value(3).toLongLong(), q.value(0).toString(), q.value(1).toString(),
            q.value(2).toBool() };
    return r;
}

bool ConnessioneSupporto::segnaMessaggioLetto(qint64 id, const QString& seriale)
{
    QSqlQuery q = esegui(QStringLiteral("UPDATE assistenza_text SET nuovo = false "
                                        "WHERE id = ? AND COALESCE(testoadm, '') <> '' "
                                        "AND idticket IN (SELECT id FROM assistenza WHERE seriale = ?)"),
        { id, seriale });
    return q.numRowsAffected() > 0;
}

std::optional<bool> ConnessioneSupporto::ticketChiuso(qint64 id, const QString& seriale)
{
    QSqlQuery q
        = esegui(QStringLiteral("SELECT ticketchiuso FROM assistenza WHERE id = ? AND seriale = ?"), { id, seriale });
    if (!q.next())
        return std::nullopt;
    return q.value(0).toBool();
}

qint64 ConnessioneSupporto::apriTicket(const NuovoTicket& t)
{
    QSqlQuery q = esegui(QStringLiteral("INSERT INTO assistenza "
                                        "(software, versione, datarichiesta, osversion, seriale, richiestainiziale) "
                                        "VALUES (?, ?, CAST(? AS timestamp), ?, ?, ?) RETURNING id"),
        { t.software, t.versione, t.datarichiesta.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), t.osversion,
            t.seriale, t.richiestainiziale });
    if (!q.next())
        throw DbError(m_ultimoErrore = QStringLiteral("Il server non ha restituito il numero del ticket"));
    return q.value(0).toLongLong();
}

bool ConnessioneSupporto::rispondiTicket(qint64 idticket, const QString& seriale, const QString& testo)
{
    QSqlQuery q = esegui(QStringLiteral("INSERT INTO assistenza_text (idticket, testocli) "
                                        "SELECT id, ? FROM assistenza WHERE id = ? AND seriale = ?"),
        { testo, idticket, seriale });
    return q.numRowsAffected() > 0;
}

namespace AppoggioDbSupporto
{
namespace
{
// A plain pointer released by the application object's destructor: the SQL
// driver registry is gone by the time static objects are destroyed.
ConnessioneSupporto* g_connessione = nullptr;
} // namespace

void ConnessioneDbSupporto()
{
    static const bool registrato = [] {
        qAddPostRoutine(&AppoggioDbSupporto::rilascia);
        return true;
    }();
    Q_UNUSED(registrato);
    rilascia();
    g_connessione = new ConnessioneSupporto(ParametriSupporto::dalleImpostazioni());
}

ConnessioneSupporto* SupportDb()
{
    return g_connessione;
}

void rilascia()
{
    delete g_connessione;
    g_connessione = nullptr;
}

} // namespace AppoggioDbSupporto
