#pragma once
// Storing the rows of an import grid: each row one stored form, its
// taxpayers found by exact tax code or created. One import is one
// transaction: a failure or a cancel leaves the data file as it was.
#include <QList>
#include <QStringList>
#include <functional>

namespace Importazione {

struct Esito {
    int archiviati = 0; // forms stored
    int saltate = 0;    // rows that stored nothing (no tax code)
    bool annullata = false;
};

// Called after each row with the number of rows done; returning false
// cancels the import (everything is rolled back).
using Avanzamento = std::function<bool(int fatte)>;

// F23 rows (25 fields): two taxpayers and the amount of the first tax row.
// Throws DbError with the database's text; nothing is then stored.
Esito importaF23(const QList<QStringList>& righe, const Avanzamento& avanzamento = {});

// Simplified F24 rows (18 fields); `stampaNota` is the print-note flag of
// every form stored. A row with a blank tax code stores nothing.
Esito importaF24Sempl(const QList<QStringList>& righe, bool stampaNota, const Avanzamento& avanzamento = {});

// For tests: the import fails at row `riga` (counted from 1), after that
// row's statements ran; 0 turns the failure off.
void impostaGuastoDiProva(int riga);

} // namespace Importazione
