#pragma once
// The window of the F24 with identification elements: tabs "Intestazione",
// "Righe" (the 28-row payment grid) and "Delega", the total and the command
// buttons. Its 68 controls are declared in FinestraNuovoF24EI.ui, written
// from tools/f24elements/controlli_f24eid.tsv by tools/f24/genera_ui.py;
// this class holds the behaviour and finds its controls by name. A plain
// window (not a closing window): no menu bar of its own, Command+W does not
// close it.
#include <QHash>
#include <QString>
#include <QWidget>
#include <memory>

#include "app/ui/FinestraChiusura.h"
#include "forms/comune/ui/ControlliModulo.h"
#include "forms/comune/ui/TastiCampi.h"

#include "forms/comune/ui/DelegatoGriglia.h"
#include "forms/f24elements/CampiF24EI.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace Ui
{
class FinestraNuovoF24EI;
}

class FinestraNuovoF24EI : public FinestraBase
{
    Q_OBJECT
public:
    // The open window, or a new empty one (one window at a time; closing
    // deletes it, so the next request builds a fresh one).
    static FinestraNuovoF24EI* istanza();
    static FinestraNuovoF24EI* aperta(); // the open window or nullptr; never builds
    // "Nuovo" in the navigation: shows the window and brings it to the front;
    // an open window keeps its content, its captions and its buttons.
    static FinestraNuovoF24EI* apri();

    FinestraNuovoF24EI();
    ~FinestraNuovoF24EI() override;

    // Id of the taxpayer (`intestazioni.id`) and of the stored form
    // (`deleghef24eid.id`) the window shows; 0 for none.
    qint64 IdIntestazione = 0;
    qint64 IdDelegaInModifica = 0;

    // ---- Controls, by name
    QWidget* controllo(const QString& nome) const;
    QLineEdit* campo(const QString& nome) const;
    QTabWidget* TabPanel1() const;
    QTableWidget* ListaVersamento() const;
    QLineEdit* totalecomplessivo() const;
    QPlainTextEdit* Annotazioni() const;
    QCheckBox* SelStampaNota() const;
    QPushButton* BottoneArchivia() const;
    QPushButton* BottoneModifica() const;
    QPushButton* PushButton1() const; // "Chiudi"
    QPushButton* PushButton2() const; // "Stampa"
    QPushButton* PushButton3() const; // "Aiuto"
    DelegatoGriglia* delegatoGriglia() const { return m_delegato; }
    // The fixed-size widget that holds the controls (700 x 450 points).
    QWidget* contenuto() const { return m_contenuto; }

    // Text of cell (riga, colonna) of the grid; empty outside it.
    QString cella(int riga, int colonna) const;
    // Sets a cell's whole text, as a change of the cell (the total follows).
    void impostaCella(int riga, int colonna, const QString& testo);

    // ---- Values, keyed by column (see CampiF24EI.h): the form's columns
    // and the taxpayer block's columns of `intestazioni`.
    ValoriF24EI valori() const;
    // Sets every control and cell named by `valori` (never cut to a field's
    // maximum length); `totalecomplessivo` is not set: it follows the grid.
    void impostaValori(const ValoriF24EI& valori);

    // ---- Event handlers. Key handlers get the key's text ("\t" for Tab
    // and Shift+Tab, "\r" for Return, "\x03" for the keypad's Enter) before
    // the key takes effect and return true to consume it.
    virtual void BottoneArchivia_Action();
    virtual void BottoneModifica_Action();
    virtual void PushButton1_Action();
    virtual void PushButton2_Action();
    virtual void PushButton3_Action();
    virtual bool cognome_KeyDown(QLineEdit* campo, const QString& tasto);
    virtual bool codfiscCoobl_KeyDown(QLineEdit* campo, const QString& tasto);
    virtual bool codfisc_KeyDown(QLineEdit* campo, const QString& tasto);
    virtual void ListaVersamento_Open();
    virtual bool ListaVersamento_CellClick(int riga, int colonna);
    // Tab, Shift+Tab and Shift with an arrow in an open cell editor.
    virtual bool ListaVersamento_CellKeyDown(int riga, int colonna, DelegatoGriglia::Tasto tasto, bool shift);
    virtual void ListaVersamento_CellTextChange(int riga, int colonna);
    virtual bool DelegaIrrevocabile_KeyDown(QLineEdit* campo, const QString& tasto);
    virtual bool CodiceUfficio_KeyDown(QLineEdit* campo, const QString& tasto);
    virtual bool CodiceAtto_KeyDown(QLineEdit* campo, const QString& tasto);

    // ---- Methods
    // Opens the editor of cell (riga, colonna) with its whole text selected.
    void SelezionaUltimaRIgaInserita(int riga, int colonna);
    // Loads stored form `id` (decimal digits) with its taxpayer: every field
    // and cell is overwritten, the total follows, "Modifica" is enabled and
    // the store button reads "Duplica". An unknown id changes nothing and
    // says so.
    void RecuperoDatiDaDB(const QString& id);
    // The total of the amounts in exact cents, shown as "1.234,50"; an
    // amount that does not parse counts 0 and shows red.
    void RicalcolaTotali();
    // Prints what the window shows, stored or not: with the print dialog, or
    // without it for a batch print. An amount that does not parse blocks it.
    void StampaModulo(bool batch);

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    using GestoreTasto = bool (FinestraNuovoF24EI::*)(QLineEdit*, const QString&);

    void collegaGestori();
    void avvisa(const QString& testo);
    // The taxpayer lookup of Tab: by surname, or by the holder's tax code.
    void cercaContribuente(bool perCognome);
    void mostraContribuente(const ValoriF24EI& contribuente);

    std::unique_ptr<Ui::FinestraNuovoF24EI> m_ui;
    QWidget* m_contenuto = nullptr;
    ControlliModulo m_controlli;
    TastiCampi m_tasti;
    DelegatoGriglia* m_delegato = nullptr;
    ValoriF24EI m_caricata; // the stored row as the last load read it
    bool m_riempimento = false; // the grid is being filled: no total yet
};
