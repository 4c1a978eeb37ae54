#pragma once
// The fields of the simplified F24: the ten payment rows of the grid, the
// single fields of the window and the columns of `deleghef24sempl` that hold
// them. One table drives storing, loading and printing.
//
// Grid cell (row r, column c) is stored in the column of group c followed by
// r (`sezione0`, `credito9`); a single field is a control of the window
// (`DelegaIrrevocabile`) and its column (`delegairrevocabile`).
#include <QString>
#include <QStringList>
#include <vector>

namespace CampiF24Sempl
{

inline constexpr int Righe = 10;
inline constexpr int Colonne = 13;
// Grid columns of the amounts in the total.
inline constexpr int ColonnaDetrazione = 10;
inline constexpr int ColonnaDebito = 11;
inline constexpr int ColonnaCredito = 12;

// The grid's headings, columns 0 to 12.
const QStringList& intestazioniGriglia();

// The column groups of the grid, columns 0 to 12 ("sezione" ... "credito").
const QStringList& gruppiGriglia();

// Column of `deleghef24sempl` of grid cell (riga, colonna): "sezione0".
QString colonnaCella(int riga, int colonna);

struct Campo {
    QString controllo; // object name in the window
    QString colonna; // column of `deleghef24sempl`
};

// The single text fields after the grid, in the order of the stored row:
// the delegation and bank, the note, the co-obligor, `idoperaz` and the
// total last. The note box "Stampa nota" is `selstampanota`, kept apart.
const std::vector<Campo>& campiSingoli();

inline QString colonnaStampaNota()
{
    return QStringLiteral("selstampanota");
}
inline QString colonnaTotale()
{
    return QStringLiteral("totalecomplessivo");
}

} // namespace CampiF24Sempl
