/*
 * Shows a short text in a single window that a timer closes. The timer starts in the constructor,
 * not in mostra(), so a reused window keeps its first deadline: a text replaced after 1.5 seconds
 * is seen for only half a second.
 */
#include "app/ui/FinestraMessaggio.h"

#include <QTimer>

#include "app/ui/FinestraChiusura.h"
#include "app/ui/Istanza.h"
#include "ui_FinestraMessaggio.h"

FinestraMessaggio* FinestraMessaggio::istanza() { return Istanza<FinestraMessaggio>::ottieni(); }
FinestraMessaggio* FinestraMessaggio::aperta() { return Istanza<FinestraMessaggio>::aperta(); }

FinestraMessaggio* FinestraMessaggio::mostra(const QString& testo)
{
    FinestraMessaggio* w = istanza();
    w->Messaggio()->setText(testo);
    w->show();
    w->raise();
    return w;
}

FinestraMessaggio::FinestraMessaggio()
    : QWidget(nullptr, Qt::Dialog), m_ui(std::make_unique<Ui::FinestraMessaggio>()), m_timer(new QTimer(this))
{
    m_ui->setupUi(this);
    misurePixel(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    // Qt's default coarse timer may be 5% off, 100 ms of these 2000; a precise one keeps to the
    // millisecond where it can.
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setSingleShot(true);
    m_timer->setInterval(Durata);
    connect(m_timer, &QTimer::timeout, this, &FinestraMessaggio::Timer1_Action);
    m_timer->start();
}

FinestraMessaggio::~FinestraMessaggio() = default;

QLabel* FinestraMessaggio::Messaggio() const { return m_ui->Messaggio; }

// Closing also deletes the window and its child timer, through the attribute set by Istanza.
void FinestraMessaggio::Timer1_Action() { close(); }
