#pragma once
// The list of every taxpayer of the register, by surname: opens one in the
// taxpayer entry window or deletes it.
#include <QString>
#include <cstdint>
#include <memory>

#include "app/ui/FinestraChiusura.h"

namespace Ui
{
class FinestraElencoAnagrafiche;
}

class FinestraElencoAnagrafiche : public FinestraChiusura
{
    Q_OBJECT
public:
    static FinestraElencoAnagrafiche* istanza();
    static FinestraElencoAnagrafiche* aperta();

    FinestraElencoAnagrafiche();
    ~FinestraElencoAnagrafiche() override;

    Ui::FinestraElencoAnagrafiche* ui() const { return m_ui.get(); }

    QString IdSchedaSelezionata;

    void ListaF24_DoubleClick();
    void ListaF24_Change();
    void PushButton1_Action(); // "Chiudi"
    void BottoneVedi_Action();
    void BottoneElimina_Action();
    void RiempiElenco();

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    // The change count the rows were read at.
    std::uint64_t m_letteA = 0;
    std::unique_ptr<Ui::FinestraElencoAnagrafiche> m_ui;
    QWidget* m_contenuto = nullptr;
};
