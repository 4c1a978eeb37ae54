#pragma once
// Installation settings in one file readable by its owner only: the support
// database, the mail account, the maker's addresses and the installation key.
// Passwords are read here and handed to the code that needs them; they are
// never logged or shown.
#include <QString>
#include <QVariant>

namespace Impostazioni {

// The settings file: "brivon.conf" in the generic config folder, under "brivon/".
QString percorsoFile();

// Raw access by key ("Supporto/Host"), with a default for a missing key.
QVariant valore(const QString& chiave, const QVariant& predefinito = {});
// Writes the key and saves the file at once (temporary file renamed over the
// old one, owner-only permissions).
void imposta(const QString& chiave, const QVariant& valore);

// At every start: makes the file, with the installation key, when there is
// none; a file holding a password is made owner-only again.
void preparaAllAvvio();

// Forgets values read so far, so the file is read again (tests, restore).
void ricarica();

// The settings are not thread-safe: only the program's main thread reads or
// writes them; a worker gets what it needs copied before it starts. This
// counts the reads and writes made on any other thread (tests: it stays 0).
int accessiFuoriDalThreadPrincipale();

// The maker's addresses.
QString sitoWeb();              // "Generale/SitoWeb"
QString indirizzoContatto();    // "Generale/IndirizzoContatto" (mail address of the about box)
QString emailAssistenza();      // "Generale/EmailAssistenza" (named in the start-up warning)

// A random UUID made the first time it is asked for and kept from then on.
QString chiaveInstallazione();  // "Generale/ChiaveInstallazione"

} // namespace Impostazioni
