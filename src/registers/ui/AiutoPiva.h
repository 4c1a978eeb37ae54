#pragma once
// The help window on the taxpayer lookup of the form windows: one fixed text
// and "OK" (Escape too closes it). Shown without blocking; no menu bar, no
// Command+W.
#include <QString>
#include <memory>

#include "app/ui/FinestraChiusura.h"

namespace Ui
{
class AiutoPiva;
}

class AiutoPiva : public FinestraBase
{
    Q_OBJECT
public:
    static AiutoPiva* istanza();
    static AiutoPiva* aperta();

    // The help text: three paragraphs, each ended by a carriage return but the
    // last.
    static QString testo();

    AiutoPiva();
    ~AiutoPiva() override;

    Ui::AiutoPiva* ui() const { return m_ui.get(); }

    void PushButton1_Action(); // "OK"

private:
    std::unique_ptr<Ui::AiutoPiva> m_ui;
};
