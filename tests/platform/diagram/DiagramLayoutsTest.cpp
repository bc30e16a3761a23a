/*
 * Runs the tree, hierarchical and symmetric layouts on small nets and checks the resulting
 * geometry. Each test builds nodes stacked on one spot, lays them out, then reads the rectangles
 * back from the same control, so any separation it finds comes from the layout. Other cases check
 * that the tree layout throws a Failure without moving a node, and that the failure's text follows
 * the chosen language.
 */
#include "DiagramTestSupport.h"

#include "platform/cCustomize.h"
#include "platform/diagram/DiagramLayouts.h"

#include <QFileInfo>

#include <functional>

namespace {

// Every pair of visible nodes that overlap, as "K|a/K|b".
QStringList overlaps(DiagramControl& diagram) {
    // Starting j after i reports a pair once and never tests a node against itself. Rectangles
    // that merely share an edge do not count, since QRectF::intersects needs a common area.
    QStringList found;
    const QList<DiagramNode*> nodes = diagram.Nodes().toList();
    for (int i = 0; i < nodes.size(); ++i)
        for (int j = i + 1; j < nodes.size(); ++j)
            if (nodes[i]->Rect().intersects(nodes[j]->Rect()))
                found << nodes[i]->Key() + QLatin1Char('/') + nodes[j]->Key();
    return found;
}

}  // namespace

class DiagramLayoutTest : public DiagramFixture {
protected:
    // count nodes, all on one spot, with links from the edge list (1-based).
    void build(int count, const QList<QPair<int, int>>& edges) {
        // Sizes vary with i so that a layout can't rely on equal boxes: node 1 is 1100 by 550,
        // node 4 is 1000 by 550.
        for (int i = 1; i <= count; ++i)
            addNode(QStringLiteral("K|%1").arg(i), 3000, 3000, 1000 + 100 * (i % 4), 500 + 50 * (i % 3));
        for (const auto& [a, b] : edges) {
            DiagramLink* l = diagram->AddLink(node(a), node(b));
            // Gives the link a bend point, so that a test can tell whether the layout cleared it.
            l->setPoints({QPointF(10, 10)});
        }
    }
    DiagramNode* node(int i) { return diagram->Nodes().Item(QStringLiteral("K|%1").arg(i)); }
    QList<QRectF> rects() {
        QList<QRectF> r;
        for (DiagramNode* n : diagram->Nodes()) r << n->Rect();
        return r;
    }
};

TEST_F(DiagramLayoutTest, EachLayoutPlacesTheNodesWithoutOverlap) {
    struct Case {
        const char* name;
        std::function<void(DiagramControl&)> layout;
        QList<QPair<int, int>> edges;
    };
    const QList<QPair<int, int>> tree{{1, 2}, {1, 3}, {1, 4}, {2, 5}, {2, 6}, {4, 7}, {7, 8}, {7, 9}, {7, 10}};
    // Holds the cycle 1-2-3, the self-link 5-5 and the separate pair 6-7.
    const QList<QPair<int, int>> cyclic{{1, 2}, {2, 3}, {3, 1}, {3, 4}, {1, 4}, {4, 5},
                                        {5, 5}, {6, 7}, {2, 8}, {8, 9}, {9, 10}};
    const QList<Case> cases{
        {"tree", [](DiagramControl& d) { LayoutTree().Layout(d); }, tree},
        {"hierarchical", [](DiagramControl& d) { LayoutHierarchical().Layout(d); }, cyclic},
        {"symmetric", [](DiagramControl& d) { LayoutSymmetric().Layout(d); }, cyclic},
    };
    for (const Case& c : cases) {
        // The control is shared by the cases, so the previous net goes before build reuses the
        // same keys.
        diagram->SelectAll();
        diagram->DeleteSelection();
        build(10, c.edges);
        // The title has no links and must not move, yet overlaps() includes it, so the layout has
        // to keep other nodes off its rectangle.
        DiagramNode* title = addNode(QStringLiteral("K|99"), 2500, 2500, 2880, 480, QStringLiteral("TitleEntity"));
        c.layout(*diagram);
        EXPECT_EQ(overlaps(*diagram), QStringList()) << c.name;
        EXPECT_EQ(title->Rect(), QRectF(2500, 2500, 2880, 480)) << c.name << ": the title stays put";
        for (DiagramLink* l : diagram->allLinks()) EXPECT_TRUE(l->Points().isEmpty()) << c.name;
    }
}

TEST_F(DiagramLayoutTest, TheTreeLayoutPutsParentsAboveTheirChildren) {
    build(6, {{1, 2}, {1, 3}, {2, 4}, {2, 5}, {3, 6}});
    LayoutTree().Layout(*diagram);
    EXPECT_LT(node(1)->Rect().bottom(), node(2)->Top());
    EXPECT_LT(node(2)->Rect().bottom(), node(4)->Top());
    EXPECT_EQ(node(2)->Top(), node(3)->Top());
    EXPECT_LT(node(2)->Left(), node(3)->Left());
    // Midpoint of the children's outer edges, not the mean of their centres: with widths 1000 and
    // 1100 the two differ by 25, well beyond the tolerance of 1.
    const double mid = (node(4)->Left() + node(5)->Rect().right()) / 2;
    EXPECT_NEAR(node(2)->Rect().center().x(), mid, 1) << "a parent is centred over its children";
}

TEST_F(DiagramLayoutTest, TheTreeLayoutRefusesWhatIsNoTreeAndMovesNothing) {
    // In turn: a node with two parents, a cycle, and a node linked to itself.
    const QList<QList<QPair<int, int>>> notTrees{{{1, 3}, {2, 3}}, {{1, 2}, {2, 3}, {3, 1}}, {{1, 1}}};
    for (const auto& edges : notTrees) {
        diagram->SelectAll();
        diagram->DeleteSelection();
        build(3, edges);
        const QList<QRectF> before = rects();
        try {
            LayoutTree().Layout(*diagram);
            FAIL() << "accepted";
        } catch (const Failure& f) {
            EXPECT_EQ(f.number, DiagramFailure::LayoutRefused);
            EXPECT_FALSE(f.description.isEmpty());
        }
        EXPECT_EQ(rects(), before);
    }
}

TEST_F(DiagramLayoutTest, TheRefusalIsWordedInTheCurrentLanguage) {
    // The file holds the accented letter as the UTF-8 bytes c3 a1, which must come back as the
    // single character U+00E1.
    const QString file =
        writeFile(QStringLiteral("lang/Spanish.lng"), "[Layout]\nMsgLayoutNotTree=No es un \xc3\xa1rbol.\n");
    cCustomize settings;
    settings.SetLanguagesFolder(QFileInfo(file).absolutePath());
    settings.SetCurrentLanguage(QStringLiteral("Spanish"));
    // Two nodes linked both ways form a cycle, which forces the refusal.
    build(2, {{1, 2}, {2, 1}});
    try {
        LayoutTree().Layout(*diagram);
        FAIL() << "accepted";
    } catch (const Failure& f) {
        EXPECT_EQ(f.description, QStringLiteral("No es un \u00e1rbol."));
        EXPECT_TRUE(f.source.contains(QStringLiteral("LayoutTree.Layout()")));
    }
}

TEST_F(DiagramLayoutTest, TheHierarchicalLayoutPutsEveryLinkDownwardsOutsideCycles) {
    // Node 4 is reached through both 2 and 3, so this net is no tree, but it has no cycle and
    // every link can point down.
    build(6, {{1, 2}, {1, 3}, {2, 4}, {3, 4}, {4, 5}, {1, 6}});
    LayoutHierarchical().Layout(*diagram);
    for (DiagramLink* l : diagram->allLinks())
        EXPECT_LT(l->Org()->Top(), l->Dst()->Top()) << l->Dst()->Key().toStdString();
}

TEST_F(DiagramLayoutTest, TheSymmetricLayoutIsRepeatableAndScalesToLargeNets) {
    QList<QPair<int, int>> edges;
    // The source is always a lower number, so the net is connected and acyclic. From i = 9 on it
    // is always node 8 (63 % 8 + 1), which makes a hub with 592 links.
    for (int i = 2; i <= 600; ++i) edges.append({(i * 7) % (i - 1) + 1, i});
    build(600, edges);
    LayoutSymmetric().Layout(*diagram);
    const QList<QRectF> first = rects();
    EXPECT_EQ(overlaps(*diagram), QStringList());
    // Stacks the nodes again at their starting spot with sizes kept, so the second run can't
    // profit from the first one's positions.
    for (DiagramNode* n : diagram->Nodes()) n->setRect(QRectF(3000, 3000, n->Width(), n->Height()));
    LayoutSymmetric().Layout(*diagram);
    EXPECT_EQ(rects(), first);
}
