#include "backup/ui/EseguiRipristino.h"

#include "app/ui/Istanza.h"

EseguiRipristino* EseguiRipristino::istanza() { return Istanza<EseguiRipristino>::ottieni(); }
EseguiRipristino* EseguiRipristino::aperta() { return Istanza<EseguiRipristino>::aperta(); }
EseguiRipristino::EseguiRipristino() {}
