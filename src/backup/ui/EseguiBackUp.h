#pragma once
#include "app/ui/FinestraChiusura.h"

class EseguiBackUp : public FinestraBase {
    Q_OBJECT
public:
    static EseguiBackUp* istanza();
    static EseguiBackUp* aperta();
    EseguiBackUp();
};
