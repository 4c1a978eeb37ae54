#pragma once
// Import of F23 forms from a tab-separated file: each line one stored F23
// with its two taxpayers and its first amount due.
#include <memory>

#include "import/ui/FinestraImportazioneComune.h"

namespace Ui
{
class FinestraImportazione;
}

class FinestraImportazione : public FinestraImportazioneComune
{
    Q_OBJECT
public:
    static FinestraImportazione* istanza();
    static FinestraImportazione* aperta();

    FinestraImportazione();
    ~FinestraImportazione() override;

    Ui::FinestraImportazione* ui() const { return m_ui.get(); }

    // The grid's headings, column by column.
    static QStringList intestazioni();

    void PushButton1_Action(); // "Importa tabella in db"

private:
    std::unique_ptr<Ui::FinestraImportazione> m_ui;
};
