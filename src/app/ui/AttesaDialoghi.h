#pragma once
// What background work has to tell (an import that ended, the version
// check) waits for the question or dialog of the program that is open at
// that moment: it shows once that has been answered, and not at all when
// the program ends meanwhile. With nothing open it shows at once.
#include <functional>

namespace AttesaDialoghi {

// Runs `mostra` now when no modal dialog of the program is open; otherwise
// once none is, in the order asked.
void quandoLibero(std::function<void()> mostra);

// The program is ending: what still waits is dropped.
void scarta();

} // namespace AttesaDialoghi
