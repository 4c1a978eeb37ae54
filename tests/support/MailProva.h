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

// A listener of the misbehaving server (scripts/services/smtp_guasto.py) of
// one test alone, misbehaving once in the given way; 0 when it cannot be had.
inline int listenerGuasto(const QString& comportamento)
{
    QTcpSocket c;
    c.connectToHost(QHostAddress::LocalHost, quint16(qEnvironmentVariableIntValue("BRIVON_TEST_SMTP_GUASTO_PORT")));
    if (!c.waitForConnected(5000))
        return 0;
    c.write("nuovo " + comportamento.toLatin1() + "\n");
    if (!c.waitForBytesWritten(5000))
        return 0;
    while (!c.canReadLine())
        if (!c.waitForReadyRead(5000))
            return 0;
    return c.readLine().trimmed().toInt();
}
