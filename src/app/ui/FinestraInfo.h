#pragma once
// The about box: the banner with the program's version, the program's name
// and description, and three buttons (write to the maker, the maker's web
// site, close). One box at a time; it has no close button of its own, and
// Escape closes it as "Chiudi" does.
#include <QWidget>
#include <memory>

namespace Ui {
class FinestraInfo;
}

class FinestraInfo : public QWidget {
    Q_OBJECT
public:
    static FinestraInfo* istanza();
    static FinestraInfo* aperta();
    FinestraInfo();
    ~FinestraInfo() override;

    void BevelButton2_Action(); // "Contact us"
    void BevelButton3_Action(); // "Sito di Dravonte"
    void BevelButton4_Action(); // "Chiudi"

private:
    void Event_Open();
    std::unique_ptr<Ui::FinestraInfo> m_ui;
};
