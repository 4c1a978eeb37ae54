#pragma once
#include "app/ui/FinestraChiusura.h"

class EseguiRipristino : public FinestraBase {
    Q_OBJECT
public:
    static EseguiRipristino* istanza();
    static EseguiRipristino* aperta();
    EseguiRipristino();
};
