#pragma once
// The window in which the user writes a new support request. Sending stores
// it as a new ticket of this installation (the job queues the notification
// e-mail once the row is stored), reloads the ticket history, shows a short
// notice and closes the window.
#include "support/ui/FinestraTestoFeedback.h"

class FinestraNuovoFeedback : public FinestraTestoFeedback
{
    Q_OBJECT
public:
    static FinestraNuovoFeedback* istanza();
    static FinestraNuovoFeedback* aperta();
    FinestraNuovoFeedback();

protected:
    void invia(const QString& testo) override;
};
