#pragma once
// The fields of the F24 with identification elements: which control of the
// window, or which cell of its payment grid, feeds which column of
// `deleghef24eid`. One table drives storing, loading and printing.
//
// The form's values travel as ValoriF24EI, keyed by column name: the columns
// of `deleghef24eid` (`idintestazione` as decimal text, `selstampanota` as
// "1" or "0") and, for the taxpayer block, the columns of `intestazioni`
// (`codfisc`, `cognome`, ... `viaecivico`). A missing key reads as empty.
#include <QHash>
#include <QString>
#include <vector>

using ValoriF24EI = QHash<QString, QString>;

namespace CampiF24EI
{

inline constexpr int Righe = 28; // payment lines of the grid
inline constexpr int Colonne = 5; // "Tipo", "Elementi Identificativi", "Codice", "Anno", "Importo"
inline constexpr int ColonnaImporto = 4;

// The stored form's table.
inline QString tabella()
{
    return QStringLiteral("deleghef24eid");
}

// The grid's control name.
inline QString griglia()
{
    return QStringLiteral("ListaVersamento");
}

// Column of cell (riga, colonna) of the grid: "tipo0", "importo27".
QString colonnaCella(int riga, int colonna);

struct Campo {
    QString colonna; // column of `deleghef24eid`
    QString controllo; // the window's control, or the grid for a cell
    int riga = -1; // grid cell: its row and column; -1 for a control
    int colonnaGriglia = -1;
    bool booleano = false; // `selstampanota`: a check box, stored as a Boolean
};

// The 158 columns after `id` and `idintestazione`, in the table's order:
// `codfisccoobl`, `codiceidentificativo`, the grid lines interleaved
// (`tipo0`, `elementi0`, `codice0`, `anno0`, `importo0`, `tipo1`, ...),
// then the delegation, bank and note fields, `codiceufficio` and
// `codiceatto` last.
const std::vector<Campo>& campiDelega();

// The section of the printed form the grid's amounts belong to, as the
// messages name it.
inline QString nomeSezione()
{
    return QStringLiteral("Erario ed altro");
}

} // namespace CampiF24EI
