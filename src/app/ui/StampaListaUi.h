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
void GeneraFormatoDiStampa(QWidget* padre = nullptr);

// What every print calls first, before it opens the printer or its print
// dialog: with no stored format yet the page-setup dialog is shown first;
// then the stored format is put on `stampante`. A stored text that is not a
// format of ours leaves the printer's defaults. Returns whether a stored
// format was applied.
bool applicaFormato(QPrinter& stampante, QWidget* padre = nullptr);

// The format a printer is set to, and setting a printer to a format. The
// printer name is only taken for a real printer, and only set when that
// printer exists and the printer is not writing to a file.
FormatoPagina formatoDaStampante(const QPrinter& stampante);
void impostaFormato(QPrinter& stampante, const FormatoPagina& formato);

} // namespace StampaLista
