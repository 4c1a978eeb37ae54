/*
 * Builds the tables that tie controls of the F23 window to database columns, for the form itself,
 * for a holder and for the bank block. Each table built here is a function-local static: the first
 * call fills it and later calls return a reference to the same vector. Callers walk the tables in
 * order, so the order of the entries is also the order in which the window's fields are filled.
 */
#include "forms/f23/CampiF23.h"

namespace CampiF23
{
namespace
{

// The row -1 marks a single control, whose array name and control name are the same text.
void singolo(std::vector<Campo>& c, const char* controllo, const char* colonna)
{
    const QString n = QString::fromLatin1(controllo);
    c.push_back({ n, -1, n, QString::fromLatin1(colonna) });
}

std::vector<Campo> costruisciDelega()
{
    std::vector<Campo> c;
    c.reserve(55);
    singolo(c, "EstremiCodiceUfficio", "estremicodiceufficio");
    singolo(c, "EstremiSubCodice", "estremisubcodice");
    singolo(c, "EstremiCodiceTerritoriale", "estremicodiceterritoriale");
    singolo(c, "EstremiContenzioso", "estremicontenzioso");
    singolo(c, "EstremiCausale", "estremicausale");
    singolo(c, "EstremiAnno", "estremianno");
    singolo(c, "EstremiNumero", "estreminumero");
    const std::pair<const char*, const char*> colonne[] = {
        { "ErarioCodiceTributo", "erariocodicetributo" },
        { "ErarioRateazione", "erariorateazione" },
        { "ErarioDebito", "erariodebito" },
        { "ErarioCodDest", "erariocoddest" },
    };
    // Rows are the outer loop, so the four columns of row 0 come before those of row 1. Row 3 of
    // ErarioDebito gets the column erariodebito3.
    for (int r = 0; r < Righe; ++r)
        for (const auto& [matrice, prefisso] : colonne) {
            const QString m = QString::fromLatin1(matrice);
            c.push_back({ m, r, CampiF24::nomeControllo(m, r), QString::fromLatin1(prefisso) + QString::number(r) });
        }
    singolo(c, "TotaleErarioDebitoLettere", "totaleerariodebitolettere");
    singolo(c, "TotaleErarioDebito", "totaleerariodebito");
    singolo(c, "ConcessionarioDi", "concessionariodi");
    singolo(c, "DelegaIrrevocabile", "delegairrevocabile");
    singolo(c, "DelegaAgenzia", "delegaagenzia");
    singolo(c, "DelegaProvincia", "delegaprovincia");
    singolo(c, "abi", "abi");
    singolo(c, "cab", "cab");
    singolo(c, "conto", "conto");
    singolo(c, "abiRisc", "abirisc");
    singolo(c, "cabRisc", "cabrisc");
    singolo(c, "DelegaData", "delegadata");
    singolo(c, "DelegaRiferimento", "delegariferimento");
    singolo(c, "Annotazioni", "annotazioni");
    return c;
}

} // namespace

const std::vector<Campo>& campiDelega()
{
    static const std::vector<Campo> c = costruisciDelega();
    return c;
}

const std::vector<Campo>& campiIntestazione(int titolare)
{
    static const std::vector<Campo> secondo = [] {
        // The changes are made on a copy, so the F24 table that serves holder 1 keeps its names.
        // colonna stays without the 2, since both holders use the same columns: control codfisc2
        // is still fed by codfisc.
        std::vector<Campo> v = CampiF24::campiIntestazione();
        for (Campo& c : v) {
            c.matrice += QLatin1Char('2');
            c.controllo += QLatin1Char('2');
        }
        return v;
    }();
    // Any number other than 2 gives holder 1.
    return titolare == 2 ? secondo : CampiF24::campiIntestazione();
}

const std::vector<Campo>& campiBanca()
{
    static const std::vector<Campo> c = [] {
        std::vector<Campo> v;
        singolo(v, "DelegaIrrevocabile", "nome");
        singolo(v, "DelegaAgenzia", "agenzia");
        singolo(v, "DelegaProvincia", "prov");
        singolo(v, "abi", "abi");
        singolo(v, "cab", "cab");
        singolo(v, "conto", "cc");
        singolo(v, "abiRisc", "abi");
        singolo(v, "cabRisc", "cab");
        return v;
    }();
    return c;
}

} // namespace CampiF23
