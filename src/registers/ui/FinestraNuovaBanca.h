#pragma once
// The bank entry window: one new bank of `banche` typed in and stored, or a
// stored bank shown and changed.
#include <QString>
#include <memory>

#include "app/ui/FinestraChiusura.h"
#include "registers/ArchivioBanche.h"

namespace Ui
{
class FinestraNuovaBanca;
}

class FinestraNuovaBanca : public FinestraChiusura
{
    Q_OBJECT
public:
    static FinestraNuovaBanca* istanza();
    static FinestraNuovaBanca* aperta();

    FinestraNuovaBanca();
    ~FinestraNuovaBanca() override;

    // Loads the bank with that id (decimal text); an unknown id changes
    // nothing and says so.
    void RecuperoDatiDaDB(const QString& id);

    Ui::FinestraNuovaBanca* ui() const { return m_ui.get(); }

    // Id of the bank shown; 0 while the window holds a new entry.
    qint64 IdIntestazione = 0;
    QByteArray m_impronta; // the shown bank's row as it was loaded

    void PushButton1_Action(); // "Archivia"
    void PushButton2_Action(); // "Modifica"
    void PushButton3_Action(); // "Chiudi"

private:
    Banca leggiCampi() const;

    std::unique_ptr<Ui::FinestraNuovaBanca> m_ui;
};
