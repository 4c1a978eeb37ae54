#pragma once
// The main window.
#include "app/ui/FinestraChiusura.h"

class FinestraPrincipale : public FinestraBase {
    Q_OBJECT
public:
    static FinestraPrincipale* istanza();
    static FinestraPrincipale* aperta();
    FinestraPrincipale();
};
