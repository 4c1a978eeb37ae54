/*
 * Builds the table that pairs each stored column with its control or grid cell. Cell columns take
 * their names from a prefix and the row number, and the list is built once, on first use, then
 * shared by reference.
 */
#include "forms/f24elements/CampiF24EI.h"

namespace CampiF24EI
{
namespace
{

const char* const PrefissiCelle[Colonne] = { "tipo", "elementi", "codice", "anno", "importo" };

void singoli(std::vector<Campo>& c, std::initializer_list<std::pair<const char*, const char*>> campi)
{
    for (const auto& [controllo, colonna] : campi)
        c.push_back({ QString::fromLatin1(colonna), QString::fromLatin1(controllo) });
}

} // namespace

// Only the column is checked, and a bad one gives an empty name; the caller must keep `riga`
// within 0 to 27.
QString colonnaCella(int riga, int colonna)
{
    if (colonna < 0 || colonna >= Colonne)
        return {};
    return QString::fromLatin1(PrefissiCelle[colonna]) + QString::number(riga);
}

const std::vector<Campo>& campiDelega()
{
    static const std::vector<Campo> c = [] {
        std::vector<Campo> v;
        singoli(v, { { "codfiscCoobl", "codfisccoobl" }, { "CodIdentificativo", "codiceidentificativo" } });
        // Row by row, so cell (r, k) lands at index 2 + 5r + k: `importo27` is at 2 + 135 + 4 =
        // 141. In all 2 + 140 + 13 + 1 + 2 = 158 entries.
        for (int r = 0; r < Righe; ++r)
            for (int k = 0; k < Colonne; ++k)
                v.push_back({ colonnaCella(r, k), griglia(), r, k });
        singoli(v,
            { { "DelegaIrrevocabile", "delegairrevocabile" }, { "DelegaAgenzia", "delegaagenzia" },
                { "DelegaProvincia", "delegaprovincia" }, { "DelegaData", "delegadata" },
                { "totalecomplessivo", "totalecomplessivo" }, { "abi", "abi" }, { "cab", "cab" }, { "conto", "conto" },
                { "Annotazioni", "annotazioni" }, { "abiRisc", "abirisc" }, { "cabRisc", "cabrisc" },
                { "iban", "iban" }, { "IdOperaz", "idoperaz" } });
        v.push_back({ QStringLiteral("selstampanota"), QStringLiteral("SelStampaNota"), -1, -1, true });
        singoli(v, { { "CodiceUfficio", "codiceufficio" }, { "CodiceAtto", "codiceatto" } });
        return v;
    }();
    return c;
}

} // namespace CampiF24EI
