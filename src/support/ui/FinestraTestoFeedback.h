#pragma once
// What the new-request and reply windows share: the menu bar, the section
// bar, the text the user types, "Cancel" and "Send", the instructions, and a
// sending that runs on a worker thread while the window shows it is busy.
#include <QMainWindow>

#include "support/LavoratoreSupporto.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class BarraSezione;

class FinestraTestoFeedback : public QMainWindow
{
    Q_OBJECT
public:
    QWidget* Canvas1 = nullptr;
    QLabel* Label1 = nullptr; // the instructions
    QPlainTextEdit* RichiestaIniziale = nullptr; // the text typed
    BarraSezione* Rectangle1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* BevelButton1 = nullptr; // "Send"
    QPushButton* BevelButton2 = nullptr; // "Cancel"

    // Send: an empty text only beeps; otherwise invia() runs.
    void BevelButton1_Action();
    // Cancel: closes the window; nothing is stored or sent.
    void BevelButton2_Action();

    // A sending is under way.
    bool inInvio() const { return m_inInvio; }

signals:
    // A sending has ended (stored, refused or failed) and its outcome is shown.
    void invioConcluso();

protected:
    FinestraTestoFeedback(const QString& titoloSezione, bool ridimensionabile);
    // Stores the text; calls concludi() with the outcome on this thread.
    virtual void invia(const QString& testo) = 0;
    // Runs `lavoro` remotely while the window is busy, then `fine`.
    void esegui(LavoratoreSupporto::Lavoro lavoro, LavoratoreSupporto::Fine fine);
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    LavoratoreSupporto* m_lavoratore = nullptr;
    QWidget* m_contenuto = nullptr;
    bool m_inInvio = false;
};
