// What the source-list control draws, read from grabbed images, and which
// rows it repaints while the mouse moves.
#include "navigation/ui/ListaProva.h"

#include <QPaintEvent>
#include <QPainter>

using albero_prova::voce;
using Ptr = FGSourceListItem::Ptr;

namespace
{

QString S(const char* testo)
{
    return QString::fromUtf8(testo);
}

QString colore(const QImage& immagine, int x, int y)
{
    return QColor(immagine.pixel(x, y)).name();
}

bool contieneColore(const QImage& immagine, const QRect& zona, const QString& nome)
{
    for (int y = zona.top(); y <= zona.bottom(); ++y)
        for (int x = zona.left(); x <= zona.right(); ++x)
            if (colore(immagine, x, y) == nome)
                return true;
    return false;
}

// Whether some pixel of the zone is dark (text drawn in black).
bool contieneScuro(const QImage& immagine, const QRect& zona)
{
    for (int y = zona.top(); y <= zona.bottom(); ++y)
        for (int x = zona.left(); x <= zona.right(); ++x)
            if (qGray(immagine.pixel(x, y)) < 60)
                return true;
    return false;
}

// Rows: 0 "Funzioni" (not collapsible), 1 "Gruppo" (collapsed, one child),
// 2 "Voce" (badge 11), 3 "Archivi" (collapsible, expanded), 4 "Archivio".
class Disegno : public ListaProva
{
protected:
    void SetUp() override
    {
        ListaProva::SetUp();
        lista.AppendSection(S("Funzioni"), false, false);
        lista.AppendItem(gruppo, S("Funzioni"), -1, -1);
        lista.AppendItem(voce(S("Figlio")), S("Funzioni"), 0, -1);
        lista.AppendItem(voceBadge, S("Funzioni"), -1, -1);
        lista.AppendSection(S("Archivi"), true, true);
        lista.AppendItem(archivio, S("Archivi"), -1, -1);
        mostra();
    }

    QImage foto() { return lista.grab().toImage(); }

    Ptr gruppo = voce(S("Gruppo"));
    Ptr voceBadge = voce(S("Voce"), 11);
    Ptr archivio = voce(S("Archivio"));
};

} // namespace

TEST_F(Disegno, SfondoBordoDestroERigheVuote)
{
    const QImage im = foto();
    EXPECT_EQ(colore(im, 150, 4 * 20 + 10), S("#d1d7df"));
    EXPECT_EQ(colore(im, Larghezza - 1, 4 * 20 + 10), S("#9f9f9f"));
    EXPECT_EQ(colore(im, Larghezza - 2, 4 * 20 + 10), S("#d1d7df"));
    // Below the last row: the same flat colour and edge line.
    EXPECT_EQ(colore(im, 100, 8 * 20 + 5), S("#d1d7df"));
    EXPECT_EQ(colore(im, Larghezza - 1, 8 * 20 + 5), S("#9f9f9f"));

    lista.setEnabled(false);
    const QImage spenta = foto();
    EXPECT_EQ(colore(spenta, 150, 4 * 20 + 10), S("#ededed"));
    EXPECT_EQ(colore(spenta, Larghezza - 1, 4 * 20 + 10), S("#9f9f9f"));
}

TEST_F(Disegno, SfumaturaDellaRigaSelezionata)
{
    lista.SetListIndex(1);
    const QImage im = foto();
    const int cima = 20;
    EXPECT_EQ(colore(im, 150, cima + 0), S("#4580c8"));
    EXPECT_EQ(colore(im, 150, cima + 1), S("#578fd3"));
    EXPECT_EQ(colore(im, 150, cima + 10), S("#3b75c1"));
    EXPECT_EQ(colore(im, 150, cima + 19), S("#1f5aaf"));
    EXPECT_EQ(colore(im, Larghezza - 1, cima + 10), S("#9f9f9f")); // the edge line lies over it
    EXPECT_EQ(colore(im, 150, 2 * 20 + 10), S("#d1d7df")); // the next row is not touched

    // Without the keyboard focus: the grey highlight, plain rows unchanged.
    lista.Event_LostFocus();
    const QImage senzaFuoco = foto();
    EXPECT_EQ(colore(senzaFuoco, 150, cima + 0), S("#a8a8a8"));
    EXPECT_EQ(colore(senzaFuoco, 150, cima + 10), S("#aeaeae"));
    EXPECT_EQ(colore(senzaFuoco, 150, 4 * 20 + 10), S("#d1d7df"));

    // Style 2, focused again.
    lista.Event_GotFocus();
    lista.SetStyle(2);
    EXPECT_EQ(colore(foto(), 150, cima + 0), S("#a2b0c9"));
}

TEST_F(Disegno, UnaSezioneSelezionataNonSiEvidenzia)
{
    lista.SetListIndex(3);
    EXPECT_EQ(colore(foto(), 150, 3 * 20 + 10), S("#d1d7df"));
}

TEST_F(Disegno, ColoriDeiTriangoli)
{
    // Section "Archivi", expanded: down-pointing triangle (3,6) (11,6) (7,14).
    QImage im = foto();
    EXPECT_EQ(colore(im, 7, 3 * 20 + 8), S("#818f9d"));
    EXPECT_EQ(colore(im, 4, 3 * 20 + 12), S("#d1d7df")); // outside it
    // Item "Gruppo", collapsed: right-pointing triangle (3,6) (3,14) (11,10).
    EXPECT_EQ(colore(im, 5, 20 + 10), S("#818f9d"));
    EXPECT_EQ(colore(im, 9, 20 + 7), S("#d1d7df"));
    // A section that is not collapsible has none.
    EXPECT_FALSE(contieneColore(im, QRect(3, 6, 9, 9), S("#818f9d")));

    lista.SetListIndex(1);
    EXPECT_EQ(colore(foto(), 5, 20 + 10), S("#e5eef7"));

    lista.CollapseSection(S("Archivi"));
    im = foto();
    EXPECT_EQ(colore(im, 5, 3 * 20 + 10), S("#818f9d"));
    EXPECT_EQ(colore(im, 9, 3 * 20 + 7), S("#d1d7df"));
}

TEST_F(Disegno, Badge)
{
    const int B = static_cast<int>(voceBadge->BadgeWidth());
    const QRect badge(Larghezza - B - 5, 2 * 20 + 3, B, 14);
    QImage im = foto();
    EXPECT_EQ(colore(im, badge.left() + 3, 2 * 20 + 10), S("#99aac5"));
    EXPECT_TRUE(contieneColore(im, badge, S("#ffffff")));
    EXPECT_EQ(colore(im, badge.left() - 2, 2 * 20 + 10), S("#d1d7df"));

    lista.SetListIndex(2);
    im = foto();
    EXPECT_EQ(colore(im, badge.left() + 3, 2 * 20 + 10), S("#ffffff"));
    EXPECT_TRUE(contieneColore(im, badge, S("#1c58ae")));
    lista.Event_LostFocus();
    EXPECT_TRUE(contieneColore(foto(), badge, S("#9b9b9b")));

    // A collapsed item shows the total of its children, expanded only its own.
    gruppo->Children.first()->BadgeCount = 5;
    lista.SetListIndex(-1);
    const int Bg = static_cast<int>(gruppo->BadgeWidth());
    ASSERT_GT(Bg, 15);
    EXPECT_EQ(colore(foto(), Larghezza - Bg - 5 + 3, 20 + 10), S("#99aac5"));
    lista.ExpandItemAtRow(1);
    im = foto();
    EXPECT_EQ(colore(im, Larghezza - Bg - 5 + 3, 20 + 10), S("#d1d7df"));
    EXPECT_EQ(colore(im, Larghezza - Bg - 5 + 3, 2 * 20 + 10), S("#99aac5")); // the child's own

    // An eject button takes the badge's place.
    voceBadge->SetEjectButton(true);
    im = foto();
    const int riga = static_cast<int>(lista.RowNumberOfItem(voceBadge.get()));
    EXPECT_FALSE(contieneColore(im, QRect(Larghezza - B - 5, riga * 20 + 3, B, 14), S("#99aac5")));
    EXPECT_TRUE(contieneColore(im, QRect(Larghezza - 22, riga * 20, 18, 20), S("#4d4f51")));
}

TEST_F(Disegno, BottoneDiEspulsioneAlPassaggioDelMouse)
{
    voceBadge->SetEjectButton(true);
    const QRect zona(Larghezza - 22, 2 * 20 + 1, 18, 18);
    muovi(QPoint(Larghezza - 14, 2 * 20 + 10));
    QImage im = foto();
    EXPECT_TRUE(contieneColore(im, zona, S("#7f8285")));
    EXPECT_TRUE(contieneColore(im, zona, S("#ffffff")));
    // At W - 7 the mouse is no longer over it.
    muovi(QPoint(Larghezza - 7, 2 * 20 + 10));
    im = foto();
    EXPECT_FALSE(contieneColore(im, zona, S("#7f8285")));
    EXPECT_TRUE(contieneColore(im, zona, S("#4d4f51")));
}

TEST_F(Disegno, NascondiEMostraNelloStileZero)
{
    lista.SetStyle(0);
    const QRect destra(Larghezza - 40, 3 * 20, 38, 20);
    EXPECT_FALSE(contieneColore(foto(), destra, S("#727481")));
    muovi(QPoint(60, 3 * 20 + 10));
    EXPECT_TRUE(contieneColore(foto(), destra, S("#727481")));
    muovi(QPoint(60, 4 * 20 + 10));
    EXPECT_FALSE(contieneColore(foto(), destra, S("#727481")));
    // A section that is not collapsible never shows it.
    muovi(QPoint(60, 10));
    EXPECT_FALSE(contieneColore(foto(), QRect(Larghezza - 40, 0, 38, 20), S("#727481")));
}

TEST_F(Disegno, IlNomeLungoSiAccorciaSoloSeCeUnBadgeDaRispettare)
{
    archivio->Name = QString(60, QLatin1Char('M'));
    lista.Rebuild();
    // ShowBadge set: the name stops 47 pixels short of the right edge.
    const QRect coda(Larghezza - 11, 4 * 20 + 2, 9, 16);
    EXPECT_FALSE(contieneScuro(foto(), coda));
    EXPECT_TRUE(contieneScuro(foto(), QRect(35, 4 * 20 + 2, 100, 16)));
    // ShowBadge off: the name runs to the right edge.
    archivio->ShowBadge = false;
    EXPECT_TRUE(contieneScuro(foto(), coda));
}

TEST_F(Disegno, IlProprietarioDisegnaSopraLaCella)
{
    QObject::connect(&lista, &FGSourceList::CellTextPaint, &lista, [](QPainter* g, qint64 riga, qint64, int, int) {
        if (riga == 4)
            g->fillRect(QRect(100, 0, 10, 10), Qt::red);
    });
    QObject::connect(&lista, &FGSourceList::CellBackgroundPaint, &lista, [](QPainter* g, qint64 riga, qint64) {
        if (riga == 4)
            g->fillRect(QRect(150, 0, 10, 10), Qt::blue);
    });
    const QImage im = foto();
    EXPECT_EQ(colore(im, 105, 4 * 20 + 5), S("#ff0000"));
    EXPECT_EQ(colore(im, 155, 4 * 20 + 5), S("#0000ff"));
    EXPECT_EQ(colore(im, 105, 3 * 20 + 5), S("#d1d7df"));
}

TEST_F(Disegno, UnaRigaSenzaNodoLasciaIlCodiceDue)
{
    QImage im(Larghezza, 20, QImage::Format_ARGB32);
    QPainter g(&im);
    EXPECT_TRUE(lista.Event_CellTextPaint(g, 42, 0, 0, 0));
    EXPECT_EQ(lista.ErrorCode(), 2);
    EXPECT_EQ(lista.ErrorMessage(), S("CellTextPaint: item = nil."));
}

namespace
{

// Keeps the regions of the paint requests it receives.
class ListaRegistrata : public FGSourceList
{
public:
    QRegion dipinta;

protected:
    void paintEvent(QPaintEvent* evento) override
    {
        dipinta += evento->region();
        FGSourceList::paintEvent(evento);
    }
};

QRect riga(int r, int larghezza)
{
    return { 0, r * 20, larghezza, 20 };
}

} // namespace

TEST(DisegnoAlPassaggio, IlMouseRidisegnaSoloLeRigheToccate)
{
    ListaRegistrata lista;
    lista.resize(200, 200);
    lista.AppendSection(S("Sezione"), false, false);
    for (const char* nome : { "a", "b", "c", "d", "e" })
        lista.AppendItem(voce(S(nome)), S("Sezione"), -1, -1);
    lista.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lista));
    QApplication::processEvents();

    const auto muovi = [&](QPoint p) {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), lista.viewport()->mapToGlobal(QPointF(p)), Qt::NoButton,
            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(lista.viewport(), &e);
        QApplication::processEvents();
    };
    muovi(QPoint(50, 2 * 20 + 5));
    lista.dipinta = QRegion();
    muovi(QPoint(50, 4 * 20 + 5)); // from row 2 to row 4
    EXPECT_TRUE(lista.dipinta.contains(riga(2, 200)));
    EXPECT_TRUE(lista.dipinta.contains(riga(4, 200)));
    for (int r : { 0, 1, 3, 5, 6 })
        EXPECT_FALSE(lista.dipinta.intersects(riga(r, 200))) << r;

    lista.dipinta = QRegion();
    muovi(QPoint(50, 9 * 20 + 5)); // below the last row: nothing
    EXPECT_TRUE(lista.dipinta.isEmpty());

    lista.Event_MouseExit(); // leaving from below the rows: every row
    QApplication::processEvents();
    EXPECT_TRUE(lista.dipinta.contains(riga(0, 200)));
    EXPECT_TRUE(lista.dipinta.contains(riga(5, 200)));
}
