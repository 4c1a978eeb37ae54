#pragma once
// The steps the form windows share around their own fields: messages, the
// taxpayer lookups of Tab, the bank picker of Return, the red text of an
// amount that does not parse, the load of a stored form, the store buttons
// and the print. Each window keeps what is its own (which fields a lookup
// fills, which archive it calls, what its "Modifica" says).
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "app/DbError.h"
#include "app/EstensioniUtili.h"
#include "app/TestiErrore.h"
#include "app/appoggioSQLite.h"
#include "forms/comune/TestiModulo.h"
#include "forms/f24/ArchivioF24.h"
#include "forms/f24/CampiF24.h"

class Disegno;
class QAbstractItemView;
class QLineEdit;
class QPushButton;
class QWidget;

namespace AzioniModulo
{

// Shows a message over `finestra`; false when the window went away while the
// message was open.
bool avvisa(QWidget* finestra, const QString& testo);

// Shows a window, brings it to the front and gives it the focus.
void porgi(QWidget* finestra);

// "Nuovo" in the navigation: shows the window (an open one keeps all it
// holds), then disables "Modifica" and enables the store button.
template <class Finestra>
Finestra* apriPerNuovo()
{
    Finestra* w = Finestra::istanza();
    porgi(w);
    w->BottoneModifica()->setEnabled(false);
    w->BottoneArchivia()->setEnabled(true);
    return w;
}

// "Aiuto": the VAT-number help window.
void mostraAiutoPiva();

// Whether a key handler's key is Tab or Shift+Tab.
bool eTab(const QString& tasto);
// Whether it is Return (not the keypad's Enter).
bool eInvio(const QString& tasto);

// An amount field whose text does not parse shows it in red until it does.
void segnaImporto(QLineEdit* importo, bool errato);

// The taxpayer lookup of Tab: nothing for an empty or blank text (control
// characters aside: no query, no data file needed); otherwise `leggi()` on
// the data file. A database error is said over the window and finds nothing.
template <class Leggi>
auto cercaContribuente(QWidget* finestra, const QString& testo, Leggi leggi) -> decltype(leggi())
{
    if (EstensioniUtili::testoRicerca(testo).trimmed().isEmpty() || !appoggioSQLite::verificaArchivio(finestra))
        return std::nullopt;
    try {
        return leggi();
    } catch (const DbError& e) {
        avvisa(finestra, TestiErrore::perUtente(TestiErrore::ricerca(), e));
        return std::nullopt;
    }
}

// The lookup of the F24 forms (ordinary, simplified, with identification
// elements): the first taxpayer whose surname, or tax code, contains the text.
std::optional<ArchivioF24::Contribuente> cercaContribuenteF24(QWidget* finestra, const QString& testo, bool perCognome);

// Sets one control of a window by name; each window passes its own setter.
using Imposta = std::function<void(const QString& controllo, const QString& testo)>;

// cercaContribuenteF24(), then the F24 taxpayer block filled with `imposta`;
// the id of the taxpayer found, nothing when none was (nothing touched).
std::optional<qint64> compilaContribuenteF24(
    QWidget* finestra, const QString& testo, bool perCognome, const Imposta& imposta);

// Opens the editor of cell (riga, colonna) of a payment grid, its whole text
// selected; a cell outside the grid says so.
void apriCella(QWidget* finestra, QAbstractItemView* griglia, int riga, int colonna);

// Return in the delegation field: the bank picker, opened on the field's
// text, and the chosen bank's values as `leggi(id)` reads them. Nothing when
// the data file is missing, no bank is chosen, the window or the field was
// closed while the picker was open, or the bank is gone; a database error is
// said over the window.
std::optional<ValoriF24> scegliBanca(
    QWidget* finestra, QLineEdit* campo, const std::function<std::optional<ValoriF24>(qint64)>& leggi);

// Return in the delegation field of an F24 form: scegliBanca() with the
// ordinary F24's bank reading, then the F24 bank block filled with `imposta`.
void compilaBancaF24(QWidget* finestra, QLineEdit* campo, const Imposta& imposta);

// Reads stored form `id` (decimal digits) with `carica(id)`. A database error
// is said over the window and reads nothing; an id that is not a number or
// not stored says TestiModulo::schedaNonTrovata(). The caller returns at once
// when nothing is read: the window may be gone.
template <class Carica>
auto leggiDelega(QWidget* finestra, const QString& id, Carica carica) -> decltype(carica(qint64 {}))
{
    decltype(carica(qint64 {})) d;
    try {
        bool numero = false;
        const qint64 n = id.trimmed().toLongLong(&numero);
        if (numero)
            d = carica(n);
    } catch (const DbError& e) {
        avvisa(finestra, TestiErrore::perUtente(TestiErrore::caricamento(), e));
        return std::nullopt;
    }
    if (!d)
        avvisa(finestra, TestiModulo::schedaNonTrovata());
    return d;
}

// "Archivia", which reads "Duplica" once a stored form is loaded. `scrivi(copia)`
// stores the window's values and returns the archive's Esito. A database
// error or an empty tax code is said and the window keeps everything, ids and
// captions. Otherwise the window forgets its ids; a copy is then loaded back
// into the window (so it names the copy) and confirmed, a new form closes
// the window.
template <class Finestra, class Scrivi>
void archivia(Finestra* finestra, Scrivi scrivi)
{
    if (!appoggioSQLite::verificaArchivio(finestra))
        return;
    const bool copia = finestra->BottoneArchivia()->text() == QLatin1String("Duplica");
    using Esito = decltype(scrivi(copia));
    Esito esito;
    try {
        esito = scrivi(copia);
    } catch (const DbError& e) {
        // Nothing was written.
        avvisa(finestra, TestiErrore::perUtente(TestiErrore::archiviazione(), e));
        return;
    }
    if (esito.stato == Esito::CodiceFiscaleMancante) {
        avvisa(finestra, TestiModulo::codiceFiscaleMancante());
        return;
    }
    finestra->IdIntestazione = 0;
    finestra->IdDelegaInModifica = 0;
    if (!copia) {
        finestra->close();
        return;
    }
    const QPointer<Finestra> questa(finestra);
    finestra->RecuperoDatiDaDB(QString::number(esito.idDelega));
    if (questa)
        avvisa(finestra, TestiModulo::delegaDuplicata());
}

// "Modifica": `scrivi()` replaces the loaded form and returns the archive's
// Esito. True when it is stored. A database error (rolled back), an empty
// tax code and a form changed elsewhere since the load (state `cambiata`,
// said with `testoCambiata`) are said; nothing is written and the window
// keeps everything.
template <class Scrivi, class Stato>
bool modifica(QWidget* finestra, Scrivi scrivi, Stato cambiata, const QString& testoCambiata)
{
    if (!appoggioSQLite::verificaArchivio(finestra))
        return false;
    using Esito = decltype(scrivi());
    Esito esito;
    try {
        esito = scrivi();
    } catch (const DbError& e) {
        avvisa(finestra, TestiErrore::perUtente(TestiErrore::modifica(), e));
        return false;
    }
    if (esito.stato == Esito::CodiceFiscaleMancante) {
        avvisa(finestra, TestiModulo::codiceFiscaleMancante());
        return false;
    }
    if (esito.stato == cambiata) {
        avvisa(finestra, testoCambiata);
        return false;
    }
    return esito.stato == Esito::Archiviata;
}

// The print of what a window shows: `importoErrato` (empty when every amount
// parses) stops it with its message before any job opens; then the print
// core checks the page images with `verifica` and draws with `disegna`, with
// the print dialog or (batch) without it, as a job titled `titolo`.
void stampa(QWidget* finestra, bool batch, const QString& titolo, const QString& importoErrato,
    std::function<QString()> verifica, std::function<void(Disegno&)> disegna);

} // namespace AzioniModulo
