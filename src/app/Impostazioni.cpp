/*
 * Keeps one QSettings object over an INI file and offers keyed reads and writes on top of it.
 * Reads and writes go through settings(), which notes calls from other threads and opens the file
 * when needed. A write then goes on to salva(), so it is saved at once instead of waiting for the
 * event loop. The named getters are plain reads with a default, except the installation key, whose
 * first read also writes.
 */
#include "app/Impostazioni.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>
#include <QUuid>
#include <atomic>
#include <memory>

#include "app/FileArchivio.h"

namespace Impostazioni {
namespace {

std::unique_ptr<QSettings>& istanza()
{
    static std::unique_ptr<QSettings> s;
    return s;
}

const QFileDevice::Permissions SoloProprietario = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

std::atomic<int> g_fuoriDalThreadPrincipale { 0 };

// Without an application object there is no main thread to compare with, so such calls are not
// counted.
void contaSeFuoriDalThreadPrincipale()
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread())
        g_fuoriDalThreadPrincipale.fetch_add(1);
}

QSettings& settings()
{
    contaSeFuoriDalThreadPrincipale();
    auto& s = istanza();
    // The path is worked out again on each call: if the config location changes, the old object is
    // dropped and the file at the new path is opened.
    if (!s || s->fileName() != percorsoFile()) {
        FileArchivio::creaCartellaPrivata(QFileInfo(percorsoFile()).absolutePath());
        s = std::make_unique<QSettings>(percorsoFile(), QSettings::IniFormat);
    }
    return *s;
}

// An empty owner-only file where there is none yet: the file written over it
// keeps its permissions, so no secret is ever readable by others, not even
// for a moment.
void preparaFile(const QString& percorso)
{
    if (QFileInfo(percorso).exists() || QFileInfo(percorso).isSymLink())
        return;
    QFile f(percorso);
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly, SoloProprietario))
        f.close();
}

void salva(QSettings& s)
{
    preparaFile(s.fileName());
    s.sync(); // QSettings writes a temporary file and renames it over the old one
    // Also narrows a file that already existed with wider permissions, which preparaFile() leaves
    // alone.
    QFile::setPermissions(s.fileName(), SoloProprietario);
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

void ricarica()
{
    // Counted here because this path does not pass through settings(), which reopens the file on
    // the next access.
    contaSeFuoriDalThreadPrincipale();
    istanza().reset();
}

int accessiFuoriDalThreadPrincipale() { return g_fuoriDalThreadPrincipale.load(); }

void preparaAllAvvio()
{
    // Comes first for its side effect: on a first run, storing the new key creates the file.
    chiaveInstallazione();
    QSettings& s = settings();
    bool segreti = false;
    // Keys carry their group, so "X/Password" matches too; a password key with an empty value does
    // not count.
    for (const QString& k : s.allKeys())
        if (k.contains(QLatin1String("password"), Qt::CaseInsensitive) && !s.value(k).toString().isEmpty())
            segreti = true;
    if (segreti && QFile::permissions(s.fileName()) != SoloProprietario)
        QFile::setPermissions(s.fileName(), SoloProprietario);
}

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
    // A key stored as empty text is replaced just like a missing one.
    if (k.isEmpty()) {
        k = QUuid::createUuid().toString(QUuid::WithoutBraces);
        imposta(chiave, k);
    }
    return k;
}

} // namespace Impostazioni
