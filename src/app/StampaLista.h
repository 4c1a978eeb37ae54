#pragma once
// The print format with which every form is printed: our own text form of a
// page setup (paper, orientation, margins, printer), kept in the preferences
// file "zorivirivavudodu".
#include <QString>

namespace StampaLista {

// The page-setup text chosen in this run (empty at start-up).
QString& formatodistampa();

// "zorivirivavudodu" in the generic config folder.
QString percorsoPreferenze();

// The stored page-setup text, or an empty text when there is none.
QString LeggiFormatoDaPrefs();

// Writes `testo` as the whole preference file.
bool ScriviFormatoInPrefs(const QString& testo);

} // namespace StampaLista
