#include "applicazione/ui/AreeModulo.h"

#include "forms/f24/ui/RegistraF24.h"

// One line per form area.
void registraAreeModulo()
{
    registraModuloF24();
}
