#pragma once
// The restore window.
#include <memory>

#include "app/ui/FinestraChiusura.h"

namespace Ui {
class EseguiRipristino;
}

class EseguiRipristino : public FinestraBase {
    Q_OBJECT
public:
    static EseguiRipristino* istanza();
    static EseguiRipristino* aperta();
    EseguiRipristino();
    ~EseguiRipristino() override;

    void PushButton1_Action(); // "Annulla"

private:
    std::unique_ptr<Ui::EseguiRipristino> m_ui;
};
