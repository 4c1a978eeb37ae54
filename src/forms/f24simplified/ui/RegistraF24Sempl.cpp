/*
 * Ties the table of stored forms to two registries, one opening a row in the window, the other
 * printing it without one.
 */
#include "forms/f24simplified/ui/RegistraF24Sempl.h"

#include "app/ApritoreModuli.h"
#include "app/stampa/ModuliStampabili.h"
#include "forms/f24simplified/ArchivioF24Sempl.h"
#include "forms/f24simplified/StampaF24Sempl.h"
#include "forms/f24simplified/ui/FinestraNuovoF24Sempl.h"

void registraModuloF24Sempl()
{
    // An already open window is reused; it is shown before loading, so an unknown id's message
    // finds it visible.
    ApritoreModuli::registra(ArchivioF24Sempl::tabella(), [](qint64 id) {
        FinestraNuovoF24Sempl* w = FinestraNuovoF24Sempl::istanza();
        w->show();
        w->raise();
        w->activateWindow();
        w->RecuperoDatiDaDB(QString::number(id));
    });
    // These functions are matched by position, so their order matters.
    ModuliStampabili::registra(ArchivioF24Sempl::tabella(),
        {ArchivioF24Sempl::leggiPerStampa, StampaF24Sempl::importoNonValido, StampaF24Sempl::verificaImmagine,
            StampaF24Sempl::disegna});
}
