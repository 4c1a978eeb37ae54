#pragma once
// A fresh data folder for one mail test whose settings go under "Mail/";
// after the test, the program's own sender, port and reply wait are back.
// Header only: tests of the core and of the windows both use it.
#include <QHostAddress>
#include <QString>
#include <QTcpSocket>
#include <QVariant>

#include "app/Impostazioni.h"
#include "common/Fixture.h"
#include "support/InvioMailGlob.h"
#include "support/InvioMailS.h"

class MailProva : public CartellaDatiProva
{
protected:
    void TearDown() override
    {
        InvioMailGlob::azzera();
        InvioMailS::portaPerProve(0);
        InvioMailS::attesaRispostaPerProve(0);
        CartellaDatiProva::TearDown();
    }
    static void imposta(const char* chiave, const QVariant& v)
    {
        Impostazioni::imposta(QStringLiteral("Mail/") + QLatin1String(chiave), v);
    }
};

// One line asked of the misbehaving server's control port
// (scripts/services/smtp_guasto.py) and its one-line answer; empty when it
// does not answer.
inline QByteArray chiediAlServerGuasto(const QByteArray& richiesta)
{
    QTcpSocket c;
    c.connectToHost(QHostAddress::LocalHost, quint16(qEnvironmentVariableIntValue("BRIVON_TEST_SMTP_GUASTO_PORT")));
    if (!c.waitForConnected(5000))
        return {};
    c.write(richiesta + "\n");
    if (!c.waitForBytesWritten(5000))
        return {};
    while (!c.canReadLine())
        if (!c.waitForReadyRead(5000))
            return {};
    return c.readLine().trimmed();
}

// A listener of the misbehaving server of one test alone, misbehaving once
// in the given way; 0 when it cannot be had.
inline int listenerGuasto(const QString& comportamento)
{
    return chiediAlServerGuasto("nuovo " + comportamento.toLatin1()).toInt();
}

// One count of what the listener on `porta` has seen so far ("connessioni",
// "login", "rcpt", "data", "congedi"); -1 when the server does not say.
inline int vistoDalServerGuasto(int porta, const QByteArray& voce)
{
    const QList<QByteArray> parti = chiediAlServerGuasto("stato " + QByteArray::number(porta)).split(' ');
    const qsizetype i = parti.indexOf(voce);
    return i >= 0 && i + 1 < parti.size() ? parti[i + 1].toInt() : -1;
}
