#include "support/LavoratoreSupporto.h"

#include <QCoreApplication>
#include <QMutex>
#include <QReadWriteLock>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>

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

} // namespace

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
    QThread* t = QThread::create([parametri, lavoro = std::move(lavoro), fine = std::move(fine), condiviso]() {
        EsitoRemoto e;
        std::unique_ptr<ConnessioneSupporto> db;
        {
            QReadLocker vita(&g_vita);
            if (!g_applicazioneViva)
                return;
            db = std::make_unique<ConnessioneSupporto>(parametri);
        }
        e.connesso = db->Connect();
        if (e.connesso) {
            try {
                lavoro(*db);
            } catch (const DbError& x) {
                e.errore = x.testo().isEmpty() ? QStringLiteral("Errore del database di assistenza") : x.testo();
            }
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
            [d, fine, e]() {
                // `fine` may show a message box, during which the window and
                // this object can go.
                const QPointer<LavoratoreSupporto> io(d);
                if (fine)
                    fine(e);
                if (!io)
                    return;
                if (--d->m_inCorso == 0)
                    emit d->occupato(false);
                emit d->concluso();
            },
            Qt::QueuedConnection);
    });
    t->setObjectName(QStringLiteral("LavoratoreSupporto"));
    // The thread object deletes itself once its job has ended; nobody waits on it.
    connect(t, &QThread::finished, t, &QObject::deleteLater);
    t->start();
}
