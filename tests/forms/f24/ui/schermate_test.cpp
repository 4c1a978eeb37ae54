// Pictures of the seven tabs of the F24 window, to look at side by side with
// the form's layout. Runs only when BRIVON_SCHERMATE names the folder to
// write them to (f24_tab1.png to f24_tab7.png), for instance under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x800x24" env QT_QPA_PLATFORM=xcb BRIVON_SCHERMATE=shots
//       build/tests/test_forms_f24_ui --gtest_filter='Schermate*'
#include <QDir>

#include "FinestraF24Prova.h"

using Schermate = FinestraF24Prova<>;

TEST_F(Schermate, OgniScheda)
{
    const QString cartella = qEnvironmentVariable("BRIVON_SCHERMATE");
    if (cartella.isEmpty())
        GTEST_SKIP() << "BRIVON_SCHERMATE non impostata";
    ASSERT_TRUE(QDir().mkpath(cartella));
    // A few values, so that the fields show where their text stands.
    f->impostaValori(std::vector<std::pair<QString, QString>> {
        { QStringLiteral("codfisc"), QStringLiteral("RSSMRA80A01H501U") },
        { QStringLiteral("cognome"), QStringLiteral("Rossi") },
        { QStringLiteral("ErarioCodiceTributo_0"), QStringLiteral("4001") },
        { QStringLiteral("ErarioDebito_0"), QStringLiteral("100,50") },
        { QStringLiteral("InpsDa_0"), QStringLiteral("012022") },
        { QStringLiteral("LocaliRavv_0"), QStringLiteral("X") },
        { QStringLiteral("AltriCodEnte"), QStringLiteral("0001") },
        { QStringLiteral("DelegaIrrevocabile"), QStringLiteral("Banca di prova") },
    });
    for (int i = 0; i < f->TabPanel1()->count(); ++i) {
        f->TabPanel1()->setCurrentIndex(i);
        QApplication::processEvents();
        const QString file = QDir(cartella).filePath(QStringLiteral("f24_tab%1.png").arg(i + 1));
        EXPECT_TRUE(f->grab().save(file)) << file.toStdString();
    }
}
