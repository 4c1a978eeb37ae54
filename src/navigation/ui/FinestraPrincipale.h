#pragma once
// The main window: the navigation tree, the logo, the quit confirmation, the
// one-shot version check and the timers that drive the notification mail.
#include <QPointer>
#include <memory>

#include "app/ui/FinestraChiusura.h"

class QTimer;
class FGSourceList;
class FGSourceListItem;
class TimerVersione;
class AvvioInvioMail;
namespace Ui
{
class FinestraPrincipale;
}

class FinestraPrincipale : public FinestraBase
{
    Q_OBJECT
public:
    // The one main window, built and shown on first use.
    static FinestraPrincipale* istanza();
    // The open main window, or nullptr; never builds one.
    static FinestraPrincipale* aperta();
    // The quit command: closes the main window (which may ask and refuse)
    // and, once it is gone, ends the program.
    static void esci();
    // Ends the program at once: every window closed, the event loop ended.
    static void terminaProgramma();

    FinestraPrincipale();
    ~FinestraPrincipale() override;

    // The navigation tree: built when the control opens; a click on an
    // entry runs its action, chosen by the entry's tag; a double-click
    // expands or collapses the entry.
    void MenuPrincipale_DoubleClickedItem(FGSourceListItem* item);
    void MenuPrincipale_SelectedItem(FGSourceListItem* item);
    void MenuPrincipale_Open();
    void SL_AggiungiPrincipale();
    void SL_AggiungiFunzioni();
    FGSourceList* MenuPrincipale() const;

    // The tags of the navigation entries.
    enum Voce : qint64 {
        NuovoF24 = 1,
        ElencoF24 = 2,
        NuovoF24Sempl = 3,
        ElencoF24Sempl = 4,
        NuovoF23 = 5,
        ElencoF23 = 6,
        NuovaAnagrafica = 7,
        ElencoAnagrafiche = 8,
        NuovaBanca = 9,
        ElencoBanche = 10,
        ImportazioneF24Sempl = 11,
        ImportazioneF23 = 12,
        NuovoF24EI = 13,
        ElencoF24EI = 14,
        Assistenza = 9996,
        Quit = 9997,
        InfoSuBrivon = 9998,
        SitoWeb = 9999,
    };

    // Every 5 seconds: starts the mail worker when no sending is in progress
    // and its previous run has ended.
    void TimerInvioMail_Action();
    // While a sending is in progress: shows the sending-status window with
    // its bar at 0 of the batch's messages, and switches itself off.
    void TimerFinestraInvioMail_Action();
    // Asked before the window closes: true keeps it open.
    bool Event_CancelClose(bool appQuitting);

    // The controls, by their names.
    Ui::FinestraPrincipale* ui() const { return m_ui.get(); }
    TimerVersione* TimerVersione1 = nullptr;
    QTimer* TimerInvioMail = nullptr;
    QTimer* TimerFinestraInvioMail = nullptr;
    AvvioInvioMail* ThreadInvioMail = nullptr; // starts the mail worker's runs

    // The quit question and its buttons.
    static QString testoChiusura();
    static QString spiegazioneChiusura();
    // The line added to it while notifications are not yet sent (empty otherwise).
    static QString avvisoMailNonInviate();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void disponi();

    std::unique_ptr<Ui::FinestraPrincipale> m_ui;
    QWidget* m_contenuto = nullptr;
};
