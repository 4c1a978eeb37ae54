// A reference of bench_avvio, outside its ratio: a bare Qt window program,
// built with the same settings as Brivon, that shows one empty window of the
// size it is given.
//
//   bench_finestra_nuda <width> <height>
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget w;
    const QStringList a = QCoreApplication::arguments();
    w.resize(a.size() > 2 ? a.at(1).toInt() : 800, a.size() > 2 ? a.at(2).toInt() : 600);
    w.show();
    return QApplication::exec();
}
