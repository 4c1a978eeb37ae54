#pragma once
// The one door through which an area opens a stored form of another area
// ("Vedi" on the taxpayer window, the stored-form lists). Each form area
// registers, at start-up, how to open a row of its own table in its window;
// callers name only the table and the id, never the window.
#include <QString>
#include <functional>

namespace ApritoreModuli {

// Opens stored row `id` in the area's form window (loading it there).
using Apritore = std::function<void(qint64 id)>;

// Registers (or replaces) the opener of form table `tabella`.
void registra(const QString& tabella, Apritore apritore);

// Opens row `id` of `tabella`; false when no area registered that table.
bool apri(const QString& tabella, qint64 id);

// Whether an opener is registered for `tabella`.
bool registrato(const QString& tabella);

// Takes the opener of `tabella` away (tests that register their own).
void rimuovi(const QString& tabella);

} // namespace ApritoreModuli
