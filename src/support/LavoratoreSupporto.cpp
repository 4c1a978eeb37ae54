#include "support/LavoratoreSupporto.h"

#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include "app/DbError.h"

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
        {
            ConnessioneSupporto db(parametri);
            e.connesso = db.Connect();
            if (e.connesso) {
                try {
                    lavoro(db);
                } catch (const DbError& x) {
                    e.errore = x.testo().isEmpty() ? QStringLiteral("Errore del database di assistenza") : x.testo();
                }
                db.Close();
            }
        }
        QMutexLocker l(&condiviso->mutex);
        LavoratoreSupporto* d = condiviso->destinatario;
        if (!d)
            return;
        // Posted to the object's thread; dropped with the object if it goes first.
        QMetaObject::invokeMethod(
            d,
            [d, fine, e]() {
                if (fine)
                    fine(e);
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
