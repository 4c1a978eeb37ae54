#pragma once
// The fields of the ordinary F24: which control of the window feeds which
// column of `deleghef24`, of the taxpayer block and of the bank block. One
// table drives storing, loading and printing, so nobody writes the 180 fields
// three times.
//
// A control is named as in the window's form: a single control by its own
// name ("abi", "codfisc"), a row of a field array as "Name_row"
// ("ErarioDebito_3"). The window's values travel as ValoriF24, a map from
// control name to text.
#include <QHash>
#include <QString>
#include <vector>

using ValoriF24 = QHash<QString, QString>;

namespace CampiF24
{

// "ErarioDebito", 3 -> "ErarioDebito_3"; a negative row gives the name as is.
QString nomeControllo(const QString& matrice, int riga);

struct Campo {
    QString matrice; // field array or single control ("ErarioDebito", "abi")
    int riga; // row of the array, -1 for a single control
    QString controllo; // object name in the window ("ErarioDebito_3", "abi")
    QString colonna; // column ("erariodebito3", "abi")
};

// The 180 text columns of `deleghef24` (all but `id` and `idintestazione`),
// in the order a form is written and read: Erario rows 0-5 column by column,
// `erariocodiceufficio`, `erariocodiceatto`, INPS rows 0-3, Regioni rows 0-3,
// local taxes rows 0-3, `localidetrazioneici`, INAIL rows 0-2, second block
// rows 0-1, `altricodente`, then the delegation, bank and header fields and
// `totalecomplessivo` last.
const std::vector<Campo>& campiDelega();

// The twelve fields of the taxpayer block, in the order a lookup writes them;
// `colonna` is the column of `intestazioni`.
const std::vector<Campo>& campiIntestazione();

// The nine fields of the bank block, in the order a bank choice writes them;
// `colonna` is the column of `banche` (`abi` and `cab` feed two fields each).
const std::vector<Campo>& campiBanca();

// The grand total's control (also the name of its column).
inline QString totaleComplessivo()
{
    return QStringLiteral("totalecomplessivo");
}

} // namespace CampiF24
