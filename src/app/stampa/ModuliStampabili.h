#pragma once
// How each form family prints a stored form straight from its row, without
// any window: batch printing from the stored-form lists goes through here, and
// each form area registers its family at start-up with the same code its
// window prints with.
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

#include "app/stampa/Disegno.h"

namespace ModuliStampabili {

// A stored form's values: its table's columns (and whatever the family's
// print also reads, e.g. the taxpayer's columns), keyed by column name.
using Valori = QHash<QString, QString>;

struct Famiglia {
    // Reads stored form `id` with everything its print needs; std::nullopt
    // when the row is gone. Throws DbError when the query fails.
    std::function<std::optional<Valori>(QSqlDatabase db, qint64 id)> leggi;
    // Empty when every amount parses; otherwise the message naming the
    // section and row ("Importo non valido nella sezione Erario, riga 1:
    // correggerlo prima di stampare").
    std::function<QString(const Valori&)> importoNonValido;
    // Empty when everything the print needs (its page images) is at hand,
    // otherwise the message to show.
    std::function<QString()> prepara;
    // Draws every page of the form; may throw ErroreStampa.
    std::function<void(const Valori&, Disegno&)> disegna;
};

// Registers (or replaces) the family of form table `tabella`.
void registra(const QString& tabella, Famiglia famiglia);

// The family of `tabella`, or nullptr when none is registered.
const Famiglia* trova(const QString& tabella);

} // namespace ModuliStampabili
