#include "backup/ui/EseguiBackUp.h"

#include "app/ui/Istanza.h"

EseguiBackUp* EseguiBackUp::istanza() { return Istanza<EseguiBackUp>::ottieni(); }
EseguiBackUp* EseguiBackUp::aperta() { return Istanza<EseguiBackUp>::aperta(); }
EseguiBackUp::EseguiBackUp() {}
