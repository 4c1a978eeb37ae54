/*
 * Connects the form's table name to two sets of callbacks, one that opens a stored form in its
 * window and one that reads, checks and draws it without a window.
 */
#include "forms/f24elements/ui/RegistraF24EI.h"

#include "app/ApritoreModuli.h"
#include "app/stampa/ModuliStampabili.h"
#include "forms/f24elements/ArchivioF24EI.h"
#include "forms/f24elements/CampiF24EI.h"
#include "forms/f24elements/StampaF24EI.h"
#include "forms/f24elements/ui/FinestraNuovoF24EI.h"

void registraModuloF24EI()
{
    // apri() may return a window already open, in which case the load replaces its content.
    ApritoreModuli::registra(CampiF24EI::tabella(), [](qint64 id) {
        FinestraNuovoF24EI* w = FinestraNuovoF24EI::apri();
        w->RecuperoDatiDaDB(QString::number(id));
    });
    ModuliStampabili::registra(CampiF24EI::tabella(),
        { [](QSqlDatabase db, qint64 id) { return ArchivioF24EI::leggiPerStampa(db, id); },
            [](const ModuliStampabili::Valori& v) { return StampaF24EI::importoNonValido(v); },
            [] { return StampaF24EI::verificaImmagini(); },
            [](const ModuliStampabili::Valori& v, Disegno& d) { StampaF24EI::disegna(v, d); } });
}
