/*
 * Moves a page format between a QPrinter, the text held by formatodistampa() and the preferences.
 * applicaFormato() puts the stored format on a printer, running GeneraFormatoDiStampa() first when
 * there are no preferences. That one loads a printer through impostaFormato(), shows the dialog on
 * it and reads the result back through formatoDaStampante().
 */
#include "app/ui/StampaListaUi.h"

#include <QPrinter>
#include <QPrinterInfo>

#include "app/Interazione.h"
#include "app/ui/stampa/VerificaServizioStampa.h"

namespace StampaLista {
namespace {

void salva(const QString& testo, QWidget* padre)
{
    // A failed write is only reported: the caller goes on as if it had been stored.
    if (!ScriviFormatoInPrefs(testo))
        Interazione::corrente().messaggio(
            QStringLiteral("Impossibile salvare il formato di stampa nel file ") + percorsoPreferenze(), padre);
}

} // namespace

FormatoPagina formatoDaStampante(const QPrinter& stampante)
{
    const QPageLayout l = stampante.pageLayout();
    FormatoPagina f;
    f.pagina = l.pageSize();
    f.orientamento = l.orientation();
    // Taken in points, the same unit impostaFormato() passes to setPageMargins().
    f.margini = l.margins(QPageLayout::Point);
    if (stampante.outputFormat() == QPrinter::NativeFormat)
        f.stampante = stampante.printerName();
    return f;
}

void impostaFormato(QPrinter& stampante, const FormatoPagina& formato)
{
    // A printer that is gone (or a print going to a PDF file) keeps its own
    // destination: naming an unknown printer would quietly turn the print
    // into a PDF written nowhere.
    if (stampante.outputFormat() == QPrinter::NativeFormat && !formato.stampante.isEmpty()
        && stampante.printerName() != formato.stampante
        && QPrinterInfo::availablePrinterNames().contains(formato.stampante))
        stampante.setPrinterName(formato.stampante);

    if (!stampante.setPageLayout(formato.layout())) {
        // The printer refuses part of it (margins below its own): keep what it accepts.
        stampante.setPageSize(formato.pagina);
        stampante.setPageOrientation(formato.orientamento);
        stampante.setPageMargins(formato.margini, QPageLayout::Point);
    }
}

void GeneraFormatoDiStampa(QWidget* padre, bool servizioVerificato)
{
    // This comes before the QPrinter below because creating one may already ask the print server
    // for its default.
    if (!servizioVerificato
        && VerificaServizioStampa::verifica(padre, VerificaServizioStampa::formatoNonImpostato())
            != VerificaServizioStampa::Esito::Risponde)
        return;
    QPrinter stampante;
    if (const auto f = formatoDaTesto(formatodistampa()))
        impostaFormato(stampante, *f);

    if (Interazione::corrente().dialogoFormatoPagina(stampante, padre)) {
        // Set before the write, so the next dialog in this run starts from this format even if
        // salva() fails.
        formatodistampa() = testoFormato(formatoDaStampante(stampante));
        salva(formatodistampa(), padre);
    } else if (!esistonoPreferenze()) {
        // Here formatodistampa() is left as it was, since nothing was confirmed.
        salva(testoFormato(formatoDaStampante(stampante)), padre);
    }
}

bool applicaFormato(QPrinter& stampante, QWidget* padre, bool servizioVerificato)
{
    if (!esistonoPreferenze())
        GeneraFormatoDiStampa(padre, servizioVerificato);
    // Read only after the dialog, so that a format it has just stored is the one applied.
    const auto f = formatoDaTesto(LeggiFormatoDaPrefs());
    if (!f)
        return false;
    impostaFormato(stampante, *f);
    return true;
}

} // namespace StampaLista
