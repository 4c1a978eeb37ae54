#include "support/LavoratoreSupporto.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QReadWriteLock>
#include <QThread>
#include <atomic>
#include <exception>

namespace
{

// Whether the application object still exists. A job may outlive it (quitting
// never waits for one); from then on its outcome is dropped.
QReadWriteLock g_vita;
bool g_applicazioneViva = true;
std::atomic<int> g_attivi{0};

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

int LavoratoreSupporto::attivi() { return g_attivi.load(); }

void LavoratoreSupporto::esegui(Lavoro lavoro, Fine fine)
{
    esegui(ParametriSupporto::dalleImpostazioni(), std::move(lavoro), std::move(fine));
}

EsitoRemoto LavoratoreSupporto::eseguiQui(const ParametriSupporto& parametri, const Lavoro& lavoro)
{
    EsitoRemoto e;
    try {
        ConnessioneSupporto db(parametri);
        e.connesso = db.Connect();
        if (!e.connesso) {
            e.libreriaAssente = db.libreriaAssente();
            return e;
        }
        const auto stato = [&] {
            e.scritturaIncerta = db.scritturaIncerta();
            e.scritturaConfermata = db.scritturaConfermata();
        };
        try {
            lavoro(db);
            stato();
        } catch (const ErroreSupporto& x) {
            stato();
            if (x.persa())
                e.connesso = false; // the server was lost: said as a failed connection
            else
                e.errore = x.testo();
        } catch (const DbError& x) {
            stato();
            e.errore = x.testo();
        } catch (const std::exception& x) {
            stato();
            e.errore = QStringLiteral("Errore imprevisto: ") + QString::fromLocal8Bit(x.what());
        } catch (...) {
            stato();
            e.errore = QStringLiteral("Errore imprevisto");
        }
    } catch (...) {
        // Setting up or closing the connection failed (no memory): a failed job.
        e.connesso = false;
    }
    return e;
}

void LavoratoreSupporto::esegui(const ParametriSupporto& parametri, Lavoro lavoro, Fine fine)
{
    if (m_inCorso++ == 0)
        emit occupato(true);
    std::shared_ptr<Condiviso> condiviso = m_condiviso;
    auto finale = std::make_shared<Fine>(std::move(fine));

    // Runs once per job on this object's thread, with its outcome.
    auto consegna = [this, finale](const EsitoRemoto& e) {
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

    g_attivi.fetch_add(1);
    QThread* t = QThread::create([parametri, lavoro = std::move(lavoro), consegna, condiviso]() {
        // Counted out last, once an outcome to deliver has been posted.
        struct Uscita {
            ~Uscita() { g_attivi.fetch_sub(1); }
        } uscita;
        {
            QReadLocker vita(&g_vita);
            if (!g_applicazioneViva)
                return;
        }
        const EsitoRemoto e = eseguiQui(parametri, lavoro);
        QReadLocker vita(&g_vita);
        if (!g_applicazioneViva)
            return;
        QMutexLocker l(&condiviso->mutex);
        LavoratoreSupporto* d = condiviso->destinatario;
        if (!d)
            return;
        // Posted to the object's thread; dropped with the object if it goes first.
        QMetaObject::invokeMethod(d, [consegna, e]() { consegna(e); }, Qt::QueuedConnection);
    });
    t->setObjectName(QStringLiteral("LavoratoreSupporto"));
    // The thread object deletes itself once its job has ended; nobody waits on it.
    connect(t, &QThread::finished, t, &QObject::deleteLater);
    t->start();
}
