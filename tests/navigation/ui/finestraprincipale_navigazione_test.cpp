// The navigation tree of the main window: its rows, expanding and collapsing
// the groups, and what a click on each entry does.
#include <QApplication>
#include <QSet>
#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "app/Immagini.h"
#include "app/Impostazioni.h"
#include "app/Versione.h"
#include "app/appoggioSQLite.h"
#include "app/ui/FinestraInfo.h"
#include "app/ui/Istanza.h"
#include "forms/f24/ui/FinestraNuovoF24.h"
#include "import/ui/FinestraImportazione.h"
#include "import/ui/FinestraImportazioneF24Sempl.h"
#include "registers/ui/FinestraElencoAnagrafiche.h"
#include "registers/ui/FinestraElencoBanche.h"
#include "registers/ui/FinestraNuovaAnagrafica.h"
#include "registers/ui/FinestraNuovaBanca.h"
#include <functional>
#include "common/Fixture.h"
#include "navigation/FGSourceListItem.h"
#include "navigation/ui/FGSourceList.h"
#include "navigation/ui/FinestraPrincipale.h"
#include "support/ControlloVersione.h"

namespace
{

QStringList righe(FGSourceList* m)
{
    QStringList r;
    for (qint64 i = 0; i < m->ListCount(); ++i)
        r << m->RowText(i);
    return r;
}

class NavigazioneProva : public CartellaDatiProva
{
protected:
    void SetUp() override
    {
        CartellaDatiProva::SetUp();
        ForzaQuit = false;
        w = FinestraPrincipale::istanza();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        menu = w->MenuPrincipale();
    }
    void TearDown() override
    {
        if (FinestraInfo* i = FinestraInfo::aperta())
            i->close();
        for (QWidget* f : {static_cast<QWidget*>(FinestraImportazione::aperta()),
                           static_cast<QWidget*>(FinestraImportazioneF24Sempl::aperta())})
            if (f)
                f->close();
        if (FinestraPrincipale::aperta()) {
            ForzaQuit = true;
            FinestraPrincipale::aperta()->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ForzaQuit = false;
        CartellaDatiProva::TearDown();
    }
    // A click in the middle of a row's text, clear of the disclosure zone.
    void clic(qint64 riga)
    {
        QTest::mouseClick(menu->viewport(), Qt::LeftButton, {}, QPoint(120, int(riga) * 20 + 10));
    }
    void doppioClic(qint64 riga)
    {
        QTest::mouseDClick(menu->viewport(), Qt::LeftButton, {}, QPoint(120, int(riga) * 20 + 10));
    }
    qint64 riga(const QString& testo) const { return righe(menu).indexOf(testo); }

    FinestraPrincipale* w = nullptr;
    FGSourceList* menu = nullptr;
};

const QStringList Gruppi = {
    QStringLiteral("Modelli F24"),
    QStringLiteral("Modelli F24 semplificati"),
    QStringLiteral("Modelli F24 Elementi Identificativi"),
    QStringLiteral("Modelli F23"),
    QStringLiteral("Anagrafiche"),
    QStringLiteral("Banche"),
    QStringLiteral("Importazione dati"),
};

TEST_F(NavigazioneProva, TrediciRigheAllAvvioVentisetteConTuttiIGruppiAperti)
{
    const QString lungo = Versione::LongVersion();
    QStringList attese = { QStringLiteral("Brivon v") + lungo, QStringLiteral("Info su Brivon ") + lungo,
        QStringLiteral("Assistenza"), QStringLiteral("Sito web"), QStringLiteral("Quit"), QStringLiteral("Funzioni") };
    attese += Gruppi;
    EXPECT_EQ(righe(menu), attese);
    EXPECT_EQ(menu->ListCount(), 13);
    EXPECT_EQ(menu->ListIndex(), -1);
    EXPECT_EQ(menu->Style(), 1);
    EXPECT_EQ(menu->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(menu->geometry(), QRect(0, 0, 300, 300));

    // icons: the groups a folder, every tagged entry the books
    for (qint64 r = 0; r < menu->ListCount(); ++r) {
        FGSourceListItem::Ptr v = menu->ItemAtRowNumber(r);
        ASSERT_TRUE(v);
        if (v->Section)
            continue;
        const bool gruppo = Gruppi.contains(v->Name);
        EXPECT_EQ(v->Icon, gruppo ? Immagini::folder1() : Immagini::books()) << v->Name.toStdString();
        EXPECT_EQ(v->Tag.toLongLong() == 0, gruppo) << v->Name.toStdString();
        EXPECT_FALSE(v->Icon.isNull());
    }

    // expanding from the last group up keeps the rows above in place
    for (int g = Gruppi.size() - 1; g >= 0; --g)
        menu->ExpandItemAtRow(riga(Gruppi[g]));
    const QStringList tutte = righe(menu);
    ASSERT_EQ(tutte.size(), 27);
    const QStringList figli = tutte.mid(6);
    EXPECT_EQ(figli,
        (QStringList { Gruppi[0], QStringLiteral("Nuovo"), QStringLiteral("Elenco"), Gruppi[1], QStringLiteral("Nuovo"),
            QStringLiteral("Elenco"), Gruppi[2], QStringLiteral("Nuovo"), QStringLiteral("Elenco"), Gruppi[3],
            QStringLiteral("Nuovo"), QStringLiteral("Elenco"), Gruppi[4], QStringLiteral("Nuova"),
            QStringLiteral("Elenco"), Gruppi[5], QStringLiteral("Nuova"), QStringLiteral("Elenco"), Gruppi[6],
            QStringLiteral("Per F24 semplificati"), QStringLiteral("Per F23") }));
    const qint64 tag[27]
        = { 0, 9998, 9996, 9999, 9997, 0, 0, 1, 2, 0, 3, 4, 0, 13, 14, 0, 5, 6, 0, 7, 8, 0, 9, 10, 0, 11, 12 };
    for (qint64 r = 0; r < 27; ++r)
        EXPECT_EQ(menu->ItemAtRowNumber(r)->Tag.toLongLong(), tag[r]) << r;
}

TEST_F(NavigazioneProva, DoppioClicApreEChiudeUnGruppo)
{
    // a section, or an entry without children, changes no row
    doppioClic(0);
    doppioClic(riga(QStringLiteral("Assistenza")));
    EXPECT_EQ(menu->ListCount(), 13);

    const qint64 banche = riga(QStringLiteral("Banche"));
    doppioClic(banche);
    EXPECT_EQ(menu->ListCount(), 15);
    EXPECT_EQ(menu->RowText(banche + 1), QStringLiteral("Nuova"));
    EXPECT_EQ(menu->RowText(banche + 2), QStringLiteral("Elenco"));
    doppioClic(banche);
    EXPECT_EQ(menu->ListCount(), 13);
    EXPECT_EQ(righe(menu).mid(6), Gruppi);
    EXPECT_TRUE(seam->messaggi.isEmpty());
    EXPECT_TRUE(seam->domande.isEmpty());
}

TEST_F(NavigazioneProva, OgniVoceFaLaSuaAzione)
{
    // groups, sections, the blank area below the rows and the entries whose
    // windows come later open nothing
    for (const QString& t : { QStringLiteral("Funzioni"), QStringLiteral("Modelli F24"), QStringLiteral("Banche") })
        clic(riga(t));
    clic(20);
    menu->ExpandItemAtRow(riga(QStringLiteral("Importazione dati")));
    clic(riga(QStringLiteral("Importazione dati")) + 1);
    clic(riga(QStringLiteral("Assistenza")));
    EXPECT_EQ(FinestraInfo::aperta(), nullptr);
    EXPECT_EQ(Istanza<FinestraNuovaAnagrafica>::aperta(), nullptr);
    EXPECT_TRUE(seam->indirizzi.isEmpty());
    EXPECT_TRUE(seam->domande.isEmpty());
    EXPECT_TRUE(seam->messaggi.isEmpty());

    // "Info su Brivon": the about box, once however often clicked
    clic(1);
    FinestraInfo* info = FinestraInfo::aperta();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isVisible());
    clic(1);
    EXPECT_EQ(FinestraInfo::aperta(), info);

    // "Sito web": the address of the settings
    Impostazioni::imposta(QStringLiteral("Generale/SitoWeb"), QStringLiteral("https://esempio.dravonte.it/"));
    clic(riga(QStringLiteral("Sito web")));
    EXPECT_EQ(seam->indirizzi, QList<QUrl> { QUrl(QStringLiteral("https://esempio.dravonte.it/")) });
    // anything but a web or mail address is refused
    Impostazioni::imposta(QStringLiteral("Generale/SitoWeb"), QStringLiteral("file:///etc/passwd"));
    clic(riga(QStringLiteral("Sito web")));
    EXPECT_EQ(seam->indirizzi.size(), 1);
    EXPECT_EQ(seam->messaggi.size(), 1);

    // "Quit": the quit confirmation decides; "Annulla" keeps everything
    seam->risposte.push_back(1);
    const QStringList prima = righe(menu);
    clic(riga(QStringLiteral("Quit")));
    ASSERT_EQ(seam->domande.size(), 1);
    EXPECT_EQ(seam->domande.front().testo, QStringLiteral("Sei sicuro di voler chiudere Brivon?"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FinestraPrincipale::aperta(), w);
    EXPECT_EQ(righe(menu), prima);
}

TEST_F(NavigazioneProva, LeVociDiFinestreNonAncoraPresentiNonApronoNulla)
{
    auto visibili = [] {
        QSet<QWidget*> v;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                v.insert(w);
        return v;
    };
    const QSet<QWidget*> prima = visibili();
    for (const QString& g : {QStringLiteral("Modelli F24 semplificati"), QStringLiteral("Modelli F24 Elementi Identificativi"),
                             QStringLiteral("Modelli F23")}) {
        menu->ExpandItemAtRow(riga(g));
        clic(riga(g) + 1);
        clic(riga(g) + 2);
        menu->CollapseItemAtRow(riga(g));
    }
    menu->ExpandItemAtRow(riga(QStringLiteral("Modelli F24")));
    clic(riga(QStringLiteral("Modelli F24")) + 2); // "Elenco"
    clic(riga(QStringLiteral("Assistenza")));
    EXPECT_EQ(visibili(), prima);
    EXPECT_TRUE(seam->messaggi.isEmpty());
}

TEST_F(NavigazioneProva, LeVociDeiRegistriApronoLaLoroFinestraUnaVolta)
{
    struct Caso {
        QString gruppo;
        int voce; // 1 "Nuova", 2 "Elenco"
        std::function<QWidget*()> aperta;
    };
    const Caso casi[] = {
        {QStringLiteral("Anagrafiche"), 1, [] { return static_cast<QWidget*>(Istanza<FinestraNuovaAnagrafica>::aperta()); }},
        {QStringLiteral("Anagrafiche"), 2, [] { return static_cast<QWidget*>(Istanza<FinestraElencoAnagrafiche>::aperta()); }},
        {QStringLiteral("Banche"), 1, [] { return static_cast<QWidget*>(Istanza<FinestraNuovaBanca>::aperta()); }},
        {QStringLiteral("Banche"), 2, [] { return static_cast<QWidget*>(Istanza<FinestraElencoBanche>::aperta()); }},
    };
    ASSERT_TRUE(appoggioSQLite::creaDatabase());
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.gruppo.toStdString() + " " + std::to_string(c.voce));
        EXPECT_EQ(c.aperta(), nullptr);
        const qint64 g = riga(c.gruppo);
        if (righe(menu).value(int(g) + 1) != QStringLiteral("Nuova"))
            menu->ExpandItemAtRow(g);
        clic(riga(c.gruppo) + c.voce);
        QWidget* f = c.aperta();
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->isVisible());
        clic(riga(c.gruppo) + c.voce);
        EXPECT_EQ(c.aperta(), f);
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(seam->messaggi.isEmpty());
}

TEST_F(NavigazioneProva, NuovoNeiModelliF24ApreLaFinestraPerUnNuovoModello)
{
    ASSERT_TRUE(appoggioSQLite::creaDatabase());
    const qint64 g = riga(QStringLiteral("Modelli F24"));
    if (righe(menu).value(int(g) + 1) != QStringLiteral("Nuovo"))
        menu->ExpandItemAtRow(g);
    ASSERT_EQ(righe(menu).value(int(g) + 1), QStringLiteral("Nuovo"));
    EXPECT_EQ(FinestraNuovoF24::aperta(), nullptr);
    clic(g + 1);
    FinestraNuovoF24* f = FinestraNuovoF24::aperta();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->BottoneArchivia()->text(), QStringLiteral("Archivia"));
    EXPECT_TRUE(f->BottoneArchivia()->isEnabled());
    EXPECT_FALSE(f->BottoneModifica()->isEnabled());
    EXPECT_EQ(FinestraNuovaAnagrafica::aperta(), nullptr);

    // Clicked again while open: the same window with what it holds.
    f->impostaValore(QStringLiteral("codfisc"), QStringLiteral("RSSMRA80A01H501U"));
    f->BottoneModifica()->setEnabled(true);
    clic(g + 1);
    EXPECT_EQ(FinestraNuovoF24::aperta(), f);
    EXPECT_EQ(f->valore(QStringLiteral("codfisc")), QStringLiteral("RSSMRA80A01H501U"));
    EXPECT_FALSE(f->BottoneModifica()->isEnabled());
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(seam->messaggi.isEmpty());
}

TEST_F(NavigazioneProva, LeVociDiImportazioneApronoLaLoroFinestraUnaVolta)
{
    struct Caso {
        QString voce;
        std::function<QWidget*()> aperta;
    };
    const Caso casi[] = {
        {QStringLiteral("Per F24 semplificati"), [] { return static_cast<QWidget*>(FinestraImportazioneF24Sempl::aperta()); }},
        {QStringLiteral("Per F23"), [] { return static_cast<QWidget*>(FinestraImportazione::aperta()); }},
    };
    menu->ExpandItemAtRow(riga(QStringLiteral("Importazione dati")));
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.voce.toStdString());
        ASSERT_GE(riga(c.voce), 0);
        EXPECT_EQ(c.aperta(), nullptr);
        clic(riga(c.voce));
        QWidget* f = c.aperta();
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Importazione dati"));
        clic(riga(c.voce));
        EXPECT_EQ(c.aperta(), f);
    }
    EXPECT_TRUE(seam->messaggi.isEmpty());
}

} // namespace
