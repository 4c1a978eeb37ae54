/*
 * Builds the map from column name to text that the print tests draw, with each call returning a
 * fresh copy. The keys are the lower-case column names, not the names of the window's controls.
 * The texts are given as stored, so the tests can see what printing does to case, dates and
 * amounts. Changing an amount here changes the section totals and the grand total written out in
 * those tests.
 */
#pragma once
// A fully filled ordinary F24 for the print tests: every printed column of
// `deleghef24` and every taxpayer field holds a value, some in lower case.
#include <QString>

#include "app/Schema.h"
#include "forms/f24/StampaF24.h"

inline StampaF24::Valori moduloCompleto()
{
    StampaF24::Valori v;
    auto metti = [&v](const char* k, const char* t) { v.insert(QString::fromLatin1(k), QString::fromUtf8(t)); };
    // Joins group name and row number into the column name. The group altricodsede with row 2
    // gives altricodsede2, while the group altricodsede2 with row 0 gives altricodsede20, so the
    // two groups do not overwrite each other.
    auto riga = [&v](const char* gruppo, int r, const QString& t) {
        v.insert(QString::fromLatin1(gruppo) + QString::number(r), t);
    };

    metti("codfisc", "rssmra70c05h501u");
    metti("cognome", "rossi");
    metti("nome", "mario");
    // Day and month have one digit each; they print padded, as 05031970 together with the year.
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
    metti("idoperaz", "abc123456789012345");
    // Unlike the name and the tax code, this one is expected in lower case on paper too.
    metti("erariocodiceufficio", "t5a");
    metti("erariocodiceatto", "12345678901");

    for (int r = 0; r < 6; ++r) {
        riga("erariocodicetributo", r, QStringLiteral("40%1a").arg(r));
        // The final 02 is added separately because "0%102" would be read as marker %10 followed by
        // a 2. Row 0 gives 0102 and row 5 gives 0602.
        riga("erariorateazione", r, QStringLiteral("0%1").arg(r + 1) + QStringLiteral("02"));
        riga("erarioanno", r, QStringLiteral("2023"));
        // The amounts are written unevenly: "1.234,5" prints as 1234 50 and "10" as 10 00. Six
        // rows give a debit of 7407 and a credit of 60.
        riga("erariodebito", r, QStringLiteral("1.234,5"));
        riga("erariocredito", r, QStringLiteral("10"));
    }
    for (int r = 0; r < 4; ++r) {
        riga("inpscodicesede", r, QStringLiteral("5100"));
        riga("inpscausale", r, QStringLiteral("dm10"));
        riga("inpsmatricola", r, QStringLiteral("1234567890"));
        riga("inpsda", r, QStringLiteral("012023"));
        riga("inpsa", r, QStringLiteral("122023"));
        riga("inpsdebito", r, QStringLiteral("100"));
        riga("inpscredito", r, QStringLiteral("25,5"));

        riga("regionicodice", r, QStringLiteral("08"));
        riga("regionicodicetributo", r, QStringLiteral("3802"));
        riga("regionirateazione", r, QStringLiteral("0101"));
        riga("regionianno", r, QStringLiteral("2023"));
        // Credits exceed debits in this section, 240 against 200, which gives the one negative
        // balance of the form.
        riga("regionidebito", r, QStringLiteral("50"));
        riga("regionicredito", r, QStringLiteral("60"));

        riga("localicodente", r, QStringLiteral("h501"));
        riga("localiravv", r, QStringLiteral("x"));
        riga("localivaria", r, QStringLiteral("x"));
        riga("localiacc", r, QStringLiteral("x"));
        riga("localisaldo", r, QStringLiteral("x"));
        riga("localinimm", r, QStringLiteral("2"));
        riga("localicodicetributo", r, QStringLiteral("3918"));
        riga("localirateazione", r, QStringLiteral("0101"));
        riga("localianno", r, QStringLiteral("2023"));
        riga("localidebito", r, QStringLiteral("200"));
        // An empty credit prints nothing in the row, and the section has no credit total either.
        riga("localicredito", r, QStringLiteral(""));
    }
    // The deduction is printed but does not enter the sums: the local taxes still count for their
    // full 800.
    metti("localidetrazioneici", "200");
    for (int r = 0; r < 3; ++r) {
        riga("altricodsede", r, QStringLiteral("12345"));
        riga("altrinumeroass", r, QStringLiteral("12345678"));
        riga("altriccass", r, QStringLiteral("12"));
        riga("altrinumerorif", r, QStringLiteral("123456"));
        riga("altricaus", r, QStringLiteral("p"));
        riga("altridebito", r, QStringLiteral("30"));
        riga("altricredito", r, QStringLiteral("5"));
    }
    metti("altricodente", "0001");
    for (int r = 0; r < 2; ++r) {
        riga("altricodsede2", r, QStringLiteral("1234"));
        riga("altricausale", r, QStringLiteral("ab"));
        riga("altricodpos", r, QStringLiteral("123456789"));
        riga("altrida", r, QStringLiteral("012023"));
        riga("altria", r, QStringLiteral("122023"));
        riga("altridebito2", r, QStringLiteral("40"));
        // A typed zero is not the same as an empty credit: the row prints it, though the total of
        // zero stays blank.
        riga("altricredito2", r, QStringLiteral("0"));
    }
    metti("delegairrevocabile", "banca di prova");
    metti("delegaagenzia", "agenzia 12");
    metti("delegaprovincia", "mi");
    metti("delegadata", "16012024");
    metti("abi", "03069");
    metti("cab", "09606");
    metti("conto", "100000123456");
    metti("abirisc", "03069");
    metti("cabrisc", "09606");
    // Printing drops the first two letters and gives each of the 25 remaining characters a box of
    // its own.
    metti("iban", "IT60X0542811101000000123456");
    // Has no place on the printed form, so the tests expect no trace of it.
    metti("annotazioni", "nota da non stampare");
    metti("totalecomplessivo", "99999,99"); // worked out again, never read
    return v;
}
