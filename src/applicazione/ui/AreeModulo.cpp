/*
 * Runs the registrations of the four form areas in turn; App::iniziaApertura calls it before
 * trying the data file's lock.
 */
#include "applicazione/ui/AreeModulo.h"

#include "forms/f23/ui/RegistraF23.h"
#include "forms/f24/ui/RegistraF24.h"
#include "forms/f24elements/ui/RegistraF24EI.h"
#include "forms/f24simplified/ui/RegistraF24Sempl.h"

// One line per form area.
void registraAreeModulo()
{
    registraModuloF23();
    registraModuloF24();
    registraModuloF24EI();
    registraModuloF24Sempl();
}
