/*
 * Gives its derived windows a text editor with a send and a cancel button, and runs their sending
 * in the background. The send button passes the text to the derived class's invia(), which calls
 * esegui() with a job and a handler for the outcome. From then until the outcome arrives,
 * m_inInvio and the locked controls keep a second sending from starting. The handler may close the
 * window, so nothing after it relies on the object still existing.
 */
#include "support/ui/FinestraTestoFeedback.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "app/Interazione.h"
#include "app/ui/BarraMenu1.h"
#include "app/ui/FinestraChiusura.h"
#include "support/LinguaSupporto.h"
#include "support/ui/BarraSezione.h"

namespace
{
// Size of the content without the menu bar; resizeEvent() measures growth from these numbers.
constexpr int Larghezza = 600;
constexpr int Altezza = 400;
} // namespace

FinestraTestoFeedback::FinestraTestoFeedback(const QString& titoloSezione, bool ridimensionabile)
{
    BarraMenu1::applica(this);
    m_contenuto = new QWidget(this);
    setCentralWidget(m_contenuto);

    Canvas1 = new QWidget(m_contenuto);
    Label1 = new QLabel(LinguaSupporto::f_Istruzioni(), m_contenuto);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont f10 = Label1->font();
    f10.setPointSize(10);
    Label1->setFont(f10);
    RichiestaIniziale = new QPlainTextEdit(m_contenuto);
    RichiestaIniziale->setTabChangesFocus(true);
    RichiestaIniziale->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RichiestaIniziale->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Rectangle1 = new BarraSezione(titoloSezione, m_contenuto);
    Label2 = Rectangle1->etichetta;
    BevelButton1 = new QPushButton(LinguaSupporto::f_PulsanteInvio(), m_contenuto);
    BevelButton2 = new QPushButton(LinguaSupporto::f_PulsanteAnnulla(), m_contenuto);
    for (QPushButton* b : { BevelButton1, BevelButton2 }) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setFont(f10);
    }
    connect(BevelButton1, &QPushButton::clicked, this, &FinestraTestoFeedback::BevelButton1_Action);
    connect(BevelButton2, &QPushButton::clicked, this, &FinestraTestoFeedback::BevelButton2_Action);

    misurePixel(m_contenuto);
    // As a child of the window, the worker is destroyed with it.
    m_lavoratore = new LavoratoreSupporto(this);
    // The bar's height is added so that the content keeps its full 400: a bar of 25 makes the
    // window 425 high.
    const int barra = menuBar() ? menuBar()->sizeHint().height() : 0;
    resize(Larghezza, Altezza + barra);
    if (ridimensionabile) {
        setMinimumSize(Larghezza, Altezza + barra);
        setMaximumSize(32000, 32000);
    } else {
        setFixedSize(Larghezza, Altezza + barra);
    }
    RichiestaIniziale->setFocus();
}

void FinestraTestoFeedback::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    // Extra room beyond the base size, never negative. A content of 700 by 450 gives dx = 100 and
    // dy = 50, so the editor grows from 560 by 191 to 660 by 241 and what lies below it moves down
    // by 50.
    const int dx = std::max(0, m_contenuto->width() - Larghezza);
    const int dy = std::max(0, m_contenuto->height() - Altezza);
    Canvas1->setGeometry(0, 262 + dy, 178, 138);
    Label1->setGeometry(182, 262 + dy, 398 + dx, 130);
    RichiestaIniziale->setGeometry(20, 37, 560 + dx, 191 + dy);
    Rectangle1->colloca(20, 14, 560 + dx, 540 + dx);
    BevelButton2->setGeometry(340, 234 + dy, 114, 22);
    BevelButton1->setGeometry(466, 234 + dy, 114, 22);
}

void FinestraTestoFeedback::BevelButton1_Action()
{
    // Covers calls that do not come through the button, which is disabled meanwhile.
    if (m_inInvio)
        return;
    const QString testo = RichiestaIniziale->toPlainText();
    if (testo.isEmpty()) {
        Interazione::corrente().beep();
        return;
    }
    invia(testo);
}

void FinestraTestoFeedback::BevelButton2_Action()
{
    // Also while sending: the job goes on and stores the text and its
    // notification; only its outcome is no longer shown.
    close();
}

// The job runs on the worker's thread and must not touch widgets; whatever it has to tell the
// window goes through the outcome handler.
void FinestraTestoFeedback::esegui(LavoratoreSupporto::Lavoro lavoro, LavoratoreSupporto::Fine fine)
{
    // Busy: no second sending until the outcome is in; the window can still close.
    m_inInvio = true;
    BevelButton1->setEnabled(false);
    // Read-only rather than disabled, so the text can still be selected and copied.
    RichiestaIniziale->setReadOnly(true);
    setCursor(Qt::BusyCursor);
    m_lavoratore->esegui(std::move(lavoro), [this, fine](const EsitoRemoto& e) {
        // Everything is unlocked before the handler runs, so after a failure the text is still
        // there and can be sent again.
        m_inInvio = false;
        BevelButton1->setEnabled(true);
        RichiestaIniziale->setReadOnly(false);
        unsetCursor();
        // Taken before the handler, which may close and so destroy this window; the signal goes
        // out only if it survived, once the outcome has been dealt with.
        const QPointer<FinestraTestoFeedback> io(this);
        fine(e);
        if (io)
            emit invioConcluso();
    });
}

void FinestraTestoFeedback::closeEvent(QCloseEvent* e)
{
    // Always closes, a sending under way included: the job itself queues the
    // notification once its row is stored, and its late outcome is dropped
    // with the window's worker.
    QMainWindow::closeEvent(e);
}
