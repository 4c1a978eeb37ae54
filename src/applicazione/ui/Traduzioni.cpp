/*
 * Loads the qtbase_it catalogue and installs it, with the application object as the translator's
 * parent.
 */
#include "applicazione/ui/Traduzioni.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool caricaTraduzioniToolkit()
{
    auto* t = new QTranslator(QCoreApplication::instance());
    t->setObjectName(QStringLiteral("qtbase_it"));
    if (!t->load(QStringLiteral("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(t)) {
        // Otherwise the unused translator would stay until its parent goes.
        delete t;
        return false;
    }
    return true;
}
