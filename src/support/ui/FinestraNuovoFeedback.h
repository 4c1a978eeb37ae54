#pragma once
// The window in which the user writes a new support request. Sending stores
// it as a new ticket of this installation, reloads the ticket history, queues
// the notification e-mail, shows a short notice and closes the window.
#include "support/ui/FinestraTestoFeedback.h"

class FinestraNuovoFeedback : public FinestraTestoFeedback
{
    Q_OBJECT
public:
    static FinestraNuovoFeedback* istanza();
    static FinestraNuovoFeedback* aperta();
    FinestraNuovoFeedback();

    // Queues the notification of a new ticket.
    void InviaMessaggio();

protected:
    void invia(const QString& testo) override;
};
