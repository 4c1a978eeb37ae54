/*
 * Checks that a ListaPigra filled from the banche table reads its rows a page at a time: few when
 * shown, the rest as the scroll bar reaches the bottom. Both tests fill the table with a recursive
 * query, show the list, wait until it is exposed and let pending events run before counting rows.
 * One follows the list to its end and through a reload; the other removes the table after the
 * first rows have been read.
 */
#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "app/ui/ListaPigra.h"
#include "common/Fixture.h"
#include "registers/ArchivioBanche.h"

class ListaPigraTest : public BancaDatiProva {
protected:
    // Drags the scroll bar to the bottom until the list stops growing.
    static void scorriFinoInFondo(ListaPigra& l)
    {
        // No list has -1 rows, so the body runs at least once; the loop ends on the first pass
        // that adds no row.
        for (int prima = -1; prima != l.righe();) {
            prima = l.righe();
            l.verticalScrollBar()->setValue(l.verticalScrollBar()->maximum());
            QApplication::processEvents();
        }
    }
};

TEST_F(ListaPigraTest, LeggeSoloCioCheMostraEIlRestoScorrendo)
{
    // Names run against ids: id 1 gets B02000 and id 2000 gets B00001. A list in name order
    // therefore ends on id 1, which tells it apart from one in insertion order.
    sql(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000) "
                       "insert into banche (id, nome, agenzia) select i, printf('B%05d', 2001 - i), 'Ag' || i from n"));
    ListaPigra l;
    l.resize(300, 300);
    l.mostra(ArchivioBanche::elenco());
    l.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l));
    QApplication::processEvents();
    // Showing reads a page or two, not the whole table.
    EXPECT_LE(l.righe(), 2 * ModelloElenco::RighePerPagina);
    EXPECT_EQ(l.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Banca"));
    EXPECT_TRUE(l.idSelezionato().isEmpty());

    scorriFinoInFondo(l);
    ASSERT_EQ(l.righe(), 2000);
    EXPECT_EQ(l.testo(1999, 0), QStringLiteral("B02000"));
    QSignalSpy cambi(&l, &ListaPigra::selezioneCambiata);
    QSignalSpy doppi(&l, &ListaPigra::rigaDoppioClic);
    const QPoint punto = l.rettangoloRiga(1999).center();
    QTest::mouseClick(l.viewport(), Qt::LeftButton, {}, punto);
    EXPECT_EQ(l.idSelezionato(), QStringLiteral("1"));
    EXPECT_GE(cambi.count(), 1);
    QTest::mouseDClick(l.viewport(), Qt::LeftButton, {}, punto);
    ASSERT_EQ(doppi.count(), 1);
    EXPECT_EQ(doppi.at(0).at(0).toInt(), 1999);

    // Reading again starts from the top with nothing selected.
    sql(QStringLiteral("delete from banche where id > 10"));
    l.ricarica();
    EXPECT_EQ(l.righe(), 10);
    EXPECT_TRUE(l.idSelezionato().isEmpty());
}

TEST_F(ListaPigraTest, UnaPaginaIlleggibileLoDiceEFermaLaLista)
{
    sql(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000) "
                       "insert into banche (id, nome) select i, printf('B%05d', i) from n"));
    ListaPigra l;
    l.resize(300, 300);
    l.mostra(ArchivioBanche::elenco());
    l.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l));
    QApplication::processEvents();
    // With the table gone the next page cannot be read. The list must keep exactly these rows and
    // report the failure once.
    const int lette = l.righe();
    sql(QStringLiteral("drop table banche"));
    scorriFinoInFondo(l);
    EXPECT_EQ(l.righe(), lette);
    ASSERT_EQ(seam->messaggi.size(), 1);
    EXPECT_TRUE(seam->messaggi.first().contains(QLatin1String("banche"))) << seam->messaggi.first().toStdString();
}
