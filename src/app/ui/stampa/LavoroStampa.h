#pragma once
// A print job on the printer: the stored page setup, the print dialog (or
// none, for batch printing), the drawing on the sheet in points from its
// top-left corner, and one message box when the job cannot run.
#include <QList>
#include <QString>
#include <functional>

#include "app/stampa/Disegno.h"

class QPageLayout;
class QPrinter;
class QWidget;

namespace LavoroStampa
{

// What one print draws.
struct Lavoro {
    // Run before the job is opened: an empty text when everything the print
    // needs is at hand (its page images), otherwise the message to show.
    std::function<QString()> prepara;
    // Draws every page; may throw ErroreStampa.
    std::function<void(Disegno&)> disegna;
    // The job's title in the print queue (and of a PDF file): the form it
    // prints ("Brivon – F24 Rossi 16022024"); "Brivon" when empty.
    QString titolo = {};
};

struct Opzioni {
    bool senzaDialogo = false; // batch print: no print dialog
    QString filePdf; // when set, the job is written to this PDF file
                     // (in a batch, each job over the previous one)
    QWidget* padre = nullptr;
    // The print server was asked already whether it answers (a batch asks
    // once, before its first job); otherwise each job asks first.
    bool servizioVerificato = false;
};

enum class Esito {
    Stampato,
    Annullato, // the print dialog was cancelled: nothing printed, nothing said
    Fallito, // nothing printed; the reason was shown in a message box
};

// Asks the print server whether it answers (see VerificaServizioStampa),
// with the message a print gives: Stampato when it may go on, Fallito when it
// did not answer (said), Annullato when the program quits or `padre` closed.
Esito verificaServizio(QWidget* padre, bool conDialogo);

// One print job. The printer and its margins come from the stored print
// format; the sheet is always A4 portrait (a printer that cannot give it gets
// a refusal), and the margins move nothing, since every print draws from the
// corner of the sheet. A job printed to a PDF file (the option, or the print
// dialog's choice) is written beside the chosen name, checked at every page
// and at the end, and renamed to it only when complete: a failure (a full
// disk) aborts with a message and leaves no file under that name. Before the
// toolkit asks the print server anything, a worker asks it whether it
// answers; a job the server refuses is a failure, "Stampa non riuscita: "
// with its reason.
Esito esegui(const Lavoro& lavoro, const Opzioni& opzioni);

// Sets the printer's sheet to A4 portrait, keeping its margins; returns
// whether the printer took it.
bool portaAdA4Verticale(QPrinter& stampante);
// Whether a page layout is A4 portrait.
bool foglioA4Verticale(const QPageLayout& layout);
// The refusal shown when the printer cannot give A4 portrait.
QString testoFoglioNonA4();

// One job per form, without dialogs, in order, the print server asked once
// before the first; stops at the first failure.
// `stampati` gets the number of forms printed.
Esito eseguiLotto(const QList<Lavoro>& lavori, const Opzioni& opzioni, int* stampati = nullptr);

} // namespace LavoroStampa
