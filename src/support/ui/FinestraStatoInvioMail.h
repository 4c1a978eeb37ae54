#pragma once
// The sending-status window: a small floating window, without title-bar
// buttons, placed against the main window's bottom-left corner, that shows
// how far the sending of the notification mail has got, a warning line after
// an error and, after a minute or an error, "Annulla invio".
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class FinestraStatoInvioMail : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Larghezza = 422;
    static constexpr int Altezza = 102;

    // The open window, or a new one, shown at once.
    static FinestraStatoInvioMail* istanza();
    static FinestraStatoInvioMail* aperta();
    FinestraStatoInvioMail();

    QLabel* TestoErrore = nullptr;
    QProgressBar* BarraProgresso = nullptr;
    QPushButton* BottoneAnnullaInvio = nullptr;
    QTimer* Timer1 = nullptr;

    // Places the window against the main window (once, when it is built).
    void Event_Open();
    void Timer1_Action();
    // The sending is no longer waited for; the window closes.
    void BottoneAnnullaInvio_Action();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_collocata = false;
};
