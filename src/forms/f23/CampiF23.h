#pragma once
// The fields of the F23: which control of the window feeds which column of
// `deleghef23`, of each holder's taxpayer block and of the bank block. One
// table drives storing, loading and printing.
//
// Controls are named as in the window's form: a single control by its name
// ("abi", "codfisc2"), a row of a field array as "Name_row"
// ("ErarioDebito_3"). The window's values travel as ValoriF24 (control name
// -> text), the type shared by every form.
#include <QString>
#include <vector>

#include "forms/f24/CampiF24.h"

namespace CampiF23
{

using Campo = CampiF24::Campo;

inline constexpr int Righe = 8; // payment rows of the F23

// The 55 text columns of `deleghef23` (all but `id` and the two holder
// links), in the order a form is written: the deed details, the payment rows
// row by row (code, description, amount, destination), the words, the total,
// the delegation and bank fields, the note.
const std::vector<Campo>& campiDelega();

// The twelve fields of holder 1 (tab "Intestazione") or holder 2 (tab
// "Intestazione 2", names ending in 2), in the order a lookup writes them;
// `colonna` is the column of `intestazioni`.
const std::vector<Campo>& campiIntestazione(int titolare);

// The eight fields of the bank block, in the order a bank choice writes
// them; `colonna` is the column of `banche` (`abi` and `cab` feed two fields).
const std::vector<Campo>& campiBanca();

// The amount field array and the total and words fields.
inline QString importi()
{
    return QStringLiteral("ErarioDebito");
}
inline QString totale()
{
    return QStringLiteral("TotaleErarioDebito");
}
inline QString lettere()
{
    return QStringLiteral("TotaleErarioDebitoLettere");
}

} // namespace CampiF23
