/*
 * Builds the ticket notification messages and reads the mail account from the "Mail/" settings.
 * Both kinds of message go through notifica(), which differs only in the opening words it is
 * given, while the address check and the ticket's version and system texts stand on their own.
 * Nothing is sent here.
 */
#include "support/NotificaMail.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSysInfo>

#include "app/Impostazioni.h"
#include "app/Versione.h"

namespace
{
QString impostazioneMail(const char* chiave)
{
    return Impostazioni::valore(QStringLiteral("Mail/") + QLatin1String(chiave)).toString();
}
} // namespace

AccountMail AccountMail::dalleImpostazioni()
{
    AccountMail m;
    // Only the host name is trimmed; login, password and certificate path are kept exactly as
    // stored, spaces included.
    m.server = impostazioneMail("Server").trimmed();
    m.utente = impostazioneMail("Utente");
    m.password = impostazioneMail("Password");
    m.fileCA = impostazioneMail("FileCA");
    return m;
}

bool indirizzoMailAccettabile(const QString& indirizzo)
{
    if (indirizzo.trimmed().isEmpty())
        return false;
    // The scan covers the untrimmed text, so a line break at the end counts too: "x\n" is refused
    // although it is not empty once trimmed.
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
    MessaggioEmail e;
    e.destinatario = impostazioneMail("Destinatario").trimmed();
    e.mittente = impostazioneMail("Mittente").trimmed();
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
