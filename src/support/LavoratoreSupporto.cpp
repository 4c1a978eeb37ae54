#include "support/LavoratoreSupporto.h"

#include <QCoreApplication>
#include <QMutex>
#include <QReadWriteLock>
#include <QMutexLocker>
#include <QPointer>
#include <QSqlDriver>
#include <QThread>
#include <QTimer>
#include <dlfcn.h>
#include <sys/socket.h>

#include "app/DbError.h"

namespace
{

// Whether the application object still exists. A job may outlive it (quitting
// never waits for one); from then on a job touches nothing of Qt's shared
// state any more: its connection is left as it is and its outcome dropped.
QReadWriteLock g_vita;
bool g_applicazioneViva = true;

void fineApplicazione()
{
    QWriteLocker l(&g_vita);
    g_applicazioneViva = false;
}

// The socket of a QPSQL connection, or -1 before libpq has made it. libpq is
// already loaded by the driver; its PQsocket() is looked up there rather than
// linked.
int socketConnessione(const QSqlDriver* driver)
{
    using PQsocket = int (*)(const void*);
    static const PQsocket pqsocket = []() -> PQsocket {
        void* libpq = dlopen("libpq.so.5", RTLD_NOW | RTLD_NOLOAD);
        return libpq ? reinterpret_cast<PQsocket>(dlsym(libpq, "PQsocket")) : nullptr;
    }();
    if (!pqsocket || !driver)
        return -1;
    const QVariant h = driver->handle();
    // PGconn is a typedef of struct pg_conn: the driver names it either way
    if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
        return -1;
    const void* conn = *static_cast<void* const*>(h.constData());
    return conn ? pqsocket(conn) : -1;
}

} // namespace

// One job: the driver of its connection while the connection lives, so that
// the watchdog can cut its socket, and whether its outcome has been given
// (or given up on).
struct LavoratoreSupporto::Compito {
    QMutex mutex;
    const QSqlDriver* driver = nullptr;
    bool tagliato = false;
    bool concluso = false; // owner's thread only
};

// The link between the jobs and this object: a job posts its outcome only
// while the object still exists, under the same lock its destructor takes.
struct LavoratoreSupporto::Condiviso {
    QMutex mutex;
    LavoratoreSupporto* destinatario = nullptr;
};

LavoratoreSupporto::LavoratoreSupporto(QObject* parent)
    : QObject(parent)
    , m_condiviso(std::make_shared<Condiviso>())
{
    m_condiviso->destinatario = this;
    static const bool registrato = [] {
        qAddPostRoutine(&fineApplicazione);
        return true;
    }();
    Q_UNUSED(registrato);
}

LavoratoreSupporto::~LavoratoreSupporto()
{
    QMutexLocker l(&m_condiviso->mutex);
    m_condiviso->destinatario = nullptr;
}

void LavoratoreSupporto::esegui(Lavoro lavoro, Fine fine)
{
    esegui(ParametriSupporto::dalleImpostazioni(), std::move(lavoro), std::move(fine));
}

void LavoratoreSupporto::esegui(const ParametriSupporto& parametri, Lavoro lavoro, Fine fine)
{
    if (m_inCorso++ == 0)
        emit occupato(true);
    std::shared_ptr<Condiviso> condiviso = m_condiviso;
    auto compito = std::make_shared<Compito>();
    auto finale = std::make_shared<Fine>(std::move(fine));

    // Runs once per job on this object's thread: the outcome, or the
    // watchdog's "not connected" when the deadline passed first.
    auto consegna = [this, compito, finale](const EsitoRemoto& e) {
        if (compito->concluso)
            return; // a late outcome after the deadline is dropped
        compito->concluso = true;
        // `fine` may show a message box, during which the window and this
        // object can go.
        const QPointer<LavoratoreSupporto> io(this);
        if (*finale)
            (*finale)(e);
        if (!io)
            return;
        if (--m_inCorso == 0)
            emit occupato(false);
        emit concluso();
    };

    // The client's own deadline: connecting, then the statements' limit.
    const int scadenza = m_scadenzaMs > 0
        ? m_scadenzaMs
        : (parametri.timeoutSecondi + parametri.timeoutIstruzioneSecondi) * 1000;
    auto* sentinella = new QTimer(this);
    sentinella->setSingleShot(true);
    connect(sentinella, &QTimer::timeout, this, [compito, consegna, sentinella]() {
        sentinella->deleteLater();
        if (compito->concluso)
            return;
        {
            // The worker is stuck on a server that stopped answering (in a
            // statement, or in the driver's own set-up statements right after
            // the login): its socket is cut so that it ends too. shutdown,
            // never close: the descriptor stays the connection's own. The
            // driver's handle is read while the worker waits in libpq; it was
            // set before that wait began.
            QMutexLocker l(&compito->mutex);
            compito->tagliato = true;
            const int socket = socketConnessione(compito->driver);
            if (socket >= 0)
                ::shutdown(socket, SHUT_RDWR);
        }
        consegna(EsitoRemoto {});
    });
    sentinella->start(scadenza);
    const QPointer<QTimer> guardia(sentinella);

    QThread* t = QThread::create([parametri, lavoro = std::move(lavoro), consegna, condiviso, compito, guardia]() {
        EsitoRemoto e;
        std::unique_ptr<ConnessioneSupporto> db;
        {
            QReadLocker vita(&g_vita);
            if (!g_applicazioneViva)
                return;
            db = std::make_unique<ConnessioneSupporto>(parametri);
        }
        {
            QMutexLocker l(&compito->mutex);
            compito->driver = db->db().driver();
        }
        e.connesso = db->Connect();
        if (e.connesso) {
            {
                QMutexLocker l(&compito->mutex);
                const int socket = socketConnessione(compito->driver);
                if (compito->tagliato && socket >= 0)
                    ::shutdown(socket, SHUT_RDWR);
            }
            try {
                lavoro(*db);
            } catch (const DbError& x) {
                e.errore = x.testo().isEmpty() ? QStringLiteral("Errore del database di assistenza") : x.testo();
            }
        }
        {
            // From here the descriptor may be closed and reused.
            QMutexLocker l(&compito->mutex);
            compito->driver = nullptr;
        }
        if (e.connesso) {
            db->Close();
        }
        QReadLocker vita(&g_vita);
        if (!g_applicazioneViva) {
            // The connection registry may be gone: the connection is left behind.
            (void)db.release();
            return;
        }
        db.reset();
        QMutexLocker l(&condiviso->mutex);
        LavoratoreSupporto* d = condiviso->destinatario;
        if (!d)
            return;
        // Posted to the object's thread; dropped with the object if it goes first.
        QMetaObject::invokeMethod(
            d,
            [consegna, e, guardia]() {
                if (QTimer* sentinella = guardia.data()) {
                    sentinella->stop();
                    sentinella->deleteLater();
                }
                consegna(e);
            },
            Qt::QueuedConnection);
    });
    t->setObjectName(QStringLiteral("LavoratoreSupporto"));
    // The thread object deletes itself once its job has ended; nobody waits on it.
    connect(t, &QThread::finished, t, &QObject::deleteLater);
    t->start();
}

void LavoratoreSupporto::scadenzaPerProve(int ms)
{
    m_scadenzaMs = ms;
}
