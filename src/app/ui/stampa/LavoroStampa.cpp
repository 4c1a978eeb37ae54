#include "app/ui/stampa/LavoroStampa.h"

#include <QPainter>
#include <QPrinter>

#include "app/Interazione.h"
#include "app/stampa/DisegnoQt.h"
#include "app/ui/StampaListaUi.h"

namespace LavoroStampa
{
namespace
{

const QString& testoStampanteNonDisponibile()
{
    static const QString t = QStringLiteral("Impossibile aprire la stampante: stampa annullata.");
    return t;
}

Esito fallito(const QString& testo, QWidget* padre)
{
    Interazione::corrente().messaggio(testo, padre);
    return Esito::Fallito;
}

} // namespace

Esito esegui(const Lavoro& lavoro, const Opzioni& opzioni)
{
    if (lavoro.prepara) {
        const QString errore = lavoro.prepara();
        if (!errore.isEmpty())
            return fallito(errore, opzioni.padre);
    }

    QPrinter stampante(QPrinter::HighResolution);
    StampaLista::applicaFormato(stampante, opzioni.padre);
    if (!opzioni.filePdf.isEmpty()) {
        stampante.setOutputFormat(QPrinter::PdfFormat);
        stampante.setOutputFileName(opzioni.filePdf);
    }
    if (!opzioni.senzaDialogo && !Interazione::corrente().dialogoStampa(stampante, opzioni.padre))
        return Esito::Annullato;
    // Positions are measured from the corner of the sheet, not of the
    // printable area.
    stampante.setFullPage(true);

    QPainter pittore;
    if (!pittore.begin(&stampante))
        return fallito(testoStampanteNonDisponibile(), opzioni.padre);
    try {
        DisegnoQt d(pittore, &stampante);
        lavoro.disegna(d);
    } catch (const ErroreStampa& e) {
        stampante.abort();
        pittore.end();
        return fallito(e.testo(), opzioni.padre);
    }
    if (!pittore.end())
        return fallito(testoStampanteNonDisponibile(), opzioni.padre);
    return Esito::Stampato;
}

Esito eseguiLotto(const QList<Lavoro>& lavori, const Opzioni& opzioni, int* stampati)
{
    Opzioni o = opzioni;
    o.senzaDialogo = true;
    int n = 0;
    Esito esito = Esito::Stampato;
    for (const Lavoro& l : lavori) {
        esito = esegui(l, o);
        if (esito != Esito::Stampato)
            break;
        ++n;
    }
    if (stampati)
        *stampati = n;
    return esito;
}

} // namespace LavoroStampa
