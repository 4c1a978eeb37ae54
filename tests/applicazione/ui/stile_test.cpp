// The program's style is its own: whatever style the desktop gives (here
// set as QT_STYLE_OVERRIDE would), the controls on a tab page stand where
// the form places them.
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QTabWidget>
#include <QTest>

#include "applicazione/ui/StileProgramma.h"
#include "common/Fixture.h"
#include "forms/f24/ui/FinestraNuovoF24.h"

class StileProgramma : public CartellaDatiProva
{
protected:
    void TearDown() override
    {
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        impostaStileProgramma();
        CartellaDatiProva::TearDown();
    }
};

TEST_F(StileProgramma, CodiceFiscaleAlSuoPostoConOgniStileDelDesktop)
{
    for (const char* desktop : { "Windows", "Fusion" }) {
        SCOPED_TRACE(desktop);
        ASSERT_NE(QApplication::setStyle(QString::fromLatin1(desktop)), nullptr);
        impostaStileProgramma();
        EXPECT_EQ(QApplication::style()->name(), QStringLiteral("fusion"));

        const QPointer<FinestraNuovoF24> f = FinestraNuovoF24::apriPerNuovo();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.data()));
        auto* etichetta = f->findChild<QLabel*>(QStringLiteral("StaticText1"));
        ASSERT_NE(etichetta, nullptr);
        EXPECT_EQ(etichetta->text(), QStringLiteral("Codice fiscale:"));
        // Window coordinates of the form, on the first tab page.
        EXPECT_EQ(etichetta->mapTo(f->contenuto(), QPoint(0, 0)), QPoint(31, 46));
        // Every page of the tab panel has the origin the layout counts on.
        QTabWidget* pannello = f->TabPanel1();
        for (int i = 0; i < pannello->count(); ++i) {
            pannello->setCurrentIndex(i);
            QApplication::processEvents();
            EXPECT_EQ(pannello->widget(i)->mapTo(f->contenuto(), QPoint(0, 0)), QPoint(22, 40)) << i;
        }
        pannello->setCurrentIndex(0);
        QApplication::processEvents();
        if (const QString cartella = qEnvironmentVariable("BRIVON_SCHERMATE"); !cartella.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(cartella));
            const QString file = QDir(cartella).filePath(QStringLiteral("f24_desktop_%1.png").arg(QString::fromLatin1(desktop)));
            EXPECT_TRUE(f->grab().save(file)) << file.toStdString();
        }
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(f.isNull());
    }
}
