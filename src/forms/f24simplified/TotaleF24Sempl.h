#pragma once
// The net total of the simplified F24: the "Debito" cells minus the "Credito"
// cells of the ten rows, in exact cents, with the shared amount parser. A
// cell that does not parse counts 0 and is reported, so the window shows it
// in red and the print refuses to run.
#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace TotaleF24Sempl
{

// The text of grid cell (riga, colonna).
using Cella = std::function<QString(int riga, int colonna)>;

struct Esito {
    qint64 centesimi = 0;
    QString testo; // "#,###,##0.00" with Italian separators: "1.234,56", "-30,50"
    std::vector<std::pair<int, int>> nonValidi; // amount cells (columns 10-12) that do not parse
};

Esito calcola(const Cella& cella);

} // namespace TotaleF24Sempl
