#include "support/NotificaMail.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSysInfo>

#include "app/Impostazioni.h"
#include "app/Versione.h"

ImpostazioniMail ImpostazioniMail::dalleImpostazioni()
{
    auto v = [](const char* k) { return Impostazioni::valore(QStringLiteral("Mail/") + QLatin1String(k)).toString(); };
    ImpostazioniMail m;
    m.server = v("Server").trimmed();
    m.utente = v("Utente");
    m.password = v("Password");
    m.mittente = v("Mittente").trimmed();
    m.destinatario = v("Destinatario").trimmed();
    m.fileCA = v("FileCA");
    return m;
}

bool indirizzoMailAccettabile(const QString& indirizzo)
{
    if (indirizzo.trimmed().isEmpty())
        return false;
    for (const QChar c : indirizzo)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('<') || c == QLatin1Char('>'))
            return false;
    return true;
}

namespace NotificaMail
{

QString nomeEseguibile()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QString versioneTicket()
{
    return Versione::ShortVersion() + QLatin1Char('b') + QString::number(Versione::NonReleaseVersion);
}

QString sistemaOperativo()
{
    return QSysInfo::productType() + QStringLiteral(" - ") + QSysInfo::productVersion();
}

namespace
{

MessaggioEmail notifica(const QString& apertura)
{
    const ImpostazioniMail m = ImpostazioniMail::dalleImpostazioni();
    MessaggioEmail e;
    e.destinatario = m.destinatario;
    e.mittente = m.mittente;
    e.intestazioni << qMakePair(QStringLiteral("X-Mailer"), QStringLiteral("Corvale"));
    e.oggetto = apertura + nomeEseguibile();
    e.corpo = e.oggetto + QLatin1Char(' ') + Versione::ShortVersion();
    return e;
}

} // namespace

MessaggioEmail nuovoTicket()
{
    return notifica(QStringLiteral("Inserito nuovo ticket da "));
}

MessaggioEmail nuovaRisposta()
{
    return notifica(QStringLiteral("Inserita nuova risposta a ticket da "));
}

} // namespace NotificaMail
