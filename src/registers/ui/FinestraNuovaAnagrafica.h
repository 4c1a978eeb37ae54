#pragma once
// The taxpayer entry window: one taxpayer of `intestazioni` typed in, looked
// up by its tax code, stored, changed, and shown with its stored F24 and F23
// forms.
#include <QString>
#include <cstdint>
#include <memory>

#include "app/ui/FinestraChiusura.h"
#include "registers/ArchivioAnagrafiche.h"

class QLineEdit;
class QTreeWidget;
namespace Ui
{
class FinestraNuovaAnagrafica;
}

class FinestraNuovaAnagrafica : public FinestraChiusura
{
    Q_OBJECT
public:
    static FinestraNuovaAnagrafica* istanza();
    static FinestraNuovaAnagrafica* aperta();

    FinestraNuovaAnagrafica();
    ~FinestraNuovaAnagrafica() override;

    // Loads the taxpayer with that id (decimal text) and the lists of its
    // stored forms; an unknown id changes nothing and says so.
    void RecuperoDatiDaDB(const QString& id);

    Ui::FinestraNuovaAnagrafica* ui() const { return m_ui.get(); }
    // A taxpayer field by its control name ("codfisc", "natogg", ...).
    QLineEdit* campo(const QString& nome) const;

    qint64 IdIntestazione = 0;
    QByteArray m_impronta; // the shown taxpayer's row as it was loaded
    QString IdF24Selezionato;
    QString IdF23Selezionato;

    void codfisc_Tab();
    void ListaF24_DoubleClick();
    void ListaF24_Change();
    void BottoneVediF24_Action();
    void BottoneEliminaF24_Action();
    void ListaF23_DoubleClick();
    void ListaF23_Change();
    void BottoneVediF23_Action();
    void BottoneEliminaF23_Action();
    void PushButton1_Action(); // "Archivia"
    void PushButton2_Action(); // "Modifica"
    void PushButton3_Action(); // "Chiudi"

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    Anagrafica leggiCampi() const;
    void mostra(const Anagrafica& a);
    void riempiListe(qint64 idIntestazione);
    // Both lists emptied: the window shows no stored taxpayer's forms.
    void svuotaListe();
    // Deletes the selected form of `lista` (a form table) after asking.
    void eliminaModulo(QTreeWidget* lista, const QString& tabella, const QString& id);

    // The taxpayer whose forms the lists show, and the change count they
    // were read at.
    qint64 m_idListe = 0;
    std::uint64_t m_listeA = 0;

    std::unique_ptr<Ui::FinestraNuovaAnagrafica> m_ui;
};
