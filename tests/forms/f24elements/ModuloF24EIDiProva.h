#pragma once
// A filled F24 with identification elements for the print tests: taxpayer,
// co-obligor, office and deed, three payment rows (one without amount), the
// delegation and the debit account, some values in lower case.
#include <QString>

#include "forms/f24elements/CampiF24EI.h"

inline ValoriF24EI moduloCompleto()
{
    ValoriF24EI v;
    auto metti = [&v](const char* k, const char* t) { v.insert(QString::fromUtf8(k), QString::fromUtf8(t)); };
    metti("selstampanota", "1");
    metti("annotazioni", "nota della\ndelega");
    metti("codfisc", "rssmra70c05h501u");
    metti("cognome", "rossi");
    metti("nome", "mario");
    metti("natogg", "5");
    metti("natomm", "3");
    metti("natoaaaa", "1970");
    metti("sesso", "m");
    metti("comunenascita", "roma");
    metti("provnascita", "rm");
    metti("comunedomicilio", "milano");
    metti("provdomicilio", "mi");
    metti("viaecivico", "via dante 7");
    metti("codfisccoobl", "bnclgu80a01f205x");
    metti("codiceidentificativo", "62");
    metti("codiceufficio", "t5a");
    metti("codiceatto", "12345678901");
    metti("tipo0", "f");
    metti("elementi0", "ab12");
    metti("codice0", "941t");
    metti("anno0", "2023");
    metti("importo0", "234,5");
    metti("codice2", "9001"); // a row with no amount
    metti("importo27", "1.000");
    metti("delegairrevocabile", "banca di prova");
    metti("delegaagenzia", "agenzia 12");
    metti("delegaprovincia", "mi");
    metti("delegadata", "16012024");
    metti("abirisc", "03069a");
    metti("cabrisc", "09606b");
    metti("conto", "cc123");
    metti("abi", "0306x");
    metti("cab", "0960y");
    metti("iban", "IT60X0542811101000000123456"); // never printed
    metti("idoperaz", "ABC"); // never printed
    metti("totalecomplessivo", "999,99"); // the print adds the amounts itself
    return v;
}
