#pragma once
// While long work writes the data file through a connection of its own (an
// import on its worker thread), the windows that read or write the data are
// disabled, not filtered: the main window's navigation, the lists, the form
// and register windows, backup and restore (their menu items too). Every
// other window (a message box, support, the instructions) keeps working.
// The areas above say which of their windows hold no data, and the work says
// what the quit question adds about it; quitting stops the work at once and
// never waits for it.
#include <QString>
#include <functional>

class QWidget;

namespace LavoroSuArchivio {

// `finestra` holds no data (instructions, help): it stays usable.
void segnaSenzaDati(QWidget* finestra);
// Of `finestra`, only `parte` is disabled (a window whose menu stays usable).
void segnaParteConDati(QWidget* finestra, QWidget* parte);

// `finestra` (the one that runs the work) stays usable. `ferma` stops the
// work without waiting for it (with `conMessaggi` it may tell how it ended);
// `avvisoUscita` is the line the quit question adds while it runs.
void inizia(QWidget* finestra, std::function<void(bool conMessaggi)> ferma, const QString& avvisoUscita);
// Gives back to every window what inizia() took.
void termina();
bool inCorso();

// The line the quit question adds while work runs; empty otherwise.
QString avvisoUscita();
// For the quit: stops the work under way, if any, and returns at once.
void ferma(bool conMessaggi = true);

} // namespace LavoroSuArchivio
