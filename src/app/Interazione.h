#pragma once
// The one seam through which the program shows message boxes, beeps, asks for
// files, runs print dialogs and opens addresses. Windows call it; tests put a
// recording implementation in its place and answer the dialogs themselves.
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

class QWidget;
class QPrinter;

class Interazione {
public:
    virtual ~Interazione() = default;

    // The icon of a question: none, or the caution sign for a question whose
    // answer ends or leaves something (quitting, the update offer).
    enum class Icona { Nessuna, Avviso };

    // A modal message box with one button; the text is shown as plain text.
    virtual void messaggio(const QString& testo, QWidget* padre = nullptr) = 0;

    // A modal question. `pulsanti` are the captions left to right; returns
    // the index of the button chosen. `predefinito` is the button that Return
    // presses, `annulla` the one Escape presses (-1: none).
    virtual int domanda(const QString& testo, const QString& dettaglio, const QStringList& pulsanti,
                        int predefinito, int annulla, QWidget* padre = nullptr, Icona icona = Icona::Nessuna) = 0;

    virtual void beep() = 0;

    // Opens an address in the user's default application, with no check: use
    // apriIndirizzo() below, which refuses what is not http, https or mailto.
    virtual bool apriUrl(const QUrl& url) = 0;

    // File dialogs: the chosen path, or an empty text when cancelled.
    virtual QString fileDaAprire(QWidget* padre, const QString& titolo, const QString& cartella,
                                 const QString& filtro) = 0;
    virtual QString fileDaSalvare(QWidget* padre, const QString& titolo, const QString& percorso,
                                  const QString& filtro) = 0;

    // Print and page-setup dialogs: true when the user confirmed.
    virtual bool dialogoStampa(QPrinter& stampante, QWidget* padre) = 0;
    virtual bool dialogoFormatoPagina(QPrinter& stampante, QWidget* padre) = 0;

    // The implementation in use (a silent one until the program or a test
    // sets its own).
    static Interazione& corrente();
    // Puts `nuova` in use and returns the previous one.
    static std::unique_ptr<Interazione> imposta(std::unique_ptr<Interazione> nuova);
};

// True for http, https and mailto addresses with something after the scheme.
bool indirizzoApribile(const QUrl& url);

// Opens `url` when indirizzoApribile(); otherwise says so in a message box
// and opens nothing. When no program takes the address (no browser, no mail
// program) it says that too. Returns whether it was opened.
bool apriIndirizzo(const QUrl& url, QWidget* padre = nullptr);
