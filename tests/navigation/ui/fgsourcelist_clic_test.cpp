// Clicks, double clicks and drags on the source-list control.
#include "navigation/ui/ListaProva.h"

#include <functional>

using albero_prova::righe;
using albero_prova::voce;
using Ptr = FGSourceListItem::Ptr;

namespace
{

QString S(const char* testo)
{
    return QString::fromUtf8(testo);
}

// Rows: 0 "Funzioni" (section, not collapsible), 1 "Gruppo" (collapsed, with
// "Figlio" and, under it, "Nipote"), 2 "Voce", 3 "Archivi" (collapsible
// section), 4 "Archivio".
class Clic : public ListaProva
{
public:
    // Kept out of SetUp so that a test can choose the style first or work with an empty list.
    // Items may be added before the control is shown.
    void costruisci()
    {
        lista.AppendSection(S("Funzioni"), false, false);
        lista.AppendItem(gruppo, S("Funzioni"), -1, -1);
        lista.AppendItem(figlio, S("Funzioni"), 0, -1);
        // The path 0, 0 is Gruppo and then Figlio, the only items on their levels so far, so
        // Nipote lands on level 3.
        lista.AppendItem(nipote, S("Funzioni"), 0, 0);
        lista.AppendItem(voceSemplice, S("Funzioni"), -1, -1);
        lista.AppendSection(S("Archivi"), true, true);
        lista.AppendItem(archivio, S("Archivi"), -1, -1);
        ASSERT_EQ(lista.ErrorCode(), 0);
    }

    Ptr gruppo = voce(S("Gruppo"));
    Ptr figlio = voce(S("Figlio"));
    Ptr nipote = voce(S("Nipote"));
    Ptr voceSemplice = voce(S("Voce"));
    Ptr archivio = voce(S("Archivio"));
};

QImage bottone(int lato, QColor colore)
{
    QImage immagine(lato, lato, QImage::Format_ARGB32);
    immagine.fill(colore);
    return immagine;
}

// One click and its expected outcome: where it lands, with which button and keys, the signals it
// raises and the selected row afterwards.
struct CasoClic {
    const char* descrizione;
    int stile;
    // Runs once the control is visible and before the log is emptied, so signals raised by the
    // preparation are not counted.
    std::function<void(Clic&, FGSourceList&)> prepara;
    qint64 riga;
    int x; // negative: measured from the control's right edge
    int y;
    Qt::MouseButton tasto;
    Qt::KeyboardModifiers modificatori;
    const char* eventi; // the signals, joined by "|"
    // The value of ListIndex after the click, -1 when no row is selected.
    qint64 selezione;
};

// Has to share the namespace of CasoClic, where GoogleTest looks it up, to print the description
// in place of raw bytes.
void PrintTo(const CasoClic& c, std::ostream* os)
{
    *os << c.descrizione;
}

class ZoneDiClic : public Clic, public ::testing::WithParamInterface<CasoClic>
{
public:
    // Row 1 is Gruppo. Opening it puts Figlio on row 2 and pushes Voce to row 3.
    static void espandiGruppo(Clic&, FGSourceList& l) { l.ExpandItemAtRow(1); }
    // Opens Figlio as well, which gives Nipote row 3.
    static void espandiTutto(Clic&, FGSourceList& l) { l.ExpandItemAtIndex(true, S("Funzioni"), 0, -1); }
    static void nulla(Clic&, FGSourceList&) { }
    static void conEject(Clic& f, FGSourceList&) { f.voceSemplice->SetEjectButton(true); }
    // With attivo false a click in the same place goes through to the row and selects it.
    static void conBottone(Clic& f, FGSourceList&, bool attivo)
    {
        f.voceSemplice->Button = true;
        f.voceSemplice->ButtonImage = bottone(12, Qt::red);
        f.voceSemplice->ButtonActive = attivo;
    }
};

TEST_P(ZoneDiClic, DecidonoCosaSuccede)
{
    const CasoClic& caso = GetParam();
    // Replaces the style chosen in SetUp, before there are rows and before the first paint.
    lista.SetStyle(caso.stile);
    costruisci();
    mostra();
    caso.prepara(*this, lista);
    // Drops the "Open" of the first showing together with whatever prepara raised.
    log.clear();
    // An x of -10 becomes 220 - 10 = 210, so the cases on the right-hand buttons do not depend on
    // the width.
    const int x = caso.x < 0 ? Larghezza + caso.x : caso.x;
    clic(inRiga(caso.riga, x, caso.y), caso.tasto, caso.modificatori);
    EXPECT_EQ(log.join(QLatin1Char('|')), S(caso.eventi));
    EXPECT_EQ(lista.ListIndex(), caso.selezione);
}

const Qt::KeyboardModifiers nessuno = Qt::NoModifier;
#ifdef Q_OS_MACOS
// On macOS Qt reports the Control key as MetaModifier and the Command key as ControlModifier, so
// the contextual click needs the other constant there.
const Qt::KeyboardModifiers controllo = Qt::MetaModifier;
#else
const Qt::KeyboardModifiers controllo = Qt::ControlModifier;
#endif

// The cases probe the borders of the click zones. In style 1 the triangle of a level-1 item
// answers at x 7, y 10, while y 5 and y 15 on the same column select the row. For a section, x 7
// hits the triangle in style 1, but style 2 needs x 12. On a collapsible item the indent does
// nothing, whereas on the level-3 item, which has no triangle, x 10 already selects. An eject
// button answers at 210 and no longer at 216.
INSTANTIATE_TEST_SUITE_P(Casi, ZoneDiClic,
    ::testing::Values(CasoClic { "il triangolo di una voce chiusa la apre senza selezionarla", 1, ZoneDiClic::nulla, 1,
                          7, 10, Qt::LeftButton, nessuno, "ExpandedItem Gruppo", -1 },
        CasoClic { "sopra il triangolo si seleziona", 1, ZoneDiClic::nulla, 1, 7, 5, Qt::LeftButton, nessuno,
            "SelectedItem Gruppo", 1 },
        CasoClic { "sotto il triangolo si seleziona", 1, ZoneDiClic::nulla, 1, 7, 15, Qt::LeftButton, nessuno,
            "SelectedItem Gruppo", 1 },
        CasoClic {
            "il nome seleziona", 1, ZoneDiClic::nulla, 1, 60, 10, Qt::LeftButton, nessuno, "SelectedItem Gruppo", 1 },
        CasoClic { "il rientro di una voce comprimibile non fa nulla", 1, ZoneDiClic::nulla, 1, 0, 10, Qt::LeftButton,
            nessuno, "", -1 },
        CasoClic { "livello 2 comprimibile: x 10 cade nel rientro", 1, ZoneDiClic::espandiGruppo, 2, 10, 10,
            Qt::LeftButton, nessuno, "", -1 },
        CasoClic { "livello 3 non comprimibile: x 10 seleziona", 1, ZoneDiClic::espandiTutto, 3, 10, 10, Qt::LeftButton,
            nessuno, "SelectedItem Nipote", 3 },
        CasoClic { "clic contestuale sul triangolo", 1, ZoneDiClic::nulla, 1, 7, 10, Qt::RightButton, nessuno,
            "ContextualClickedItem Gruppo", -1 },
        CasoClic { "Ctrl e clic è contestuale", 1, ZoneDiClic::nulla, 2, 60, 10, Qt::LeftButton, controllo,
            "ContextualClickedItem Voce", -1 },
        CasoClic {
            "clic contestuale nel rientro", 1, ZoneDiClic::espandiGruppo, 2, 10, 10, Qt::RightButton, nessuno, "", -1 },
        CasoClic { "sezione non comprimibile", 1, ZoneDiClic::nulla, 0, 60, 10, Qt::LeftButton, nessuno, "", -1 },
        CasoClic { "sotto l'ultima riga", 1, ZoneDiClic::nulla, 8, 60, 10, Qt::LeftButton, nessuno, "", -1 },
        CasoClic { "stile 1: triangolo di sezione", 1, ZoneDiClic::nulla, 3, 7, 10, Qt::LeftButton, nessuno,
            "CollapsedItem Archivi", -1 },
        CasoClic { "stile 1: nome di sezione seleziona la riga senza evento", 1, ZoneDiClic::nulla, 3, 60, 10,
            Qt::LeftButton, nessuno, "", 3 },
        CasoClic { "stile 1: rientro di sezione", 1, ZoneDiClic::nulla, 3, 0, 10, Qt::LeftButton, nessuno, "", -1 },
        CasoClic { "stile 2: triangolo disegnato ma fuori zona", 2, ZoneDiClic::nulla, 3, 7, 10, Qt::LeftButton,
            nessuno, "", 3 },
        CasoClic { "stile 2: zona del triangolo", 2, ZoneDiClic::nulla, 3, 12, 10, Qt::LeftButton, nessuno,
            "CollapsedItem Archivi", -1 },
        CasoClic { "stile 0: Hide chiude e la riga resta selezionata", 0, ZoneDiClic::nulla, 3, -20, 10, Qt::LeftButton,
            nessuno, "CollapsedItem Archivi", 3 },
        CasoClic {
            "stile 0: nessun triangolo di sezione", 0, ZoneDiClic::nulla, 3, 7, 10, Qt::LeftButton, nessuno, "", 3 },
        CasoClic { "bottone di espulsione", 1, ZoneDiClic::conEject, 2, -10, 10, Qt::LeftButton, nessuno,
            "ClickedEjectButton Voce", -1 },
        CasoClic { "a destra del bottone di espulsione", 1, ZoneDiClic::conEject, 2, -4, 10, Qt::LeftButton, nessuno,
            "SelectedItem Voce", 2 },
        CasoClic { "bottone personale attivo", 1, [](Clic& f, FGSourceList& l) { ZoneDiClic::conBottone(f, l, true); },
            2, -10, 10, Qt::LeftButton, nessuno, "ClickedButton Voce", -1 },
        CasoClic { "bottone personale non attivo", 1,
            [](Clic& f, FGSourceList& l) { ZoneDiClic::conBottone(f, l, false); }, 2, -10, 10, Qt::LeftButton, nessuno,
            "SelectedItem Voce", 2 }));

} // namespace

TEST_F(Clic, IlTriangoloMostraIFigliSottoLaVoce)
{
    costruisci();
    mostra();
    // Gruppo stays on row 1 whether open or closed, so the same point first expands it and then
    // collapses it. Figlio stays closed, so Nipote never shows.
    clic(inRiga(1, 7));
    EXPECT_EQ(righe(lista),
        (QStringList { S("Funzioni"), S("Gruppo"), S("Figlio"), S("Voce"), S("Archivi"), S("Archivio") }));
    clic(inRiga(1, 7));
    EXPECT_EQ(righe(lista), (QStringList { S("Funzioni"), S("Gruppo"), S("Voce"), S("Archivi"), S("Archivio") }));
    // The log is not emptied after mostra, hence the leading "Open".
    EXPECT_EQ(log, (QStringList { S("Open"), S("ExpandedItem Gruppo"), S("CollapsedItem Gruppo") }));
}

TEST_F(Clic, BottonePersonaleAccantoAlBadge)
{
    costruisci();
    voceSemplice->BadgeCount = 3;
    voceSemplice->Button = true;
    voceSemplice->ButtonImage = bottone(12, Qt::red);
    mostra();
    const int B = static_cast<int>(voceSemplice->BadgeWidth());
    ASSERT_GT(B, 15);
    log.clear();
    // The badge pushes the button to the left, so the points are measured from its width. Were B
    // 30, they would be x 175, on the button, and x 185, past it.
    clic(inRiga(2, Larghezza - B - 15));
    clic(inRiga(2, Larghezza - B - 5)); // on the badge: no button there
    EXPECT_EQ(log, (QStringList { S("ClickedButton Voce"), S("SelectedItem Voce") }));
}

TEST_F(Clic, UnaPressioneFuoriDalleVociRiselezionaLUltimaVoceCliccata)
{
    costruisci();
    mostra();
    clic(inRiga(0, 60)); // before any click on an item: nothing to select again
    EXPECT_EQ(lista.ListIndex(), -1);
    clic(inRiga(2, 60));
    // Dropping the selection from code does not make the control forget the last item clicked.
    lista.SetListIndex(-1);
    log.clear();
    // Row 0 is a section that cannot collapse, so the press hits no item and the remembered one,
    // Voce on row 2, is selected again.
    clic(inRiga(0, 60));
    EXPECT_EQ(lista.ListIndex(), 2);
    // A selection made from code does not replace the remembered item: the press below goes back
    // to row 2, not to row 4.
    lista.SetListIndex(4);
    // Row 9 is at y 190, inside the 200-pixel control but below its five rows.
    clic(inRiga(9, 60));
    EXPECT_EQ(lista.ListIndex(), 2);
    // Neither selecting again nor SetListIndex raises SelectedItem.
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(Clic, IlDoppioClicRiportaLUltimaVoceCliccata)
{
    costruisci();
    mostra();
    // With no item remembered the double click is not reported, so the log holds nothing but the
    // "Open" from mostra.
    lista.Event_DoubleClick(); // nothing clicked yet
    EXPECT_EQ(log, (QStringList { S("Open") }));
    log.clear();

    // Through the window, as the platform delivers it: press, release, double click, release.
    QTest::mouseDClick(lista.windowHandle(), Qt::LeftButton, Qt::NoModifier, inRiga(2, 60));
    QApplication::processEvents();
    EXPECT_EQ(log, (QStringList { S("SelectedItem Voce"), S("SelectedItem Voce"), S("DoubleClickedItem Voce") }));
    EXPECT_EQ(lista.ListIndex(), 2);
}

TEST_F(Clic, UnaVoceRimossaRestaValidaPerIlDoppioClic)
{
    costruisci();
    mostra();
    FGSourceListItem* cliccata = nullptr;
    QObject::connect(&lista, &FGSourceList::DoubleClickedItem, &lista, [&](FGSourceListItem* n) { cliccata = n; });
    clic(inRiga(2, 60));
    lista.RemoveItem(voceSemplice.get());
    // Removing by node leaves the rows as they were, so the row of Voce goes only now.
    lista.Rebuild();
    // After this the fixture holds no reference, so the node lives on only if the control keeps
    // one of its own. Otherwise the pointer received below would dangle.
    voceSemplice.reset(); // the owner lets go of it too
    lista.Event_DoubleClick();
    ASSERT_NE(cliccata, nullptr);
    EXPECT_EQ(cliccata->Name, S("Voce"));
    clic(inRiga(0, 60)); // its row is gone: nothing is selected
    EXPECT_EQ(lista.ListIndex(), -1);
}

TEST_F(Clic, LAperturaArrivaUnaVoltaAllaPrimaVisualizzazione)
{
    // The root is there before the first showing, which is what lets the other tests fill the list
    // before mostra.
    ASSERT_NE(lista.Root(), nullptr);
    EXPECT_EQ(lista.Root()->Name, S("root"));
    EXPECT_EQ(lista.DefaultRowHeight(), 20);
    EXPECT_TRUE(log.isEmpty());
    mostra();
    lista.hide();
    lista.show();
    QApplication::processEvents();
    EXPECT_EQ(log, (QStringList { S("Open") }));
}

// Drag reordering: section "S" holds a (with ax and ay, expanded), b and c;
// section "T" holds t1. Rows: S, a, ax, ay, b, c, T, t1.
class Trascinamento : public ListaProva
{
protected:
    void SetUp() override
    {
        // Connects the signals and sets size and style, so it comes before anything specific to
        // dragging.
        ListaProva::SetUp();
        lista.SetEnableDrag(true);
        lista.SetEnableDragReorder(true);
        lista.AppendSection(S("S"), false, true);
        // All three level-1 items go in first, so index 0 below is a.
        for (const Ptr& n : { a, b, c })
            lista.AppendItem(n, S("S"), -1, -1);
        lista.AppendItem(ax, S("S"), 0, -1);
        lista.AppendItem(ay, S("S"), 0, -1);
        lista.AppendSection(S("T"), false, true);
        lista.AppendItem(t1, S("T"), -1, -1);
        lista.ExpandItemAtIndex(false, S("S"), 0, -1);
        mostra();
        // Leaves only what the drags raise, without the "Open" of the first showing.
        log.clear();
    }
    void trascinaRighe(qint64 da, qint64 a) { trascina(inRiga(da, 60), inRiga(a, 60)); }

    Ptr a = voce(S("a"));
    Ptr b = voce(S("b"));
    Ptr c = voce(S("c"));
    Ptr ax = voce(S("ax"));
    Ptr ay = voce(S("ay"));
    Ptr t1 = voce(S("t1"));
};

TEST_F(Trascinamento, SpostaUnaVoceTraISuoiFratelli)
{
    ASSERT_EQ(righe(lista), (QStringList { S("S"), S("a"), S("ax"), S("ay"), S("b"), S("c"), S("T"), S("t1") }));
    // Dragged downwards, the item lands behind the target. Its open children move with it, so a
    // then sits on row 3 with ax and ay on 4 and 5.
    trascinaRighe(1, 5); // a onto c: after it
    EXPECT_EQ(righe(lista), (QStringList { S("S"), S("b"), S("c"), S("a"), S("ax"), S("ay"), S("T"), S("t1") }));
    EXPECT_EQ(log, (QStringList { S("SelectedItem a"), S("DraggingItem a") }));

    trascinaRighe(3, 1); // a back onto b: before it
    // After the previous drag ay is on row 3 and ax on row 2. Dragged upwards, the item lands in
    // front of the target.
    trascinaRighe(3, 2); // ay onto ax
    EXPECT_EQ(righe(lista), (QStringList { S("S"), S("a"), S("ay"), S("ax"), S("b"), S("c"), S("T"), S("t1") }));
    EXPECT_EQ(a->Children, (QList<Ptr> { ay, ax }));
}

struct CasoRifiutoTrascinamento {
    const char* descrizione;
    // Receives the node a as an argument because the cases are built without a fixture.
    std::function<void(FGSourceList&, const Ptr& a)> prepara;
    qint64 da;
    qint64 a;
};

void PrintTo(const CasoRifiutoTrascinamento& c, std::ostream* os)
{
    *os << c.descrizione;
}

class TrascinamentoRifiutato : public Trascinamento, public ::testing::WithParamInterface<CasoRifiutoTrascinamento>
{
};

TEST_P(TrascinamentoRifiutato, NonCambiaNulla)
{
    const auto& caso = GetParam();
    caso.prepara(lista, a);
    // Taken after prepara, so that only the effect of the drag is compared.
    const QStringList prima = righe(lista);
    trascinaRighe(caso.da, caso.a);
    EXPECT_EQ(righe(lista), prima);
    EXPECT_EQ(lista.GetSection(S("S"))->Children, (QList<Ptr> { a, b, c }));
    EXPECT_EQ(a->Children, (QList<Ptr> { ax, ay }));
}

// Rows are S 0, a 1, ax 2, ay 3, b 4, c 5, T 6, t1 7. The first five cases choose a target that is
// not another sibling: 4 to 7, for instance, takes b into section T. The last four aim at a proper
// sibling, b onto c or ax onto ay, so the setting that was switched off is the only reason nothing
// moves.
INSTANTIATE_TEST_SUITE_P(Casi, TrascinamentoRifiutato,
    ::testing::Values(CasoRifiutoTrascinamento { "sulla riga stessa", [](FGSourceList&, const Ptr&) {}, 4, 4 },
        CasoRifiutoTrascinamento { "in un'altra sezione", [](FGSourceList&, const Ptr&) {}, 4, 7 },
        CasoRifiutoTrascinamento { "su un genitore diverso", [](FGSourceList&, const Ptr&) {}, 2, 4 },
        CasoRifiutoTrascinamento { "sotto l'ultima riga", [](FGSourceList&, const Ptr&) {}, 4, 9 },
        CasoRifiutoTrascinamento { "su una sezione", [](FGSourceList&, const Ptr&) {}, 4, 0 },
        CasoRifiutoTrascinamento { "sezione senza riordino",
            [](FGSourceList& l, const Ptr&) { l.GetSection(S("S"))->AllowChildDragReordering = false; }, 4, 5 },
        CasoRifiutoTrascinamento {
            "genitore senza riordino", [](FGSourceList&, const Ptr& a) { a->AllowChildDragReordering = false; }, 2, 3 },
        CasoRifiutoTrascinamento {
            "riordino spento", [](FGSourceList& l, const Ptr&) { l.SetEnableDragReorder(false); }, 4, 5 },
        CasoRifiutoTrascinamento {
            "trascinamento spento", [](FGSourceList& l, const Ptr&) { l.SetEnableDrag(false); }, 4, 5 }));

TEST_F(Clic, LeFrecceELePagineScorronoFinoAllaRigaScelta)
{
    // Thirty rows in a 200-pixel control: ten show at a time.
    lista.AppendSection(QStringLiteral("Sezione"), true, false);
    // The section's own row and 29 items make the thirty rows.
    for (int i = 0; i < 29; ++i)
        lista.AppendItem(voce(QStringLiteral("Voce %1").arg(i)), QStringLiteral("Sezione"), -1, -1);
    lista.Rebuild();
    mostra();
    lista.setFocus();
    QApplication::processEvents();
    // Read from the viewport and not assumed, since one page is exactly this height.
    const int visibili = lista.viewport()->height();
    // The steps build on each other: every key starts from the scroll position the one before it
    // left.
    const struct {
        Qt::Key tasto;
        int volte;
        qint64 selezione; // -2: unchanged
        int scorrimento; // -1: the last row at the bottom
    } passi[] = {
        { Qt::Key_End, 1, -2, -1 },
        { Qt::Key_Home, 1, -2, 0 },
        { Qt::Key_PageDown, 1, -2, visibili },
        { Qt::Key_PageUp, 1, -2, 0 },
    };
    for (const auto& p : passi) {
        for (int i = 0; i < p.volte; ++i)
            QTest::keyClick(&lista, p.tasto);
        // The lowest position is the height of all rows less the visible part: with 200 pixels
        // visible, 600 - 200 = 400.
        EXPECT_EQ(lista.Scorrimento(), p.scorrimento < 0 ? 30 * 20 - visibili : p.scorrimento) << p.tasto;
    }
    // Down from the first row keeps the selected row in sight.
    lista.SetListIndex(0);
    // From row 0, 29 presses reach row 29, the last one. The view must have followed to the
    // bottom.
    for (int i = 0; i < 29; ++i)
        QTest::keyClick(&lista, Qt::Key_Down);
    EXPECT_EQ(lista.ListIndex(), 29);
    EXPECT_EQ(lista.Scorrimento(), 30 * 20 - visibili);
    // The same number of presses goes back to row 0, and the scroll position has to return to 0
    // with it.
    for (int i = 0; i < 29; ++i)
        QTest::keyClick(&lista, Qt::Key_Up);
    EXPECT_EQ(lista.ListIndex(), 0);
    EXPECT_EQ(lista.Scorrimento(), 0);
}
