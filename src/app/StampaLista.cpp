#include "app/StampaLista.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace StampaLista {

QString& formatodistampa()
{
    static QString f;
    return f;
}

QString percorsoPreferenze()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/zorivirivavudodu");
}

QString LeggiFormatoDaPrefs()
{
    QFile f(percorsoPreferenze());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

bool ScriviFormatoInPrefs(const QString& testo)
{
    QDir().mkpath(QFileInfo(percorsoPreferenze()).absolutePath());
    QSaveFile f(percorsoPreferenze());
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(testo.toUtf8());
    return f.commit();
}

} // namespace StampaLista
