// The floor of bench_avvio: the bare window of bench_finestra_nuda with one
// line of text in the toolkit's default font, built with the same settings
// as Brivon. The difference between the two is what any window that shows
// text pays at launch (the system's font configuration, the font files, the
// shaping of the first line), which Brivon pays too.
//
//   bench_finestra_scritta <width> <height>
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel w(QStringLiteral("Contribuenti"));
    const QStringList a = QCoreApplication::arguments();
    w.resize(a.size() > 2 ? a.at(1).toInt() : 800, a.size() > 2 ? a.at(2).toInt() : 600);
    w.show();
    return QApplication::exec();
}
