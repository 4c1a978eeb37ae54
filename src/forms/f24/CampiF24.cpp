/*
 * Builds the three tables that tie controls to columns: the form's fields, the taxpayer block and
 * the bank block. righe() expands a list of field arrays into one entry per array and row,
 * singoli() adds single controls, and each accessor keeps its table in a static built on first
 * use. Positions in the form's table matter as well as names, since RigaF24 keeps its texts
 * parallel to it.
 */
#include "forms/f24/CampiF24.h"

#include <initializer_list>
#include <utility>

namespace CampiF24
{
namespace
{

using Coppia = std::pair<const char*, const char*>; // (field array or control, column prefix or column)

// Rows of a section: for each row, every array of the section in order; the
// column is the prefix followed by the row number (also where the prefix ends
// in a digit: row 0 of `AltriCodSede2` is `altricodsede20`).
void righe(std::vector<Campo>& campi, int quante, std::initializer_list<Coppia> matrici)
{
    // The row is the outer loop, so all arrays of row 0 come first, then all arrays of row 1.
    // `ErarioDebito` at row 3 gives the control `ErarioDebito_3` and the column `erariodebito3`.
    for (int r = 0; r < quante; ++r)
        for (const auto& [matrice, prefisso] : matrici) {
            const QString m = QString::fromLatin1(matrice);
            campi.push_back({ m, r, nomeControllo(m, r), QString::fromLatin1(prefisso) + QString::number(r) });
        }
}

void singoli(std::vector<Campo>& campi, std::initializer_list<Coppia> controlli)
{
    for (const auto& [controllo, colonna] : controlli) {
        const QString c = QString::fromLatin1(controllo);
        // Row -1 marks a control outside any array; the control name and the array name are then
        // the same.
        campi.push_back({ c, -1, c, QString::fromLatin1(colonna) });
    }
}

// The entries add up to 30 + 2 for Erario, 28 for INPS, 24 for Regioni, 44 + 1 for local taxes, 21
// and 14 for the two `Altri` blocks and 16 single fields: 180. A field added here must also exist
// as a column of `deleghef24`, because RigaF24::colonne() names every entry in the insert.
std::vector<Campo> costruisciDelega()
{
    std::vector<Campo> c;
    c.reserve(180);
    righe(c, 6,
        { { "ErarioCodiceTributo", "erariocodicetributo" }, { "ErarioRateazione", "erariorateazione" },
            { "ErarioAnno", "erarioanno" }, { "ErarioDebito", "erariodebito" }, { "ErarioCredito", "erariocredito" } });
    singoli(c, { { "ErarioCodiceUfficio", "erariocodiceufficio" }, { "ErarioCodiceAtto", "erariocodiceatto" } });
    righe(c, 4,
        { { "InpsCodiceSede", "inpscodicesede" }, { "InpsCausale", "inpscausale" },
            { "InpsMatricola", "inpsmatricola" }, { "InpsDa", "inpsda" }, { "InpsA", "inpsa" },
            { "InpsDebito", "inpsdebito" }, { "InpsCredito", "inpscredito" } });
    righe(c, 4,
        { { "RegioniCodice", "regionicodice" }, { "RegioniCodiceTributo", "regionicodicetributo" },
            { "RegioniRateazione", "regionirateazione" }, { "RegioniAnno", "regionianno" },
            { "RegioniDebito", "regionidebito" }, { "RegioniCredito", "regionicredito" } });
    righe(c, 4,
        { { "LocaliCodEnte", "localicodente" }, { "LocaliRavv", "localiravv" }, { "LocaliVaria", "localivaria" },
            { "LocaliAcc", "localiacc" }, { "LocaliSaldo", "localisaldo" }, { "LocaliNimm", "localinimm" },
            { "LocaliCodiceTributo", "localicodicetributo" }, { "LocaliRateazione", "localirateazione" },
            { "LocaliAnno", "localianno" }, { "LocaliDebito", "localidebito" }, { "LocaliCredito", "localicredito" } });
    singoli(c, { { "LocaliDetrazioneIci", "localidetrazioneici" } });
    // A column prefix is not always the array name in lower case: `AltriNumAss` is stored as
    // `altrinumeroass` and `AltriNumRif` as `altrinumerorif`, which is why both names are spelled
    // out.
    righe(c, 3,
        { { "AltriCodSede", "altricodsede" }, { "AltriNumAss", "altrinumeroass" }, { "AltriCCAss", "altriccass" },
            { "AltriNumRif", "altrinumerorif" }, { "AltriCaus", "altricaus" }, { "AltriDebito", "altridebito" },
            { "AltriCredito", "altricredito" } });
    // The trailing 2 in these prefixes keeps the two blocks apart: `altridebito2` is row 2 of the
    // block above, `altridebito20` is row 0 of this one.
    righe(c, 2,
        { { "AltriCodSede2", "altricodsede2" }, { "AltriCausale", "altricausale" }, { "AltriCodPos", "altricodpos" },
            { "AltriDa", "altrida" }, { "AltriA", "altria" }, { "AltriDebito2", "altridebito2" },
            { "AltriCredito2", "altricredito2" } });
    singoli(c,
        { { "AltriCodEnte", "altricodente" }, { "DelegaIrrevocabile", "delegairrevocabile" },
            { "DelegaAgenzia", "delegaagenzia" }, { "DelegaProvincia", "delegaprovincia" }, { "abi", "abi" },
            { "cab", "cab" }, { "conto", "conto" }, { "iban", "iban" }, { "abiRisc", "abirisc" },
            { "cabRisc", "cabrisc" }, { "DelegaData", "delegadata" }, { "Annotazioni", "annotazioni" },
            { "codfiscCoobl", "codfisccoobl" }, { "CodIdentificativo", "codiceidentificativo" },
            { "IdOperaz", "idoperaz" }, { "totalecomplessivo", "totalecomplessivo" } });
    return c;
}

} // namespace

QString nomeControllo(const QString& matrice, int riga)
{
    if (riga < 0)
        return matrice;
    return matrice + QLatin1Char('_') + QString::number(riga);
}

const std::vector<Campo>& campiDelega()
{
    // Initialised once, even with several threads calling, and constant afterwards, so references
    // and positions taken from it stay valid.
    static const std::vector<Campo> c = costruisciDelega();
    return c;
}

const std::vector<Campo>& campiIntestazione()
{
    static const std::vector<Campo> c = [] {
        std::vector<Campo> v;
        singoli(v,
            { { "codfisc", "codfisc" }, { "cognome", "cognome" }, { "nome", "nome" }, { "natogg", "natogg" },
                { "natomm", "natomm" }, { "natoaaaa", "natoaaaa" }, { "sesso", "sesso" },
                { "comuneNascita", "comunenascita" }, { "ProvNascita", "provnascita" },
                { "ComuneDomicilio", "comunedomicilio" }, { "ProvDomicilio", "provdomicilio" },
                { "ViaeCivico", "viaecivico" } });
        return v;
    }();
    return c;
}

const std::vector<Campo>& campiBanca()
{
    static const std::vector<Campo> c = [] {
        std::vector<Campo> v;
        // Control and column differ more here than in the other tables: the bank's `nome` fills
        // `DelegaIrrevocabile` and its `cc` fills `conto`.
        singoli(v,
            { { "DelegaIrrevocabile", "nome" }, { "DelegaAgenzia", "agenzia" }, { "DelegaProvincia", "prov" },
                { "abi", "abi" }, { "cab", "cab" }, { "abiRisc", "abi" }, { "cabRisc", "cab" }, { "conto", "cc" },
                { "iban", "iban" } });
        return v;
    }();
    return c;
}

} // namespace CampiF24
