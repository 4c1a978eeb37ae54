/*
 * Builds the one-line name of a print job from the form's table, surname and date. The helpers
 * each supply a fallback for a missing part, so the title keeps its shape even for an empty form.
 */
#include "app/stampa/TitoloStampa.h"

namespace TitoloStampa {

QString intestatario(const QString& cognome)
{
    const QString c = cognome.trimmed();
    return c.isEmpty() ? QStringLiteral("senza intestatario") : c;
}

QString data(const QString& data)
{
    const QString d = data.trimmed();
    return d.isEmpty() ? QStringLiteral("senza data") : d;
}

QString modello(const QString& tabella)
{
    // Keys are matched exactly, including case.
    static const QHash<QString, QString> nomi = {
        {QStringLiteral("deleghef24"), QStringLiteral("F24")},
        {QStringLiteral("deleghef23"), QStringLiteral("F23")},
        {QStringLiteral("deleghef24sempl"), QStringLiteral("F24 semplificato")},
        {QStringLiteral("deleghef24eid"), QStringLiteral("F24 elementi identificativi")},
    };
    return nomi.value(tabella, QStringLiteral("modulo"));
}

QString titolo(const QString& tabella, const QString& cognome, const QString& dataModulo)
{
    // Control characters (a pasted tab or newline) would break the queue's
    // one-line listing.
    QString t = QStringLiteral("Brivon – ") + modello(tabella) + QLatin1Char(' ') + intestatario(cognome)
        + QLatin1Char(' ') + data(dataModulo);
    // Runs on the joined text, replacing one character with one blank: "De\tLuca" becomes "De
    // Luca".
    for (QChar& c : t)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    return t;
}

QString titolo(const QString& tabella, const QHash<QString, QString>& valori)
{
    // A missing key reads as an empty string, so a form lacking both values ends in "senza
    // intestatario senza data".
    return titolo(tabella, valori.value(QStringLiteral("cognome")), valori.value(QStringLiteral("delegadata")));
}

} // namespace TitoloStampa
