#pragma once
// The application-wide menu commands (print format, about box, backup,
// restore, quit). The shared menu bar triggers them by name; the application
// object registers, at start-up, what each one does, so the shared window
// layer never reaches up to the application or to an area.
#include <functional>

namespace ComandiApplicazione {

enum class Comando { FormatoDiStampa, InfoSuBrivon, Backup, Ripristino, Esci };

// Registers (or replaces) what `comando` does.
void registra(Comando comando, std::function<void()> azione);

// Runs `comando`; false when nothing is registered for it.
bool esegui(Comando comando);

} // namespace ComandiApplicazione
