#pragma once
// Before anything that asks the print server (a printer, the print dialog,
// the page setup): a worker asks it whether it answers, within a bound,
// while the window's thread goes on handling events. The worker is never
// waited for: a quit, or the window closing, ends the wait at once.
#include <QString>

class QWidget;

namespace VerificaServizioStampa
{

// How long the print server has to answer.
constexpr int LimiteMs = 5000;

enum class Esito {
    Risponde, // it answered, or refused the connection at once: the toolkit may ask it
    NonRisponde, // no answer in time: the message was shown over `padre`
    Interrotto, // the program is quitting, or `padre` closed: nothing was said
};

// Asks, and shows over `padre` when no answer came in time "Il servizio di
// stampa non risponde (<server>): " followed by `conseguenza`. One check at a
// time: asked again while one runs, it beeps and returns Interrotto at once.
Esito verifica(QWidget* padre, const QString& conseguenza);

// The usual consequences.
QString stampaAnnullata(); // "stampa annullata."
QString dialogoNonMostrato(); // the print dialog cannot be shown
QString formatoNonImpostato(); // the page setup cannot be shown

} // namespace VerificaServizioStampa
