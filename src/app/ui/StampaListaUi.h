#pragma once
// The page-setup dialog of the print format, and applying the stored format
// to a printer before it is opened.
#include "app/StampaLista.h"

class QPrinter;

namespace StampaLista {
// Shows the page-setup dialog and stores what the user confirmed.
void GeneraFormatoDiStampa();
} // namespace StampaLista
