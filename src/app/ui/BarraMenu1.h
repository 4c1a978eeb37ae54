#pragma once
// The program's menu bar: "Archivio" (print format, quit, about), "Composizione"
// (undo, cut, copy, paste, clear) and "BackUp/Ripristino". Every window that
// shows it gets its own bar; the actions behind the items are shared, found by
// the item names.
#include <QMenuBar>

class QAction;
class QMainWindow;

class BarraMenu1 : public QMenuBar {
    Q_OBJECT
public:
    explicit BarraMenu1(QWidget* parent = nullptr);

    // Sets a new bar as the window's menu bar.
    static BarraMenu1* applica(QMainWindow* finestra);

    // The shared action of an item by its name ("ArchivioFormatodistampa",
    // "FileQuit", "EditUndo", ...); nullptr for an unknown name.
    static QAction* azione(const QString& nome);

    // The item of `barra` by its name, a menu by its own name ("EditMenu");
    // nullptr when there is none.
    static QAction* voce(const QMenuBar* barra, const QString& nome);

private:
    void Untitled0();
    void Untitled1();
    void Untitled2();
    void Untitled3();
    void Untitled4();
};
