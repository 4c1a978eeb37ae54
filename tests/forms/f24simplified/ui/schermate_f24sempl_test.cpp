// Pictures of the three tabs of the simplified F24 window, to look at beside
// the form's layout. Runs only when BRIVON_SCHERMATE names the folder to write
// them to (f24sempl_tab1.png to f24sempl_tab3.png), for instance under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x800x24" env QT_QPA_PLATFORM=xcb BRIVON_SCHERMATE=shots
//       build/tests/test_forms_f24simplified_ui --gtest_filter='SchermateF24Sempl*'
#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "common/Fixture.h"
#include "forms/f24simplified/ui/FinestraNuovoF24Sempl.h"

TEST(SchermateF24Sempl, OgniScheda)
{
    const QString cartella = qEnvironmentVariable("BRIVON_SCHERMATE");
    if (cartella.isEmpty())
        GTEST_SKIP() << "BRIVON_SCHERMATE non impostata";
    ASSERT_TRUE(QDir().mkpath(cartella));
    SeamDiProva seam;
    FinestraNuovoF24Sempl f;
    f.show();
    f.impostaValore(QStringLiteral("codfisc"), QStringLiteral("RSSMRA80A01H501U"));
    f.impostaValore(QStringLiteral("cognome"), QStringLiteral("Rossi"));
    f.impostaValore(QStringLiteral("DelegaIrrevocabile"), QStringLiteral("Banca di prova"));
    const char* riga[] = {"EL", "3918", "H501", "X", "", "X", "", "1", "0101", "2024", "", "1.234,56", ""};
    for (int c = 0; c < 13; ++c)
        f.impostaCella(0, c, QString::fromLatin1(riga[c]));
    f.impostaCella(1, 12, QStringLiteral("abc"));
    f.RicalcolaTotali();
    for (int i = 0; i < f.TabPanel1()->count(); ++i) {
        f.TabPanel1()->setCurrentIndex(i);
        QApplication::processEvents();
        const QString file = QDir(cartella).filePath(QStringLiteral("f24sempl_tab%1.png").arg(i + 1));
        EXPECT_TRUE(f.grab().save(file)) << file.toStdString();
    }
}
