#pragma once
// The list of one family's stored forms: search by date, open ("Vedi" or a
// double click), delete, print them all, and the hidden home-banking export.
// One design for the four families; each family is a small subclass with its
// own single instance.
#include <QString>
#include <memory>

#include "app/ui/FinestraChiusura.h"
#include "lists/ElencoModuli.h"
#include "lists/ui/StampaTutti.h"

namespace Ui {
class FinestraElencoModuli;
}

class FinestraElencoModuli : public FinestraChiusura {
    Q_OBJECT
public:
    explicit FinestraElencoModuli(const ElencoModuli::Famiglia& famiglia);
    ~FinestraElencoModuli() override;

    Ui::FinestraElencoModuli* ui() const { return m_ui.get(); }
    const ElencoModuli::Famiglia& famiglia() const { return m_famiglia; }

    // The id of the stored form in the (first) selected row, empty when none.
    QString IdSchedaSelezionata;
    // How "Stampa tutti" runs each job: the printer when empty (tests record).
    StampaTutti::Esecutore esecutoreStampa;

    void ListaF24_DoubleClick();
    void ListaF24_Change();
    void PushButton1_Action(); // "Chiudi"
    void BottoneVedi_Action();
    void BottoneElimina_Action();
    void PushButton2_Action(); // "Esporta per home banking" (hidden)
    void BottoneVedi1_Action(); // "Ricerca per data ggmmaaaa"
    void BottoneVedi11_Action(); // "Stampa tutti"
    void RiempiElenco();
    // Reads every selected stored form; writes nothing.
    void ProceduraEsportazioneFlusso();

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    void apriSelezionata();

    const ElencoModuli::Famiglia& m_famiglia;
    std::unique_ptr<Ui::FinestraElencoModuli> m_ui;
    QWidget* m_contenuto = nullptr;
    // The search the shown rows were read with.
    QString m_ricercaMostrata;
};

class FinestraElencoF24 : public FinestraElencoModuli {
    Q_OBJECT
public:
    static FinestraElencoF24* istanza();
    static FinestraElencoF24* aperta();
    FinestraElencoF24();
};

class FinestraElencoF23 : public FinestraElencoModuli {
    Q_OBJECT
public:
    static FinestraElencoF23* istanza();
    static FinestraElencoF23* aperta();
    FinestraElencoF23();
};

class FinestraElencoF24Sempl : public FinestraElencoModuli {
    Q_OBJECT
public:
    static FinestraElencoF24Sempl* istanza();
    static FinestraElencoF24Sempl* aperta();
    FinestraElencoF24Sempl();
};

class FinestraElencoF24eid : public FinestraElencoModuli {
    Q_OBJECT
public:
    static FinestraElencoF24eid* istanza();
    static FinestraElencoF24eid* aperta();
    FinestraElencoF24eid();
};
