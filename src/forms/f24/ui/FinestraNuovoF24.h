#pragma once
// The ordinary F24 form window: seven tabs (taxpayer, Erario, INPS, Regioni,
// local taxes, other bodies, delegation), the grand total and the command
// buttons. Its 310 controls are declared in FinestraNuovoF24.ui, written from
// tools/f24/controlli_f24.tsv by tools/f24/genera_ui.py; this class holds the
// behaviour and finds its controls by name.
//
// A row of a field array is the control "Name_row" (`ErarioDebito_3` is row 3
// of `ErarioDebito`); campo("ErarioDebito", 3) returns it.
#include <QHash>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "app/ui/FinestraChiusura.h"
#include "forms/comune/ui/ControlliModulo.h"
#include "forms/comune/ui/TastiCampi.h"
#include "forms/f24/CampiF24.h"
#include "forms/f24/StampaF24.h"
#include "forms/f24/TotaliF24.h"

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace Ui
{
class FinestraNuovoF24;
}

class FinestraNuovoF24 : public FinestraChiusura
{
    Q_OBJECT
public:
    // The open window, or a new empty one (one window at a time; closing
    // deletes it, so the next request builds a fresh one).
    static FinestraNuovoF24* istanza();
    static FinestraNuovoF24* aperta(); // the open window or nullptr; never builds
    // "Nuovo" under "Modelli F24": shows the window (an open one keeps all it
    // holds), then disables "Modifica" and enables the store button.
    static FinestraNuovoF24* apriPerNuovo();
    // "Vedi" on a stored form: shows the window, then loads row `id`.
    static FinestraNuovoF24* apriPerCaricare(qint64 id);

    FinestraNuovoF24();
    ~FinestraNuovoF24() override;

    // Id of the taxpayer (`intestazioni.id`) and of the stored form
    // (`deleghef24.id`) the window holds; 0 for none.
    qint64 IdIntestazione = 0;
    qint64 IdDelegaInModifica = 0;
    QByteArray m_impronta; // the loaded form's row as it was read
    // Net of each section in cents, as its totals last worked it out (the
    // grand total adds the same nets).
    qint64 TotaleErarioCalc = 0;
    qint64 TotaleInpsCalc = 0;
    qint64 TotaleRegioniCalc = 0;
    qint64 TotaleLocaliCalc = 0;
    qint64 TotaleAltriCalc = 0;
    qint64 TotaleAltri2Calc = 0;

    // ---- Controls
    // "ErarioDebito", 3 -> "ErarioDebito_3"; a negative row gives the name.
    static QString nomeControllo(const QString& nome, int riga);
    // The control of that name (and row, for a field array); nullptr when
    // there is none: a field array needs its row, a single control has none.
    QWidget* controllo(const QString& nome, int riga = -1) const;
    QLineEdit* campo(const QString& nome, int riga = -1) const;
    QLabel* etichetta(const QString& nome) const;
    QPushButton* pulsante(const QString& nome) const;
    // Number of rows of a field array (6 for "ErarioDebito"), 0 for any
    // other name.
    int righe(const QString& matrice) const;
    // The names of the field arrays, in the order the window makes them.
    QStringList matrici() const;
    // The fixed-size widget that holds the controls: positions relative to
    // it are the window coordinates of the form.
    QWidget* contenuto() const { return m_contenuto; }

    QTabWidget* TabPanel1() const;
    QPlainTextEdit* Annotazioni() const;
    QLineEdit* totalecomplessivo() const;
    QPushButton* BottoneArchivia() const;
    QPushButton* BottoneModifica() const;
    QPushButton* PushButton3() const; // "Chiudi"
    QPushButton* PushButton4() const; // "Stampa"
    QPushButton* PushButton5() const; // "Aiuto"

    // An item of the window's menu bar by its name ("FileQuit",
    // "EditMenu", ...), nullptr for an unknown name.
    QAction* voceMenu(const QString& nome) const;

    // ---- Values, by control name ("codfisc", "ErarioDebito_3", "Annotazioni")
    // The text of every text field (totals included) and of the notes area.
    QHash<QString, QString> valori() const;
    // The text of one text field, text area or label; empty for an unknown name.
    QString valore(const QString& nomeControllo) const;
    // Sets the whole text (never cut to the field's maximum length); raises
    // the field's text change like typing does. False for an unknown name.
    bool impostaValore(const QString& nomeControllo, const QString& testo);
    // Sets each value in the order given; unknown names are skipped.
    void impostaValori(const std::vector<std::pair<QString, QString>>& valori);
    void impostaValori(const QHash<QString, QString>& valori);

    // ---- Event handlers. Key handlers get the field and the key's text
    // ("\t" for Tab and Shift+Tab, "\r" for Return) before the key takes
    // effect and return true to consume it ("\x03" for the keypad's Enter,
    // which is not Return). Text-change handlers get the row
    // whose text changed. Virtual so that tests can watch them.
    virtual bool codfisc_KeyDown(QLineEdit* campo, const QString& tasto);
    virtual bool cognome_KeyDown(QLineEdit* campo, const QString& tasto);
    virtual void ErarioDebito_TextChange(int index);
    virtual void ErarioCredito_TextChange(int index);
    virtual void InpsDebito_TextChange(int index);
    virtual void InpsCredito_TextChange(int index);
    virtual void RegioniDebito_TextChange(int index);
    virtual void RegioniCredito_TextChange(int index);
    virtual void LocaliDebito_TextChange(int index);
    virtual void LocaliCredito_TextChange(int index);
    virtual void AltriDebito_TextChange(int index);
    virtual void AltriCredito_TextChange(int index);
    virtual void AltriDebito2_TextChange(int index);
    virtual void AltriCredito2_TextChange(int index);
    virtual bool DelegaIrrevocabile_KeyDown(QLineEdit* campo, const QString& tasto);
    virtual void PushButton5_Action();
    virtual bool codfiscCoobl_KeyDown(QLineEdit* campo, const QString& tasto);
    virtual void BottoneArchivia_Action();
    virtual void BottoneModifica_Action();
    virtual void PushButton3_Action();
    virtual void PushButton4_Action();

    // ---- Methods
    void AggiornaCalcoliErario();
    void AggiornaCalcoliINPS();
    void AggiornaCalcoliRegioni();
    void AggiornaCalcoliLocali();
    void AggiornaCalcoliAltri();
    void AggiornaCalcoliAltri2();
    void AggiornaTotale();
    // Loads the stored form `id` (decimal digits) and its taxpayer: every
    // control is overwritten, the totals follow from the amounts, "Modifica"
    // is enabled and the store button reads "Duplica". An unknown id changes
    // nothing and says so.
    void RecuperoDatiDaDB(const QString& id);
    // Prints the values the window shows now, stored or not: with the print
    // dialog, or without it for a batch print.
    void StampaModulo(bool batch);
    // What the print draws: the window's values keyed by the columns of
    // `deleghef24` and `intestazioni`.
    StampaF24::Valori valoriStampa() const;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    using GestoreTasto = bool (FinestraNuovoF24::*)(QLineEdit*, const QString&);
    using GestoreTesto = void (FinestraNuovoF24::*)(int);

    void collegaGestori();
    void avvisa(const QString& testo);
    // The taxpayer lookup of Tab: by surname, or by the holder's tax code.
    void cercaContribuente(bool perCognome);
    void mostraContribuente(const ValoriF24& campi);
    // Recomputes one section (a TotaliF24::Sezione), shows its totals and
    // keeps its net in `netto`.
    void mostraSezione(int sezione, qint64& netto);

    std::unique_ptr<Ui::FinestraNuovoF24> m_ui;
    QWidget* m_contenuto = nullptr;
    ControlliModulo m_controlli;
    TastiCampi m_tasti;
    TotaliF24 m_totali; // the six kept nets, for the grand total
};
