#include "support/ControlloVersione.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "app/DbError.h"

namespace ControlloVersione
{

QString nomeApplicazione()
{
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
        r.esito = v->versione.compare(versioneCorrente, Qt::CaseInsensitive) == 0 ? Esito::Aggiornata
                                                                                  : Esito::NuovaVersione;
    }
    return r;
}

Risultato controlla(const QString& nome, const QString& versioneCorrente)
{
    Risultato r;
    AppoggioDbSupporto::ConnessioneDbSupporto();
    ConnessioneSupporto* db = AppoggioDbSupporto::SupportDb();
    if (!db->Connect()) {
        r.esito = Esito::NessunaConnessione;
        return r;
    }
    try {
        r = confronta(*db, nome, versioneCorrente);
    } catch (const DbError& e) {
        r.esito = Esito::ErroreLettura;
        r.errore = e.testo();
    }
    db->Close();
    return r;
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

QString testoIndirizzoNonValido()
{
    return QStringLiteral("L'indirizzo per scaricare la nuova versione non è valido: si possono aprire solo indirizzi "
                          "web (http, https). Nessun indirizzo è stato aperto.");
}

} // namespace ControlloVersione
