#pragma once
// Base of the windows that close on Command+W (Control+W on Linux), with or
// without Shift. The window's controls sit in a fixed-size central widget, so
// a menu bar above them never shifts their positions.
#include <QMainWindow>

// Turns the point sizes of fonts set on `radice`'s children (as Designer
// writes them) into pixel sizes of the same number.
void misurePixel(QWidget* radice);

// Puts `contenuto` in the centre of a window the user may resize, down to
// `minimo`, at `larghezza` by `altezza` below the menu bar; font sizes become
// pixel sizes.
void impostaContenutoRidimensionabile(QMainWindow* finestra, QWidget* contenuto, int larghezza, int altezza,
                                      QSize minimo = QSize(64, 64));

// A plain window that shows its controls in a fixed-size central widget and
// may carry the menu bar: the same shape without Command+W.
class FinestraBase : public QMainWindow {
    Q_OBJECT
public:
    explicit FinestraBase(QWidget* parent = nullptr);
    // Puts `contenuto` in the centre at its fixed size and fixes the window's
    // size around it (menu bar included); font sizes become pixel sizes.
    void impostaContenuto(QWidget* contenuto, int larghezza, int altezza);
};

class FinestraChiusura : public FinestraBase {
    Q_OBJECT
public:
    explicit FinestraChiusura(QWidget* parent = nullptr);
};
