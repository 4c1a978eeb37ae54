#include "app/ui/StampaListaUi.h"

namespace StampaLista {
void GeneraFormatoDiStampa() {}
} // namespace StampaLista
