/*
 * Shows how far the sending of mail has got, in one small window that floats above the others. The
 * first showing places it against the registered main window; without one it stays where the
 * window system puts it. A timer started at construction reveals the cancel button, which gives up
 * the sending and closes the window. Boxes of the sending hold a guard object each, and a counter
 * shared by the guards decides when the window leaves the top and returns.
 */
#include "support/ui/FinestraStatoInvioMail.h"

#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <algorithm>
#include <QPushButton>
#include <QTimer>

#include "app/ui/FinestraChiusura.h"
#include "app/ui/Istanza.h"
#include "support/InvioMailGlob.h"

FinestraStatoInvioMail* FinestraStatoInvioMail::istanza()
{
    FinestraStatoInvioMail* f = Istanza<FinestraStatoInvioMail>::ottieni();
    f->show();
    return f;
}

FinestraStatoInvioMail* FinestraStatoInvioMail::aperta()
{
    return Istanza<FinestraStatoInvioMail>::aperta();
}

FinestraStatoInvioMail::FinestraStatoInvioMail()
{
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Invio email in corso, attendere..."));
    setFixedSize(Larghezza, Altezza);

    TestoErrore = new QLabel(QStringLiteral("Errore invio. Riento connessione."), this);
    TestoErrore->setGeometry(208, 9, 194, 20);
    QFont grassetto = TestoErrore->font();
    grassetto.setBold(true);
    grassetto.setPointSize(10);
    TestoErrore->setFont(grassetto);
    TestoErrore->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TestoErrore->setTextInteractionFlags(Qt::NoTextInteraction);
    TestoErrore->hide();

    BarraProgresso = new QProgressBar(this);
    BarraProgresso->setGeometry(20, 41, 382, 20);
    BarraProgresso->setRange(0, 100);
    BarraProgresso->setValue(0);

    BottoneAnnullaInvio = new QPushButton(QStringLiteral("Annulla invio"), this);
    BottoneAnnullaInvio->setGeometry(318, 73, 84, 20);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(10);
    BottoneAnnullaInvio->setFont(arial);
    BottoneAnnullaInvio->setFocusPolicy(Qt::NoFocus);
    BottoneAnnullaInvio->hide();
    connect(BottoneAnnullaInvio, &QPushButton::clicked, this, &FinestraStatoInvioMail::BottoneAnnullaInvio_Action);

    misurePixel(this);
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(60000);
    connect(Timer1, &QTimer::timeout, this, &FinestraStatoInvioMail::Timer1_Action);
    Timer1->start();
}

void FinestraStatoInvioMail::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Placed once, when first shown: the frame's size is known by then.
    if (!m_collocata) {
        // Later showings, including the one in sopra(), find this set and keep the position the
        // user may have given the window.
        m_collocata = true;
        Event_Open();
    }
}

namespace
{
// A QPointer turns null when the main window is destroyed, so placement and padreRiquadri() then
// get null instead of a dangling pointer.
QPointer<QWidget>& finestraPrincipale()
{
    static QPointer<QWidget> p;
    return p;
}
} // namespace

void FinestraStatoInvioMail::impostaFinestraPrincipale(QWidget* principale)
{
    finestraPrincipale() = principale;
}

void FinestraStatoInvioMail::Event_Open()
{
    const QWidget* principale = finestraPrincipale().data();
    if (!principale)
        return;
    const QRect g = principale->frameGeometry();
    const QRect propria = frameGeometry();
    // bottom edges level, 5 points right of the main window's left edge
    int x = g.left() + 5;
    int y = g.top() + g.height() - propria.height();
    // never cut by the screen's edge or under a panel
    if (const QScreen* schermo = principale->screen()) {
        const QRect area = schermo->availableGeometry();
        // The far limit is applied first and the near one last, so a frame larger than the area
        // keeps its left edge visible. With an area from 0 to 1920 and a frame 430 wide, x = 1600
        // becomes 1490.
        x = std::max(area.left(), std::min(x, area.left() + area.width() - propria.width()));
        y = std::max(area.top(), std::min(y, area.top() + area.height() - propria.height()));
    }
    move(x, y);
}

// Uses the window only if one is open and never creates it. The QPointer lets the destructor skip
// a window destroyed while the box was open.
FinestraStatoInvioMail::SottoIlRiquadro::SottoIlRiquadro()
    : m_finestra(FinestraStatoInvioMail::aperta())
{
    if (m_finestra)
        m_finestra->sopra(false);
}

FinestraStatoInvioMail::SottoIlRiquadro::~SottoIlRiquadro()
{
    if (m_finestra)
        m_finestra->sopra(true);
}

QWidget* FinestraStatoInvioMail::padreRiquadri()
{
    return finestraPrincipale().data();
}

// Calls must come in pairs, false before true. With two nested boxes the counter goes 0, 1, 2, 1,
// 0, and the flag changes only on the first and last step.
void FinestraStatoInvioMail::sopra(bool si)
{
    if (si) {
        if (--m_riquadri > 0)
            return;
    } else if (m_riquadri++ > 0) {
        return;
    }
    // Both are read before the flag changes, because that change hides the window and may move it.
    const bool visibile = isVisible();
    const QPoint posizione = pos();
    setWindowFlag(Qt::WindowStaysOnTopHint, si);
    if (visibile) {
        // changing the flag hides the window
        move(posizione);
        show();
    }
    if (!si)
        lower();
}

void FinestraStatoInvioMail::Timer1_Action()
{
    BottoneAnnullaInvio->show();
}

void FinestraStatoInvioMail::BottoneAnnullaInvio_Action()
{
    InvioMailGlob::annullaInvio();
    close();
}
