// The print paths' dialogs, through the program's own seam with the real
// dialogs: the page setup and the print dialog of a form window's "Stampa",
// and the page setup and closing message of "Stampa tutti", each shown over
// the window that asked, active; "Stampa tutti" asks its page setup before
// its progress exists, and a job's failure shows over its progress and
// answers at once.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include "app/Interazione.h"
#include "app/StampaLista.h"
#include "app/ui/InterazioneQt.h"
#include "app/ui/stampa/LavoroStampa.h"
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

// Looked at every 10 ms, a dialog is ready to be answered once it is active
// or has had ample time (2 seconds) to become so.
class AttesaAttivo
{
public:
    bool pronto(QWidget* d)
    {
        if (d != m_ultimo) {
            m_ultimo = d;
            m_attese = 0;
        }
        return d->isActiveWindow() || ++m_attese >= 200;
    }
    // The dialog was answered: the next one is waited for afresh.
    void risposto() { m_ultimo = nullptr; }

private:
    QPointer<QWidget> m_ultimo;
    int m_attese = 0;
};

// Answers every modal dialog but a batch's progress as it comes (cancelling
// it), once it is active or has had ample time to become so, noting how it
// was shown.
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
        // A batch's progress is no question: it is left alone.
        if (!d || !d->isVisible() || qobject_cast<QProgressDialog*>(d) || !m_attesa.pronto(d))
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
        m_attesa.risposto();
        d->reject();
    }
    QTimer m_timer;
    AttesaAttivo m_attesa;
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
    // The list of stored F24s, active, holding two forms of Rossi.
    FinestraElencoF24* elencoConDueModuli()
    {
        registraModuloF24();
        sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (1, 'CF1', 'Rossi')"));
        sql(QStringLiteral("insert into deleghef24 (id, idintestazione, delegadata, erariodebito0) "
                           "values (1, 1, '17122022', '10,00'), (2, 1, '18122022', '20,00')"));
        FinestraElencoF24* w = FinestraElencoF24::istanza();
        attiva(w);
        return w;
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
    FinestraElencoF24* w = elencoConDueModuli();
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

// The message boxes of a batch, each answered with a click on its button
// through the window system (a click a modal window blocks is lost); a box
// that a click does not close within a few seconds is closed by hand, so
// that the batch ends and the test can say so.
class CliccaMessaggi : public QObject
{
public:
    struct Visto {
        QString testo;
        bool attivo = false; // the active window when answered
        bool inCima = false; // the topmost modal window
        bool progressoVisibile = false; // the batch's progress was on screen meanwhile
        bool risposto = false; // the click answered it
    };
    CliccaMessaggi()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { guarda(); });
        m_timer.start(10);
    }
    QList<Visto> visti;

private:
    void guarda()
    {
        if (m_occupato)
            return; // the wait after a click lets the timer in again
        const QScopedValueRollback<bool> occupato(m_occupato, true);
        // The page setup asked first: cancelled.
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            d && d->isVisible() && !qobject_cast<QMessageBox*>(d) && !qobject_cast<QProgressDialog*>(d)) {
            d->reject();
            return;
        }
        QMessageBox* box = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
                box = b;
        if (!box || !m_attesa.pronto(box))
            return;
        Visto v;
        v.testo = box->text();
        v.attivo = box->isActiveWindow();
        v.inCima = QGuiApplication::modalWindow() == box->windowHandle();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible())
                v.progressoVisibile = true;
        QAbstractButton* ok = box->buttons().value(0);
        for (int i = 0; i < 100 && box->isVisible(); ++i) {
            QTest::mouseClick(box->windowHandle(), Qt::LeftButton, Qt::NoModifier, ok->mapTo(box, ok->rect().center()));
            if (box->isVisible())
                QTest::qWait(30);
        }
        v.risposto = !box->isVisible();
        if (!v.risposto)
            box->reject();
        visti << v;
        m_attesa.risposto();
    }
    QTimer m_timer;
    AttesaAttivo m_attesa;
    bool m_occupato = false;
};

TEST_F(DialoghiStampa, StampaTuttiSenzaStampanteIlMessaggioStaSopraIlProgressoERispondeSubito)
{
    FinestraElencoF24* w = elencoConDueModuli();
    // Each job goes to a file that cannot be made: the print core says the
    // printer cannot be opened, in its own box over the list.
    const QString nessunaCartella = cartellaDati() + QStringLiteral("/non-esiste/modulo.pdf");
    w->esecutoreStampa = [&](const LavoroStampa::Lavoro& lavoro, const LavoroStampa::Opzioni& o) {
        EXPECT_EQ(o.padre, w);
        LavoroStampa::Opzioni suFile = o;
        suFile.filePdf = nessunaCartella;
        return LavoroStampa::esegui(lavoro, suFile);
    };
    CliccaMessaggi clicca;
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("BottoneVedi11")), Qt::LeftButton);

    ASSERT_EQ(clicca.visti.size(), 2);
    const CliccaMessaggi::Visto& guasto = clicca.visti[0];
    EXPECT_EQ(guasto.testo, QStringLiteral("Impossibile aprire la stampante: stampa annullata."));
    EXPECT_TRUE(guasto.progressoVisibile); // shown before the first job
    EXPECT_TRUE(guasto.attivo);
    EXPECT_TRUE(guasto.inCima);
    EXPECT_TRUE(guasto.risposto);
    // The batch goes on to its own end, which names the form it stopped at.
    const CliccaMessaggi::Visto& fine = clicca.visti[1];
    EXPECT_TRUE(fine.testo.startsWith(QStringLiteral("Stampa interrotta: il modulo del 17122022 (Rossi)")))
        << fine.testo.toStdString();
    EXPECT_TRUE(fine.testo.endsWith(QStringLiteral("Moduli stampati: 0 su 2."))) << fine.testo.toStdString();
    EXPECT_FALSE(fine.progressoVisibile);
    EXPECT_TRUE(fine.attivo);
    EXPECT_TRUE(fine.risposto);
    EXPECT_EQ(w->findChild<QProgressDialog*>(), nullptr);
}
