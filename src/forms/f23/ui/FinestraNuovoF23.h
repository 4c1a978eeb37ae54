#pragma once
// The F23 form window: the two holders, the deed details, eight payment rows
// with their total and total in words, the delegation and the bank, and the
// command buttons. Its 135 controls are declared in FinestraNuovoF23.ui,
// written from tools/f23/controlli_f23.tsv by tools/f24/genera_ui.py; this
// class holds the behaviour and finds its controls by name.
//
// A row of a field array is the control "Name_row" (`ErarioDebito_3` is row
// 3 of `ErarioDebito`); campo("ErarioDebito", 3) returns it.
#include <QHash>
#include <QString>
#include <memory>

#include "app/ui/FinestraChiusura.h"
#include "forms/comune/ui/ControlliModulo.h"
#include "forms/comune/ui/TastiCampi.h"
#include "forms/f23/ArchivioF23.h"
#include "forms/f23/StampaF23.h"

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace Ui
{
class FinestraNuovoF23;
}

class FinestraNuovoF23 : public FinestraChiusura
{
    Q_OBJECT
public:
    // The open window, or a new empty one (one window at a time; closing
    // deletes it, so the next request builds a fresh one).
    static FinestraNuovoF23* istanza();
    static FinestraNuovoF23* aperta(); // never builds
    // "Nuovo" under "Modelli F23": shows the window (an open one keeps all it
    // holds), then disables "Modifica" and enables the store button.
    static FinestraNuovoF23* apriPerNuovo();
    // Opens stored form `id` in the window (shown, then loaded).
    static void apriDelega(qint64 id);

    FinestraNuovoF23();
    ~FinestraNuovoF23() override;

    // Ids of holder 1 and holder 2 (`intestazioni.id`) and of the stored
    // form shown (`deleghef23.id`); 0 for none.
    qint64 IdIntestazione = 0;
    qint64 IdDelegaInModifica = 0;
    qint64 IdIntestazione2 = 0;

    // ---- Controls
    QWidget* controllo(const QString& nome, int riga = -1) const;
    QLineEdit* campo(const QString& nome, int riga = -1) const;
    QPushButton* pulsante(const QString& nome) const;
    QWidget* contenuto() const { return m_contenuto; }
    QTabWidget* TabPanel1() const;
    QPlainTextEdit* Annotazioni() const;
    QPushButton* BottoneArchivia() const;
    QPushButton* BottoneModifica() const;
    QPushButton* PushButton3() const; // "Chiudi"
    QPushButton* PushButton4() const; // "Stampa"
    QPushButton* BevelButton1() const; // "Auto"
    QAction* voceMenu(const QString& nome) const;

    // ---- Values, by control name ("codfisc2", "ErarioDebito_3", "Annotazioni")
    QHash<QString, QString> valori() const;
    QString valore(const QString& nomeControllo) const;
    // Sets the whole text (never cut to the field's maximum length); raises
    // the field's text change like typing does. False for an unknown name.
    bool impostaValore(const QString& nomeControllo, const QString& testo);

    // ---- Event handlers. Key handlers get the key's text ("\t" for Tab and
    // Shift+Tab, "\r" for Return) before the key takes effect and return true
    // to consume it. Virtual so that tests can watch them.
    virtual bool codfisc_KeyDown(QLineEdit* campo, const QString& tasto);
    virtual bool cognome_KeyDown(QLineEdit* campo, const QString& tasto);
    virtual bool codfisc2_KeyDown(QLineEdit* campo, const QString& tasto);
    virtual bool cognome2_KeyDown(QLineEdit* campo, const QString& tasto);
    virtual bool Estremi_KeyDown(QLineEdit* campo, const QString& tasto); // the five deed codes
    virtual bool DelegaIrrevocabile_KeyDown(QLineEdit* campo, const QString& tasto);
    virtual void ErarioDebito_TextChange(int index);
    virtual void PushButton5_Action();
    virtual void BevelButton1_Action();
    virtual void BottoneArchivia_Action();
    virtual void BottoneModifica_Action();
    virtual void PushButton3_Action();
    virtual void PushButton4_Action();

    // ---- Methods
    void AggiornaCalcoliErario();
    // Loads stored form `id` (decimal digits) with both holders: "Modifica"
    // enabled, the store button reads "Duplica". An unknown id changes
    // nothing and says so.
    void RecuperoDatiDaDB(const QString& id);
    // Prints what the window shows now, with the print dialog or (batch)
    // without it. Refuses while an amount does not parse.
    void StampaModulo(bool batch);
    // What the print draws: the window's values keyed as StampaF23 reads them.
    StampaF23::Valori valoriStampa() const;
    // The stored row as the window loaded it (id 0 when none).
    const ArchivioF23::Riga& rigaCaricata() const { return m_caricata; }

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    using GestoreTasto = bool (FinestraNuovoF23::*)(QLineEdit*, const QString&);

    void collegaGestori();
    // Shows a message; false when the window was closed meanwhile.
    bool avvisa(const QString& testo);
    void cerca(int titolare, bool perCognome);
    void mostra(const ValoriF24& campi);

    std::unique_ptr<Ui::FinestraNuovoF23> m_ui;
    QWidget* m_contenuto = nullptr;
    ControlliModulo m_controlli;
    TastiCampi m_tasti;
    ArchivioF23::Riga m_caricata;
    // Set while a stored form is being loaded: its words are kept as stored.
    bool m_caricamento = false;
};
