#pragma once
// The list of every bank of the register, by name: opens one in the bank
// entry window or deletes it.
#include <QString>
#include <cstdint>
#include <memory>

#include "app/ui/FinestraChiusura.h"

namespace Ui
{
class FinestraElencoBanche;
}

class FinestraElencoBanche : public FinestraChiusura
{
    Q_OBJECT
public:
    static FinestraElencoBanche* istanza();
    static FinestraElencoBanche* aperta();

    FinestraElencoBanche();
    ~FinestraElencoBanche() override;

    Ui::FinestraElencoBanche* ui() const { return m_ui.get(); }

    QString IdSchedaSelezionata;

    void ListaF24_DoubleClick();
    void ListaF24_Change();
    void PushButton1_Action(); // "Chiudi"
    void BottoneVedi_Action();
    void BottoneElimina_Action();
    void RiempiElenco();

private:
    // The change count the rows were read at.
    std::uint64_t m_letteA = 0;
    std::unique_ptr<Ui::FinestraElencoBanche> m_ui;
};
