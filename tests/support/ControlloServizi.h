#pragma once
// The control ports of the test services (the misbehaving SMTP server,
// scripts/services/smtp_guasto.py, and the proxy in front of the test
// database, scripts/services/pg_proxy.py), read by the tests and by the
// pilots of the real program alike: no test framework here.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QTcpSocket>
#include <QtGlobal>

// One line sent to the control port of a test service on 127.0.0.1 and its
// one-line answer; empty when the service does not answer.
inline QByteArray rigaDiControllo(quint16 porta, const QByteArray& richiesta)
{
    QTcpSocket c;
    c.connectToHost(QHostAddress::LocalHost, porta);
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

// One line asked of the misbehaving SMTP server.
inline QByteArray chiediAlServerGuasto(const QByteArray& richiesta)
{
    return rigaDiControllo(quint16(qEnvironmentVariableIntValue("BRIVON_TEST_SMTP_GUASTO_PORT")), richiesta);
}

// A listener of the misbehaving server of one test alone, misbehaving once
// in the given way; 0 when it cannot be had.
inline int listenerGuasto(const QString& comportamento)
{
    return chiediAlServerGuasto("nuovo " + comportamento.toLatin1()).toInt();
}

// One count of what the listener on `porta` has seen so far ("connessioni",
// "login", "mail", "rcpt", "data", "congedi"); -1 when the server does not say.
inline int vistoDalServerGuasto(int porta, const QByteArray& voce)
{
    const QList<QByteArray> parti = chiediAlServerGuasto("stato " + QByteArray::number(porta)).split(' ');
    const qsizetype i = parti.indexOf(voce);
    return i >= 0 && i + 1 < parti.size() ? parti[i + 1].toInt() : -1;
}
