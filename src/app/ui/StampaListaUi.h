#pragma once
// The page-setup dialog of the print format, and applying the stored format
// to a printer before a print opens it.
#include "app/StampaLista.h"

class QPrinter;
class QWidget;

namespace StampaLista {

// Shows the page-setup dialog, starting from the format confirmed earlier in
// this run (or the printer's defaults), and stores what the user confirmed.
// Cancelling keeps the stored format; with no stored format at all, the
// format the dialog started from is stored, so the dialog is not shown again
// by the next print. A file that cannot be written is said in a message box.
// The dialog asks the print server: unless a print has just done so
// (`servizioVerificato`), a worker asks it first whether it answers, and
// when it does not nothing is shown but that message, and nothing stored.
void GeneraFormatoDiStampa(QWidget* padre = nullptr, bool servizioVerificato = false);

// What every print calls first, before it opens the printer or its print
// dialog: with no stored format yet the page-setup dialog is shown first;
// then the stored format is put on `stampante`. A stored text that is not a
// format of ours leaves the printer's defaults. Returns whether a stored
// format was applied. `servizioVerificato` as for GeneraFormatoDiStampa (a
// printer exists: the print server was asked already).
bool applicaFormato(QPrinter& stampante, QWidget* padre = nullptr, bool servizioVerificato = false);

// The format a printer is set to, and setting a printer to a format. The
// printer name is only taken for a real printer, and only set when that
// printer exists and the printer is not writing to a file.
FormatoPagina formatoDaStampante(const QPrinter& stampante);
void impostaFormato(QPrinter& stampante, const FormatoPagina& formato);

} // namespace StampaLista
