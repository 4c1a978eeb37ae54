#include "navigation/ui/FinestraPrincipale.h"

#include "app/ui/BarraMenu1.h"
#include "app/ui/Istanza.h"

FinestraPrincipale* FinestraPrincipale::istanza() { return Istanza<FinestraPrincipale>::ottieni(); }
FinestraPrincipale* FinestraPrincipale::aperta() { return Istanza<FinestraPrincipale>::aperta(); }

FinestraPrincipale::FinestraPrincipale()
{
    setWindowTitle(QStringLiteral("Brivon"));
    BarraMenu1::applica(this);
    impostaContenuto(new QWidget(this), 205, 400);
}
