// A list cell cut by its column shows its whole text as a tooltip, read as
// plain text; a cell that fits shows none.
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <gtest/gtest.h>

#include "app/ui/ListaPigra.h"
#include "app/ui/TestoTagliato.h"
#include "common/Fixture.h"
#include "registers/ArchivioBanche.h"
#include "registers/ui/FinestraElencoBancheSel.h"

namespace {

// Sends the tooltip request a hovering mouse makes over cell (riga, colonna).
void chiediSuggerimento(ListaPigra* lista, int riga, int colonna)
{
    const QRect r = lista->visualRect(lista->model()->index(riga, colonna));
    const QPoint p = r.center();
    QHelpEvent e(QEvent::ToolTip, p, lista->viewport()->mapToGlobal(p));
    QApplication::sendEvent(lista->viewport(), &e);
}

QString testoMostrato()
{
    QTextDocument d;
    d.setHtml(QToolTip::text());
    return d.toPlainText();
}

} // namespace

class TestoTagliatoTest : public BancaDatiProva {
protected:
    void TearDown() override
    {
        QToolTip::hideText();
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BancaDatiProva::TearDown();
    }
};

TEST_F(TestoTagliatoTest, UnaCellaTagliataMostraTuttoIlTestoComeTestoSemplice)
{
    const QString lungo = QStringLiteral("<b>Banca</b> & Cassa di Risparmio di una città molto lontana");
    sql(QStringLiteral("insert into banche (id, nome, agenzia) values (1, 'BPM', '1'), (2, '%1', '2')").arg(lungo));
    ListaPigra lista;
    lista.resize(300, 200);
    lista.mostra(ArchivioBanche::elenco());
    lista.header()->resizeSection(0, 120);
    lista.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lista));
    ASSERT_EQ(lista.testo(0, 0), lungo); // "<" sorts before "B"

    const struct {
        int riga;
        int colonna;
        QString atteso; // empty: no tooltip
    } casi[] = {
        {1, 0, QString()}, // "BPM" fits
        {0, 1, QString()}, // "2" fits
        {0, 0, lungo},     // cut: the whole text, as typed
    };
    for (const auto& c : casi) {
        QToolTip::hideText();
        ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000));
        chiediSuggerimento(&lista, c.riga, c.colonna);
        if (c.atteso.isEmpty()) {
            EXPECT_FALSE(QToolTip::isVisible()) << c.riga << "," << c.colonna;
        } else {
            EXPECT_TRUE(QToolTip::isVisible());
            EXPECT_EQ(testoMostrato(), c.atteso);
        }
    }

    // Widened, the same cell fits and shows no tooltip.
    lista.resize(1000, 200);
    lista.header()->resizeSection(0, 900);
    QToolTip::hideText();
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000));
    chiediSuggerimento(&lista, 0, 0);
    EXPECT_FALSE(QToolTip::isVisible());
}

TEST_F(TestoTagliatoTest, IlSelettoreDelleBancheMostraINomiTagliati)
{
    const QString lungo = QStringLiteral("Banca Popolare di Sondrio e della Valtellina Società Cooperativa per Azioni");
    sql(QStringLiteral("insert into banche (id, nome, agenzia) values (1, '%1', '1')").arg(lungo));
    FinestraElencoBancheSel* selettore = FinestraElencoBancheSel::istanza();
    selettore->RiempiElenco(QString());
    selettore->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(selettore));
    auto* lista = selettore->findChild<ListaPigra*>(QStringLiteral("ListaF24"));
    ASSERT_NE(lista, nullptr);
    ASSERT_GE(lista->righe(), 1);
    chiediSuggerimento(lista, 0, 0);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(testoMostrato(), lungo);
}
