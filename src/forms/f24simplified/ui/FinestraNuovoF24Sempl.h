#pragma once
// The simplified F24 form window: three tabs (taxpayer, payment rows,
// delegation), the net total and the command buttons. Its 64 controls are
// declared in FinestraNuovoF24Sempl.ui, written from
// tools/f24simplified/controlli_f24sempl.tsv by tools/f24/genera_ui.py; this
// class holds the behaviour and finds its controls by name.
//
// The payment rows are the grid `ListaVersamento`: ten rows of thirteen
// cells, edited in place only when the window opens a cell (a click, Tab,
// Shift+Tab, Shift+arrow).
#include <QHash>
#include <QString>
#include <memory>
#include <optional>

#include "app/ui/FinestraChiusura.h"
#include "forms/comune/ui/ControlliModulo.h"
#include "forms/comune/ui/TastiCampi.h"
#include "forms/comune/ui/DelegatoGriglia.h"
#include "forms/f24simplified/RigaF24Sempl.h"
#include "forms/f24simplified/StampaF24Sempl.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace Ui
{
class FinestraNuovoF24Sempl;
}

class FinestraNuovoF24Sempl : public FinestraChiusura
{
    Q_OBJECT
public:
    // The open window, or a new empty one with its ten grid rows.
    static FinestraNuovoF24Sempl* istanza();
    static FinestraNuovoF24Sempl* aperta(); // the open window or nullptr; never builds
    // "Nuovo" under "Modelli F24 semplificati": shows the window (an open one
    // keeps all it holds), then disables "Modifica" and enables the store button.
    static FinestraNuovoF24Sempl* apriPerNuovo();

    FinestraNuovoF24Sempl();
    ~FinestraNuovoF24Sempl() override;

    // Id of the taxpayer (`intestazioni.id`) and of the stored form
    // (`deleghef24sempl.id`) the window holds; 0 for none.
    qint64 IdIntestazione = 0;
    qint64 IdDelegaInModifica = 0;

    // ---- Controls
    QWidget* controllo(const QString& nome) const; // nullptr for an unknown name
    QLineEdit* campo(const QString& nome) const;
    QWidget* contenuto() const { return m_contenuto; } // window coordinates
    QTabWidget* TabPanel1() const;
    QTableWidget* ListaVersamento() const;
    QPlainTextEdit* Annotazioni() const;
    QCheckBox* SelStampaNota() const;
    QLineEdit* totalecomplessivo() const;
    QPushButton* BottoneArchivia() const;
    QPushButton* BottoneModifica() const;
    QPushButton* PushButton3() const; // "Chiudi"
    QPushButton* PushButton4() const; // "Stampa"
    QPushButton* PushButton5() const; // "Aiuto"
    QAction* voceMenu(const QString& nome) const;

    // ---- Values
    QString valore(const QString& nomeControllo) const; // text field or note
    // Sets the whole text (never cut to the field's maximum length).
    bool impostaValore(const QString& nomeControllo, const QString& testo);
    QString cella(int riga, int colonna) const;
    void impostaCella(int riga, int colonna, const QString& testo);
    // Everything the window holds, as storing reads it.
    ValoriF24Sempl valori() const;
    // What the print draws: the window's values keyed by the columns of
    // `deleghef24sempl` and `intestazioni`.
    StampaF24Sempl::Valori valoriStampa() const;

    // ---- Event handlers (virtual so that tests can watch them). Key
    // handlers get the key's text ("\t" for Tab and Shift+Tab, "\r" for
    // Return) before the key takes effect and return true to consume it.
    virtual bool codfisc_KeyDown(QLineEdit* campo, const QString& tasto);
    virtual bool cognome_KeyDown(QLineEdit* campo, const QString& tasto);
    virtual bool DelegaIrrevocabile_KeyDown(QLineEdit* campo, const QString& tasto);
    virtual void PushButton5_Action();
    virtual bool codfiscCoobl_KeyDown(QLineEdit* campo, const QString& tasto);
    virtual void ListaVersamento_Open();
    virtual bool ListaVersamento_CellClick(int riga, int colonna, int x, int y);
    virtual bool ListaVersamento_CellKeyDown(int riga, int colonna, DelegatoGriglia::Tasto tasto, bool shift);
    virtual void ListaVersamento_CellTextChange(int riga, int colonna);
    virtual void BottoneArchivia_Action();
    virtual void BottoneModifica_Action();
    virtual void PushButton3_Action();
    virtual void PushButton4_Action();

    // ---- Methods
    // Loads stored form `id` (decimal digits) and its taxpayer; the total
    // follows from the amounts, "Modifica" is enabled and the store button
    // reads "Duplica". An unknown id changes nothing and says so.
    void RecuperoDatiDaDB(const QString& id);
    // Starts editing cell (riga, colonna) with its whole text selected.
    void SelezionaUltimaRIgaInserita(int riga, int colonna);
    // Recomputes the net total into `totalecomplessivo`; amounts that do not
    // parse count 0 and show in red.
    void RicalcolaTotali();
    // Prints what the window shows now: with the print dialog, or without it
    // for a batch print. An amount that does not parse stops it with a message.
    void StampaModulo(bool batch);

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    using GestoreTasto = bool (FinestraNuovoF24Sempl::*)(QLineEdit*, const QString&);

    void Event_Open();
    void collegaGestori();
    // Shows a message; false when the window went away meanwhile.
    bool avvisa(const QString& testo);
    void cercaContribuente(bool perCognome);
    void mostraContribuente(const QHash<QString, QString>& campi);

    std::unique_ptr<Ui::FinestraNuovoF24Sempl> m_ui;
    QWidget* m_contenuto = nullptr;
    ControlliModulo m_controlli;
    TastiCampi m_tasti;
    DelegatoGriglia* m_delegato = nullptr;
    // The stored row as loaded: "Modifica" replaces it only while the stored
    // row is still the same.
    std::optional<RigaF24Sempl> m_caricata;
};
