#include "app/Impostazioni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QUuid>
#include <memory>

namespace Impostazioni {
namespace {

std::unique_ptr<QSettings>& istanza()
{
    static std::unique_ptr<QSettings> s;
    return s;
}

QSettings& settings()
{
    auto& s = istanza();
    if (!s || s->fileName() != percorsoFile()) {
        QDir().mkpath(QFileInfo(percorsoFile()).absolutePath());
        s = std::make_unique<QSettings>(percorsoFile(), QSettings::IniFormat);
    }
    return *s;
}

void salva(QSettings& s)
{
    s.sync(); // QSettings writes a temporary file and renames it over the old one
    QFile::setPermissions(s.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

QString percorsoFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/brivon/brivon.conf");
}

QVariant valore(const QString& chiave, const QVariant& predefinito)
{
    return settings().value(chiave, predefinito);
}

void imposta(const QString& chiave, const QVariant& v)
{
    QSettings& s = settings();
    s.setValue(chiave, v);
    salva(s);
}

void ricarica() { istanza().reset(); }

QString sitoWeb() { return valore(QStringLiteral("Generale/SitoWeb"), QStringLiteral("https://www.dravonte.it")).toString(); }

QString indirizzoContatto()
{
    return valore(QStringLiteral("Generale/IndirizzoContatto"), QStringLiteral("info@dravonte.it")).toString();
}

QString emailAssistenza()
{
    return valore(QStringLiteral("Generale/EmailAssistenza"), QStringLiteral("assistenza@dravonte.it")).toString();
}

QString chiaveInstallazione()
{
    const QString chiave = QStringLiteral("Generale/ChiaveInstallazione");
    QString k = valore(chiave).toString();
    if (k.isEmpty()) {
        k = QUuid::createUuid().toString(QUuid::WithoutBraces);
        imposta(chiave, k);
    }
    return k;
}

} // namespace Impostazioni
