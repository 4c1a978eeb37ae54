/*
 * Compares the running version with the one the support database offers and supplies the texts to
 * show. A job made by lavoro() stores what confronta() read in a shared result, which esito() then
 * combines with the outcome of the connection. controlla() chains these steps on the calling
 * thread.
 */
#include "support/ControlloVersione.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "support/LinguaSupporto.h"


namespace ControlloVersione
{

QString nomeApplicazione()
{
    // Only the last suffix is dropped: "prog.1.exe" gives "prog.1".
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

Risultato confronta(ConnessioneSupporto& db, const QString& nome, const QString& versioneCorrente)
{
    Risultato r;
    const std::optional<VersioneRemota> v = db.ultimaVersione(nome);
    if (!v) {
        r.esito = Esito::NonTrovata;
    } else {
        r.remota = *v;
        // Compared as text, so "1.0" and "1.00" differ, and an offered "1.9" counts as new for a
        // running "2.0".
        r.esito = v->versione.compare(versioneCorrente, Qt::CaseInsensitive) == 0 ? Esito::Aggiornata
                                                                                  : Esito::NuovaVersione;
    }
    return r;
}

LavoratoreSupporto::Lavoro lavoro(const QString& nome, const QString& versioneCorrente, std::shared_ptr<Risultato> r)
{
    // The captured shared pointer keeps the result alive as long as the job. If confronta()
    // throws, the assignment is skipped and the result keeps its earlier value.
    return [nome, versioneCorrente, r](ConnessioneSupporto& db) { *r = confronta(db, nome, versioneCorrente); };
}

Risultato esito(const EsitoRemoto& e, const Risultato& letto)
{
    Risultato r = letto;
    // The connection is tested first, so a failed one gives NessunaConnessione without an error
    // text, even when e.errore holds one.
    if (!e.connesso) {
        r = Risultato {};
        r.esito = Esito::NessunaConnessione;
    } else if (!e.errore.isEmpty()) {
        r = Risultato {};
        r.esito = Esito::ErroreLettura;
        r.errore = e.errore;
    }
    return r;
}

Risultato controlla(const QString& nome, const QString& versioneCorrente)
{
    auto letto = std::make_shared<Risultato>();
    const EsitoRemoto e
        = LavoratoreSupporto::eseguiQui(ParametriSupporto::dalleImpostazioni(), lavoro(nome, versioneCorrente, letto));
    return esito(e, *letto);
}

bool indirizzoScaricabile(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString s = url.scheme().toLower();
    return (s == QLatin1String("http") || s == QLatin1String("https")) && !url.host().isEmpty();
}

QString testoNuovaVersione(const QString& nome, const QString& versione)
{
    return QStringLiteral("È disponibile una nuova versione di ") + nome + QLatin1Char(' ') + versione;
}

QString testoPiuTardi(const QString& nome)
{
    return QStringLiteral("Il controllo della nuova versione avverrà al prossimo avvio di ") + nome;
}

QString testoNonTrovata()
{
    return QStringLiteral("Applicazione non trovata sui nostri server. Spiacente.");
}

QString testoErroreLettura(const QString& lingua)
{
    return LinguaSupporto::testo("ControlloVersione.testoErroreLettura",
        QStringLiteral("Could not check for a new version:"), lingua);
}

QString testoIndirizzoNonValido()
{
    return QStringLiteral("L'indirizzo per scaricare la nuova versione non è valido: si possono aprire solo indirizzi "
                          "web (http, https). Nessun indirizzo è stato aperto.");
}

} // namespace ControlloVersione
