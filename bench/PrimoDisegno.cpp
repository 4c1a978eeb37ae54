// Linked into the programs that bench_avvio launches (Brivon's own main and
// the bare window): with BRIVON_PRIMO_DISEGNO set, the first paint of any
// window ends the process once that paint is done, after writing on standard
// output "disegnata <CLOCK_MONOTONIC in ns> <width> <height>" of the painted
// window.
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace
{

class Osservatore : public QObject
{
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (!m_visto && e->type() == QEvent::Paint && o->isWidgetType()) {
            m_visto = true;
            const QWidget* finestra = static_cast<QWidget*>(o)->window();
            const int w = finestra->width();
            const int h = finestra->height();
            // After the paint of this pass has been done.
            QMetaObject::invokeMethod(
                this,
                [w, h] {
                    timespec t {};
                    clock_gettime(CLOCK_MONOTONIC, &t);
                    std::printf("disegnata %lld %d %d\n", static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec,
                        w, h);
                    std::fflush(stdout);
                    std::_Exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_visto = false;
};

void installa()
{
    if (qEnvironmentVariableIsSet("BRIVON_PRIMO_DISEGNO"))
        QCoreApplication::instance()->installEventFilter(new Osservatore);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installa)
