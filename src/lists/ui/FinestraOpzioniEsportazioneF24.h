#pragma once
// "Opzioni esportazione": the three parameters of a home-banking transfer.
// "Ok" requires all three, then runs the export procedure of the list that
// opened the window (the ordinary F24 list when none did), which only reads
// the selected forms: no export format exists yet and nothing is written.
#include <QPointer>
#include <memory>

#include "app/ui/FinestraChiusura.h"

namespace Ui {
class FinestraOpzioniEsportazioneF24;
}
class FinestraElencoModuli;

class FinestraOpzioniEsportazioneF24 : public FinestraChiusura {
    Q_OBJECT
public:
    static FinestraOpzioniEsportazioneF24* istanza();
    static FinestraOpzioniEsportazioneF24* aperta();
    FinestraOpzioniEsportazioneF24();
    ~FinestraOpzioniEsportazioneF24() override;

    Ui::FinestraOpzioniEsportazioneF24* ui() const { return m_ui.get(); }
    void impostaElenco(FinestraElencoModuli* elenco) { m_elenco = elenco; }

    void PushButton1_Action(); // "Ok"
    void PushButton2_Action(); // "Annulla"

private:
    std::unique_ptr<Ui::FinestraOpzioniEsportazioneF24> m_ui;
    QPointer<FinestraElencoModuli> m_elenco;
};
