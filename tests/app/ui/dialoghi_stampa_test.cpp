// The print paths' dialogs, through the program's own seam with the real
// dialogs: the page setup and the print dialog of a form window's "Stampa",
// and the page setup and closing message of "Stampa tutti", each shown over
// the window that asked, active; "Stampa tutti" asks its page setup before
// its progress exists.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include "app/Interazione.h"
#include "app/StampaLista.h"
#include "app/ui/InterazioneQt.h"
#include "common/Fixture.h"
#include "forms/f24/ui/FinestraNuovoF24.h"
#include "forms/f24/ui/RegistraF24.h"
#include "lists/ui/FinestraElencoModuli.h"

namespace
{

struct Mostrato {
    QString classe;
    QWidget* sopra = nullptr; // the window it was shown over
    bool attivo = false;
    bool progresso = false; // a batch progress existed meanwhile
};

// Answers every modal dialog as it comes (cancelling it), once it is active
// or has had ample time to become so, noting how it was shown.
class Risponditore : public QObject
{
public:
    Risponditore()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { guarda(); });
        m_timer.start(10);
    }
    QList<Mostrato> mostrati;

private:
    void guarda()
    {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        if (d != m_ultimo) {
            m_ultimo = d;
            m_attese = 0;
        }
        if (!d->isActiveWindow() && ++m_attese < 200)
            return;
        Mostrato m;
        m.classe = QString::fromLatin1(d->metaObject()->className());
        if (d->parentWidget())
            m.sopra = d->parentWidget()->window();
        else if (QWindow* t = d->windowHandle() ? d->windowHandle()->transientParent() : nullptr)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->windowHandle() == t)
                    m.sopra = w;
        m.attivo = d->isActiveWindow();
        for (QWidget* w : QApplication::topLevelWidgets())
            m.progresso = m.progresso || w->findChild<QProgressDialog*>() || qobject_cast<QProgressDialog*>(w);
        mostrati << m;
        m_ultimo = nullptr;
        d->reject();
    }
    QTimer m_timer;
    QPointer<QDialog> m_ultimo;
    int m_attese = 0;
};

class DialoghiStampa : public BancaDatiProva
{
protected:
    void SetUp() override
    {
        BancaDatiProva::SetUp();
        m_registrata = Interazione::imposta(std::make_unique<InterazioneQt>());
        ASSERT_FALSE(StampaLista::esistonoPreferenze()); // the first print asks its page setup
    }
    void TearDown() override
    {
        Interazione::imposta(std::move(m_registrata));
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BancaDatiProva::TearDown();
    }
    static void attiva(QWidget* w)
    {
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    std::unique_ptr<Interazione> m_registrata;
};

} // namespace

TEST_F(DialoghiStampa, StampaDiUnaFinestraModuloChiedeSopraLaFinestra)
{
    FinestraNuovoF24* f = FinestraNuovoF24::apriPerNuovo();
    attiva(f);
    Risponditore risponditore;
    QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("PushButton4")), Qt::LeftButton);

    const QStringList attesi = { QStringLiteral("QPageSetupDialog"), QStringLiteral("QPrintDialog") };
    ASSERT_EQ(risponditore.mostrati.size(), attesi.size());
    for (int i = 0; i < attesi.size(); ++i) {
        const Mostrato& m = risponditore.mostrati[i];
        SCOPED_TRACE(m.classe.toStdString());
        EXPECT_EQ(m.classe, attesi[i]);
        EXPECT_EQ(m.sopra, f);
        EXPECT_TRUE(m.attivo);
    }
}

TEST_F(DialoghiStampa, IlRifiutoDiUnaStampaSiMostraSopraLaFinestra)
{
    FinestraNuovoF24* f = FinestraNuovoF24::apriPerNuovo();
    attiva(f);
    f->findChild<QLineEdit*>(QStringLiteral("ErarioDebito_0"))->setText(QStringLiteral("abc"));
    Risponditore risponditore;
    QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("PushButton4")), Qt::LeftButton);

    ASSERT_EQ(risponditore.mostrati.size(), 1);
    const Mostrato& m = risponditore.mostrati[0];
    EXPECT_EQ(m.classe, QStringLiteral("QMessageBox"));
    EXPECT_EQ(m.sopra, f);
    EXPECT_TRUE(m.attivo);
}

TEST_F(DialoghiStampa, StampaTuttiChiedeIlFormatoPrimaDelProgressoSopraLElenco)
{
    registraModuloF24();
    sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (1, 'CF1', 'Rossi')"));
    sql(QStringLiteral("insert into deleghef24 (id, idintestazione, delegadata, erariodebito0) "
                       "values (1, 1, '17122022', '10,00'), (2, 1, '18122022', '20,00')"));
    FinestraElencoF24* w = FinestraElencoF24::istanza();
    attiva(w);
    int lavori = 0;
    bool progressoAlPrimoLavoro = false;
    w->esecutoreStampa = [&](const LavoroStampa::Lavoro&, const LavoroStampa::Opzioni& o) {
        if (lavori++ == 0)
            progressoAlPrimoLavoro = w->findChild<QProgressDialog*>() != nullptr;
        EXPECT_EQ(o.padre, w);
        return LavoroStampa::Esito::Stampato;
    };
    Risponditore risponditore;
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("BottoneVedi11")), Qt::LeftButton);

    EXPECT_EQ(lavori, 2);
    EXPECT_TRUE(progressoAlPrimoLavoro);
    EXPECT_TRUE(StampaLista::esistonoPreferenze()); // cancelled: the format it started from is kept
    const struct {
        const char* classe;
        bool progresso;
    } attesi[] = { { "QPageSetupDialog", false }, { "QMessageBox", false } }; // "Stampe completate"
    ASSERT_EQ(risponditore.mostrati.size(), std::size(attesi));
    for (size_t i = 0; i < std::size(attesi); ++i) {
        const Mostrato& m = risponditore.mostrati[int(i)];
        SCOPED_TRACE(m.classe.toStdString());
        EXPECT_EQ(m.classe, QString::fromLatin1(attesi[i].classe));
        EXPECT_EQ(m.sopra, w);
        EXPECT_TRUE(m.attivo);
        EXPECT_EQ(m.progresso, attesi[i].progresso);
    }
}
