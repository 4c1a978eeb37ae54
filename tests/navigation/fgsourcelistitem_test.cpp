// The node of the source-list tree: its computed properties and methods.
#include "common/StampaQt.h"
#include "navigation/AlberoProva.h"
#include "navigation/FGSourceListItem.h"

#include <QFont>
#include <QFontMetricsF>
#include <gtest/gtest.h>

using albero_prova::voce;
using Ptr = FGSourceListItem::Ptr;

namespace
{

// Links both directions: Children owns the child, while Parent is only a weak link back. Level is
// stored as given and not worked out from the parent, so the caller must pass the depth that fits.
void aggiungi(const Ptr& genitore, const Ptr& figlio, qint64 livello)
{
    figlio->Parent = genitore;
    figlio->Level = livello;
    genitore->Children.append(figlio);
}

// The text width in the default font plus 15, with the fraction dropped by the cast: an advance of
// 7.6 would give 22. It must round as BadgeWidth() does, or the equality checks fail.
qint64 larghezzaAttesa(qint64 numero)
{
    return static_cast<qint64>(QFontMetricsF(QFont()).horizontalAdvance(QString::number(numero)) + 15.0);
}

// A section holding two level-1 items, each with one child.
struct Albero {
    Ptr radice = std::make_shared<FGSourceListItem>();
    Ptr sezione = voce(QStringLiteral("Sezione"));
    Ptr a = voce(QStringLiteral("a"));
    Ptr b = voce(QStringLiteral("b"));
    Ptr a1 = voce(QStringLiteral("a1"));
    Ptr b1 = voce(QStringLiteral("b1"));

    Albero()
    {
        // The only node marked as a section, so MySection() has a single possible answer in this
        // tree.
        sezione->Section = true;
        aggiungi(radice, sezione, 0);
        aggiungi(sezione, a, 1);
        aggiungi(sezione, b, 1);
        aggiungi(a, a1, 2);
        aggiungi(b, b1, 2);
        // Being collapsible does not open a node: these four start closed. The root and the
        // section stay non-collapsible.
        for (const Ptr& n : { a, b, a1, b1 })
            n->Collapsible = true;
    }
};

} // namespace

TEST(FGSourceListItem, NuovoNodoHaIValoriIniziali)
{
    FGSourceListItem n;
    EXPECT_FALSE(n.Section);
    EXPECT_TRUE(n.Children.isEmpty());
    EXPECT_EQ(n.Level, 0);
    // Closed although not collapsible: this holds only until the first SetExpanded(), after which
    // such a node reads as open.
    EXPECT_FALSE(n.Expanded());
    EXPECT_FALSE(n.Collapsible);
    EXPECT_TRUE(n.ShowBadge);
    EXPECT_TRUE(n.ButtonActive);
    EXPECT_TRUE(n.AllowChildDragReordering);
    EXPECT_FALSE(n.EjectButton());
    EXPECT_FALSE(n.Tag.isValid());
    EXPECT_TRUE(n.Parent.expired());
}

// One write and the value read back: `letto` is true when `scritto` is true or `collapsible` is
// false.
struct CasoExpanded {
    bool collapsible;
    bool scritto;
    bool letto;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CasoExpanded; failures then show the fields instead of raw bytes.
void PrintTo(const CasoExpanded& c, std::ostream* os)
{
    *os << "collapsible " << c.collapsible << ", scritto " << c.scritto;
}

class ScritturaExpanded : public ::testing::TestWithParam<CasoExpanded>
{
};

TEST_P(ScritturaExpanded, SoloUnNodoComprimibilePuoEssereChiuso)
{
    const CasoExpanded caso = GetParam();
    FGSourceListItem n;
    n.Collapsible = caso.collapsible;
    n.SetExpanded(caso.scritto);
    EXPECT_EQ(n.Expanded(), caso.letto);
}

INSTANTIATE_TEST_SUITE_P(Casi, ScritturaExpanded,
    ::testing::Values(CasoExpanded { false, false, true }, CasoExpanded { false, true, true },
        CasoExpanded { true, false, false }, CasoExpanded { true, true, true }));

TEST(FGSourceListItem, IlNeroDelBadgeTornaAlColorePredefinito)
{
    FGSourceListItem n;
    EXPECT_EQ(n.BadgeColor(), QColor(0x99, 0xAA, 0xC5));
    n.SetBadgeColor(QColor(200, 10, 10));
    EXPECT_EQ(n.BadgeColor(), QColor(200, 10, 10));
    // Black counts as "no colour set", so a badge can't be made black.
    n.SetBadgeColor(QColor(0, 0, 0));
    EXPECT_EQ(n.BadgeColor(), QColor(0x99, 0xAA, 0xC5));
}

TEST(FGSourceListItem, ConteggiDelSottoalbero)
{
    Albero t;
    // All descendants count, not just direct children: a, b, a1 and b1. Opening a node changes
    // nothing, and the root adds the section itself for 5.
    EXPECT_EQ(t.sezione->NumberOfChildren(), 4);
    t.a->SetExpanded(true);
    EXPECT_EQ(t.sezione->NumberOfChildren(), 4);
    EXPECT_EQ(t.radice->NumberOfChildren(), 5);
    EXPECT_EQ(t.a1->NumberOfChildren(), 0);

    t.a->BadgeCount = 2;
    t.b->BadgeCount = 3;
    EXPECT_EQ(t.sezione->TotalBadgeCount(), 5);
    // The total takes in every depth and the node's own count: 2 + 3 + 4 = 9.
    t.b1->BadgeCount = 4;
    EXPECT_EQ(t.sezione->TotalBadgeCount(), 9);
    EXPECT_EQ(t.b1->TotalBadgeCount(), 4);
}

TEST(FGSourceListItem, LarghezzaDelBadge)
{
    Albero t;
    EXPECT_EQ(t.a->BadgeWidth(), 0); // no counts anywhere

    t.a1->BadgeCount = 5;
    EXPECT_EQ(t.a->BadgeWidth(), larghezzaAttesa(5)); // collapsed: the total
    t.a->SetExpanded(true);
    EXPECT_EQ(t.a->BadgeWidth(), 0); // expanded, own count 0: the child shows its own
    t.a->BadgeCount = 120;
    EXPECT_EQ(t.a->BadgeWidth(), larghezzaAttesa(120)); // expanded: its own count
    // Closed again, it shows its own 120 plus the hidden child's 5.
    t.a->SetExpanded(false);
    EXPECT_EQ(t.a->BadgeWidth(), larghezzaAttesa(125));
}

TEST(FGSourceListItem, EspandereEComprimereIDiscendentiNonToccaIlNodo)
{
    Albero t;
    const Ptr fisso = voce(QStringLiteral("fisso")); // not collapsible
    aggiungi(t.a1, fisso, 3);

    t.sezione->ExpandChildren();
    // The section was never written to, so it still reads closed; a SetExpanded() call on it, with
    // either value, would have made it read open.
    EXPECT_FALSE(t.sezione->Expanded());
    for (const Ptr& n : { t.a, t.b, t.a1, t.b1, fisso })
        EXPECT_TRUE(n->Expanded()) << n->Name.toStdString();

    t.sezione->CollapseChildren();
    for (const Ptr& n : { t.a, t.b, t.a1, t.b1 })
        EXPECT_FALSE(n->Expanded()) << n->Name.toStdString();
    EXPECT_TRUE(fisso->Expanded());
}

TEST(FGSourceListItem, RemoveChildRispondeConLoStato)
{
    Albero t;
    const Ptr estraneo = voce(QStringLiteral("estraneo"));
    FGSourceListItem vuoto;

    // This node has no children either, so 5 rather than 13 shows that the null argument is
    // checked first.
    EXPECT_EQ(vuoto.RemoveChild(nullptr), 5);
    EXPECT_EQ(vuoto.RemoveChild(t.a.get()), 13);
    // 14 means that the node has children but the one sought is nowhere below it; the tree is left
    // as it was.
    EXPECT_EQ(t.sezione->RemoveChild(estraneo.get()), 14);
    EXPECT_EQ(t.sezione->NumberOfChildren(), 4);

    // A grandchild with the same name as another node: identity decides.
    const Ptr omonimo = voce(QStringLiteral("b1"));
    aggiungi(t.a, omonimo, 2);
    // Called on the root for a node three levels down: the search descends the whole subtree, and
    // 0 means removed.
    EXPECT_EQ(t.radice->RemoveChild(t.b1.get()), 0);
    EXPECT_TRUE(t.b->Children.isEmpty());
    EXPECT_EQ(t.a->Children.size(), 2);
    // The removed node keeps its own links.
    EXPECT_EQ(t.b1->Parent.lock(), t.b);
}

TEST(FGSourceListItem, SezioneEPosizioneNelGenitore)
{
    Albero t;
    const Ptr terzo = voce(QStringLiteral("terzo"));
    aggiungi(t.a1, terzo, 3);

    // The climb follows Parent from terzo through a1 and a to the section. It starts above the
    // node itself, so a section does not answer with itself.
    EXPECT_EQ(terzo->MySection(), t.sezione);
    EXPECT_EQ(t.a1->MySection(), t.sezione);
    EXPECT_EQ(t.a->MySection(), t.sezione);
    EXPECT_EQ(t.sezione->MySection(), nullptr);
    EXPECT_EQ(t.radice->MySection(), nullptr);
    EXPECT_EQ(voce(QStringLiteral("solo"))->MySection(), nullptr);

    EXPECT_EQ(t.radice->IndexInParent(), -1);
    EXPECT_EQ(t.b->IndexInParent(), 1);
    // The position is looked up in the parent's current list, not stored, so b moves from 1 to 0.
    t.sezione->RemoveChild(t.a.get());
    EXPECT_EQ(t.b->IndexInParent(), 0);
    EXPECT_EQ(t.a->IndexInParent(), -1); // still linked to a parent that no longer holds it
}

TEST(FGSourceListItem, UnGenitoreLiberatoNonLasciaLegamiPendenti)
{
    Ptr figlio = voce(QStringLiteral("figlio"));
    {
        // The tree's nodes die with this block, while `figlio` survives through the outer pointer.
        // Its weak Parent then expires and both lookups answer as for a node without a parent. An
        // owning Parent would form a cycle with Children and keep the nodes alive.
        Albero t;
        aggiungi(t.a1, figlio, 3);
    }
    EXPECT_EQ(figlio->MySection(), nullptr);
    EXPECT_EQ(figlio->IndexInParent(), -1);
}
