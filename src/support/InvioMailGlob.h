#pragma once
// The outgoing notification mail: the queue the ticket windows append to, the
// batch the worker hands to the sender, and the flag of a sending in progress.
//
// The main thread appends to the queue while the worker thread takes it over,
// so the queue and the batch are guarded by one mutex; the flag is atomic.
#include <QList>
#include <QObject>
#include <atomic>
#include <functional>

#include "support/MessaggioEmail.h"
#include "support/NotificaMail.h"

namespace InvioMailGlob
{

// True while a batch is being sent; the worker is not started meanwhile.
extern std::atomic<bool> InvioInCorso;

// Appends a message at the end of the queue.
void accoda(const MessaggioEmail& m);
// Puts messages that could not be sent back at the front of the queue, in
// their order, so the next run sends them first.
void restituisci(const QList<MessaggioEmail>& nonInviati);
// A copy of the queue (CodaMessaggi) and of the last batch (messaggidainviare).
QList<MessaggioEmail> CodaMessaggi();
QList<MessaggioEmail> messaggidainviare();
int numeroMessaggiDaInviare();

// What one sending is given besides its batch.
struct Invio {
    quint64 numero = 0; // the batch's number, which tags its reports
    AccountMail account; // read on the main thread when the worker started
    // Whether this sending has been told to stop (the window that started
    // its worker has gone): it ends at once, as a failed connection does.
    // It holds for this sending alone, never for a later one.
    std::function<bool()> fermato;
    bool fermata() const { return fermato && fermato(); }
};

// The sender that takes a batch: it sends on the worker thread and reports
// through the signals below, tagged with the batch's number; it puts what the
// server has not accepted back with restituisci() after a failed connection.
// Without a sender a taken batch goes back into the queue.
using Inviatore = std::function<void(const QList<MessaggioEmail>& lotto, const Invio& invio)>;
void impostaInviatore(Inviatore inviatore);

// The code reported with Segnali::errore when the sender failed in a way of
// its own (an exception): its unsent messages are back in the queue.
constexpr int CodiceErroreInterno = 901;

// The end of a sending: InvioInCorso becomes false.
void fineInvio();

// The number of the batch now being sent (or last sent). Every hand-over and
// every cancel gives a new number, so the late reports of a cancelled sending
// never act on the state of a newer one.
quint64 lottoCorrente();
// "Annulla invio": InvioInCorso becomes false and the sending under way, if
// any, is no longer the current one.
void annullaInvio();

// The worker's run: empties the batch; with an empty queue sets InvioInCorso
// to false and switches the status-window timer off; otherwise moves the whole
// queue into the batch, sets InvioInCorso, switches the status-window timer on
// and hands the batch to the sender, with `account` and `fermato` (see Invio).
void InvioMailOk(const AccountMail& account = {}, std::function<bool()> fermato = {});

// Forgets queue, batch, flag and sender (tests).
void azzera();

// Notifications not yet accepted by the server: those queued and those of
// the batch being sent that the server has not accepted yet.
int nonInviati();
// The sender reports each message the server accepted (or refused for good):
// it no longer counts among nonInviati().
void segnaConcluso();

// Waiting before a new attempt after a failed sending: the first wait, then
// twice the last one up to the longest; a sending in which the server
// accepted a message starts again from the first wait.
constexpr int PrimaAttesaRitentoMs = 5000;
constexpr int MassimaAttesaRitentoMs = 5 * 60 * 1000;
// How early a timer may come and still find the wait passed: a timer is
// not exact to the millisecond.
constexpr int TolleranzaRitentoMs = 50;
// A sending failed and its messages are back in the queue: the next sending
// waits. Returns that wait.
int ritentaPiuTardi();
// The server accepted a message.
void ritentoAzzerato();
// Whether a new sending may start now (the wait has passed, within the
// tolerance).
bool ritentoConsentito();
// Milliseconds until a new sending may start (0: now).
int attesaRitentoRimanente();
// The wait the last failed sending asked for (0: none since the start or
// the last reset), and the one the next failure will ask for.
int ultimaAttesaRitento();
int prossimaAttesaRitento();
// Tests: other waits (restored by azzera()).
void impostaAttesaRitento(int primaMs, int massimaMs);

// Signals of the mail module, delivered in the thread of the receiver: the
// worker runs on its own thread and the main window's timer lives on the
// main thread.
class Segnali : public QObject
{
    Q_OBJECT
public:
    static Segnali* istanza();
signals:
    // Switch the main window's TimerFinestraInvioMail on (repeating) or off.
    void timerFinestraInvioMail(bool acceso);

    // Reports of the sending of batch `lotto`, raised on the worker thread
    // and delivered queued on the main thread.
    // The server accepted one message.
    void messaggioInviato(quint64 lotto);
    // The server accepted the last message of the batch.
    void mailInviata(quint64 lotto);
    // The server refused the session (greeting, login, sender) or refused a
    // message for now (any 4xx): its own reply text. The messages not yet
    // accepted are back in the queue.
    void erroreServer(quint64 lotto, const QString& testo);
    // The server refused one message for good (5xx at its recipient or its
    // data): its own reply text and the message's subject. The message is
    // dropped; the sending goes on with the next one.
    void messaggioRifiutato(quint64 lotto, const QString& testo, const QString& oggetto);
    // The sending failed below the server's replies (0 none, 102 connection
    // lost, other codes as the sender gives them); the messages not yet
    // accepted are back in the queue.
    void errore(quint64 lotto, int codice);

private:
    Segnali() = default;
};

} // namespace InvioMailGlob
