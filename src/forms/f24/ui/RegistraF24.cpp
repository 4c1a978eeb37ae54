/*
 * Ties stored F24 forms to two registries under one table name, through lambdas that only forward:
 * opening goes to the window, while reading, checking and drawing go to the archive and print
 * functions.
 */
#include "forms/f24/ui/RegistraF24.h"

#include "app/ApritoreModuli.h"
#include "app/stampa/ModuliStampabili.h"
#include "forms/f24/ArchivioF24.h"
#include "forms/f24/StampaF24.h"
#include "forms/f24/ui/FinestraNuovoF24.h"

void registraModuloF24()
{
    const QString tabella = QStringLiteral("deleghef24");
    ApritoreModuli::registra(tabella, [](qint64 id) { FinestraNuovoF24::apriPerCaricare(id); });

    ModuliStampabili::Famiglia f;
    f.leggi = [](QSqlDatabase db, qint64 id) { return ArchivioF24::valoriStampa(db, id); };
    f.importoNonValido = [](const ModuliStampabili::Valori& v) { return StampaF24::importoNonValido(v); };
    f.prepara = [] { return StampaF24::verificaImmagini(); };
    f.disegna = [](const ModuliStampabili::Valori& v, Disegno& d) { StampaF24::disegna(v, d); };
    // The callbacks are moved out here, so set them before this line.
    ModuliStampabili::registra(tabella, std::move(f));
}
