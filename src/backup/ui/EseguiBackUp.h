#pragma once
// The backup window: proposes a name and writes a consistent copy of the data
// file to the desktop under it.
#include <QDate>
#include <QLocale>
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

    // "Brivon_" + the short date of the system's locale (Italian for the
    // bare "C" locale) with "-" for "/" + ".backup".
    static QString nomeProposto(const QDate& data, const QLocale& sistema = QLocale::system());
    // Where backups are written: the user's desktop folder.
    static QString cartellaScrivania();

    void PushButton1_Action(); // "Annulla"
    void PushButton2_Action(); // "Esegui"

private:
    void Event_Open();
    std::unique_ptr<Ui::EseguiBackUp> m_ui;
};
