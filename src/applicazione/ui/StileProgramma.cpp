/*
 * Selects the Qt style by name for the whole application.
 */
#include "applicazione/ui/StileProgramma.h"

#include <QApplication>

void impostaStileProgramma()
{
    QApplication::setStyle(QStringLiteral("Fusion"));
}
