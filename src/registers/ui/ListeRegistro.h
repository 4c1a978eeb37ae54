#pragma once
// Small helpers the register windows share for their lists and fields.
#include <QString>

class QLineEdit;
class QSqlQuery;
class QTreeView;
class QTreeWidget;

namespace ListeRegistro
{

// Replaces every row of `lista` with the rows of the executed query (its
// last field in the hidden id cell); a query with no rows empties the list.
void riempi(QTreeWidget* lista, QSqlQuery& q);

// Gives the visible columns equal shares of the list's width; the user may
// still resize them.
void colonneUguali(QTreeView* lista);

// The hidden id of the selected row; empty while no row is selected.
QString idSelezionato(const QTreeWidget* lista);

// A press or double click on the empty area below the rows clears the
// selection, so that no row stays selected when the user clicks past them.
void deselezionaSuAreaVuota(QTreeView* lista);

// Puts a text chosen by the program (a loaded or looked-up value) into a field
// whole: the field's maximum length limits typing only. A value longer than
// the limit is kept, and the field accepts no more than it holds until the
// user has brought it back within the limit.
void impostaTestoIntero(QLineEdit* campo, const QString& testo);

} // namespace ListeRegistro

class QMainWindow;
class QWidget;

namespace ListeRegistro
{

// Puts `contenuto` in the centre of a window the user may resize (down to
// 64 by 64), at `larghezza` by `altezza` below the menu bar; font sizes become
// pixel sizes as in every window.
void impostaContenutoRidimensionabile(QMainWindow* finestra, QWidget* contenuto, int larghezza, int altezza);

} // namespace ListeRegistro
