#pragma once
// A plain-text notification e-mail, as the ticket windows build it and the
// mail sender hands it to the server.
#include <QList>
#include <QPair>
#include <QString>

struct MessaggioEmail {
    QString destinatario;
    QString mittente;
    QString oggetto;
    QString corpo;
    QList<QPair<QString, QString>> intestazioni; // extra headers, name and value

    friend bool operator==(const MessaggioEmail&, const MessaggioEmail&) = default;
};
