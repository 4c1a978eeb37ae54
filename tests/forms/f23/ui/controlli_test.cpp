// The F23 window as its form declares it: title and size, the five tabs, the
// controls with their places, limits, captions and focus order.
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>

#include "FinestraF23Dati.h"
#include "forms/f24/ui/LimiteDigitazione.h"

namespace
{
using ControlliF23 = FinestraF23Dati;

QString s(const char* t)
{
    return QString::fromUtf8(t);
}
} // namespace

TEST_F(ControlliF23, FinestraSchedeEControlli)
{
    EXPECT_EQ(f->windowTitle(), s("Compilazione F23"));
    EXPECT_EQ(f->contenuto()->size(), QSize(700, 450));
    QStringList schede;
    for (int i = 0; i < f->TabPanel1()->count(); ++i)
        schede << f->TabPanel1()->tabText(i);
    EXPECT_EQ(schede,
        QStringList({ s("Intestazione"), s("Intestazione 2"), s("Estremi dell'atto"), s("Dati del versamento"),
            s("Delega") }));
    EXPECT_EQ(f->TabPanel1()->currentIndex(), 0);

    // 135 controls, by kind.
    int etichette = 0, campi = 0, pulsanti = 0, gruppi = 0, aree = 0;
    // The search is recursive, so controls on tabs that are not in front are counted as well.
    for (QWidget* w : f->contenuto()->findChildren<QWidget*>()) {
        const QString n = w->objectName();
        // Unnamed widgets, the helpers Qt creates for itself under names starting with qt_, and
        // the tab pages are not controls of the form and would upset the counts.
        if (n.isEmpty() || n.startsWith(s("qt_")) || n.startsWith(s("pagina")))
            continue;
        // A failed cast gives null, so each comparison adds 0 or 1 to its counter.
        etichette += qobject_cast<QLabel*>(w) != nullptr;
        campi += qobject_cast<QLineEdit*>(w) != nullptr;
        pulsanti += qobject_cast<QPushButton*>(w) != nullptr;
        gruppi += qobject_cast<QGroupBox*>(w) != nullptr;
        aree += qobject_cast<QPlainTextEdit*>(w) != nullptr;
    }
    EXPECT_EQ(etichette, 48);
    EXPECT_EQ(campi, 76);
    EXPECT_EQ(pulsanti, 7); // six push buttons and "Auto"
    EXPECT_EQ(gruppi, 2);
    EXPECT_EQ(aree, 1);

    EXPECT_TRUE(f->BottoneArchivia()->isEnabled());
    EXPECT_FALSE(f->BottoneModifica()->isEnabled()); // opened as "Nuovo"
    EXPECT_EQ(f->BevelButton1()->toolTip(), s("Scrive l'importo in lettere in modo automatico"));
    EXPECT_EQ(f->BevelButton1()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(f->findChild<QLabel*>(s("StaticText42"))->text(),
        s("(premere invio per ricercare fra le banche inserite)"));
    EXPECT_TRUE(f->campo(s("TotaleErarioDebito"))->isReadOnly());
    // The alignment also carries a vertical flag; the mask drops it so that only the horizontal
    // part is compared.
    EXPECT_EQ(f->campo(s("ErarioDebito"), 3)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

TEST_F(ControlliF23, LunghezzeMassimeEPosizioni)
{
    // Field name and typing limit. A limit of 0 stands for a field that has none, and the typing
    // check below is skipped for it.
    const std::pair<const char*, int> limiti[] = {
        { "EstremiCodiceUfficio", 3 }, { "EstremiSubCodice", 2 }, { "EstremiCodiceTerritoriale", 4 },
        { "EstremiContenzioso", 1 }, { "EstremiCausale", 2 }, { "EstremiAnno", 4 }, { "EstremiNumero", 15 },
        { "DelegaProvincia", 2 }, { "abi", 5 }, { "cab", 5 }, { "abiRisc", 5 }, { "cabRisc", 5 },
        { "DelegaData", 8 }, { "DelegaRiferimento", 17 }, { "ConcessionarioDi", 0 }, { "DelegaIrrevocabile", 0 },
        { "conto", 0 }, { "codfisc", 16 }, { "codfisc2", 16 }, { "natogg2", 2 }, { "natoaaaa2", 4 },
        { "sesso2", 1 }, { "ProvDomicilio2", 2 }, { "cognome2", 0 },
    };
    for (const auto& [nome, massimo] : limiti) {
        SCOPED_TRACE(nome);
        QLineEdit* e = metti(s(nome));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(LimiteDigitazione::massimo(e), massimo);
        if (massimo > 0) {
            // Text already in the field would use up part of the limit and falsify the count.
            e->clear();
            // One key more than the limit: for EstremiCodiceUfficio four sevens are typed and
            // three must remain.
            QTest::keyClicks(e, QString(massimo + 1, QLatin1Char('7')));
            EXPECT_EQ(e->text().size(), massimo);
        }
    }
    // The row fields exist once for each row, 0 to 7. The two code columns stop at four
    // characters, while the amount column has no limit.
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(LimiteDigitazione::massimo(f->campo(s("ErarioCodiceTributo"), r)), 4);
        EXPECT_EQ(LimiteDigitazione::massimo(f->campo(s("ErarioCodDest"), r)), 4);
        EXPECT_EQ(LimiteDigitazione::massimo(f->campo(s("ErarioDebito"), r)), 0);
    }
    // Text the program sets is kept whole.
    f->impostaValore(s("EstremiContenzioso"), s("ABC"));
    // This field accepts one typed character, yet all three set here stay. QLineEdit's own
    // maxLength would cut them, so the limit must keep acting on typing alone.
    EXPECT_EQ(f->valore(s("EstremiContenzioso")), s("ABC"));

    // Window positions of a sample of controls (field arrays: rows 25 apart).
    struct Posto {
        const char* nome;
        // Row in a field array, or -1 for a control that stands alone.
        int riga;
        QRect atteso;
    };
    // With rows 25 apart, ErarioDebito in row 7 at y 244 puts row 0 at 244 - 7 * 25 = 69, the same
    // y as ErarioCodDest in row 0.
    const Posto posti[] = {
        { "codfisc2", -1, { 126, 46, 176, 22 } }, { "natoaaaa", -1, { 189, 108, 40, 22 } },
        { "EstremiCausale", -1, { 212, 79, 50, 22 } }, { "ErarioDebito", 7, { 404, 244, 80, 22 } },
        { "ErarioCodDest", 0, { 492, 69, 80, 22 } }, { "TotaleErarioDebitoLettere", -1, { 319, 287, 253, 22 } },
        { "cabRisc", -1, { 318, 208, 61, 22 } }, { "Annotazioni", -1, { 408, 181, 239, 88 } },
        { "BottoneModifica", -1, { 206, 388, 113, 24 } }, { "BevelButton1", -1, { 576, 287, 89, 22 } },
    };
    for (const Posto& p : posti) {
        QWidget* w = f->controllo(s(p.nome), p.riga);
        ASSERT_NE(w, nullptr) << p.nome;
        // Climbs from the control to the window. indexOf gives -1 for whatever is not a page, so
        // only the page holding the control is brought forward; a control outside the pages leaves
        // the tab as it is.
        for (QWidget* q = w; q; q = q->parentWidget()) {
            const int i = f->TabPanel1()->indexOf(q);
            if (i >= 0)
                f->TabPanel1()->setCurrentIndex(i);
        }
        // Changing tab can leave layout work pending; it has to run before the geometry is read.
        QApplication::processEvents();
        // Positions are taken relative to the window's content, not to the direct parent, so
        // nesting in pages or group boxes does not matter.
        const QRect r(w->mapTo(f->contenuto(), QPoint(0, 0)), w->size());
        EXPECT_EQ(r, p.atteso) << p.nome << " " << p.riga;
    }
}

TEST_F(ControlliF23, OrdineDelFuoco)
{
    struct Passo {
        const char* da;
        int riga;
        const char* a;
    };
    // The last column of row 0 leads to the first column of row 1, whose object name ends in _1,
    // and row 7 leads on to the totals. From the total in words the focus goes straight to the
    // total, passing over BevelButton1, which takes no focus.
    const Passo passi[] = {
        { "conto", -1, "abiRisc" }, { "cabRisc", -1, "DelegaData" }, { "DelegaIrrevocabile", -1, "DelegaAgenzia" },
        { "ErarioCodDest", 0, "ErarioCodiceTributo_1" }, { "ErarioCodDest", 7, "TotaleErarioDebitoLettere" },
        { "TotaleErarioDebitoLettere", -1, "TotaleErarioDebito" }, { "EstremiCausale", -1, "EstremiAnno" },
        { "ViaeCivico2", -1, "PushButton6" }, { "natomm", -1, "natoaaaa" },
    };
    for (const Passo& p : passi)
        EXPECT_EQ(tab(s(p.da), p.riga), s(p.a)) << p.da;
}
