#include "support/AppoggioDbSupporto.h"

#include <QDeadlineTimer>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <thread>

#include "app/Impostazioni.h"
#include "support/LibPq.h"
#include "support/LinguaSupporto.h"

namespace
{

QString testoLibpq(const char* t)
{
    return QString::fromUtf8(t ? t : "").trimmed();
}

// Waits until the socket is ready for one of `eventi` (POLLIN, POLLOUT) or
// the deadline passes. Returns the events that came, 0 when the deadline
// passed first. An error of the socket counts as every event asked: the next
// libpq call reports it.
short attendiSocket(int socket, short eventi, const QDeadlineTimer& scadenza)
{
    if (socket < 0)
        return eventi; // no socket: the next libpq call says why
    for (;;) {
        const qint64 resta = scadenza.remainingTime();
        if (resta <= 0)
            return 0;
        pollfd p {};
        p.fd = socket;
        p.events = eventi;
        const int r = ::poll(&p, 1, int(std::min<qint64>(resta, INT_MAX)));
        if (r > 0)
            return (p.revents & eventi) ? short(p.revents & eventi) : eventi;
        if (r == 0)
            continue; // the loop checks the deadline again
        if (errno != EINTR)
            return eventi;
    }
}

// A result of libpq, freed on every path, a throw while its rows are copied
// included.
struct LiberaRisultato {
    const LibPq::Funzioni* pq;
    void operator()(PGresult* r) const { pq->clear(r); }
};
using RisultatoPq = std::unique_ptr<PGresult, LiberaRisultato>;

// The addresses of `host`, found within the deadline. The system's lookup
// cannot be bounded, so it runs on a thread of its own that is left to end
// by itself when the deadline passes first. Nothing: the deadline passed;
// an empty list: the name is unknown.
std::optional<QList<QByteArray>> indirizzi(const QByteArray& host, int porta, const QDeadlineTimer& scadenza)
{
    struct Ricerca {
        std::mutex mutex;
        std::condition_variable fatta;
        bool finita = false;
        QList<QByteArray> indirizzi;
    };
    auto r = std::make_shared<Ricerca>();
    std::thread([r, host, porta] {
        addrinfo suggerimenti {};
        suggerimenti.ai_family = AF_UNSPEC;
        suggerimenti.ai_socktype = SOCK_STREAM;
        addrinfo* elenco = nullptr;
        QList<QByteArray> trovati;
        if (getaddrinfo(host.constData(), QByteArray::number(porta).constData(), &suggerimenti, &elenco) == 0) {
            for (const addrinfo* a = elenco; a; a = a->ai_next) {
                char testo[NI_MAXHOST];
                if (getnameinfo(a->ai_addr, a->ai_addrlen, testo, sizeof testo, nullptr, 0, NI_NUMERICHOST) == 0
                    && !trovati.contains(QByteArray(testo)))
                    trovati << QByteArray(testo);
            }
            freeaddrinfo(elenco);
        }
        std::lock_guard l(r->mutex);
        r->indirizzi = trovati;
        r->finita = true;
        r->fatta.notify_all();
    }).detach();
    std::unique_lock l(r->mutex);
    const auto resta = std::chrono::milliseconds(std::max<qint64>(0, scadenza.remainingTime()));
    if (!r->fatta.wait_for(l, resta, [&] { return r->finita; }))
        return std::nullopt;
    return r->indirizzi;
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
    // 0 would mean waiting for ever; a second is too short for a login over TLS.
    p.timeoutSecondi = ok && t >= 2 ? t : 5;
    const int ti = Impostazioni::valore(QStringLiteral("Supporto/TimeoutIstruzione"), 10).toInt(&ok);
    // A statement always has a limit: 0 would mean none.
    p.timeoutIstruzioneSecondi = ok && ti >= 1 ? ti : 10;
    if (p.porta <= 0 || p.porta > 65535)
        p.porta = 5432;
    return p;
}

QList<std::pair<QByteArray, QByteArray>> ParametriSupporto::opzioniConnessione() const
{
    QList<std::pair<QByteArray, QByteArray>> o;
    const QString modo = sslmode.trimmed().toLower();
    static const QStringList modi = { QStringLiteral("disable"), QStringLiteral("allow"), QStringLiteral("prefer"),
        QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full") };
    // An unknown mode falls back to the strictest one, never to an unchecked one.
    o.emplaceBack("sslmode", (modi.contains(modo) ? modo : QStringLiteral("verify-full")).toUtf8());
    if (!fileCA.isEmpty())
        o.emplaceBack("sslrootcert", fileCA.toUtf8());
    // Every statement of the session, a wait on a lock included, ends on the
    // server within this limit.
    o.emplaceBack("options", "-c statement_timeout=" + QByteArray::number(qint64(timeoutIstruzioneSecondi) * 1000));
    o.emplaceBack("client_encoding", "UTF8");
    o.emplaceBack("application_name", "Brivon");
    // A network that dies under an idle or a busy connection is noticed by
    // the system too, not only by the exchange's own deadline.
    o.emplaceBack("keepalives", "1");
    o.emplaceBack("keepalives_idle", "5");
    o.emplaceBack("keepalives_interval", "2");
    o.emplaceBack("keepalives_count", "3");
    o.emplaceBack("tcp_user_timeout", QByteArray::number(qint64(limiteIstruzioneMs())));
    return o;
}

ConnessioneSupporto::ConnessioneSupporto(const ParametriSupporto& p)
    : m_parametri(p)
{
}

ConnessioneSupporto::~ConnessioneSupporto()
{
    Close();
}

bool ConnessioneSupporto::Connect()
{
    if (connessa())
        return true;
    Close();
    if (!m_pq)
        m_pq = LibPq::funzioni();
    m_libreriaAssente = !m_pq;
    if (!m_pq) {
        m_ultimoErrore = LinguaSupporto::f_LibreriaNonDisponibile();
        return false;
    }
    const QDeadlineTimer scadenza(m_parametri.limiteConnessioneMs());
    const QString scaduto
        = QStringLiteral("Il server di assistenza non ha risposto entro %1 secondi").arg(m_parametri.timeoutSecondi);
    QList<std::pair<QByteArray, QByteArray>> voci = {
        { "port", QByteArray::number(m_parametri.porta) },
        { "dbname", m_parametri.database.toUtf8() },
        { "user", m_parametri.utente.toUtf8() },
        { "password", m_parametri.password.toUtf8() },
        // libpq's own limit only covers its blocking calls; the deadline below
        // is the one that holds. Set all the same, for each address tried.
        { "connect_timeout", QByteArray::number(m_parametri.timeoutSecondi) },
    };
    voci += m_parametri.opzioniConnessione();
    // The host's name is looked up here, within the connect limit: libpq
    // would look it up inside its first call, where no deadline holds. The
    // name itself stays the host of each address, for the certificate check.
    const QByteArray host = m_parametri.host.trimmed().toUtf8();
    if (host.isEmpty() || host.startsWith('/') || host.contains(',')) {
        voci.append({ "host", host });
    } else {
        const std::optional<QList<QByteArray>> trovati = indirizzi(host, m_parametri.porta, scadenza);
        if (!trovati) {
            m_ultimoErrore = scaduto;
            return false;
        }
        if (trovati->isEmpty()) {
            m_ultimoErrore = QStringLiteral("Server di assistenza sconosciuto: ") + m_parametri.host;
            return false;
        }
        QList<QByteArray> nomi(trovati->size(), host);
        voci.append({ "host", nomi.join(',') });
        voci.append({ "hostaddr", trovati->join(',') });
    }
    QList<const char*> chiavi, valori;
    for (const auto& [k, v] : voci) {
        chiavi << k.constData();
        valori << v.constData();
    }
    chiavi << nullptr;
    valori << nullptr;
    m_conn = m_pq->connectStartParams(chiavi.constData(), valori.constData(), 0);
    if (!m_conn) {
        m_ultimoErrore = QStringLiteral("Memoria insufficiente per la connessione al database di assistenza");
        return false;
    }
    if (m_pq->status(m_conn) == CONNECTION_BAD) {
        m_ultimoErrore = testoLibpq(m_pq->errorMessage(m_conn));
        Close();
        return false;
    }
    PostgresPollingStatusType stato = PGRES_POLLING_WRITING;
    for (;;) {
        if (stato == PGRES_POLLING_OK)
            break;
        if (stato == PGRES_POLLING_FAILED) {
            m_ultimoErrore = testoLibpq(m_pq->errorMessage(m_conn));
            Close();
            return false;
        }
        // The socket may change while libpq tries the server's addresses.
        if (!attendiSocket(m_pq->socket(m_conn), stato == PGRES_POLLING_WRITING ? POLLOUT : POLLIN, scadenza)) {
            m_ultimoErrore = scaduto;
            Close();
            return false;
        }
        stato = m_pq->connectPoll(m_conn);
    }
    // Sending never blocks either: the statements wait with poll() too.
    if (m_pq->setnonblocking(m_conn, 1) != 0) {
        m_ultimoErrore = testoLibpq(m_pq->errorMessage(m_conn));
        Close();
        return false;
    }
    return true;
}

bool ConnessioneSupporto::connessa() const
{
    return m_conn && m_pq->status(m_conn) == CONNECTION_OK;
}

QString ConnessioneSupporto::ErrorMessage() const
{
    return m_ultimoErrore;
}

void ConnessioneSupporto::Close()
{
    if (m_conn) {
        m_pq->finish(m_conn);
        m_conn = nullptr;
    }
}

void ConnessioneSupporto::perdi(const QString& testo)
{
    // What the server did with the statement is unknown: the connection is
    // closed here, by the thread that used it.
    m_ultimoErrore = testo;
    Close();
    throw ErroreSupporto(testo, true);
}

ConnessioneSupporto::Risultato ConnessioneSupporto::esegui(const char* sql, const QList<QString>& valori, bool scrittura)
{
    if (!connessa()) {
        m_ultimoErrore = QStringLiteral("Connessione al database di assistenza non aperta");
        throw ErroreSupporto(m_ultimoErrore, true);
    }
    const QDeadlineTimer scadenza(m_parametri.limiteIstruzioneMs());
    const QString scaduto = QStringLiteral("Il server di assistenza non ha risposto entro %1 secondi")
                                .arg(m_parametri.limiteIstruzioneMs() / 1000);
    QList<QByteArray> testi;
    QList<const char*> puntatori;
    for (const QString& v : valori)
        testi << (v.isNull() ? QByteArray() : v.toUtf8());
    for (const QByteArray& t : testi)
        puntatori << (t.isNull() ? nullptr : t.constData());

    const auto errorePq = [this] { return testoLibpq(m_pq->errorMessage(m_conn)); };
    if (!m_pq->sendQueryParams(
            m_conn, sql, int(puntatori.size()), nullptr, puntatori.constData(), nullptr, nullptr, 0))
        perdi(errorePq());
    if (scrittura)
        m_scritturaIncerta = true; // from here the server may store it
    // The statement goes out as the socket takes it. The server may send
    // meanwhile and stop reading until that is read: the wait is for either
    // side of the socket, and what came is read before sending goes on.
    for (;;) {
        const int f = m_pq->flush(m_conn);
        if (f == 0)
            break;
        if (f < 0)
            perdi(errorePq());
        const short pronto = attendiSocket(m_pq->socket(m_conn), POLLIN | POLLOUT, scadenza);
        if (!pronto)
            perdi(scaduto);
        if ((pronto & POLLIN) && !m_pq->consumeInput(m_conn))
            perdi(errorePq());
    }
    // Every result up to the end of the exchange: an error after the rows (a
    // commit that fails) counts too.
    Risultato r;
    QString errore;
    for (;;) {
        while (m_pq->isBusy(m_conn)) {
            if (!attendiSocket(m_pq->socket(m_conn), POLLIN, scadenza))
                perdi(scaduto);
            if (!m_pq->consumeInput(m_conn))
                perdi(errorePq());
        }
        const RisultatoPq res(m_pq->getResult(m_conn), LiberaRisultato { m_pq });
        if (!res)
            break;
        PGresult* const x = res.get();
        const ExecStatusType s = m_pq->resultStatus(x);
        if (s == PGRES_TUPLES_OK || s == PGRES_COMMAND_OK) {
            const int righe = m_pq->ntuples(x);
            const int colonne = m_pq->nfields(x);
            for (int i = 0; i < righe; ++i) {
                QList<QByteArray> riga;
                for (int c = 0; c < colonne; ++c)
                    riga << (m_pq->getisnull(x, i, c)
                            ? QByteArray()
                            : QByteArray(m_pq->getvalue(x, i, c), m_pq->getlength(x, i, c)));
                r.righe << riga;
            }
            r.righeToccate = QByteArray(m_pq->cmdTuples(x)).toLongLong();
        } else if (errore.isEmpty()) {
            errore = testoLibpq(m_pq->resultErrorField(x, PG_DIAG_MESSAGE_PRIMARY));
            if (errore.isEmpty())
                errore = testoLibpq(m_pq->resultErrorMessage(x));
            if (errore.isEmpty())
                errore = QStringLiteral("Errore del database di assistenza");
        }
    }
    if (m_pq->status(m_conn) != CONNECTION_OK)
        perdi(errore.isEmpty() ? errorePq() : errore);
    if (scrittura) {
        // The exchange ended with the server ready again: its one statement
        // was committed, or refused whole.
        m_scritturaIncerta = false;
        m_scritturaConfermata = errore.isEmpty();
    }
    if (!errore.isEmpty()) {
        m_ultimoErrore = errore;
        throw ErroreSupporto(errore, false);
    }
    return r;
}

namespace
{

QString testo(const QByteArray& v)
{
    return QString::fromUtf8(v);
}

bool booleano(const QByteArray& v)
{
    return v == "t" || v == "true";
}

} // namespace

std::optional<VersioneRemota> ConnessioneSupporto::ultimaVersione(const QString& nomesw)
{
    const Risultato r
        = esegui("SELECT versione, download, downloadwin FROM prodotti WHERE nomesw = $1 LIMIT 1", { nomesw });
    if (r.righe.isEmpty())
        return std::nullopt;
    const QList<QByteArray>& x = r.righe.front();
    return VersioneRemota { testo(x.value(0)), testo(x.value(1)), testo(x.value(2)) };
}

QList<TicketSupporto> ConnessioneSupporto::elencoTicket(const QString& seriale)
{
    const Risultato r = esegui("SELECT to_char(datarichiesta, 'YYYY-MM-DD'), richiestainiziale, id, ticketchiuso "
                               "FROM assistenza WHERE seriale = $1::text ORDER BY datarichiesta DESC, id DESC",
        { seriale });
    QList<TicketSupporto> l;
    for (const QList<QByteArray>& x : r.righe)
        l << TicketSupporto { x.value(2).toLongLong(), testo(x.value(0)), testo(x.value(1)), booleano(x.value(3)) };
    return l;
}

std::optional<QString> ConnessioneSupporto::richiestaTicket(qint64 id, const QString& seriale)
{
    const Risultato r = esegui("SELECT richiestainiziale FROM assistenza WHERE id = $1::bigint AND seriale = $2::text",
        { QString::number(id), seriale });
    if (r.righe.isEmpty())
        return std::nullopt;
    return testo(r.righe.front().value(0));
}

QList<MessaggioTicket> ConnessioneSupporto::messaggiTicket(qint64 id, const QString& seriale)
{
    const Risultato r = esegui("SELECT t.testocli, t.testoadm, t.nuovo, t.id FROM assistenza_text t "
                               "JOIN assistenza a ON a.id = t.idticket "
                               "WHERE t.idticket = $1::bigint AND a.seriale = $2::text ORDER BY t.id",
        { QString::number(id), seriale });
    QList<MessaggioTicket> l;
    for (const QList<QByteArray>& x : r.righe)
        l << MessaggioTicket { x.value(3).toLongLong(), testo(x.value(0)), testo(x.value(1)), booleano(x.value(2)) };
    return l;
}

bool ConnessioneSupporto::segnaMessaggioLetto(qint64 id, const QString& seriale)
{
    const Risultato r = esegui("UPDATE assistenza_text SET nuovo = false "
                               "WHERE id = $1::bigint AND COALESCE(testoadm, '') <> '' "
                               "AND idticket IN (SELECT id FROM assistenza WHERE seriale = $2::text)",
        { QString::number(id), seriale });
    return r.righeToccate > 0;
}

std::optional<bool> ConnessioneSupporto::ticketChiuso(qint64 id, const QString& seriale)
{
    const Risultato r = esegui("SELECT ticketchiuso FROM assistenza WHERE id = $1::bigint AND seriale = $2::text",
        { QString::number(id), seriale });
    if (r.righe.isEmpty())
        return std::nullopt;
    return booleano(r.righe.front().value(0));
}

qint64 ConnessioneSupporto::apriTicket(const NuovoTicket& t)
{
    const Risultato r = esegui("INSERT INTO assistenza "
                               "(software, versione, datarichiesta, osversion, seriale, richiestainiziale) "
                               "VALUES ($1::text, $2::text, CAST($3::text AS timestamp), $4::text, $5::text, $6::text) "
                               "RETURNING id",
        { t.software, t.versione, t.datarichiesta.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), t.osversion,
            t.seriale, t.richiestainiziale },
        true);
    if (r.righe.isEmpty())
        throw ErroreSupporto(m_ultimoErrore = QStringLiteral("Il server non ha restituito il numero del ticket"), false);
    return r.righe.front().value(0).toLongLong();
}

bool ConnessioneSupporto::rispondiTicket(qint64 idticket, const QString& seriale, const QString& testo)
{
    const Risultato r = esegui("INSERT INTO assistenza_text (idticket, testocli) "
                               "SELECT id, $1::text FROM assistenza WHERE id = $2::bigint AND seriale = $3::text",
        { testo, QString::number(idticket), seriale }, true);
    return r.righeToccate > 0;
}
