#pragma once
// While long work writes the data file through a connection of its own (an
// import on its worker thread), the windows that read or write the data are
// disabled, not filtered: the main window's navigation, the lists, the form
// and register windows, backup and restore (their menu items too). Every
// other window (a message box, support, the instructions) keeps working.
// Quitting meanwhile asks first, then stops the work: nothing of it stored.
#include <QString>
#include <functional>

class QWidget;

namespace LavoroSuArchivio {

// `finestra` (the one that runs the work) stays usable. `annullaEAttendi`
// stops the work and returns once it has ended.
void inizia(QWidget* finestra, std::function<void()> annullaEAttendi);
// Gives back to every window what inizia() took.
void termina();
bool inCorso();

// For the quit path: true when nothing runs, or when the user chose to quit
// anyway (the work is then stopped and has ended); false keeps the program
// open and the work going.
bool chiediPerUscire(QWidget* padre);
// The question asked.
QString testoUscita();
QString spiegazioneUscita();

} // namespace LavoroSuArchivio
