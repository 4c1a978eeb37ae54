// Work left for after a window's first paint: not before the paint, once
// after it, and after the longest wait when the window is never painted.
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include "applicazione/ui/DopoPrimoDisegno.h"

namespace
{

class Disegnata : public QWidget
{
public:
    int disegni = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++disegni; }
};

// A wait far past any test: only the paint can run the work.
constexpr int MaiScaduta = 600000;

// A timer of the test's own: once it fires, every timer started before it
// with the same or a shorter time has fired too (the timers of one thread
// fire in the order in which they fall due).
struct Segnatempo {
    QObject contesto; // the timer goes with it
    bool scaduto = false;
    explicit Segnatempo(int ms)
    {
        QTimer::singleShot(ms, Qt::PreciseTimer, &contesto, [this] { scaduto = true; });
    }
    bool attendi() { return QTest::qWaitFor([this] { return scaduto; }, 60000); }
};

} // namespace

TEST(DopoPrimoDisegno, UnaVoltaDopoIlPrimoDisegno)
{
    Disegnata w;
    w.resize(200, 100);
    int volte = 0;
    int disegniAlLavoro = -1;
    new DopoPrimoDisegno(
        &w,
        [&] {
            ++volte;
            disegniAlLavoro = w.disegni;
        },
        MaiScaduta);
    w.show();
    EXPECT_EQ(volte, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return volte > 0; }, 60000));
    EXPECT_EQ(volte, 1);
    EXPECT_GE(disegniAlLavoro, 1);
    // Later paints run nothing more.
    const int disegni = w.disegni;
    w.update();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.disegni > disegni; }, 60000));
    Segnatempo dopo(0);
    EXPECT_TRUE(dopo.attendi());
    EXPECT_EQ(volte, 1);
}

// Painted and past the longest wait, whichever came first: the work ran once.
TEST(DopoPrimoDisegno, UnaVoltaSolaTraDisegnoEAttesaPiuLunga)
{
    Disegnata w;
    w.resize(200, 100);
    int volte = 0;
    new DopoPrimoDisegno(&w, [&] { ++volte; }, 50);
    Segnatempo oltre(100); // falls due after the longest wait
    w.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.disegni > 0; }, 60000));
    EXPECT_TRUE(oltre.attendi());
    Segnatempo dopo(0);
    EXPECT_TRUE(dopo.attendi());
    EXPECT_EQ(volte, 1);
}

TEST(DopoPrimoDisegno, FinestraMaiDisegnata)
{
    QWidget w; // never shown
    int volte = 0;
    int primaDellAttesa = -1;
    // Started first and shorter: falls due before the longest wait.
    QObject contesto;
    QTimer::singleShot(25, Qt::PreciseTimer, &contesto, [&] { primaDellAttesa = volte; });
    new DopoPrimoDisegno(&w, [&] { ++volte; }, 50);
    Segnatempo oltre(100);
    EXPECT_TRUE(oltre.attendi());
    EXPECT_EQ(primaDellAttesa, 0);
    EXPECT_EQ(volte, 1);
}

// The window may go before it is painted: nothing runs on it, nothing crashes.
TEST(DopoPrimoDisegno, FinestraChiusaPrimaDelDisegno)
{
    int volte = 0;
    {
        auto* w = new QWidget;
        new DopoPrimoDisegno(w, [&] { ++volte; }, 50);
        w->show();
        delete w;
    }
    Segnatempo oltre(100); // falls due after the longest wait
    EXPECT_TRUE(oltre.attendi());
    EXPECT_EQ(volte, 0);
}
