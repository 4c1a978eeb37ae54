#pragma once
// The backup window: proposes a name for the copy of the data file.
#include <QDate>
#include <memory>

#include "app/ui/FinestraChiusura.h"

namespace Ui {
class EseguiBackUp;
}

class EseguiBackUp : public FinestraBase {
    Q_OBJECT
public:
    static EseguiBackUp* istanza();
    static EseguiBackUp* aperta();
    EseguiBackUp();
    ~EseguiBackUp() override;

    // "Brivon_" + the short date (dd/MM/yy) with "-" for "/" + ".backup".
    static QString nomeProposto(const QDate& data);

    void PushButton1_Action(); // "Annulla"

private:
    void Event_Open();
    std::unique_ptr<Ui::EseguiBackUp> m_ui;
};
