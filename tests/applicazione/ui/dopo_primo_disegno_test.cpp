// Work left for after a window's first paint: not before the paint, once
// after it, and after the longest wait when the window is never painted.
#include <QTest>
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

} // namespace

TEST(DopoPrimoDisegno, UnaVoltaDopoIlPrimoDisegno)
{
    Disegnata w;
    w.resize(200, 100);
    int volte = 0;
    int disegniAlLavoro = -1;
    new DopoPrimoDisegno(&w, [&] {
        ++volte;
        disegniAlLavoro = w.disegni;
    });
    w.show();
    EXPECT_EQ(volte, 0);
    for (int i = 0; i < 200 && volte == 0; ++i)
        QTest::qWait(5);
    EXPECT_EQ(volte, 1);
    EXPECT_GE(disegniAlLavoro, 1);
    // Later paints and the longest wait run nothing more.
    w.update();
    QTest::qWait(700);
    EXPECT_EQ(volte, 1);
}

TEST(DopoPrimoDisegno, FinestraMaiDisegnata)
{
    QWidget w; // never shown
    int volte = 0;
    new DopoPrimoDisegno(&w, [&] { ++volte; }, 50);
    QTest::qWait(20);
    EXPECT_EQ(volte, 0);
    for (int i = 0; i < 100 && volte == 0; ++i)
        QTest::qWait(5);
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
    QTest::qWait(100);
    EXPECT_EQ(volte, 0);
}
