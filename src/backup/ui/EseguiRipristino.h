#pragma once
// The restore window: replaces the data file with a chosen backup, after
// checking it, never losing the current data on a failure.
#include <memory>

#include "app/ui/FinestraChiusura.h"
#include "backup/CopiaArchivio.h"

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
    void PushButton2_Action(); // "Ripristina"

private:
    // Closes every open form window, asking first; false when the user
    // declined or a window stayed open.
    bool chiudiModuliAperti();
    // Beeps and says why a chosen file is refused; false for a valid one.
    bool rifiutato(CopiaArchivio::Verdetto verdetto);
    // Beeps and says what a failed restore left: what is at the data path,
    // and where the previous data are kept.
    void mostraFallimento(const CopiaArchivio::EsitoRipristino& esito);

    std::unique_ptr<Ui::EseguiRipristino> m_ui;
};
