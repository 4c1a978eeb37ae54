#pragma once
// Import of simplified F24 forms from a tab-separated file: each line with a
// tax code one stored form with its taxpayer and one payment line.
#include <memory>

#include "import/ui/FinestraImportazioneComune.h"

namespace Ui
{
class FinestraImportazioneF24Sempl;
}

class FinestraImportazioneF24Sempl : public FinestraImportazioneComune
{
    Q_OBJECT
public:
    static FinestraImportazioneF24Sempl* istanza();
    static FinestraImportazioneF24Sempl* aperta();

    FinestraImportazioneF24Sempl();
    ~FinestraImportazioneF24Sempl() override;

    Ui::FinestraImportazioneF24Sempl* ui() const { return m_ui.get(); }

    // The grid's headings, column by column.
    static QStringList intestazioni();

    void PushButton1_Action(); // "Importa tabella in db"

private:
    std::unique_ptr<Ui::FinestraImportazioneF24Sempl> m_ui;
};
