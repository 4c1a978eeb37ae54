// A form window closed and deleted while one of its handlers waits in a
// nested loop: the handler and the key that started it touch nothing of the
// window afterwards, and the program goes on.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "app/ui/FinestraConfermaElimina.h"
#include "common/Fixture.h"
#include "forms/f24/ui/FinestraNuovoF24.h"
#include "forms/f24/ui/RegistraF24.h"
#include "registers/ui/FinestraElencoBancheSel.h"
#include "registers/ui/FinestraNuovaAnagrafica.h"

namespace
{

class ChiusuraAnnidata : public BancaDatiProva
{
protected:
    void SetUp() override
    {
        BancaDatiProva::SetUp();
        registraModuloF24();
        sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (4, 'RSSMRA80A01H501U', 'Rossi')"));
        sql(QStringLiteral("insert into deleghef24 (id, idintestazione, delegadata, delegairrevocabile)"
                           " values (11, 4, '16/01/2023', 'ital')"));
        sql(QStringLiteral("insert into banche (id, nome, agenzia) values (5, 'Banca Italiana', 'Agenzia 4')"));
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BancaDatiProva::TearDown();
    }
};

} // namespace

TEST_F(ChiusuraAnnidata, EliminareIlModuloMentreLaSceltaBancaEApertaChiudeEntrambeSenzaCrash)
{
    // The taxpayer window, its F24 list, "Vedi" on the form.
    FinestraNuovaAnagrafica* a = FinestraNuovaAnagrafica::istanza();
    a->show();
    a->RecuperoDatiDaDB(QStringLiteral("4"));
    a->findChild<QTabWidget*>(QStringLiteral("TabPanel1"))->setCurrentIndex(1);
    auto* lista = a->findChild<QTreeWidget*>(QStringLiteral("ListaF24"));
    ASSERT_EQ(lista->topLevelItemCount(), 1);
    lista->topLevelItem(0)->setSelected(true);
    QTest::mouseClick(a->findChild<QPushButton*>(QStringLiteral("BottoneVediF24")), Qt::LeftButton);
    const QPointer<FinestraNuovoF24> f = FinestraNuovoF24::aperta();
    ASSERT_FALSE(f.isNull());
    ASSERT_EQ(f->IdDelegaInModifica, 11);
    const QPointer<QLineEdit> banca = f->campo(QStringLiteral("DelegaIrrevocabile"));
    ASSERT_FALSE(banca.isNull());

    // While the picker is open over the form, the taxpayer window deletes
    // that same form: "Elimina", then "Sì, elimina".
    bool sceltaAperta = false;
    bool confermaAperta = false;
    QTimer::singleShot(0, a, [&] {
        sceltaAperta = FinestraElencoBancheSel::aperta() != nullptr;
        QTimer::singleShot(0, a, [&] {
            if (FinestraConfermaElimina* d = FinestraConfermaElimina::aperta()) {
                confermaAperta = true;
                QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("PushButton2")), Qt::LeftButton);
            }
        });
        QTest::mouseClick(a->findChild<QPushButton*>(QStringLiteral("BottoneEliminaF24")), Qt::LeftButton);
    });
    // Return in the bank field opens the picker; the key is still being
    // delivered when the form window goes.
    QTest::keyPress(banca.data(), Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(sceltaAperta);
    EXPECT_TRUE(confermaAperta);
    EXPECT_TRUE(f.isNull());
    EXPECT_TRUE(banca.isNull());
    EXPECT_EQ(FinestraNuovoF24::aperta(), nullptr);
    EXPECT_EQ(FinestraElencoBancheSel::aperta(), nullptr);
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from deleghef24")).toInt(), 0);
    // The taxpayer window goes on, its list read again.
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(lista->topLevelItemCount(), 0);
    EXPECT_TRUE(seam->messaggi.isEmpty()) << seam->messaggi.join(QLatin1Char('|')).toStdString();
}
