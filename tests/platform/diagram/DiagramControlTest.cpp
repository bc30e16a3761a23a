/*
 * Checks the diagram control by calling it from code and by sending it simulated mouse and
 * keyboard input, then comparing its state, its events or its painted pixels with expected values.
 * The tests work on one control held by the fixture, which also supplies the helpers that make
 * nodes, click, drag and hover, and a recorder that notes the events and what the control reported
 * at the last MouseUp. Positions are in twips, 15 to a pixel, while the scene counts in pixels, so
 * expected figures are converted between the two. The scene's rectangle and the painting catch up
 * in the event loop, so tests that look at them process events first. Where the expected result is
 * not plain, it is worked out by a simpler route, such as a list of keys or a full recomputation.
 */
#include "DiagramTestSupport.h"

#include "platform/diagram/DiagramUnits.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QStyle>
#include <QPointer>

#include <functional>

namespace {

// Makes a picture of one flat colour. The size is given in pixels, so a test can foretell the node
// size it leads to: 16 x 32 becomes 240 x 480 twips.
DiagramPicture picture(int w, int h, QColor color = Qt::blue) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(color);
    return DiagramPicture::fromImage(img);
}

}  // namespace

// ---------------------------------------------------------------- properties

TEST_F(DiagramFixture, NodePropertiesReadBackWhatWasSet) {
    DiagramNode* n = addNode(QStringLiteral("K|1"), 0, 0);
    // One step of the table: set runs first, then check must hold, and name appears in the failure
    // message.
    struct Case {
        const char* name;
        std::function<void()> set;
        std::function<bool()> check;
    };
    const DiagramPicture pic = picture(4, 4);
    // All steps work on the same node in list order, and some lean on earlier ones. The negative
    // FillColor step expects the 0x80FFFF stored just before it, and the font parts step expects
    // the Italic set by the Font step, so keep the order when adding cases.
    const QList<Case> cases{
        {"Text", [&] { n->setText(QStringLiteral("Approve")); }, [&] { return n->Text() == QLatin1String("Approve"); }},
        {"Tag", [&] { n->setTag(QStringLiteral("State")); }, [&] { return n->Tag() == QLatin1String("State"); }},
        {"Left/Top",
         [&] {
             // 1000 and 500.5 are exact in single precision and so can be compared as they are.
             // 0.1 and 3.7 are not, which is why their steps compare with double(0.1f) and
             // double(3.7f).
             n->setLeft(1000);
             n->setTop(500.5);
         },
         [&] { return n->Left() == 1000 && n->Top() == 500.5; }},
        {"Width/Height",
         [&] {
             n->setWidth(1200);
             n->setHeight(600);
         },
         [&] { return n->Width() == 1200 && n->Height() == 600; }},
        {"negative size is 0", [&] { n->setWidth(-5); }, [&] { return n->Width() == 0; }},
        {"FillColor", [&] { n->setFillColor(0x80FFFF); }, [&] { return n->FillColor() == 0x80FFFF; }},
        {"negative FillColor leaves it", [&] { n->setFillColor(-1); }, [&] { return n->FillColor() == 0x80FFFF; }},
        {"DrawColor", [&] { n->setDrawColor(65280); }, [&] { return n->DrawColor() == 65280; }},
        {"ForeColor",
         [&] {
             // The negative value must be ignored, so the 255 from the line before is what reads
             // back.
             n->setForeColor(255);
             n->setForeColor(-3);
         },
         [&] { return n->ForeColor() == 255; }},
        {"Transparent", [&] { n->setTransparent(true); }, [&] { return n->Transparent(); }},
        {"DrawWidth fractional, single precision", [&] { n->setDrawWidth(3.7); },
         [&] { return n->DrawWidth() == double(3.7f); }},
        {"positions are single precision", [&] { n->setLeft(0.1); }, [&] { return n->Left() == double(0.1f); }},
        {"DrawStyle", [&] { n->setDrawStyle(5); }, [&] { return n->DrawStyle() == 5; }},
        {"Shape", [&] { n->setShape(58); }, [&] { return n->Shape() == 58; }},
        {"Alignment", [&] { n->setAlignment(8); }, [&] { return n->Alignment() == 8; }},
        {"PicturePosition", [&] { n->setPicturePosition(9); }, [&] { return n->PicturePosition() == 9; }},
        {"Orientation", [&] { n->setOrientation(3); }, [&] { return n->Orientation() == 3; }},
        {"Sizeable", [&] { n->setSizeable(false); }, [&] { return !n->Sizeable(); }},
        {"Hidden",
         [&] {
             // Set and cleared in one step, so the check sees the cleared state and the node is
             // visible again for the steps that follow.
             n->setHidden(true);
             n->setHidden(false);
         },
         [&] { return !n->Hidden(); }},
        {"Picture is the same shared object", [&] { n->setPicture(pic); }, [&] { return n->Picture() == pic; }},
        {"empty picture is not none", [&] { n->setPicture(DiagramPicture::empty()); },
         [&] { return !n->Picture().isNone() && n->Picture().isEmpty(); }},
        {"Font",
         [&] {
             n->setFont({QStringLiteral("Courier"), 10.5, true, true, true});
         },
         [&] {
             return n->Font() == DiagramFont{QStringLiteral("Courier"), 10.5, true, true, true};
         }},
        {"font parts",
         [&] {
             // Changing two parts must leave the others alone: Italic still comes from the whole
             // font set in the step before.
             n->setFontBold(false);
             n->setFontSize(12);
         },
         [&] { return !n->Font().Bold && n->Font().Size == 12 && n->Font().Italic; }},
        {"ZIndex", [&] { n->setZIndex(-4); }, [&] { return n->ZIndex() == -4; }},
    };
    for (const Case& c : cases) {
        c.set();
        // An EXPECT rather than an ASSERT, so one failing property does not hide the results of
        // those after it.
        EXPECT_TRUE(c.check()) << c.name;
    }
}

// A new link joins the lists of both its nodes as soon as AddLink returns and starts without a
// key. The setters run first and the reads follow together, so a setter that disturbed another
// property would show up.
TEST_F(DiagramFixture, LinkPropertiesReadBackWhatWasSet) {
    DiagramNode* a = addNode(QStringLiteral("K|1"), 0, 0);
    DiagramNode* b = addNode(QStringLiteral("K|2"), 3000, 0);
    DiagramLink* l = diagram->AddLink(a, b);
    EXPECT_EQ(l->Org(), a);
    EXPECT_EQ(l->Dst(), b);
    EXPECT_TRUE(l->Key().isEmpty());
    l->setKey(QStringLiteral("K|7"));
    l->setTag(QStringLiteral("Common_Link"));
    l->setText(QStringLiteral("yes"));
    l->setDrawColor(0xFF);
    // As with nodes, a negative colour is ignored and 0xFF stays.
    l->setDrawColor(-1);
    l->setForeColor(0xFF00);
    // 2.5 is exact in single precision, so it reads back equal without rounding.
    l->setDrawWidth(2.5);
    l->setLineStyle(1);
    l->setUserData(1);
    l->setPoints({QPointF(1500, 900), QPointF(2000, 900)});
    l->setFont({QStringLiteral("Arial"), 9, false, true, false});
    EXPECT_EQ(l->Key(), QStringLiteral("K|7"));
    EXPECT_EQ(l->Tag(), QStringLiteral("Common_Link"));
    EXPECT_EQ(l->Text(), QStringLiteral("yes"));
    EXPECT_EQ(l->DrawColor(), 0xFF);
    EXPECT_EQ(l->ForeColor(), 0xFF00);
    EXPECT_EQ(l->DrawWidth(), 2.5);
    EXPECT_EQ(l->LineStyle(), 1);
    EXPECT_EQ(l->UserData(), 1);
    EXPECT_EQ(l->Points().size(), 2);
    EXPECT_TRUE(l->Font().Italic);
    EXPECT_EQ(a->OutLinks().Count(), 1);
    // Item counts from 1, so this is the first incoming link of b.
    EXPECT_EQ(b->InLinks().Item(1), l);
    EXPECT_EQ(a->InLinks().Count(), 0);
}

// A key that is taken or missing is answered differently by each call: setKey and Item throw a
// Failure with its own number, Find returns nullptr, and Remove passes over a missing key in
// silence.
TEST_F(DiagramFixture, NodeKeysAreUniqueAndLookupsFailAsCallersExpect) {
    DiagramNode* a = addNode(QStringLiteral("K|1"), 0, 0);
    addNode(QStringLiteral("K|2"), 2000, 0);
    try {
        a->setKey(QStringLiteral("K|2"));
        // FAIL ends the test here, so the handler below is reached only when setKey throws.
        FAIL() << "a duplicate key was accepted";
    } catch (const Failure& f) {
        EXPECT_EQ(f.number, DiagramFailure::KeyNotUnique);
    }
    // The refused key must not have been stored halfway: the node keeps its old one.
    EXPECT_EQ(a->Key(), QStringLiteral("K|1"));
    try {
        diagram->Nodes().Item(QStringLiteral("K|9"));
        FAIL() << "a missing key was found";
    } catch (const Failure& f) {
        EXPECT_EQ(f.number, DiagramFailure::ElementNotFound);
    }
    // With two nodes the valid positions are 1 and 2, so 0 and 3 are the nearest ones outside on
    // either side.
    EXPECT_THROW(diagram->Nodes().Item(0), Failure);
    EXPECT_THROW(diagram->Nodes().Item(3), Failure);
    diagram->Nodes().Remove(QStringLiteral("HAND"));  // a missing marker is no failure

    a->setKey(QStringLiteral("K|5"));  // re-keying frees the old key
    EXPECT_EQ(diagram->Nodes().Item(QStringLiteral("K|5")), a);
    EXPECT_EQ(diagram->Nodes().Find(QStringLiteral("K|1")), nullptr);
    // This would fail as a duplicate if the look-up still held K|1 for the node that is now K|5.
    addNode(QStringLiteral("K|1"), 4000, 0);
    EXPECT_EQ(diagram->Nodes().Item(1), a);  // the control's order is the order of creation
    EXPECT_EQ(diagram->Nodes().Count(), 3);
}

// ---------------------------------------------------------------- selection and removal

TEST_F(DiagramFixture, TheCurrentNodeIsAlwaysAMemberOfTheSelection) {
    DiagramNode* a = addNode(QStringLiteral("K|1"), 0, 0);
    DiagramNode* b = addNode(QStringLiteral("K|2"), 2000, 0);
    DiagramNode* c = addNode(QStringLiteral("K|3"), 4000, 0);
    // Selected in the order c, a, b, which differs from the order of creation, so the checks below
    // can tell the two orders apart.
    c->setSelected(true);
    a->setSelected(true);
    diagram->setSelectedNode(b);  // assigning selects
    ASSERT_EQ(diagram->SelNodes().Count(), 3);
    EXPECT_EQ(diagram->SelNodes().Item(1), c);  // the order in which they became selected
    EXPECT_EQ(diagram->SelNodes().Item(3), b);
    EXPECT_TRUE(b->Selected());
    // Deselecting the current node also leaves the control without a current node; no other
    // selected node takes its place.
    b->setSelected(false);
    EXPECT_EQ(diagram->SelectedNode(), nullptr);
    diagram->setSelectedNode(a);
    // Removing a node must take it out of the selection and out of the current place too, or both
    // would point to a node that has gone. Only c stays selected.
    diagram->RemoveNode(a);
    EXPECT_EQ(diagram->SelectedNode(), nullptr);
    EXPECT_EQ(diagram->SelNodes().Count(), 1);

    DiagramNode* marker = addNode(QStringLiteral("HAND"), 0, 0);
    // Both ways of selecting, by the node's own flag and by making it current, must leave an
    // unselectable node alone without raising an error.
    marker->setSelectable(false);
    marker->setSelected(true);
    diagram->setSelectedNode(marker);
    EXPECT_FALSE(marker->Selected());
    EXPECT_EQ(diagram->SelectedNode(), nullptr);
}

TEST_F(DiagramFixture, SelectAllAndDeleteSelectionLeaveOnlyUnselectableItems) {
    DiagramNode* a = addNode(QStringLiteral("K|1"), 0, 0);
    DiagramNode* b = addNode(QStringLiteral("K|2"), 2000, 0);
    b->setHidden(true);  // hidden nodes are still cleared
    DiagramNode* mark = addNode(QStringLiteral("MARK"), 0, 0);
    mark->setSelectable(false);
    // A QPointer turns null when its object is destroyed, so the test can ask whether a link is
    // gone without touching freed memory.
    QPointer<DiagramLink> ab = diagram->AddLink(a, b);
    QPointer<DiagramLink> loose = diagram->AddLink(mark, a);
    loose->setSelectable(false);
    diagram->SelectAll();
    // a and the hidden b are counted, the unselectable mark is not. Of the links only ab counts.
    EXPECT_EQ(diagram->SelNodes().Count(), 2);
    EXPECT_EQ(diagram->SelLinks().Count(), 1);
    diagram->DeleteSelection();
    EXPECT_EQ(diagram->Nodes().Count(), 1);
    EXPECT_EQ(diagram->Nodes().Item(1), mark);
    EXPECT_TRUE(ab.isNull());
    EXPECT_TRUE(loose.isNull()) << "a link goes with its node";
    // The loose link began at the mark, which survives, so its list of outgoing links must have
    // let go of the destroyed link.
    EXPECT_EQ(mark->OutLinks().Count(), 0);
    EXPECT_EQ(diagram->SelNodes().Count(), 0);
}

TEST_F(DiagramFixture, RemoveMarkedRemovesOnlyMarkedObjects) {
    DiagramNode* a = addNode(QStringLiteral("K|1"), 0, 0);
    DiagramNode* b = addNode(QStringLiteral("K|2"), 2000, 0);
    QPointer<DiagramLink> drawn = diagram->AddLink(a, b);
    QPointer<DiagramLink> kept = diagram->AddLink(b, a);
    // The link is both current and marked, so its removal must also clear SelectedLink.
    diagram->setSelectedLink(drawn);
    drawn->setMarked(true);
    diagram->RemoveMarked();
    EXPECT_TRUE(drawn.isNull());
    EXPECT_FALSE(kept.isNull());
    EXPECT_EQ(diagram->SelectedLink(), nullptr);
    // a was the origin of the removed link and is the destination of the kept one, so only its
    // incoming list still holds an entry.
    EXPECT_EQ(a->OutLinks().Count(), 0);
    EXPECT_EQ(a->InLinks().Count(), 1);
}

// Placing in one pass must give the order of placing one node after another, the later
// placed nearer its anchor; checked against a plain list of keys.
TEST_F(DiagramFixture, PlacingNodesInOnePassGivesTheOrderOfPlacingThemOneByOne) {
    struct Case {
        const char* name;
        int made;                            // nodes K|1..K|made, in that order
        QList<std::pair<int, int>> placing;  // (node, after it; 0: to the front)
    };
    const QList<Case> cases{
        {"one to the front", 4, {{3, 0}}},
        {"the last made into the middle", 5, {{5, 2}}},
        {"new ones after one another, as a redraw places them", 7, {{6, 1}, {7, 6}}},
        {"two after one node: the later first", 5, {{4, 1}, {5, 1}}},
        {"after a node placed later in the list", 6, {{5, 2}, {6, 1}, {4, 6}}},
        {"from the middle to the end", 4, {{2, 4}}},
        {"a node after itself stays", 3, {{2, 2}}},
        {"placed after one another in a ring: none is lost", 4, {{2, 3}, {3, 2}}},
    };
    for (const Case& c : cases) {
        // A new control for each case, so that the keys can start at K|1 again and the order
        // begins with the nodes of this case alone.
        diagram = std::make_unique<DiagramControl>();
        QList<DiagramNode*> nodes;
        QStringList expected;
        for (int i = 1; i <= c.made; ++i) {
            nodes << addNode(QStringLiteral("K|%1").arg(i), i * 1500, 0);
            expected << nodes.last()->Key();
        }
        QList<std::pair<DiagramNode*, DiagramNode*>> placing;
        // Replays the placing one step at a time on the list of keys. With five nodes and {4 after
        // 1}, {5 after 1}, the list goes from 1 2 3 4 5 to 1 4 2 3 5 and then to 1 5 4 2 3, so the
        // node placed later ends nearer its anchor.
        for (const auto& [node, after] : c.placing) {
            // The case numbers count from 1 and the list from 0. An anchor of 0 becomes nullptr,
            // which asks for the front.
            placing.emplaceBack(nodes[node - 1], after ? nodes[after - 1] : nullptr);
            // Without this the key would be taken out before its own position is looked up.
            // indexOf would then give -1, and the node would go to position 0 instead of staying
            // where it is.
            if (node == after) continue;
            const QString key = nodes[node - 1]->Key();
            expected.removeOne(key);
            // The anchor is looked up after the key was taken out, since the removal may have
            // moved the anchor one place forward.
            expected.insert(after ? expected.indexOf(nodes[after - 1]->Key()) + 1 : 0, key);
        }
        diagram->placeNodesAfter(placing);
        QStringList order;
        for (DiagramNode* n : diagram->Nodes()) order << n->Key();
        // In a ring each node names the other as its anchor, so no order meets both wishes.
        // Sorting both lists leaves only the question whether each key is still there once.
        if (QString(c.name).contains(QLatin1String("ring"))) {
            order.sort();
            expected.sort();
        }
        EXPECT_EQ(order, expected) << c.name;
    }
}

// The nodes of an element are found without a walk of every node: the look-up must follow
// every way a node takes or loses its element.
TEST_F(DiagramFixture, NodesAreFoundByTheElementTheyWereDrawnFrom) {
    XmlDocument doc;
    ASSERT_TRUE(doc.loadText(QStringLiteral("<Entities><Entity/><Entity/><Entity/></Entities>")));
    const QList<XmlNode> entities = doc.documentElement().elements();
    // Gives the keys of the nodes found for one element. They are sorted because the order in
    // which the look-up returns them is not part of what is tested.
    const auto from = [&](int i) {
        QStringList keys;
        for (DiagramNode* n : diagram->nodesFrom(entities[i].raw())) keys << n->Key();
        keys.sort();
        return keys;
    };
    DiagramNode* a = addNode(QStringLiteral("K|1"), 0, 0);
    DiagramNode* b = addNode(QStringLiteral("K|2"), 2000, 0);
    a->setSourceEntity(entities[0]);
    b->setSourceEntity(entities[0]);  // a copy may hold the element too
    EXPECT_EQ(from(0), QStringList({QStringLiteral("K|1"), QStringLiteral("K|2")}));
    b->setSourceEntity(entities[1]);  // replaced, as a paste gives a node its new entity
    EXPECT_EQ(from(0), QStringList{QStringLiteral("K|1")});
    EXPECT_EQ(from(1), QStringList{QStringLiteral("K|2")});
    // A null entity takes the node out of the look-up and puts it under no other element.
    a->setSourceEntity(XmlNode());
    EXPECT_EQ(from(0), QStringList());

    b->setSelected(true);
    diagram->Copy();
    // The pasted node becomes the whole selection, which is how the test gets hold of it.
    diagram->Paste();
    ASSERT_EQ(diagram->SelNodes().Count(), 1);
    DiagramNode* pasted = diagram->SelNodes().Item(1);
    ASSERT_FALSE(pasted->SourceEntity().isNull());
    // b still holds its own entity. If the pasted node shared that element instead of having one
    // of its own, the list would hold two nodes.
    EXPECT_EQ(diagram->nodesFrom(pasted->sourceElement()), QList<DiagramNode*>{pasted});

    DiagramNode* c = addNode(QStringLiteral("K|3"), 4000, 0);
    c->setSourceEntity(entities[2]);
    // Removed from code in one call, with an empty list of links. The look-up must drop both
    // nodes, or it would hand out nodes that are no longer in the diagram.
    diagram->RemoveObjects({b, c}, {});
    EXPECT_EQ(from(1), QStringList());
    EXPECT_EQ(from(2), QStringList());
    DiagramNode* d = addNode(QStringLiteral("K|4"), 4000, 0);  // a new node on a spare item
    // The element had a node before, which was removed. Only the new node may be found under it
    // now.
    d->setSourceEntity(entities[2]);
    EXPECT_EQ(from(2), QStringList{QStringLiteral("K|4")});
}

TEST_F(DiagramFixture, NodeAtTakesTheTopmostNodeAndIncludesTheEdges) {
    // The frame is made first and so lies behind the inner node, which covers 1000 to 2200 by 1000
    // to 1600 inside it.
    DiagramNode* frame = addNode(QStringLiteral("K|1"), 0, 0, 6000, 4000, QStringLiteral("Organizational_Frame"));
    DiagramNode* inner = addNode(QStringLiteral("K|2"), 1000, 1000);
    EXPECT_EQ(diagram->NodeAt(1000, 1000), inner) << "top-left corner belongs to the node";
    EXPECT_EQ(diagram->NodeAt(2200, 1600), inner) << "bottom-right corner too";
    inner->ZOrder(1);  // to the back
    EXPECT_EQ(diagram->NodeAt(1500, 1200), frame);
    inner->ZOrder(0);
    EXPECT_EQ(diagram->NodeAt(1500, 1200), inner);
    EXPECT_EQ(diagram->NodeAt(9000, 9000), nullptr);
    // A hidden node is passed over, so the search goes on to the frame behind it.
    inner->setHidden(true);
    EXPECT_EQ(diagram->NodeAt(1500, 1200), frame);
}

TEST_F(DiagramFixture, AFlashLookIsDrawnButNeverReadBack) {
    DiagramNode* n = addNode(QStringLiteral("K|1"), 0, 0);
    n->setDrawStyle(5);
    n->setDrawWidth(3.7);
    n->setDrawColor(0x123456);
    // The flash values lie over the node's own ones. DrawStyle still gives 5 while shownDrawStyle
    // gives 0, so code that reads or stores the node during a flash does not pick up the passing
    // look.
    n->setFlashLook(0, 255, 2);
    EXPECT_EQ(n->DrawStyle(), 5);
    // 3.7 has no exact single precision form, so the expected value is rounded the same way as the
    // stored one.
    EXPECT_EQ(n->DrawWidth(), toSingle(3.7));
    EXPECT_EQ(n->DrawColor(), 0x123456);
    EXPECT_EQ(n->shownDrawStyle(), 0);
    EXPECT_EQ(n->shownDrawColor(), 255);
    n->clearFlashLook();
    EXPECT_EQ(n->shownDrawStyle(), 5);
    EXPECT_EQ(n->shownDrawWidth(), toSingle(3.7));
}

TEST_F(DiagramFixture, AutoSizeFitsTheNodeToItsPictureOrItsText) {
    // The hand marker of the report filters: 16 x 32 pixels, sized to its picture.
    DiagramNode* hand = addNode(QStringLiteral("HAND"), 0, 0, 50, 50);
    // The mode is set before the picture, so it is the arrival of the picture that must trigger
    // the fit.
    hand->setAutoSize(DiagramCode::AutoSizeNodeToPicture);
    hand->setPicture(picture(16, 32));
    // 16 x 15 = 240 and 32 x 15 = 480, so the 50 x 50 node has grown in both directions.
    EXPECT_EQ(hand->Width(), 240);
    EXPECT_EQ(hand->Height(), 480);

    DiagramNode* title = addNode(QStringLiteral("K|1"), 0, 0, 100, 100);
    title->setAutoSize(DiagramCode::AutoSizeNodeToText);
    title->setText(QStringLiteral("Sales"));
    // Text widths depend on the fonts of the machine, so the test compares two measured widths
    // rather than fixed figures.
    const double shortWidth = title->Width();
    title->setText(QStringLiteral("Sales and distribution of goods"));
    EXPECT_GT(title->Width(), shortWidth);
    title->setAutoSize(DiagramCode::AutoSizeNone);
    // A refit to this single letter would make the node narrower than it was for Sales. Being
    // still wider shows that the size was left alone.
    title->setText(QStringLiteral("x"));
    EXPECT_GT(title->Width(), shortWidth) << "mode 0 keeps the size";
}

// ---------------------------------------------------------------- units, zoom and scroll

TEST_F(DiagramFixture, EventCoordinatesAreTwipsAndFollowZoomAndScroll) {
    diagram->setXZoom(200);
    diagram->setYZoom(200);
    diagram->setScrollX(1500);
    diagram->setScrollY(750);
    EXPECT_EQ(diagram->ScrollX(), 1500);
    EXPECT_EQ(diagram->ScrollY(), 750);
    // Viewport pixel (50, 40) is X 750, Y 600 twips, the diagram point (1875, 1050).
    DiagramNode* n = addNode(QStringLiteral("K|1"), 1800, 1000, 200, 200);
    click(QPoint(50, 40));
    // The reads below need an entry in the log, and a click gives at least a down and an up.
    ASSERT_GE(events.log.size(), 2);
    // The event carries the place in the viewport, 50 x 15 and 40 x 15, with neither zoom nor
    // scroll worked in.
    EXPECT_EQ(events.log.first(), QStringLiteral("down 1 0 750 600"));
    EXPECT_EQ(diagram->SelectedNode(), n);
    // The twips of the event are divided by the zoom and added to the scroll: 1500 + 750 / 2 =
    // 1875 and 750 + 600 / 2 = 1050.
    const QPointF p = diagram->diagramPoint(750, 600);
    EXPECT_EQ(p, QPointF(1875, 1050));

    // The figures of the status bar check: 150.5 and 55.
    diagram->setScrollX(100);
    diagram->setScrollY(40);
    // 100 + 101 / 2 = 150.5 and 40 + 30 / 2 = 55. Fractions of a twip are kept.
    EXPECT_EQ(diagram->diagramPoint(101, 30), QPointF(150.5, 55));

    diagram->setXZoom(5);  // any value is kept as given
    EXPECT_EQ(diagram->XZoom(), 5);
    diagram->setXZoom(0);
    // A zoom of 0 leaves no factor to divide by, so a call from code throws.
    EXPECT_THROW(diagram->diagramPoint(10, 10), Failure);
    click(QPoint(10, 10));  // still safe to use
    // A mouse event at zoom 0 must be dealt with inside the control instead of ending in the error
    // event.
    EXPECT_EQ(events.errors, 0);
}

TEST_F(DiagramFixture, ScrollingFollowsTheUserAndBringIntoViewUnlessFrozen) {
    DiagramNode* far = addNode(QStringLiteral("K|1"), 30000, 24000);
    // A scroll bar holds its value within its range, so the range must reach out to the far node
    // before the bar is moved by 40.
    diagram->Refresh();
    diagram->horizontalScrollBar()->setValue(diagram->horizontalScrollBar()->value() + 40);
    EXPECT_EQ(diagram->ScrollX(), 600) << "a user scroll of 40 pixels is 600 twips";
    // While the view is frozen, EnsureVisible must leave the scroll alone. The same call after the
    // thaw then brings the node in.
    diagram->setViewFrozen(true);
    far->EnsureVisible();
    EXPECT_EQ(diagram->ScrollX(), 600);
    diagram->setViewFrozen(false);
    far->EnsureVisible();
    // The visible part in diagram twips. At a zoom of 100 each viewport pixel covers 15 of them.
    const QRectF view(diagram->ScrollX(), diagram->ScrollY(), diagram->viewport()->width() * 15.0,
                      diagram->viewport()->height() * 15.0);
    EXPECT_TRUE(view.contains(far->Rect()));
    // The stored scroll and what the view really shows must agree: the scene is in pixels, so the
    // twips are divided by 15.
    EXPECT_EQ(diagram->mapToScene(QPoint(0, 0)), QPointF(diagram->ScrollX() / 15, diagram->ScrollY() / 15));

    diagram->setScrollX(1000);  // not a whole pixel: kept as given through a resize
    diagram->resize(300, 200);
    // 1000 / 15 is about 66.67. Had the resize taken the value back from the whole pixels of the
    // scroll bar, it would now read 990 or 1005.
    EXPECT_EQ(diagram->ScrollX(), 1000);
}

namespace {
// The scene's rectangle as worked out from every node and bend point: the origin or the drawing,
// half a view of room beyond it, and the view.
QRectF wholeSceneRect(DiagramControl& d) {
    // A QRectF without width and height counts as null, and uniting it with another gives the
    // other one alone. So the origin holds only until something with a size joins, and a node of
    // size 0 x 0 adds nothing.
    QRectF extent(0, 0, 0, 0);
    for (const DiagramNode* n : d.Nodes()) extent |= DiagramUnits::toPixels(n->Rect());
    // A bend point gets a box of one pixel, because a box without size would be null and drop out
    // of the union.
    for (const DiagramLink* l : d.allLinks())
        for (const QPointF& p : l->Points()) extent |= QRectF(DiagramUnits::toPixels(p), QSizeF(1, 1));
    // The viewport without scroll bars, so that a scroll bar never changes the rectangle.
    const double viewW = d.maximumViewportSize().width() * 100.0 / d.XZoom();
    // Zooming out shows more of the scene: 300 pixels at a zoom of 50 cover 600. The zoom must not
    // be 0 here.
    const double viewH = d.maximumViewportSize().height() * 100.0 / d.YZoom();
    const QRectF view(DiagramUnits::toPixels(d.ScrollX()), DiagramUnits::toPixels(d.ScrollY()), viewW, viewH);
    // The room is added on the right and at the bottom only. The view is united last, so that a
    // view scrolled past the drawing still lies inside the scroll range.
    return extent.adjusted(0, 0, viewW / 2, viewH / 2) | view;
}

// Counts how often a widget is shown or hidden.
struct ShowHideCounter : QObject {
    // Shows and hides go into one number, so a bar that comes and goes once counts 2.
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show || e->type() == QEvent::Hide) ++count;
        // Returning false lets the event go on to the widget, so counting does not change how the
        // bar behaves.
        return false;
    }
};
}  // namespace

// A drawing whose edge lies where a scroll bar's own width decides whether it is needed: the
// bars come or stay away once, and the event loop goes quiet (no bar shown and hidden for ever).
TEST_F(DiagramFixture, ScrollBarsSettleWhenTheDrawingEndsWhereABarsWidthDecides) {
    // The width of a scroll bar differs between styles, so the cases are built from the real one.
    const int bar = diagram->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, diagram.get());
    // The cases use a quarter of the bar's width. A style without a real width would leave no band
    // to test.
    ASSERT_GT(bar, 2);
    const QSize room = diagram->maximumViewportSize();
    struct Case {
        const char* name;
        double right, bottom;  // the drawing's far edges in pixels
    };
    // The scene adds half a view beyond the drawing, so a drawing that ends near half the room
    // just about fills it. With a room of 400 and a bar of 16, the right edge is at 204 and the
    // scene ends at 404, which is 4 pixels too many and less than the bar is wide.
    const Case cases[] = {
        {"bottom edge in the band", 100, room.height() / 2.0 + bar / 4.0},
        {"right edge in the band", room.width() / 2.0 + bar / 4.0, 100},
        {"both edges in the band", room.width() / 2.0 + bar / 4.0, room.height() / 2.0 + bar / 4.0},
        {"beyond the band", room.width() / 2.0 + bar * 2.0, room.height() / 2.0 + bar * 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nodes() shrinks with each removal, so the loop walks the list from toList() instead.
        for (DiagramNode* n : diagram->Nodes().toList()) diagram->RemoveNode(n);
        diagram->setScrollX(0);
        diagram->setScrollY(0);
        // Lets the bars react to the clean-up now, before the counters are installed, so that
        // those changes are not counted for the new case.
        QCoreApplication::processEvents();
        ShowHideCounter horizontal, vertical;
        diagram->horizontalScrollBar()->installEventFilter(&horizontal);
        diagram->verticalScrollBar()->installEventFilter(&vertical);
        // The node starts at 600 twips, so 600 is taken off the far edges to get a width and
        // height that end exactly at the case's right and bottom.
        addNode(QString(), 600, 600, DiagramUnits::toTwips(c.right) - 600, DiagramUnits::toTwips(c.bottom) - 600);
        // Keeps the event loop running for 300 ms. Bars that switch each other on and off would
        // run up a large count in that time, while a single pass could miss it.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Two allows for one coming and one going.
        EXPECT_LE(horizontal.count, 2);
        EXPECT_LE(vertical.count, 2);
        EXPECT_EQ(diagram->sceneRect(), wholeSceneRect(*diagram));
        diagram->horizontalScrollBar()->removeEventFilter(&horizontal);
        diagram->verticalScrollBar()->removeEventFilter(&vertical);
    }
}

// The scene's rectangle (the scroll range) follows every change of the drawing as a whole
// reckoning would: nodes drawn, moved, resized, shrunk to nothing and removed, bend points
// set, on the edges of the drawing and inside it, in a batch too.
TEST_F(DiagramFixture, TheSceneRectangleFollowsTheDrawingAsAWholeReckoningWould) {
    // A fixed seed gives the same run of changes each time, so the step named in a failure can be
    // reached again.
    QRandomGenerator random(7);
    const auto any = [&](int below) { return int(random.bounded(below)); };
    for (int step = 0; step < 400; ++step) {
        const QList<DiagramNode*> nodes = diagram->Nodes().toList();
        const QList<DiagramLink*> links = diagram->allLinks();
        // With fewer than three nodes the choice is 0 or 1, and both add a node. The other
        // branches can therefore rely on some not being null.
        const int what = any(nodes.size() < 3 ? 2 : 9);
        // Places on a coarse grid, so that items often share an edge.
        const double x = any(40) * 1500.0 - 6000, y = any(40) * 1200.0 - 6000;
        DiagramNode* some = nodes.isEmpty() ? nullptr : nodes.value(any(int(nodes.size())));
        // A batch is made only when an 8 falls on a multiple of 50. Any other 8 goes on to the
        // last branch, which moves a node.
        if (what == 8 && step % 50 == 0) {
            diagram->beginBatch();
            for (int i = 0; i < 5; ++i) addNode(QString(), any(40) * 1500.0, any(40) * 1200.0);
            diagram->endBatch();
        } else if (what <= 1) {
            // Sizes of 0 are drawn too: any(3) gives 0, 1 or 2, so a node may have no width, no
            // height or neither.
            addNode(QString(), x, y, any(3) * 600.0, any(3) * 300.0);
        } else if (what == 2) {
            some->setRect(QRectF(x, y, some->Width(), some->Height()));
        } else if (what == 3) {
            // Keeps the top left corner and gives a new size, possibly 0 x 0, which takes the node
            // out of the reckoning.
            some->setRect(QRectF(some->Left(), some->Top(), any(4) * 600.0, any(4) * 300.0));
        } else if (what == 4) {
            diagram->RemoveNode(some);
        } else if (what == 5) {
            // The second node is drawn separately, so it may be the same one and the link then
            // leads back to its own node.
            diagram->AddLink(some, nodes.value(any(int(nodes.size()))));
        } else if (what == 6 && !links.isEmpty()) {
            DiagramLink* l = links.value(any(int(links.size())));
            QList<QPointF> points;
            // any(3) runs once, as the starting value, so there are 0 to 2 points. With 0 the link
            // loses its bends.
            for (int i = any(3); i > 0; --i) points << QPointF(any(40) * 1500.0 - 6000, any(40) * 1200.0 - 6000);
            l->setPoints(points);
        } else if (what == 7 && !links.isEmpty()) {
            diagram->RemoveLink(links.value(any(int(links.size()))));
        } else if (what == 8) {
            some->setLeft(some->Left() + (any(2) ? 1500 : -1500));
        }
        QCoreApplication::processEvents();
        // A link drawn or its bend points set from code wait for the next change of the nodes
        // or the view (the tools end every drag with one).
        if (what == 5 || what == 6) continue;
        // An ASSERT, since after the first wrong rectangle the later steps would mostly repeat the
        // same failure. The message tells which kind of change caused it.
        ASSERT_EQ(diagram->sceneRect(), wholeSceneRect(*diagram)) << "step " << step << " change " << what;
    }
    // 90000 twips are 6000 pixels, and a zoom of 50 doubles what the view covers, so here it is
    // the view rather than the drawing that should set the far edges. This also brings in links
    // changed in the last steps.
    diagram->setScrollX(90000);
    diagram->setXZoom(50);
    QCoreApplication::processEvents();
    EXPECT_EQ(diagram->sceneRect(), wholeSceneRect(*diagram));
}

TEST_F(DiagramFixture, PlacementInTheHostIsInTwips) {
    QWidget host;
    diagram->setParent(&host);
    diagram->Move(1500, 300, 6000, 4500);
    // Each figure is divided by 15: 1500, 300, 6000 and 4500 twips are 100, 20, 400 and 300
    // pixels.
    EXPECT_EQ(diagram->geometry(), QRect(100, 20, 400, 300));
    EXPECT_EQ(diagram->Left(), 1500);
    EXPECT_EQ(diagram->Top(), 300);
    EXPECT_EQ(diagram->Width(), 6000);
    EXPECT_EQ(diagram->Height(), 4500);
    // A QWidget deletes its children. The control belongs to the fixture's smart pointer, so it
    // must leave the host before the host goes out of scope, or it would be deleted twice.
    diagram->setParent(nullptr);
}

TEST_F(DiagramFixture, HandlesAreFoundByNumberWhileTheControlLives) {
    const qint32 h = diagram->handle();
    EXPECT_EQ(DiagramControl::fromHandle(h), diagram.get());
    DiagramControl other;
    EXPECT_NE(other.handle(), h);
    // Code that kept only the number gets nullptr once the control is gone, where a kept pointer
    // would dangle.
    diagram.reset();
    EXPECT_EQ(DiagramControl::fromHandle(h), nullptr);
}

// ---------------------------------------------------------------- user events

TEST_F(DiagramFixture, AClickSelectsTheNodeBeforeMouseUpIsRaised) {
    // The node covers 1500 to 2700 by 1500 to 2100, so the clicks at (2100, 1800) hit its centre,
    // well away from the rim where a link would start.
    DiagramNode* n = addNode(QStringLiteral("K|1"), 1500, 1500);
    click(at(2100, 1800));
    EXPECT_EQ(events.kinds(), (QStringList{"down", "up"}));
    EXPECT_EQ(events.log[0], QStringLiteral("down 1 0 2100 1800"));
    // The recorder takes this during MouseUp, so finding the key here shows that the selection was
    // already made when the handler ran.
    EXPECT_EQ(events.upNodeKey, QStringLiteral("K|1"));
    EXPECT_EQ(events.upAction, DiagramCode::ActionSelect);
    EXPECT_EQ(events.upZone, DiagramCode::ZoneNode);
    EXPECT_TRUE(n->Selected());

    // The node is still selected, but the action tells what this click changed, which is nothing.
    click(at(2100, 1800));  // no change the second time
    EXPECT_EQ(events.upAction, DiagramCode::ActionNone);

    click(at(9000, 6000));  // the empty diagram clears the selection
    EXPECT_EQ(events.upZone, DiagramCode::ZoneDiagram);
    EXPECT_TRUE(events.upNodeKey.isEmpty());
    EXPECT_EQ(events.upSelNodes, 0);
}

TEST_F(DiagramFixture, CtrlClickTogglesAndTheRightButtonLeavesTheSelection) {
    DiagramNode* a = addNode(QStringLiteral("K|1"), 1500, 1500);
    DiagramNode* b = addNode(QStringLiteral("K|2"), 4500, 1500);
    click(at(2100, 1800));
    // With Ctrl the node is added and also becomes the current one.
    click(at(5100, 1800), Qt::ControlModifier);
    EXPECT_EQ(diagram->SelNodes().Count(), 2);
    EXPECT_EQ(diagram->SelectedNode(), b);
    // The right click lands on a while b is current. Neither the selection nor the current node
    // may follow it.
    click(at(2100, 1800), {}, Qt::RightButton);
    EXPECT_EQ(events.log.last(), QStringLiteral("up 2 0 2100 1800"));
    EXPECT_EQ(events.upSelNodes, 2);
    EXPECT_EQ(events.upNodeKey, QStringLiteral("K|2")) << "the current node stays";
    // Ctrl on a selected node takes it out. As b was the current node, none is current now, though
    // a is still selected.
    click(at(5100, 1800), Qt::ControlModifier);
    EXPECT_FALSE(b->Selected());
    EXPECT_EQ(diagram->SelectedNode(), nullptr);
    EXPECT_TRUE(a->Selected());
}

TEST_F(DiagramFixture, DraggingFromTheRimDrawsALinkLeftSelected) {
    DiagramNode* a = addNode(QStringLiteral("K|1"), 1500, 1500);
    DiagramNode* b = addNode(QStringLiteral("K|2"), 6000, 1500);
    // The left edge of a is at 1500, so 1515 is one pixel inside it. That is on the rim, where a
    // press starts a link instead of moving the node.
    hover(at(1515, 1800));
    EXPECT_EQ(diagram->HitZone(), DiagramCode::ZoneLinkStart);
    drag(at(1515, 1800), at(6600, 1800));
    EXPECT_EQ(events.upAction, DiagramCode::ActionLinkDrawn);
    // The pointer is used in the next lines, so the test must stop here if no link was made.
    ASSERT_NE(events.upLink, nullptr);
    EXPECT_EQ(events.upLink->Org(), a);
    EXPECT_EQ(events.upLink->Dst(), b);
    EXPECT_TRUE(events.upLink->Key().isEmpty());
    EXPECT_TRUE(events.upLink->Tag().isEmpty());
    EXPECT_EQ(events.upSelLinks, 1);
    EXPECT_EQ(diagram->SelLinks().Item(1), events.upLink) << "the first selected link is the new one";

    // Starts on the same rim as before, so it is the release away from any node that makes the
    // difference. The count below must still be the one link from the first drag.
    drag(at(1515, 1800), at(9000, 5000));  // released on the empty diagram: nothing
    EXPECT_EQ(events.upAction, DiagramCode::ActionNone);
    EXPECT_EQ(diagram->allLinks().size(), 1);
}

TEST_F(DiagramFixture, AClickOnALinkMakesItCurrentAndItsBendsReshapeIt) {
    DiagramNode* a = addNode(QStringLiteral("K|1"), 1500, 1500);
    DiagramNode* b = addNode(QStringLiteral("K|2"), 7500, 1500);
    DiagramLink* l = diagram->AddLink(a, b);
    // Gives the click something to clear: taking a link must deselect the node.
    a->setSelected(true);
    // Without bends the link runs straight between the centres, (2100, 1800) and (8100, 1800).
    // This point lies on it and in the gap between the nodes.
    click(at(4500, 1800));
    EXPECT_EQ(events.upZone, DiagramCode::ZoneLink);
    EXPECT_EQ(events.upLink, l);
    EXPECT_EQ(events.upSelNodes, 0);
    // 30 twips are two pixels beside the line and still count as a hit. The 600 twips in the next
    // check, 40 pixels, do not.
    EXPECT_EQ(diagram->LinkAt(4500, 1830), l);
    EXPECT_EQ(diagram->LinkAt(4500, 2400), nullptr);

    l->setPoints({QPointF(4500, 3000)});
    hover(at(4500, 3000));
    EXPECT_EQ(diagram->HitZone(), DiagramCode::ZoneLinkPoint);
    // Dragging the bend moves that point and adds no other: the first point ends where the mouse
    // was released.
    drag(at(4500, 3000), at(4500, 4500));
    EXPECT_EQ(events.upAction, DiagramCode::ActionLinkReshaped);
    EXPECT_EQ(l->Points().first(), QPointF(4500, 4500));
}

// A link is found where it is drawn now (after its node moved, not where it was), and of two on
// one line the visible one in front.
TEST_F(DiagramFixture, LinkAtFindsTheFrontVisibleLinkWhereItIsDrawnNow) {
    DiagramNode* a = addNode(QStringLiteral("K|1"), 1500, 1500);
    DiagramNode* b = addNode(QStringLiteral("K|2"), 7500, 1500);
    DiagramLink* back = diagram->AddLink(a, b);
    DiagramLink* front = diagram->AddLink(a, b);
    // Both links run along the same line, and the one made later lies in front.
    EXPECT_EQ(diagram->LinkAt(4500, 1830), front);
    front->setHidden(true);
    EXPECT_EQ(diagram->LinkAt(4500, 1830), back);
    front->setHidden(false);
    // Sent to the back, so the link made first now answers though both are visible.
    front->ZOrder(1);
    EXPECT_EQ(diagram->LinkAt(4500, 1830), back);

    b->setTop(30000);  // the centres are now (2100, 1800) and (8100, 30300)
    EXPECT_EQ(diagram->LinkAt(4500, 1830), nullptr);
    // Halfway between the new centres: (2100 + 8100) / 2 = 5100 and (1800 + 30300) / 2 = 16050.
    EXPECT_EQ(diagram->LinkAt(5100, 16050), back);
    // 200 twips to the side are about 13 pixels, too far from the line to count.
    EXPECT_EQ(diagram->LinkAt(5100 + 200, 16050), nullptr);
}

TEST_F(DiagramFixture, ALinkDrawnFarBeyondTheDrawnAreaIsFoundAtOnceAndAfterTheFrame) {
    DiagramNode* a = addNode(QStringLiteral("K|1"), 1500, 1500);
    DiagramNode* b = addNode(QStringLiteral("K|2"), 7500, 1500);
    diagram->AddLink(a, b);
    QCoreApplication::processEvents();  // the scene's rectangle now holds these alone
    // Far past every edge of that rectangle, asked before and after the rectangle follows.
    DiagramNode* c = addNode(QStringLiteral("K|3"), 3000000, 2000000);
    DiagramNode* d = addNode(QStringLiteral("K|4"), 3006000, 2000000);
    DiagramLink* far = diagram->AddLink(c, d);
    // The centres are (3000600, 2000300) and (3006600, 2000300). The point asked for is halfway
    // between them and two pixels lower.
    EXPECT_EQ(diagram->LinkAt(3003600, 2000330), far);
    QCoreApplication::processEvents();
    EXPECT_EQ(diagram->LinkAt(3003600, 2000330), far);
    EXPECT_EQ(diagram->LinkAt(4500, 1830), diagram->allLinks().first());
    // A node moved out again takes its link along where the pointer finds it.
    d->setTop(4000000);
    EXPECT_EQ(diagram->LinkAt(3003600, 2000330), nullptr);
    // With d at 4000000 its centre is at 4000300, so the middle of the link drops to (2000300 +
    // 4000300) / 2 = 3000300.
    EXPECT_EQ(diagram->LinkAt(3003600, 3000330), far);
}

// What a click takes is what the user sees on top: of overlapping nodes the front one, a link
// drawn across a node before the node, and a node where it stands now, far out too.
TEST_F(DiagramFixture, AClickTakesTheItemDrawnOnTop) {
    // The two nodes overlap from 3000 to 4500 by 3600 to 4500, and the later one lies in front.
    DiagramNode* back = addNode(QStringLiteral("K|1"), 1500, 3000, 3000, 1500);
    DiagramNode* front = addNode(QStringLiteral("K|2"), 3000, 3600, 3000, 1500);
    click(at(3900, 4200));  // inside both, off their rims
    EXPECT_EQ(events.upZone, DiagramCode::ZoneNode);
    EXPECT_EQ(events.upNodeKey, QStringLiteral("K|2"));
    front->ZOrder(1);  // to the back
    click(at(3900, 4200));
    EXPECT_EQ(events.upNodeKey, QStringLiteral("K|1"));
    // Sends the other node behind as well, so the first answer comes back.
    back->ZOrder(1);
    click(at(3900, 4200));
    EXPECT_EQ(events.upNodeKey, QStringLiteral("K|2"));

    // A link from a to c runs across b, which was drawn before it.
    DiagramNode* a = addNode(QStringLiteral("K|3"), 1500, 9000);
    // b covers 6000 to 7200 by 8700 to 9900. The link runs at 9300, the height of both its ends'
    // centres, and so passes through the centre of b, far from its rim.
    DiagramNode* b = addNode(QStringLiteral("K|4"), 6000, 8700, 1200, 1200);
    DiagramNode* c = addNode(QStringLiteral("K|5"), 12000, 9000);
    DiagramLink* across = diagram->AddLink(a, c);
    click(at(6600, 9300));
    EXPECT_EQ(events.upZone, DiagramCode::ZoneLink);
    EXPECT_EQ(events.upLink, across);
    EXPECT_EQ(events.upSelNodes, 0);
    b->ZOrder(0);  // to the front
    click(at(6600, 9300));
    EXPECT_EQ(events.upNodeKey, QStringLiteral("K|4"));
    EXPECT_EQ(events.upLink, nullptr);

    // Moved: found where it stands now, not where it stood.
    b->setLeft(30000);
    // 300 twips below the link and inside the place b has left, so neither of them may answer.
    click(at(6600, 9600));
    EXPECT_EQ(events.upNodeKey, QString());
    click(at(30600, 9600));
    EXPECT_EQ(events.upNodeKey, QStringLiteral("K|4"));

    // Far past the scene's rectangle, before and after the rectangle follows.
    DiagramNode* far = addNode(QStringLiteral("K|6"), 3000000, 2000000);
    // Asked before any event is processed, so the answer may not depend on the scene's rectangle
    // having grown.
    EXPECT_EQ(diagram->NodeAt(3000600, 2000300), far);
    diagram->setScrollX(2999000);
    diagram->setScrollY(1999000);
    QCoreApplication::processEvents();
    // The scroll has brought the node into the view: the click lands 1600 twips from its left
    // edge.
    click(at(3000600, 2000300));
    EXPECT_EQ(events.upNodeKey, QStringLiteral("K|6"));
    EXPECT_EQ(events.errors, 0);
}

TEST_F(DiagramFixture, DraggingMovesTheSelectedNodesOnTheGrid) {
    DiagramNode* a = addNode(QStringLiteral("K|1"), 1500, 1500);
    DiagramNode* b = addNode(QStringLiteral("K|2"), 4500, 1500);
    DiagramLink* l = diagram->AddLink(a, b);
    l->setPoints({QPointF(3600, 3000)});
    a->setSelected(true);
    b->setSelected(true);
    diagram->setSnapToGrid(true);
    diagram->setXGrid(120);
    diagram->setYGrid(120);
    drag(at(2100, 1800), at(2100 + 700, 1800 + 310));
    EXPECT_EQ(events.upAction, DiagramCode::ActionMoved);
    // 1500 + 700 = 2200 snaps to 2160, and 1500 + 310 = 1810 snaps to 1800. The nodes therefore
    // move by 660 and 300, not by the 700 and 310 of the mouse.
    EXPECT_EQ(a->Left(), 2160);  // 1500 + 700 snapped to 120
    EXPECT_EQ(a->Top(), 1800);
    EXPECT_EQ(b->Left(), 4500 + 660);
    // The bend takes over the same offset and is not snapped by itself. Snapped alone, 3600 + 700
    // = 4300 would have gone to 4320 instead of 4260.
    EXPECT_EQ(l->Points().first(), QPointF(3600 + 660, 3000 + 300)) << "bends travel with both ends";
    EXPECT_EQ(diagram->SelNodes().Count(), 2);
}

// A step of the user redraws the whole view at its frame: what it moved, made and removed
// shows where it is now, and nothing stays where it was.
TEST_F(DiagramFixture, TheViewShowsWhatTheUsersStepChangedAtItsFrame) {
    diagram->setBackColor(0xFFFFFF);
    const QRgb white = QColor(Qt::white).rgb(), red = QColor(Qt::red).rgb(), green = QColor(Qt::green).rgb();
    // Lets the pending frame run, then reads one pixel from a picture of the viewport. Without the
    // events first, it could ask before the step has been carried through.
    const auto shown = [&](double x, double y) {
        QCoreApplication::processEvents();
        return viewport()->grab().toImage().pixelColor(at(x, y)).rgb();
    };
    // As the document does: a node drawn in MouseUp on the empty diagram, Delete removing the
    // selection in KeyDown.
    QObject::connect(diagram.get(), &DiagramControl::MouseUp, diagram.get(), [&](int, int, double x, double y) {
        // Draws only for a release on the empty diagram right of 8500, so the drag below, which
        // ends near 6750, makes no node.
        if (diagram->HitZone() != DiagramCode::ZoneDiagram || x < 8500) return;
        // The event gives a place in the viewport, so the scroll is added to get a place in the
        // diagram. This holds at a zoom of 100, which the test leaves unchanged.
        DiagramNode* made = diagram->Nodes().Add(diagram->ScrollX() + x, diagram->ScrollY() + y, 1500, 750);
        made->setTag(QStringLiteral("Activity"));
        made->setFillColor(0x00FF00);
    });
    QObject::connect(diagram.get(), &DiagramControl::KeyDown, diagram.get(), [&](DiagramKeyArgs* args) {
        if (args->KeyCode == 46) diagram->DeleteSelection();
    });
    DiagramNode* moved = addNode(QStringLiteral("K|1"), 1500, 1500, 1500, 750);
    // Red sits in the lowest byte of these colour numbers, so 0x0000FF is red here and not blue.
    moved->setFillColor(0x0000FF);
    EXPECT_EQ(shown(2250, 1875), red);

    // Takes the node by its centre and moves it by 4500 and 1500, so the centre goes from (2250,
    // 1875) to (6750, 3375).
    drag(at(2250, 1875), at(2250 + 4500, 1875 + 1500));
    EXPECT_EQ(shown(2250, 1875), white) << "nothing stays where the node was";
    EXPECT_EQ(shown(6750, 3375), red) << "the node shows where it went";
    EXPECT_EQ(diagram->NodeAt(6750, 3375), moved) << "and is found there";
    EXPECT_EQ(diagram->NodeAt(2250, 1875), nullptr);

    click(at(9000, 6000));
    // The new node starts at the click and is 1500 x 750, so its centre is at (9000 + 750, 6000 +
    // 375).
    EXPECT_EQ(shown(9750, 6375), green) << "the node drawn in MouseUp shows";

    moved->setSelected(true);
    // The deletion comes from the handler above, which runs within this key press. Only the moved
    // node is selected, so the green one stays.
    QTest::keyClick(diagram.get(), Qt::Key_Delete);
    EXPECT_EQ(diagram->Nodes().Count(), 1);
    EXPECT_EQ(shown(6750, 3375), white) << "the removed node shows no more";
    EXPECT_EQ(shown(9750, 6375), green);
}

TEST_F(DiagramFixture, DraggingAHandleResizesASizeableNode) {
    DiagramNode* n = addNode(QStringLiteral("K|1"), 1500, 1500, 1500, 750);
    n->setSelected(true);
    // The bottom right corner, 1500 + 1500 and 1500 + 750. The next hover is at the middle of the
    // top edge.
    hover(at(3000, 2250));
    EXPECT_EQ(diagram->HitZone(), DiagramCode::ZoneHandleDiagonalDown);
    hover(at(2250, 1500));
    EXPECT_EQ(diagram->HitZone(), DiagramCode::ZoneHandleVertical);
    drag(at(3000, 2250), at(3600, 3000));
    EXPECT_EQ(events.upAction, DiagramCode::ActionResized);
    // The corner went 600 right and 750 down, so the size grows from 1500 x 750 to 2100 x 1500
    // while the top left corner stays.
    EXPECT_EQ(n->Rect(), QRectF(1500, 1500, 2100, 1500));

    n->setSizeable(false);
    // The corner's new place. The node is still selected, so it is only Sizeable that keeps the
    // handle away.
    hover(at(3600, 3000));
    EXPECT_NE(diagram->HitZone(), DiagramCode::ZoneHandleDiagonalDown);
}

TEST_F(DiagramFixture, ARubberBandSelectsTheNodesInsideAndTheLinksBetweenThem) {
    DiagramNode* a = addNode(QStringLiteral("K|1"), 1500, 1500);
    DiagramNode* b = addNode(QStringLiteral("K|2"), 4500, 1500);
    DiagramNode* outside = addNode(QStringLiteral("K|3"), 9000, 1500);
    DiagramLink* ab = diagram->AddLink(a, b);
    DiagramLink* bo = diagram->AddLink(b, outside);
    // The band spans 750 to 6750 by 750 to 3000, which holds a and b whole. The link bo has one
    // end outside and so stays unselected.
    drag(at(750, 750), at(6750, 3000));
    EXPECT_EQ(events.upAction, DiagramCode::ActionRubberBand);
    EXPECT_TRUE(a->Selected());
    EXPECT_TRUE(b->Selected());
    EXPECT_FALSE(outside->Selected());
    EXPECT_TRUE(ab->Selected());
    EXPECT_FALSE(bo->Selected());
}

TEST_F(DiagramFixture, WithEditingOffAPressOnlySelects) {
    DiagramNode* a = addNode(QStringLiteral("K|1"), 1500, 1500);
    DiagramNode* b = addNode(QStringLiteral("K|2"), 6000, 1500);
    diagram->setCanEdit(false);
    hover(at(1515, 1800));
    EXPECT_EQ(diagram->HitZone(), DiagramCode::ZoneNode) << "no link-start zone";
    // The same movement draws a link when editing is on. Here it may neither draw one nor move the
    // node.
    drag(at(1515, 1800), at(6600, 1800));
    EXPECT_TRUE(diagram->allLinks().isEmpty());
    EXPECT_EQ(a->Left(), 1500);
    EXPECT_EQ(diagram->SelectedNode(), a);
    drag(at(750, 5000), at(9000, 7000));
    EXPECT_EQ(events.upAction, DiagramCode::ActionSelect) << "the press cleared, no band followed";
    EXPECT_FALSE(b->Selected());
}

TEST_F(DiagramFixture, ANodeMadeInMouseDownIsTheCurrentNodeAndIsNotMoved) {
    // The way a drawing tool works: the press handler clears the selection and makes a node
    // at the pointer, with the editing switch off.
    diagram->setCanEdit(false);
    addNode(QStringLiteral("K|1"), 1500, 1500);
    // The handler runs in the middle of the press, so the control must go on with the selection as
    // the handler left it, not with the node that was under the pointer before.
    QObject::connect(diagram.get(), &DiagramControl::MouseDown, diagram.get(), [this](int, int, double x, double y) {
        const QPointF p = diagram->diagramPoint(x, y);
        diagram->ClearSelection();
        // The new node gets its corner at the pointer, (2100, 1800), on top of K|1. The rest of
        // the drag therefore begins on it and could carry it along.
        DiagramNode* made = addNode(QStringLiteral("K|2"), p.x(), p.y());
        diagram->setSelectedNode(made);
    });
    drag(at(2100, 1800), at(3000, 2400));
    EXPECT_EQ(events.upNodeKey, QStringLiteral("K|2"));
    EXPECT_EQ(events.upSelNodes, 1);
    // The mouse went on by 900, yet the node is still where the handler put it.
    EXPECT_EQ(diagram->Nodes().Item(QStringLiteral("K|2"))->Left(), 2100);
}

TEST_F(DiagramFixture, KeysRaiseKeyDownWithTheirVirtualKeyNumbersAndDeleteNothing) {
    DiagramNode* n = addNode(QStringLiteral("K|1"), 0, 0);
    n->setSelected(true);
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int code;
    };
    // The same character has different numbers on the keypad and on the main keys: plus is 107
    // with the keypad modifier and 187 without.
    const QList<Key> table{{Qt::Key_Delete, {}, 46},
                           {Qt::Key_Plus, Qt::KeypadModifier, 107},
                           {Qt::Key_Minus, Qt::KeypadModifier, 109},
                           {Qt::Key_Asterisk, Qt::KeypadModifier, 106},
                           {Qt::Key_Plus, {}, 187},
                           {Qt::Key_Minus, {}, 189},
                           {Qt::Key_F3, {}, 114},
                           {Qt::Key_Escape, {}, 27},
                           {Qt::Key_Return, {}, 13},
                           {Qt::Key_A, {}, 65}};
    for (const Key& k : table) QTest::keyClick(diagram.get(), k.key, k.mods);
    QList<int> expected;
    for (const Key& k : table) expected << k.code;
    EXPECT_EQ(events.keys, expected);
    // The control reports the Delete key but does not act on it. Removing the selection is left to
    // whoever handles KeyDown.
    EXPECT_EQ(diagram->Nodes().Count(), 1);
    EXPECT_TRUE(n->Selected());
}

TEST_F(DiagramFixture, MouseMoveReportsTheHeldButtonsAndTheHitZone) {
    addNode(QStringLiteral("K|1"), 1500, 1500);
    hover(at(2100, 1800));
    // The first number is the held buttons: 0 while hovering, 1 in the later move with the left
    // button down.
    EXPECT_EQ(events.log.last(), QStringLiteral("move 0 0 2100 1800"));
    EXPECT_EQ(diagram->HitZone(), DiagramCode::ZoneNode);
    press(at(9000, 6000));
    QTest::mouseMove(viewport(), at(9300, 6300));
    EXPECT_EQ(events.log.last(), QStringLiteral("move 1 0 9300 6300"));
    release(at(9300, 6300));
}

TEST_F(DiagramFixture, DoubleClickAndPerformClickRaiseTheirEvents) {
    DiagramNode* n = addNode(QStringLiteral("K|1"), 1500, 1500);
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, at(2100, 1800));
    // A double click also brings ordinary presses and releases, so the test looks for the entry
    // anywhere in the log.
    EXPECT_TRUE(events.log.contains(QStringLiteral("dblclick")));

    n->setSelected(true);
    // Drops the entries of the double click, so that kinds() shows only what PerformClick raises.
    events.log.clear();
    diagram->PerformClick();
    EXPECT_EQ(events.kinds(), (QStringList{"down", "up"}));
    EXPECT_EQ(events.upZone, DiagramCode::ZoneDiagram);
    EXPECT_EQ(events.upAction, DiagramCode::ActionNone);
    // Unlike a real click on the empty diagram, this one keeps the selection, though it reports
    // the same zone.
    EXPECT_TRUE(n->Selected());
}

TEST_F(DiagramFixture, ChangesMadeFromCodeRaiseNoEvent) {
    DiagramNode* a = addNode(QStringLiteral("K|1"), 0, 0);
    DiagramNode* b = addNode(QStringLiteral("K|2"), 3000, 0);
    DiagramLink* l = diagram->AddLink(a, b);
    a->setText(QStringLiteral("t"));
    a->setLeft(100);
    a->setSelected(true);
    diagram->setSelectedNode(b);
    diagram->setSelectedLink(l);
    diagram->SelectAll();
    diagram->setXZoom(150);
    diagram->setScrollX(300);
    diagram->setShowGrid(true);
    a->EnsureVisible();
    diagram->Copy();
    diagram->Paste();
    diagram->Refresh();
    diagram->GetMetafile(0);
    diagram->DeleteSelection();
    // The message lists the events that were raised, which points to the call behind them.
    EXPECT_EQ(events.count(), 0) << events.log.join(QLatin1Char(',')).toStdString();
}

TEST_F(DiagramFixture, AFailingHandlerBecomesTheErrorEvent) {
    QObject::connect(diagram.get(), &DiagramControl::MouseUp, diagram.get(), [](int, int, double, double) {
        // The exception must be caught before it reaches Qt's event handling, which does not
        // support exceptions passing through it. It arrives as one error event instead.
        throw Failure(91, QStringLiteral("Object variable not set"), QStringLiteral(" cDocument.AddFlow_MouseUp() "));
    });
    click(at(100, 100));
    EXPECT_EQ(events.errors, 1);
    // The source is built up on the way: the handler's own text is kept and the control adds the
    // event it was raising.
    EXPECT_TRUE(events.lastErrorSource.contains(QStringLiteral("cDocument.AddFlow_MouseUp()")));
    EXPECT_TRUE(events.lastErrorSource.contains(QStringLiteral("DiagramControl.MouseUp()")));
}

TEST_F(DiagramFixture, DragRunsThroughTheStarterWithTheControlAsSource) {
    QString source;
    DiagramControl::setDragStarter([&](DiagramControl& c) { source = c.objectName(); });
    diagram->Drag();
    // The starter is shared by all controls and this one holds a reference to a local variable, so
    // it must be taken out before the test ends.
    DiagramControl::setDragStarter({});
    EXPECT_EQ(source, QStringLiteral("AddFlow"));
}

// ---------------------------------------------------------------- pictures

TEST_F(DiagramFixture, TheMetafilePictureShowsTheWholeDiagramAsVectors) {
    DiagramNode* far = addNode(QStringLiteral("K|1"), 15000, 9000, 1500, 750);
    far->setFillColor(0x0000FF);  // red
    diagram->setBackColor(0xFFFFFF);
    DiagramPicture whole = diagram->GetMetafile(0);
    ASSERT_TRUE(whole.isVector());
    // The picture must reach the far edges of the node, 15000 + 1500 and 9000 + 750.
    EXPECT_GE(whole.sizeTwips().width(), 16500);
    EXPECT_GE(whole.sizeTwips().height(), 9750);
    const QImage img = whole.toImage();
    // The centre of the node, (15750, 9375) twips, divided by 15.
    EXPECT_EQ(img.pixelColor(1050, 625).rgb(), QColor(Qt::red).rgb()) << "the node is drawn at 100 %";
    EXPECT_EQ(img.pixelColor(10, 10).rgb(), QColor(Qt::white).rgb());

    diagram->setXZoom(200);
    diagram->setYZoom(200);
    // With 1 the picture covers the visible part, so its size is that of the viewport whatever the
    // zoom.
    const DiagramPicture view = diagram->GetMetafile(1);
    EXPECT_EQ(view.sizePixels(), QSizeF(diagram->viewport()->size()));
}

TEST_F(DiagramFixture, PicturesLoadFromTheFormatsQtReadsAndFailClearlyOtherwise) {
    QImage img(3, 2, QImage::Format_RGB32);
    img.fill(Qt::green);
    for (const char* format : {"png", "bmp", "jpg", "gif"}) {
        const QString path = root.filePath(QStringLiteral("pic.") + QLatin1String(format));
        if (!img.save(path, format)) continue;  // a writer this Qt lacks
        const DiagramPicture p = LoadPicture(path);
        EXPECT_EQ(p.sizePixels(), QSizeF(3, 2)) << format;
        // 3 x 15 and 2 x 15: one pixel is 15 twips whatever the format.
        EXPECT_EQ(p.sizeTwips(), QSizeF(45, 30)) << format;
    }
    try {
        LoadPicture(root.filePath(QStringLiteral("none.png")));
        FAIL();
    } catch (const Failure& f) {
        EXPECT_EQ(f.number, FailureNo::FileNotFound);
    }
    // The length is given because the data holds zero bytes, at which a plain C string would end.
    const QString wmf = writeFile(QStringLiteral("old.wmf"), QByteArray("\xD7\xCD\xC6\x9A\0\0\0\0garbage", 16));
    try {
        LoadPicture(wmf);
        FAIL();
    } catch (const Failure& f) {
        // The file exists but cannot be read as a picture, so the number differs from that of a
        // missing file.
        EXPECT_EQ(f.number, DiagramFailure::InvalidPicture);
        EXPECT_TRUE(f.source.contains(QStringLiteral("LoadPicture")));
    }
}

TEST_F(DiagramFixture, PaintingEveryShapeAndLookDoesNotFail) {
    // Draws every shape code with pictures in every position, all alignments and orientations,
    // and links of both styles, into an image: catches crashes in the painting code.
    const DiagramPicture pic = picture(8, 8);
    // Drives all the looks below with divisors of different size, so that alignments,
    // orientations, positions and styles meet in changing mixtures instead of every possible one.
    int i = 0;
    QList<DiagramNode*> made;
    for (int shape = -1; shape <= 80; ++shape) {
        // Ten nodes to a row, 1500 apart across and 1000 apart down. At 1200 x 600 they do not
        // overlap.
        DiagramNode* n = diagram->Nodes().Add((i % 10) * 1500.0, (i / 10) * 1000.0, 1200, 600);
        n->setShape(shape);
        n->setText(QStringLiteral("Text %1").arg(shape));
        n->setAlignment(i % 9);
        n->setOrientation(i % 4);
        n->setPicturePosition(i % 10);
        // Every third node gets the empty picture, which differs from having none and so has to
        // pass through the painting as well.
        n->setPicture(i % 3 ? pic : DiagramPicture::empty());
        n->setDrawStyle(i % 6);
        n->setTransparent(i % 2);
        n->setSelected(i % 5 == 0);
        made << n;
        ++i;
    }
    for (int k = 1; k < made.size(); ++k) {
        DiagramLink* l = diagram->AddLink(made[k - 1], made[k]);
        l->setLineStyle(k % 2);
        l->setText(QStringLiteral("c"));
        if (k % 3 == 0) l->setPoints({QPointF(100, 100), QPointF(5000, 100)});
        l->setSelected(k % 4 == 0);
    }
    // A link from a node to itself has both ends at one centre and so no direction of its own to
    // draw along.
    diagram->AddLink(made[0], made[0]);
    diagram->setShowGrid(true);
    for (int style = 0; style < 3; ++style) {
        diagram->setGridStyle(style);
        // Painted into an image, which needs no window on the screen. The pixels are not looked
        // at; the test asks only that the drawing comes to its end.
        QImage out(diagram->viewport()->size(), QImage::Format_ARGB32);
        QPainter p(&out);
        diagram->render(&p);
    }
    EXPECT_FALSE(diagram->GetMetafile(0).isEmpty());
}
