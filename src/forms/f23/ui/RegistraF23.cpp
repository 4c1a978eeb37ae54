/*
 * Connects the key "deleghef23" to two registries: one opens a stored form by its id, the other
 * reads, checks and draws it for printing through four callbacks that forward to StampaF23.
 */
#include "forms/f23/ui/RegistraF23.h"

#include "app/ApritoreModuli.h"
#include "app/stampa/ModuliStampabili.h"
#include "forms/f23/StampaF23.h"
#include "forms/f23/ui/FinestraNuovoF23.h"

void registraModuloF23()
{
    ApritoreModuli::registra(QStringLiteral("deleghef23"), [](qint64 id) { FinestraNuovoF23::apriDelega(id); });
    ModuliStampabili::registra(QStringLiteral("deleghef23"),
        { [](QSqlDatabase, qint64 id) { return StampaF23::leggi(id); },
            [](const ModuliStampabili::Valori& v) { return StampaF23::importoNonValido(v); },
            [] { return StampaF23::verificaImmagini(); },
            [](const ModuliStampabili::Valori& v, Disegno& d) { StampaF23::disegna(v, d); } });
}
