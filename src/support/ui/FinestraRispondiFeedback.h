#pragma once
// The window in which the user answers one of this installation's tickets.
// Sending stores the answer (the job queues the notification e-mail once it
// is stored), reloads the conversation in the ticket history and closes the
// window.
#include "support/ui/FinestraTestoFeedback.h"

class FinestraRispondiFeedback : public FinestraTestoFeedback
{
    Q_OBJECT
public:
    static FinestraRispondiFeedback* istanza();
    static FinestraRispondiFeedback* aperta();
    FinestraRispondiFeedback();

    // The id of the ticket answered, as the history window holds it.
    QString IdTicket;

    // The number at the start of `testo` without its fraction; 0 when the
    // text does not start with a number.
    static qint64 numeroTicket(const QString& testo);

protected:
    void invia(const QString& testo) override;
};
