// The source-list tree without its widget: building, error codes, rows and
// their nodes, expanding and collapsing.
#include "common/StampaQt.h"
#include "navigation/AlberoProva.h"
#include "navigation/FGSourceListModel.h"

#include <functional>
#include <gtest/gtest.h>

using albero_prova::righe;
using albero_prova::voce;
using Ptr = FGSourceListItem::Ptr;

namespace
{

// Each hook adds "espanso" or "compresso" and the node's name to eventi, so a test can compare
// both which events came and in what order. A null node is written as "-".
class ModelloProva : public FGSourceListModel
{
public:
    // Grows until a test clears it. The fixtures clear it at the end of SetUp, so what the
    // building of the tree raised does not count.
    QStringList eventi;

protected:
    void RaiseExpandedItem(FGSourceListItem* n) override
    {
        eventi << QStringLiteral("espanso ") + (n ? n->Name : QStringLiteral("-"));
    }
    void RaiseCollapsedItem(FGSourceListItem* n) override
    {
        eventi << QStringLiteral("compresso ") + (n ? n->Name : QStringLiteral("-"));
    }
};

QString S(const char* testo)
{
    return QString::fromUtf8(testo);
}

// Section "Funzioni" (not collapsible): a (children a1, a2; a2 has a2x), b.
// Section "Archivi" (collapsible, empty).
class Modello : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Initialise has to come first: before it, AppendSection adds nothing, as the test on the
        // empty model shows.
        m.Initialise();
        m.AppendSection(S("Funzioni"), false, false);
        m.AppendItem(a, S("Funzioni"), -1, -1);
        // LastItemIndex changes with each append, so the position of a (0 here) is saved before
        // its children are added.
        const qint64 ia = m.LastItemIndex();
        m.AppendItem(a1, S("Funzioni"), ia, -1);
        m.AppendItem(a2, S("Funzioni"), ia, -1);
        // The last append was a2, the second child of a, so LastItemIndex is 1 when this call is
        // made. The pair 0, 1 therefore names a2 as the parent and puts a2x on level 3.
        m.AppendItem(a2x, S("Funzioni"), ia, m.LastItemIndex());
        m.AppendItem(b, S("Funzioni"), -1, -1);
        m.AppendSection(S("Archivi"), true, true);
        // A fatal failure in SetUp keeps GoogleTest from running the test body on a half-built
        // tree.
        ASSERT_EQ(m.ErrorCode(), 0);
        m.eventi.clear();
    }

    ModelloProva m;
    // The fixture holds its own shared pointers, so a node stays usable after it leaves the tree.
    // GoogleTest makes a new fixture for every test, so changes to the nodes do not carry over.
    Ptr a = voce(S("a"));
    Ptr a1 = voce(S("a1"));
    Ptr a2 = voce(S("a2"));
    Ptr a2x = voce(S("a2x"));
    Ptr b = voce(S("b"));
};

} // namespace

TEST(ModelloVuoto, DopoLAperturaCeSoloLaRadice)
{
    ModelloProva m;
    m.Rebuild(); // before opening: nothing happens
    m.AppendSection(S("Funzioni"), false, false);
    EXPECT_EQ(m.SectionCount(), 0);
    EXPECT_EQ(m.ListCount(), 0);

    m.Initialise();
    EXPECT_EQ(m.SectionCount(), 0);
    ASSERT_NE(m.Root(), nullptr);
    EXPECT_EQ(m.Root()->Name, S("root"));
    // Zero is also the value after a first entry has been appended, so this index alone does not
    // tell an empty model from one with a single section.
    EXPECT_EQ(m.LastItemIndex(), 0);
    // A node that is not in the tree is an ordinary answer, -1 with no error, while a row number
    // out of range gives null and code 2.
    EXPECT_EQ(m.RowNumberOfItem(voce(S("x")).get()), -1);
    EXPECT_EQ(m.ErrorCode(), 0);
    EXPECT_EQ(m.ItemAtRowNumber(0), nullptr);
    EXPECT_EQ(m.ErrorCode(), 2);
    EXPECT_EQ(m.EjectIcon().size(), 1);
    EXPECT_EQ(m.EjectIcon().at(0).unicode(), 0x23CF);
    // U+23CF is one UTF-16 unit but three bytes in UTF-8: 0x23CF splits into 0010, 001111 and
    // 001111, which gives E2 8F 8F.
    EXPECT_EQ(m.EjectIcon().toUtf8(), QByteArray("\xE2\x8F\x8F"));
}

TEST_F(Modello, LeRigheSeguonoLAlberoInProfondita)
{
    // Sections start expanded and items start collapsed, so the children of a have no rows yet.
    EXPECT_EQ(righe(m), (QStringList { S("Funzioni"), S("a"), S("b"), S("Archivi") }));
    // The first argument carries the expansion down to the descendants. With false only a would
    // open, and a2x would stay hidden under the closed a2.
    m.ExpandItemAtIndex(true, S("Funzioni"), 0, -1);
    EXPECT_EQ(righe(m), (QStringList { S("Funzioni"), S("a"), S("a1"), S("a2"), S("a2x"), S("b"), S("Archivi") }));
}

TEST_F(Modello, AppendSectionEAppendItem)
{
    const Ptr sezione = m.GetSection(S("Funzioni"));
    ASSERT_NE(sezione, nullptr);
    EXPECT_TRUE(sezione->Section);
    // A section that cannot be collapsed is still expanded, otherwise its items could never be
    // seen.
    EXPECT_TRUE(sezione->Expanded());
    EXPECT_FALSE(sezione->Collapsible);
    // The second argument of AppendSection sets Collapsible and the third sets
    // AllowChildDragReordering.
    EXPECT_FALSE(sezione->AllowChildDragReordering);
    // Parent is a weak pointer, so parent and child do not keep each other alive; it has to be
    // locked before it can be compared.
    EXPECT_EQ(sezione->Parent.lock(), m.Root());
    EXPECT_EQ(m.LastItemIndex(), 1); // "Archivi" is the second section

    EXPECT_EQ(a->Level, 1);
    // AppendItem sets this flag from the level, whether or not the item has children: true on
    // levels 1 and 2, false on level 3. A node fresh from voce has it false.
    EXPECT_TRUE(a->Collapsible);
    EXPECT_FALSE(a->Expanded());
    EXPECT_EQ(a->Parent.lock(), sezione);
    EXPECT_EQ(a1->Level, 2);
    EXPECT_EQ(a1->Parent.lock(), a);
    EXPECT_TRUE(a1->Collapsible);
    EXPECT_EQ(a2x->Level, 3);
    EXPECT_EQ(a2x->Parent.lock(), a2);
    EXPECT_FALSE(a2x->Collapsible);

    // A level-3 item loses any children it was given; LastItemIndex is its position.
    const Ptr nipote = voce(S("nipote"));
    nipote->Children.append(voce(S("pronipote")));
    // Index 0 is a and index 1 is a2, so the item lands on level 3 behind a2x, at position 1. Its
    // own child would have been a fourth level.
    m.AppendItem(nipote, S("Funzioni"), 0, 1);
    EXPECT_EQ(m.ErrorCode(), 0);
    EXPECT_TRUE(nipote->Children.isEmpty());
    EXPECT_EQ(m.LastItemIndex(), 1);
    EXPECT_EQ(a2->Children.size(), 2);
}

// Every refused building operation: code, message, and nothing changed.
struct CasoRifiuto {
    const char* descrizione;
    // The operation receives the model as an argument because the table is built without a
    // fixture; the lambdas can therefore capture nothing from one.
    std::function<void(ModelloProva&)> operazione;
    // Several operations share a code. Code 4, for one, comes with different texts from
    // GetSection, AppendItem and RemoveSection, so the code and the message are both compared.
    qint64 codice;
    const char* messaggio;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// CasoRifiuto. Without it a failing case would be printed as raw bytes.
void PrintTo(const CasoRifiuto& c, std::ostream* os)
{
    *os << c.descrizione;
}

// Joins the tree of Modello to the table, so each case starts from a newly built tree and cannot
// be affected by the case before it.
class OperazioniRifiutate : public Modello, public ::testing::WithParamInterface<CasoRifiuto>
{
};

TEST_P(OperazioniRifiutate, LascianoCodiceEMessaggioENonCambianoNulla)
{
    const CasoRifiuto& caso = GetParam();
    // The state is taken before the operation: four rows, last index 1 and two sections under the
    // root.
    const QStringList primaRighe = righe(m);
    const qint64 primaIndice = m.LastItemIndex();
    const qint64 primaNodi = m.Root()->NumberOfChildren();
    caso.operazione(m);
    // The error is read before anything else is asked of the model, because a later query such as
    // SectionCount resets it. Reading the code does not reset it, so the message can follow.
    EXPECT_EQ(m.ErrorCode(), caso.codice) << caso.descrizione;
    EXPECT_EQ(m.ErrorMessage(), QString::fromUtf8(caso.messaggio)) << caso.descrizione;
    EXPECT_EQ(righe(m), primaRighe) << caso.descrizione;
    EXPECT_EQ(m.LastItemIndex(), primaIndice) << caso.descrizione;
    EXPECT_EQ(m.Root()->NumberOfChildren(), primaNodi) << caso.descrizione;
    // Called for its side effect: even a plain query starts by clearing the previous error.
    m.SectionCount();
    EXPECT_EQ(m.ErrorCode(), 0) << "the next operation clears the error";
    EXPECT_TRUE(m.ErrorMessage().isEmpty());
}

namespace
{
using M = ModelloProva;
// Indices refer to the tree of Modello: a is 0 and b is 1, under a come a1 at 0 and a2 at 1, and
// a2x is 0 under a2. An insertion may use the position just past the end, so 2 is accepted on
// level 1 and 3 is refused. Some rows break two rules at once to fix the order of the checks:
// InsertItem reports the absent section (4) before the null item, while AppendItem reports the
// invalid name (8) before the absent section.
const CasoRifiuto casiRifiuto[] = {
    { "sezione omonima in maiuscolo", [](M& m) { m.AppendSection(S("FUNZIONI"), true, true); }, 1,
        "Section names must be unique within a source list." },
    { "sezione senza nome", [](M& m) { m.AppendSection(QString(), true, true); }, 3, "Section names cannot be nil." },
    { "sezione vuota omonima", [](M& m) { m.InsertEmptySection(S("archivi"), 0, true); }, 1,
        "Section names must be unique within a source list." },
    { "sezione vuota oltre la fine", [](M& m) { m.InsertEmptySection(S("Nuova"), 3, true); }, 10,
        "Cannot insert section as specified index is invalid." },
    { "sezione vuota senza nome", [](M& m) { m.InsertEmptySection(QString(), 0, true); }, 3,
        "Section names cannot be nil." },
    { "InsertSection omonima",
        [](M& m) {
            // Index 0 is valid, so the name already in use is the only reason left for refusal.
            auto s = voce(S("Funzioni"));
            m.InsertSection(s, 0);
        },
        1, "Section names must be unique within a source list." },
    { "InsertSection indice negativo", [](M& m) { m.InsertSection(voce(S("Nuova")), -1); }, 10,
        "Cannot insert section as specified index is invalid." },
    { "InsertSection senza nodo", [](M& m) { m.InsertSection(nullptr, 0); }, 5,
        "Unable to insert the passed section as section = nil." },
    { "GetSection assente", [](M& m) { m.GetSection(S("Nessuna")); }, 4, "There is no section named \"Nessuna\"." },
    { "AppendItem senza voce", [](M& m) { m.AppendItem(nullptr, S("Funzioni"), -1, -1); }, 5,
        "Unable to append the passed item as item = nil." },
    { "AppendItem senza nome ne icona in sezione assente",
        [](M& m) { m.AppendItem(std::make_shared<FGSourceListItem>(), S("Nessuna"), -1, -1); }, 8,
        "Invalid item name." },
    { "AppendItem senza icona",
        [](M& m) {
            // Built by hand because nodes from voce come with an icon. The name is filled in so
            // that the name check passes and the icon check is reached.
            auto v = std::make_shared<FGSourceListItem>();
            v->Name = S("x");
            m.AppendItem(v, S("Funzioni"), -1, -1);
        },
        9, "You must specify an icon for this item." },
    { "AppendItem sezione assente", [](M& m) { m.AppendItem(voce(S("x")), S("Nessuna"), -1, -1); }, 4,
        "Unable to append the passed item to the section named \"Nessuna\" as this section does not exist in the "
        "source list." },
    { "AppendItem livello 2 oltre la fine", [](M& m) { m.AppendItem(voce(S("x")), S("Funzioni"), 2, -1); }, 7,
        "Invalid Level1Index parameter." },
    { "AppendItem Level1Index -1 con Level2Index", [](M& m) { m.AppendItem(voce(S("x")), S("Funzioni"), -1, 0); }, 7,
        "Invalid Level1Index parameter." },
    { "AppendItem Level2Index oltre la fine", [](M& m) { m.AppendItem(voce(S("x")), S("Funzioni"), 0, 2); }, 7,
        "Invalid Level2Index parameter." },
    { "InsertItem sezione assente prima della voce", [](M& m) { m.InsertItem(nullptr, S("Nessuna"), 0, -1, -1); }, 4,
        "Unable to insert item as the section named \"Nessuna\" does not exist in the source list." },
    { "InsertItem senza voce", [](M& m) { m.InsertItem(nullptr, S("Funzioni"), 0, -1, -1); }, 5,
        "Unable to insert the passed item as item = nil." },
    { "InsertItem senza nome",
        [](M& m) { m.InsertItem(std::make_shared<FGSourceListItem>(), S("Funzioni"), 0, -1, -1); }, 8,
        "Unable to insert item as it's name is invalid" },
    { "InsertItem livello 1 oltre la fine", [](M& m) { m.InsertItem(voce(S("x")), S("Funzioni"), 3, -1, -1); }, 10,
        "Unable to insert item as Level1Index is invalid." },
    { "InsertItem livello 2 genitore assente", [](M& m) { m.InsertItem(voce(S("x")), S("Funzioni"), 2, 0, -1); }, 7,
        "Invalid Level1Index." },
    { "InsertItem livello 2 oltre la fine", [](M& m) { m.InsertItem(voce(S("x")), S("Funzioni"), 0, 3, -1); }, 10,
        "Unable to insert item as Level2Index is invalid." },
    { "InsertItem livello 3 senza voce di livello 2", [](M& m) { m.InsertItem(voce(S("x")), S("Funzioni"), 0, 2, 0); },
        11, "There is no item at the specified Level2Index." },
    { "InsertItem livello 3 oltre la fine", [](M& m) { m.InsertItem(voce(S("x")), S("Funzioni"), 0, 1, 2); }, 10,
        "Unable to insert item as Level3Index is invalid." },
    { "RemoveSection assente", [](M& m) { m.RemoveSection(S("Nessuna")); }, 4,
        "Cannot remove section named \"Nessuna\" as it does not exist in the source list." },
    { "RemoveItem sezione assente", [](M& m) { m.RemoveItem(S("Nessuna"), 0, -1, -1); }, 4,
        "Unable to remove item as the section named \"Nessuna\" does not exist in the source list." },
    { "RemoveItem livello 1 assente", [](M& m) { m.RemoveItem(S("Funzioni"), -1, -1, -1); }, 11,
        "There is no item at the specified Level1Index." },
    { "RemoveItem livello 2 con genitore assente", [](M& m) { m.RemoveItem(S("Funzioni"), 5, 0, -1); }, 7,
        "Invalid Level1Index." },
    { "RemoveItem livello 2 assente", [](M& m) { m.RemoveItem(S("Funzioni"), 1, 0, -1); }, 11,
        "There is no item at the specified Level2Index." },
    { "RemoveItem livello 3 assente", [](M& m) { m.RemoveItem(S("Funzioni"), 0, 0, 0); }, 11,
        "There is no item at the specified Level3Index." },
    { "RemoveItem senza voce", [](M& m) { m.RemoveItem(static_cast<FGSourceListItem*>(nullptr)); }, 5,
        "Unable to remove item from source list as item = nil." },
    { "RemoveItem della radice", [](M& m) { m.RemoveItem(m.Root().get()); }, 12, "You cannot remove the root item." },
    { "RemoveItem di un nodo estraneo", [](M& m) { m.RemoveItem(voce(S("x")).get()); }, 14,
        "Unable to remove item as it is not present in the source list." },
    { "ExpandSection assente", [](M& m) { m.ExpandSection(S("Nessuna")); }, 4,
        "Unable to expand section \"Nessuna\" as there is no section with this name in the source list." },
    { "CollapseSection assente", [](M& m) { m.CollapseSection(S("Nessuna")); }, 4,
        "Unable to collapse section \"Nessuna\" as there is no section with this name in the source list." },
    { "CollapseSection non comprimibile", [](M& m) { m.CollapseSection(S("funzioni")); }, 6,
        "Section \"funzioni\" is not collapsible." },
    { "ExpandItemAtIndex sezione assente", [](M& m) { m.ExpandItemAtIndex(false, S("Nessuna"), 0, -1); }, 4,
        "There is no section named \"Nessuna\" in the source list." },
    { "ExpandItemAtIndex oltre la fine", [](M& m) { m.ExpandItemAtIndex(false, S("Funzioni"), 2, -1); }, 10,
        "Invalid Level1Index." },
    { "ExpandItemAtIndex Level2Index -2", [](M& m) { m.ExpandItemAtIndex(false, S("Funzioni"), 0, -2); }, 10,
        "Invalid Level1Index." },
    { "CollapseItemAtIndex figlio assente", [](M& m) { m.CollapseItemAtIndex(false, S("Funzioni"), 1, 0); }, 10,
        "Invalid Level1Index." },
    { "RowNumberOfItem senza voce", [](M& m) { m.RowNumberOfItem(nullptr); }, 2, "RowNumberOfItem: item = nil." },
    { "ItemAtRowNumber -1", [](M& m) { m.ItemAtRowNumber(-1); }, 2, "ItemAtRowNumber: invalid row number" },
    { "ItemAtRowNumber pari al numero di righe", [](M& m) { m.ItemAtRowNumber(m.ListCount()); }, 2,
        "ItemAtRowNumber: invalid row number" },
};
} // namespace

// Every row becomes a test of its own. By default the tests are named by their index, so
// descrizione is what identifies a row in the output.
INSTANTIATE_TEST_SUITE_P(Casi, OperazioniRifiutate, ::testing::ValuesIn(casiRifiuto));

TEST_F(Modello, RifiutiSenzaSezioni)
{
    m.Clear();
    // The node is still alive through the fixture. With no sections left the answer is 13, not the
    // 14 given for a node that is foreign to a filled tree.
    m.RemoveItem(a.get());
    EXPECT_EQ(m.ErrorCode(), 13);
    EXPECT_EQ(m.ErrorMessage(), S("Unable to remove item as the source list is empty."));
    // On an empty list the search is not an error, and it also clears the 13 left by the removal.
    EXPECT_EQ(m.RowNumberOfItem(a.get()), -1);
    EXPECT_EQ(m.ErrorCode(), 0);
    EXPECT_EQ(m.ItemAtRowNumber(0), nullptr);
    EXPECT_EQ(m.ErrorCode(), 2);
}

TEST_F(Modello, InserireVociNelleTrePosizioni)
{
    const Ptr ultimo = voce(S("ultimo"));
    ultimo->Icon = QImage(); // insertion needs no icon
    // The first -1 stops the path at level 1. Index 2 equals the number of items there (a and b),
    // so the new one goes to the end.
    m.InsertItem(ultimo, S("Funzioni"), 2, -1, 7); // Level3Index not looked at
    EXPECT_EQ(m.ErrorCode(), 0);
    EXPECT_EQ(m.GetSection(S("Funzioni"))->Children.last(), ultimo);
    EXPECT_EQ(ultimo->Level, 1);
    EXPECT_FALSE(ultimo->Collapsible); // insertion keeps the caller's flags
    EXPECT_EQ(m.LastItemIndex(), 1); // unchanged by InsertItem

    const Ptr secondo = voce(S("secondo"));
    // Position 1 under a is taken by a2, which moves to 2; the next insertion counts on that.
    m.InsertItem(secondo, S("Funzioni"), 0, 1, -1);
    EXPECT_EQ(a->Children.at(1), secondo);
    EXPECT_EQ(secondo->Level, 2);
    EXPECT_EQ(secondo->Parent.lock(), a);

    const Ptr terzo = voce(S("terzo"));
    m.InsertItem(terzo, S("Funzioni"), 0, 2, 0); // a2 is now at 2
    EXPECT_EQ(a2->Children.first(), terzo);
    EXPECT_EQ(terzo->Level, 3);
    EXPECT_EQ(m.LastItemIndex(), 1);
}

TEST_F(Modello, SezioniInseriteNellaPosizioneData)
{
    // The section count, 2 here, is the highest index accepted and means appending; 3 is refused
    // in the table above.
    m.InsertEmptySection(S("Ultima"), m.SectionCount(), false);
    EXPECT_EQ(righe(m).last(), S("Ultima"));
    EXPECT_EQ(m.LastItemIndex(), 2);

    // Inserting at 0 moves the other sections down by one. The rows follow without a call to
    // Rebuild, and LastItemIndex becomes the position just used.
    m.InsertEmptySection(S("Prima"), 0, true);
    EXPECT_EQ(righe(m), (QStringList { S("Prima"), S("Funzioni"), S("a"), S("b"), S("Archivi"), S("Ultima") }));
    EXPECT_EQ(m.LastItemIndex(), 0);
    EXPECT_TRUE(m.GetSection(S("Prima"))->Expanded());
    EXPECT_TRUE(m.GetSection(S("Prima"))->AllowChildDragReordering);

    // A whole section with its children, expanded as the caller left it.
    const Ptr sezione = std::make_shared<FGSourceListItem>();
    sezione->Name = S("Inserita");
    sezione->Collapsible = true;
    sezione->SetExpanded(true);
    const Ptr figlio = voce(S("figlio"));
    // AppendItem would fill in the parent and the level, but this child is attached by hand, so
    // the test sets both.
    figlio->Parent = sezione;
    figlio->Level = 1;
    sezione->Children.append(figlio);
    m.InsertSection(sezione, 1);
    EXPECT_EQ(m.ErrorCode(), 0);
    EXPECT_EQ(m.LastItemIndex(), 1);
    EXPECT_EQ(righe(m).mid(0, 3), (QStringList { S("Prima"), S("Inserita"), S("figlio") }));
    // The test never sets this flag itself; the node must carry it once InsertSection has
    // returned.
    EXPECT_TRUE(sezione->Section);
}

TEST_F(Modello, RimozioniPerPosizioneEPerNodo)
{
    m.RemoveItem(S("Funzioni"), 0, -1, 5); // the first level-1 item, Level3Index ignored
    EXPECT_EQ(m.ErrorCode(), 0);
    EXPECT_EQ(righe(m), (QStringList { S("Funzioni"), S("b"), S("Archivi") }));
    EXPECT_EQ(a->Parent.lock(), m.GetSection(S("Funzioni"))); // the removed node keeps its fields

    // Node a comes back with its whole subtree, since removal only detached it from the section.
    m.InsertItem(a, S("Funzioni"), 0, -1, -1);
    // With false only a opens. Node a2 stays closed, which is why a2x is missing from the rows
    // below.
    m.ExpandItemAtIndex(false, S("Funzioni"), 0, -1);
    const QStringList prima = righe(m);
    // The overload that takes positions refreshed the rows at once; this one, which takes a node,
    // changes the tree alone.
    m.RemoveItem(a1.get());
    EXPECT_EQ(m.ErrorCode(), 0);
    EXPECT_TRUE(m.ErrorMessage().isEmpty());
    EXPECT_EQ(righe(m), prima); // rows follow only at the next Rebuild
    m.Rebuild();
    EXPECT_EQ(righe(m), (QStringList { S("Funzioni"), S("a"), S("a2"), S("b"), S("Archivi") }));

    // With a1 gone, a2 has moved to position 0 under a, so the path 0, 0, 0 leads to a2x.
    m.RemoveItem(S("Funzioni"), 0, 0, 0); // a2x under a2
    EXPECT_EQ(m.ErrorCode(), 0);
    EXPECT_TRUE(a2->Children.isEmpty());

    // Section names are matched without regard to case, here as in the check for duplicates.
    m.RemoveSection(S("FUNZIONI"));
    EXPECT_EQ(righe(m), (QStringList { S("Archivi") }));
}

TEST_F(Modello, ClearTieneLaRadiceELUltimoIndice)
{
    // Kept in order to compare identity: Clear must empty the same root node, not put a new one in
    // its place.
    const Ptr radice = m.Root();
    m.ItemAtRowNumber(-1);
    m.Clear();
    EXPECT_EQ(m.SectionCount(), 0);
    EXPECT_EQ(m.ListCount(), 0);
    EXPECT_EQ(m.Root(), radice);
    // Still the position of "Archivi" from SetUp, although that section no longer exists.
    EXPECT_EQ(m.LastItemIndex(), 1);
    EXPECT_EQ(m.ErrorCode(), 0);
}

// Section A (expanded; a1 expanded with a1x and a1y, then a2), section B
// (collapsed; b1): rows A, a1, a1x, a1y, a2, B.
class Mappatura : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m.Initialise();
        m.AppendSection(S("A"), true, true);
        m.AppendItem(a1, S("A"), -1, -1);
        // At this point a1 is the only level-1 item, so index 0 can only mean a1; a2 is appended
        // later.
        m.AppendItem(a1x, S("A"), 0, -1);
        m.AppendItem(a1y, S("A"), 0, -1);
        m.AppendItem(a2, S("A"), -1, -1);
        m.AppendSection(S("B"), true, true);
        m.AppendItem(b1, S("B"), -1, -1);
        m.ExpandItemAtIndex(false, S("A"), 0, -1);
        // Collapsing by section raises an event, so eventi is emptied after this step and not
        // before.
        m.CollapseSection(S("B"));
        m.eventi.clear();
    }
    ModelloProva m;
    Ptr a1 = voce(S("a1"));
    Ptr a1x = voce(S("a1x"));
    Ptr a1y = voce(S("a1y"));
    Ptr a2 = voce(S("a2"));
    Ptr b1 = voce(S("b1"));
};

TEST_F(Mappatura, RigheENodiNeiDueSensi)
{
    ASSERT_EQ(righe(m), (QStringList { S("A"), S("a1"), S("a1x"), S("a1y"), S("a2"), S("B") }));
    // Checks the mapping both ways: row to node through the name, then the same node back to its
    // row number.
    for (qint64 r = 0; r < m.ListCount(); ++r) {
        const Ptr nodo = m.ItemAtRowNumber(r);
        ASSERT_NE(nodo, nullptr);
        EXPECT_EQ(nodo->Name, m.RowText(r));
        EXPECT_EQ(m.RowNumberOfItem(nodo.get()), r);
    }
    EXPECT_EQ(m.RowNumberOfItem(a2.get()), 4);
    // The node is in the tree, but its section is collapsed, so it has no row. That gives -1
    // without an error.
    EXPECT_EQ(m.RowNumberOfItem(b1.get()), -1);
    EXPECT_EQ(m.ErrorCode(), 0);
    EXPECT_EQ(m.RowNumberOfItem(m.Root().get()), -1);
    EXPECT_EQ(m.ItemAtRowNumber(5)->Name, S("B"));
}

TEST_F(Mappatura, EspandereEComprimerePerRiga)
{
    m.CollapseItemAtRow(1);
    EXPECT_EQ(righe(m), (QStringList { S("A"), S("a1"), S("a2"), S("B") }));
    // Collapsing a1 took away two rows, so B has moved from row 5 to row 3.
    m.ExpandItemAtRow(3);
    EXPECT_EQ(righe(m), (QStringList { S("A"), S("a1"), S("a2"), S("B"), S("b1") }));
    m.ExpandItemAtRow(99); // past the end: rebuilt, reported with no node, no error left
    EXPECT_EQ(m.ErrorCode(), 0);
    EXPECT_EQ(m.eventi, (QStringList { S("compresso a1"), S("espanso B"), S("espanso -") }));

    // A level-3 item cannot collapse, but the event still comes.
    const Ptr terzo = voce(S("terzo"));
    m.AppendItem(terzo, S("A"), 0, 0);
    // Node a1 was collapsed above and a1x was never opened. Only an expansion that goes down
    // through both gives the level-3 item a row.
    m.ExpandItemAtIndex(true, S("A"), 0, -1);
    const qint64 riga = m.RowNumberOfItem(terzo.get());
    // Without a row the number would be -1, and the collapse below would not be aimed at the item.
    ASSERT_GT(riga, 0);
    m.eventi.clear();
    m.CollapseItemAtRow(riga);
    EXPECT_TRUE(terzo->Expanded());
    EXPECT_EQ(m.eventi, (QStringList { S("compresso terzo") }));
}

TEST_F(Mappatura, EspandereEComprimerePerSezione)
{
    // The name is found in lower case, but the event carries the node itself, so the log shows
    // "B".
    m.ExpandSection(S("b"));
    EXPECT_EQ(righe(m).mid(5), (QStringList { S("B"), S("b1") }));
    m.CollapseSection(S("a"));
    EXPECT_EQ(righe(m), (QStringList { S("A"), S("B"), S("b1") }));
    EXPECT_EQ(m.eventi, (QStringList { S("espanso B"), S("compresso A") }));
}

TEST_F(Mappatura, EspandereEComprimerePerPosizione)
{
    const Ptr a1x1 = voce(S("a1x1"));
    m.AppendItem(a1x1, S("A"), 0, 0);
    // Carried down from a1, this closes a1x too, while the level-3 child cannot be closed and goes
    // on reading as expanded.
    m.CollapseItemAtIndex(true, S("A"), 0, -1);
    EXPECT_FALSE(a1->Expanded());
    EXPECT_FALSE(a1x->Expanded());
    EXPECT_TRUE(a1x1->Expanded()); // level 3: not collapsible
    EXPECT_EQ(righe(m), (QStringList { S("A"), S("a1"), S("a2"), S("B") }));

    // a1x1 gets its row only because a1x is opened together with a1.
    m.ExpandItemAtIndex(true, S("A"), 0, -1);
    EXPECT_EQ(righe(m), (QStringList { S("A"), S("a1"), S("a1x"), S("a1x1"), S("a1y"), S("a2"), S("B") }));

    m.CollapseItemAtIndex(false, S("A"), 0, 1); // only a1y
    EXPECT_FALSE(a1y->Expanded());
    EXPECT_TRUE(a1x->Expanded());
    EXPECT_TRUE(m.eventi.isEmpty()); // these two raise nothing
}

TEST_F(Mappatura, UnaScritturaDirettaCambiaLaMappaturaMaNonLeRighe)
{
    // Writing to the node bypasses the model, so the stored rows stay at six until Rebuild.
    a1->SetExpanded(false);
    EXPECT_EQ(m.ListCount(), 6);
    // The mapping walks the tree as it is now: A, a1, a2, B. Row 2 is therefore a2, while the
    // stored text of that row is still a1x.
    EXPECT_EQ(m.ItemAtRowNumber(2), a2);
    // Four nodes are visible, rows 0 to 3, so row 4 has no node even though ListCount still says
    // 6.
    EXPECT_EQ(m.ItemAtRowNumber(4), nullptr);
    m.Rebuild();
    EXPECT_EQ(m.ListCount(), 4);
}

TEST_F(Mappatura, LeRigheNonScendonoOltreIlTerzoLivello)
{
    // A level-3 item inserted with an expanded child of its own: the rows and
    // the mapping both stop at level 3, so they keep agreeing.
    const Ptr terzo = voce(S("terzo"));
    terzo->Collapsible = true;
    terzo->SetExpanded(true);
    const Ptr quarto = voce(S("quarto"));
    quarto->Parent = terzo;
    terzo->Children.append(quarto);
    // InsertItem is needed here: it keeps the caller's flags and children, whereas AppendItem
    // would drop the children of a level-3 item.
    m.InsertItem(terzo, S("A"), 0, 0, 0);
    // Opens a1x, the first child of a1. Otherwise the inserted item would have no row and the
    // depth limit would not be reached.
    m.ExpandItemAtIndex(false, S("A"), 0, 0);
    EXPECT_EQ(righe(m), (QStringList { S("A"), S("a1"), S("a1x"), S("terzo"), S("a1y"), S("a2"), S("B") }));
    for (qint64 r = 0; r < m.ListCount(); ++r)
        EXPECT_EQ(m.ItemAtRowNumber(r)->Name, m.RowText(r));
}
