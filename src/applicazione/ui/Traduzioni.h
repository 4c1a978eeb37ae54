#pragma once
// The toolkit's own texts (dialog buttons, page setup and print dialogs, the
// right-click menu of text fields, file dialogs) in Italian, from the Debian
// translations of the toolkit.

// Installs the toolkit's Italian translator from the toolkit's translations
// folder; false when it is missing (the program then starts all the same,
// with those texts in English).
bool caricaTraduzioniToolkit();
