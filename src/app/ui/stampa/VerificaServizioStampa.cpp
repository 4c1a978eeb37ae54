#include "app/ui/stampa/VerificaServizioStampa.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <memory>
#include <mutex>

#include "app/Interazione.h"
#include "app/LavoroInSfondo.h"
#include "app/stampa/ServizioStampa.h"

namespace VerificaServizioStampa
{

namespace
{

// What the worker tells the window's thread; it outlives whichever ends first.
struct Risposta {
    std::mutex m;
    QString server;
    std::atomic<bool> risponde{false};
};

} // namespace

QString stampaAnnullata()
{
    return QStringLiteral("stampa annullata.");
}

QString dialogoNonMostrato()
{
    return QStringLiteral("la finestra di stampa non può essere mostrata, stampa annullata.");
}

QString formatoNonImpostato()
{
    return QStringLiteral("la finestra del formato di stampa non può essere mostrata.");
}

Esito verifica(QWidget* padre, const QString& conseguenza)
{
    // The windows stay live while the server is asked: a second print asked
    // meanwhile (a second press of "Stampa") beeps and goes no further, so
    // that no job is sent twice.
    static bool inCorso = false;
    if (inCorso) {
        Interazione::corrente().beep();
        return Esito::Interrotto;
    }
    inCorso = true;
    const auto fine = qScopeGuard([] { inCorso = false; });
    const QPointer<QWidget> finestra(padre);
    const auto risposta = std::make_shared<Risposta>();
    const QDeadlineTimer limite(LimiteMs);
    enum class Stato { InCorso, Finita, Scaduta } stato = Stato::InCorso;
    QEventLoop ciclo;
    // The worker bounds its own exchange by the same deadline; its end comes
    // back queued to this loop, and is dropped once the loop has gone.
    LavoroInSfondo::avvia(
        [risposta, limite](LavoroInSfondo::Segnale&) {
            risposta->risponde = ServizioStampa::risponde(limite, [&risposta](const QString& server) {
                const std::lock_guard<std::mutex> blocca(risposta->m);
                risposta->server = server;
            });
        },
        &ciclo,
        [&stato, &ciclo] {
            if (stato == Stato::InCorso)
                stato = Stato::Finita;
            ciclo.quit();
        });
    QTimer scadenza;
    scadenza.setSingleShot(true);
    // A coarse timer may fire up to 5% early: the server has its whole time.
    scadenza.setTimerType(Qt::PreciseTimer);
    QObject::connect(&scadenza, &QTimer::timeout, &ciclo, [&stato, &ciclo] {
        if (stato == Stato::InCorso)
            stato = Stato::Scaduta;
        ciclo.quit();
    });
    scadenza.start(int(qMax<qint64>(0, limite.remainingTime())));
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    // A quit ends this loop too (and one asked before returns at once): the
    // state is then still InCorso.
    ciclo.exec();
    QGuiApplication::restoreOverrideCursor();

    if (stato == Stato::InCorso || (padre && !finestra))
        return Esito::Interrotto;
    if (stato == Stato::Finita && risposta->risponde)
        return Esito::Risponde;
    QString server;
    {
        const std::lock_guard<std::mutex> blocca(risposta->m);
        server = risposta->server;
    }
    const QString chi = server.isEmpty() ? QString() : QStringLiteral(" (") + server + QLatin1Char(')');
    Interazione::corrente().messaggio(
        QStringLiteral("Il servizio di stampa non risponde") + chi + QStringLiteral(": ") + conseguenza,
        finestra.data());
    return Esito::NonRisponde;
}

} // namespace VerificaServizioStampa
