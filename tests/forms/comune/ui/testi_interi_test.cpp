// Texts the windows must show whole: the F23 total of a million (its leading
// digit once fell outside the field and it read as another amount) and the
// simplified F24 grid's headings at their columns' widths. With
// BRIVON_SCHERMATE naming a folder, pictures of both are written there, for
// instance under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x800x24" env QT_QPA_PLATFORM=xcb BRIVON_SCHERMATE=shots
//       build/tests/test_forms_comune_ui --gtest_filter='TestiInteri*'
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "common/Fixture.h"
#include "forms/comune/ui/TestiInteri.h"
#include "forms/f23/ui/FinestraNuovoF23.h"
#include "forms/f24simplified/ui/FinestraNuovoF24Sempl.h"

namespace
{

QString s(const char* t)
{
    return QString::fromUtf8(t);
}

// The character shown at the field's left inner edge: 0 when the text starts
// inside the field, more when its first characters are cut away.
int primoVisibile(QLineEdit* campo)
{
    return campo->cursorPositionAt(QPoint(3, campo->height() / 2));
}

void salva(QWidget* w, const QString& nome)
{
    const QString cartella = qEnvironmentVariable("BRIVON_SCHERMATE");
    if (cartella.isEmpty())
        return;
    ASSERT_TRUE(QDir().mkpath(cartella));
    const QString file = QDir(cartella).filePath(nome);
    EXPECT_TRUE(w->grab().save(file)) << file.toStdString();
}

} // namespace

class TestiInteriProva : public BancaDatiProva
{
protected:
    void TearDown() override
    {
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BancaDatiProva::TearDown();
    }
};

TEST_F(TestiInteriProva, TotaleF23SempreIntero)
{
    FinestraNuovoF23* f = FinestraNuovoF23::apriPerNuovo();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    f->TabPanel1()->setCurrentIndex(3);
    QLineEdit* totale = f->campo(s("TotaleErarioDebito"));
    const int carattere = totale->font().pixelSize();
    ASSERT_EQ(carattere, 12);

    struct Caso {
        const char* importo;
        const char* totale;
        bool piccolo; // shown in a smaller font than the form's
    };
    const Caso casi[] = {
        { "5", "5,00", false },
        { "999999,99", "999999,99", false },
        { "1000000", "1000000,00", true },
        { "123456789012", "123456789012,00", true },
        { "12,5", "12,50", false }, // back to the form's own font
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.importo);
        f->impostaValore(s("ErarioDebito_0"), s(c.importo));
        QApplication::processEvents();
        ASSERT_EQ(totale->text(), s(c.totale));
        EXPECT_EQ(primoVisibile(totale), 0);
        EXPECT_LE(QFontMetrics(totale->font()).horizontalAdvance(totale->text()),
            TestiInteri::larghezzaTesto(totale));
        EXPECT_EQ(totale->font().pixelSize() < carattere, c.piccolo);
        EXPECT_TRUE(totale->font().bold());
    }
    f->impostaValore(s("ErarioDebito_0"), s("1000000"));
    QApplication::processEvents();
    salva(f, s("f23_totale_1000000.png"));
}

TEST_F(TestiInteriProva, IntestazioniDellaGrigliaSemplificataIntere)
{
    FinestraNuovoF24Sempl* f = FinestraNuovoF24Sempl::apriPerNuovo();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    QTableWidget* g = f->ListaVersamento();
    QHeaderView* h = g->horizontalHeader();
    // The columns keep the widths of the form; the headings fit them.
    const int larghezze[] = { 63, 63, 63, 31, 31, 31, 31, 31, 50, 44, 64, 64, 64 };
    ASSERT_EQ(g->columnCount(), 13);
    const QFontMetrics m(h->font());
    for (int c = 0; c < g->columnCount(); ++c) {
        const QString testo = g->horizontalHeaderItem(c)->text();
        SCOPED_TRACE(testo.toStdString());
        EXPECT_EQ(g->columnWidth(c), larghezze[c]);
        EXPECT_LE(m.horizontalAdvance(testo), TestiInteri::larghezzaIntestazione(g, c));
    }
    EXPECT_EQ(g->horizontalHeaderItem(7)->text(), s("N.Imm."));
    EXPECT_EQ(g->horizontalHeaderItem(8)->text(), s("Rate/Mese"));
    // Still readable.
    EXPECT_GE(h->font().pixelSize(), 7);
    EXPECT_LE(h->font().pixelSize(), 10);
    f->TabPanel1()->setCurrentIndex(1);
    QApplication::processEvents();
    salva(f, s("f24sempl_intestazioni.png"));
}
