/*
 * Takes the place of message boxes and dialogs: a call is recorded, then answered at once from a
 * queue the test filled, or with a fixed answer when that queue is empty. SeamDiProva installs
 * such a recorder and puts the previous one back when destroyed.
 */
#include "common/InterazioneRegistrata.h"

void InterazioneRegistrata::messaggio(const QString& testo, QWidget* padre)
{
    messaggi << testo;
    padreMessaggio = padre;
    if (alMessaggio)
        alMessaggio(testo);
}

int InterazioneRegistrata::domanda(const QString& testo, const QString& dettaglio, const QStringList& pulsanti,
                                   int predefinito, int annulla, QWidget*, Icona icona)
{
    domande << Domanda{testo, dettaglio, pulsanti, predefinito, annulla, icona};
    // Runs before the queue is read, so the callback can still queue the answer to this very
    // question.
    if (alMessaggio)
        alMessaggio(testo);
    if (risposte.empty())
        return predefinito;
    const int r = risposte.front();
    risposte.pop_front();
    return r;
}

QString InterazioneRegistrata::fileDaAprire(QWidget*, const QString&, const QString&, const QString& filtro)
{
    filtriFile << filtro;
    if (file.empty())
        return {};
    QString f = file.front();
    file.pop_front();
    return f;
}

QString InterazioneRegistrata::fileDaSalvare(QWidget* p, const QString& t, const QString& c, const QString& f)
{
    // Open and save dialogs share one queue and one filter list, so answers must be queued in the
    // order the dialogs appear.
    return fileDaAprire(p, t, c, f);
}

bool InterazioneRegistrata::dialogoStampa(QPrinter&, QWidget*)
{
    ++dialoghiStampa;
    if (esitiDialoghi.empty())
        return true;
    const bool r = esitiDialoghi.front();
    esitiDialoghi.pop_front();
    return r;
}

bool InterazioneRegistrata::dialogoFormatoPagina(QPrinter&, QWidget*)
{
    ++dialoghiFormato;
    if (esitiDialoghi.empty())
        return true;
    const bool r = esitiDialoghi.front();
    esitiDialoghi.pop_front();
    return r;
}

SeamDiProva::SeamDiProva()
{
    auto r = std::make_unique<InterazioneRegistrata>();
    // Taken before the move, which leaves r null.
    m_reg = r.get();
    m_precedente = Interazione::imposta(std::move(r));
}

SeamDiProva::~SeamDiProva() { Interazione::imposta(std::move(m_precedente)); }
