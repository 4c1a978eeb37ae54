#pragma once
// The import instructions: a fixed text on the layout of the F23 import file,
// shown by the "Istruzioni" button of both importers (one window for both).
#include <QString>
#include <memory>

#include "app/ui/FinestraChiusura.h"

namespace Ui
{
class AiutoImportazione;
}

class AiutoImportazione : public FinestraChiusura
{
    Q_OBJECT
public:
    static AiutoImportazione* istanza();
    static AiutoImportazione* aperta();
    // Shows the one window, not modal, in front.
    static void mostra();

    AiutoImportazione();
    ~AiutoImportazione() override;

    Ui::AiutoImportazione* ui() const { return m_ui.get(); }

    // The 31 lines of the instructions, separated by a line end.
    static QString testo();

    void PushButton1_Action(); // "Ok"

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    std::unique_ptr<Ui::AiutoImportazione> m_ui;
    QWidget* m_contenuto = nullptr;
};
