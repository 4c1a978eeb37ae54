#pragma once
// The bank picker: a form window fills it with the banks whose name contains
// the text typed in its bank field, shows it modal within itself, and then
// reads the chosen bank's id in GlobaliBanca::IdBancaPerModulo() (empty when
// no bank was chosen).
#include <QString>
#include <memory>

#include "app/ui/FinestraChiusura.h"

namespace Ui
{
class FinestraElencoBancheSel;
}

class FinestraElencoBancheSel : public FinestraChiusura
{
    Q_OBJECT
public:
    static FinestraElencoBancheSel* istanza();
    static FinestraElencoBancheSel* aperta();

    // The whole choice in one call, as a form window makes it: fills the
    // picker with `filtro`, shows it modal within `padre`, waits until it
    // closes, and returns GlobaliBanca::IdBancaPerModulo().
    static QString scegli(QWidget* padre, const QString& filtro);

    FinestraElencoBancheSel();
    ~FinestraElencoBancheSel() override;

    // Fills the list with the banks whose name contains `filtro` as typed.
    void RiempiElenco(const QString& filtro);

    // Shows the picker modal within `padre`'s window and returns once it has
    // closed, however it was closed.
    void mostraModale(QWidget* padre);

    Ui::FinestraElencoBancheSel* ui() const { return m_ui.get(); }

    QString IdSchedaSelezionata;

    void ListaF24_DoubleClick();
    void ListaF24_Change();
    void PushButton1_Action(); // "Chiudi"
    void BottoneVedi_Action(); // "Seleziona"

signals:
    void chiusa();

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    std::unique_ptr<Ui::FinestraElencoBancheSel> m_ui;
};
