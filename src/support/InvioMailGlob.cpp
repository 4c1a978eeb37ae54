#include "support/InvioMailGlob.h"

#include <QDeadlineTimer>
#include <algorithm>
#include <QMutex>
#include <QMutexLocker>
#include <utility>

namespace InvioMailGlob
{

std::atomic<bool> InvioInCorso { false };

namespace
{

struct Stato {
    QMutex mutex;
    QList<MessaggioEmail> coda;
    QList<MessaggioEmail> lotto;
    Inviatore inviatore;
    quint64 numero = 0;
    qsizetype inSospeso = 0; // messages of the batch not yet accepted or refused
    int primaAttesa = PrimaAttesaRitentoMs;
    int massimaAttesa = MassimaAttesaRitentoMs;
    int attesa = PrimaAttesaRitentoMs;
    int ultimaAttesa = 0;
    QDeadlineTimer prossimoTentativo { 0 };
};

Stato& stato()
{
    static Stato s;
    return s;
}

} // namespace

void accoda(const MessaggioEmail& m)
{
    QMutexLocker l(&stato().mutex);
    stato().coda.append(m);
}

void restituisci(const QList<MessaggioEmail>& nonInviati)
{
    QMutexLocker l(&stato().mutex);
    stato().coda = nonInviati + stato().coda;
    stato().inSospeso = std::max<qsizetype>(0, stato().inSospeso - nonInviati.size());
}

int nonInviati()
{
    QMutexLocker l(&stato().mutex);
    // A batch the user stopped waiting for may still be under way: its
    // messages count until the server has taken them.
    return static_cast<int>(stato().coda.size() + stato().inSospeso);
}

void segnaConcluso()
{
    QMutexLocker l(&stato().mutex);
    if (stato().inSospeso > 0)
        --stato().inSospeso;
}

int ritentaPiuTardi()
{
    QMutexLocker l(&stato().mutex);
    Stato& s = stato();
    s.ultimaAttesa = s.attesa;
    s.prossimoTentativo = QDeadlineTimer(s.attesa, Qt::PreciseTimer);
    s.attesa = std::min(s.massimaAttesa, std::max(1, s.attesa) * 2);
    return s.ultimaAttesa;
}

int ultimaAttesaRitento()
{
    QMutexLocker l(&stato().mutex);
    return stato().ultimaAttesa;
}

int prossimaAttesaRitento()
{
    QMutexLocker l(&stato().mutex);
    return stato().attesa;
}

void ritentoAzzerato()
{
    QMutexLocker l(&stato().mutex);
    stato().attesa = stato().primaAttesa;
}

bool ritentoConsentito()
{
    QMutexLocker l(&stato().mutex);
    return stato().prossimoTentativo.remainingTime() <= TolleranzaRitentoMs;
}

int attesaRitentoRimanente()
{
    QMutexLocker l(&stato().mutex);
    return static_cast<int>(std::max<qint64>(0, stato().prossimoTentativo.remainingTime()));
}

void impostaAttesaRitento(int primaMs, int massimaMs)
{
    QMutexLocker l(&stato().mutex);
    stato().primaAttesa = primaMs;
    stato().massimaAttesa = massimaMs;
    stato().attesa = primaMs;
    stato().ultimaAttesa = 0;
    stato().prossimoTentativo = QDeadlineTimer(0);
}

QList<MessaggioEmail> CodaMessaggi()
{
    QMutexLocker l(&stato().mutex);
    return stato().coda;
}

QList<MessaggioEmail> messaggidainviare()
{
    QMutexLocker l(&stato().mutex);
    return stato().lotto;
}

int numeroMessaggiDaInviare()
{
    QMutexLocker l(&stato().mutex);
    return static_cast<int>(stato().lotto.size());
}

void impostaInviatore(Inviatore inviatore)
{
    QMutexLocker l(&stato().mutex);
    stato().inviatore = std::move(inviatore);
}

void fineInvio()
{
    InvioInCorso = false;
}

quint64 lottoCorrente()
{
    QMutexLocker l(&stato().mutex);
    return stato().numero;
}

void annullaInvio()
{
    QMutexLocker l(&stato().mutex);
    ++stato().numero;
    InvioInCorso = false;
}

void InvioMailOk(const AccountMail& account, std::function<bool()> fermato)
{
    Stato& s = stato();
    QList<MessaggioEmail> lotto;
    Inviatore inviatore;
    quint64 numero = 0;
    {
        // The hand-over happens under the lock: a message appended meanwhile
        // is either in this batch or still queued for the next run.
        QMutexLocker l(&s.mutex);
        s.lotto.clear();
        if (s.coda.isEmpty()) {
            InvioInCorso = false;
            l.unlock();
            emit Segnali::istanza()->timerFinestraInvioMail(false);
            return;
        }
        s.lotto = std::exchange(s.coda, {});
        s.inSospeso = s.lotto.size();
        lotto = s.lotto;
        inviatore = s.inviatore;
        numero = ++s.numero;
        InvioInCorso = true;
    }
    emit Segnali::istanza()->timerFinestraInvioMail(true);
    if (inviatore) {
        try {
            inviatore(lotto, Invio { numero, account, std::move(fermato) });
        } catch (...) {
            // A sender that fails in a way of its own ends this sending as a
            // failure: what the server has not accepted (the end of the
            // batch) goes back, to be sent after the wait.
            qsizetype resto = 0;
            {
                QMutexLocker l(&s.mutex);
                resto = s.inSospeso;
            }
            restituisci(lotto.mid(lotto.size() - resto));
            ritentaPiuTardi();
            emit Segnali::istanza()->errore(numero, CodiceErroreInterno);
        }
        return;
    }
    // Nobody can send yet: the messages wait in the queue, nothing is lost.
    restituisci(lotto);
    InvioInCorso = false;
    emit Segnali::istanza()->timerFinestraInvioMail(false);
}

void azzera()
{
    QMutexLocker l(&stato().mutex);
    stato().coda.clear();
    stato().lotto.clear();
    stato().inviatore = nullptr;
    stato().inSospeso = 0;
    InvioInCorso = false;
    l.unlock();
    impostaAttesaRitento(PrimaAttesaRitentoMs, MassimaAttesaRitentoMs);
}

Segnali* Segnali::istanza()
{
    static Segnali* s = new Segnali();
    return s;
}

} // namespace InvioMailGlob
