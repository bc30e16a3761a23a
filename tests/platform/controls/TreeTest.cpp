/*
 * Drives the two tree controls through their node handles and checks which signals they raise,
 * where nodes end up and which calls fail. The event tests connect lambdas that append one entry
 * per signal to an EventLog, perform one change and compare the joined log with an exact string,
 * so an extra, absent or reordered signal fails. Events from setting up are cleared first, or the
 * signals are connected after the tree is built. The other tests read the tree back through
 * handles, keys and child lists, and expect a Failure for keys, relations or states the tree
 * refuses.
 */
#include "platform/controls/TreeView.h"
#include "platform/controls/TreeViewX.h"

#include "EventLog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPixmap>
#include <QTest>

#include <functional>

using platform::TreeNode;
using platform::TreeView;
using platform::TreeViewX;

namespace {

// The filled pixmap makes the icon non-null, which is how a picture that was found differs from
// the empty QIcon the lookup returns for other keys.
QIcon solidIcon() {
    QPixmap p(16, 16);
    p.fill(Qt::blue);
    return QIcon(p);
}

// Structures S1{R1 (checkable), R2 (checkable)} and S2{R3}, all events in one log.
struct Resources {
    TreeViewX tree;
    EventLog log;
    // Handles, not the nodes themselves: removing a node from the tree leaves its handle here, but
    // invalid.
    TreeNode s1, r1, r2, s2, r3;

    Resources() {
        // Set before the nodes because r1 names a picture as it is added. Every key except
        // "Resources" yields a null icon, which makes setPicture("Missing") fail in a later test.
        tree.setPictureLookup(
            [](const QString& key) { return key == QLatin1String("Resources") ? solidIcon() : QIcon(); });
        // An empty parent handle puts the node at the top level.
        s1 = tree.addNode({}, QStringLiteral("S1"), QStringLiteral("Structure 1"));
        r1 = tree.addNode(s1, QStringLiteral("S1|R1"), QStringLiteral("R1"), QStringLiteral("Resources"));
        r2 = tree.addNode(s1, QStringLiteral("S1|R2"), QStringLiteral("R2"));
        s2 = tree.addNode({}, QStringLiteral("S2"), QStringLiteral("Structure 2"));
        r3 = tree.addNode(s2, QStringLiteral("S2|R3"), QStringLiteral("R3"));
        r1.setCheckable(true);
        r2.setCheckable(true);
        // The height matters: five short rows leave room at the bottom, so the right click at (5,
        // 290) lands below the last one.
        tree.resize(300, 300);
        tree.show();
        // The validity check comes first because text() throws on an invalid handle, and a right
        // click on empty space delivers exactly such a handle.
        auto name = [](const TreeNode& n) { return n.isValid() ? n.text() : QStringLiteral("invalid"); };
        // Connecting starts here, after the nodes are built, so building logs nothing. The lambdas
        // copy name, which is a local of this constructor, and reach log through this.
        QObject::connect(&tree, &TreeViewX::beforeSelChange,
                         [=, this](TreeNode n) { log.add("BeforeSelChange(" + name(n) + ")"); });
        QObject::connect(&tree, &TreeViewX::afterSelChange,
                         [=, this](TreeNode n) { log.add("AfterSelChange(" + name(n) + ")"); });
        // Logs the state the node has when the signal arrives, so a tick of R2 reads
        // "AfterCheck(R2=1)".
        QObject::connect(&tree, &TreeViewX::afterCheckBoxStateChanged, [=, this](TreeNode n) {
            log.add("AfterCheck(" + name(n) + "=" + QString::number(n.checked()) + ")");
        });
        QObject::connect(&tree, &TreeViewX::beforeExpand,
                         [=, this](TreeNode n) { log.add("BeforeExpand(" + name(n) + ")"); });
        QObject::connect(&tree, &TreeViewX::afterExpand,
                         [=, this](TreeNode n) { log.add("AfterExpand(" + name(n) + ")"); });
        // Collapsing is logged on this signal alone, so a collapse gives one entry where an
        // expansion gives two.
        QObject::connect(&tree, &TreeViewX::beforeCollapse,
                         [=, this](TreeNode n) { log.add("BeforeCollapse(" + name(n) + ")"); });
        QObject::connect(&tree, &TreeViewX::rButtonUp,
                         [=, this](TreeNode n, int, int) { log.add("RButtonUp(" + name(n) + ")"); });
    }
};

}  // namespace

// The event contract of the node-handle tree, one case per change.
TEST(TreeViewX, RaisesItsEventsExactlyAsTheFormsExpect) {
    // prepare brings the tree to the starting state and its events are dropped; act is the change
    // under test. expected holds the entries of act in order, separated by spaces, and an empty
    // string means that act must raise nothing.
    struct Case {
        const char* name;
        std::function<void(Resources&)> prepare;
        std::function<void(Resources&)> act;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"selecting by code", [](Resources&) {}, [](Resources& t) { t.r3.select(); },
         "BeforeSelChange(R3) AfterSelChange(R3)"},
        {"selecting the selected node again", [](Resources& t) { t.r3.select(); },
         [](Resources& t) { t.tree.selectNode(t.r3); }, ""},
        {"the user's click on a node", [](Resources& t) { t.s1.setExpanded(true); },
         [](Resources& t) {
             // With Structure 1 expanded the rows are Structure 1, R1, R2, Structure 2, so the
             // click has to hit the fourth row. The row is found by its text, which is unique
             // here.
             const QRect r =
                 t.tree.visualItemRect(t.tree.findItems(QStringLiteral("Structure 2"), Qt::MatchExactly).first());
             // visualItemRect gives viewport coordinates, so the click goes to the viewport and
             // not to the tree widget around it.
             QTest::mouseClick(t.tree.viewport(), Qt::LeftButton, {}, r.center());
         },
         "BeforeSelChange(Structure 2) AfterSelChange(Structure 2)"},
        {"ticking by code", [](Resources&) {}, [](Resources& t) { t.r1.setChecked(1); }, ""},
        {"unticking by code", [](Resources& t) { t.r1.setChecked(1); }, [](Resources& t) { t.r1.setChecked(0); }, ""},
        {"the user's space key on a checkable node",
         [](Resources& t) {
             // The space key acts on the current node, so R2 is brought into view and selected
             // first. The key then takes it from 0 to 1 and raises the event, while setChecked in
             // the cases above raises none.
             t.s1.setExpanded(true);
             t.r2.select();
         },
         [](Resources& t) { QTest::keyClick(&t.tree, Qt::Key_Space); }, "AfterCheck(R2=1)"},
        {"expanding by code", [](Resources&) {}, [](Resources& t) { t.s2.setExpanded(true); },
         "BeforeExpand(Structure 2) AfterExpand(Structure 2)"},
        {"collapsing by code", [](Resources& t) { t.s2.setExpanded(true); },
         [](Resources& t) { t.s2.setExpanded(false); }, "BeforeCollapse(Structure 2)"},
        {"making a hidden node visible expands its parent", [](Resources&) {},
         [](Resources& t) { t.r3.ensureVisible(); }, "BeforeExpand(Structure 2) AfterExpand(Structure 2)"},
        {"removing the selected node", [](Resources& t) { t.r3.select(); },
         [](Resources& t) { t.tree.removeNode(t.r3); }, ""},
        {"adding a node before the selected one",
         [](Resources& t) {
             // R3 is visible and selected, so the insertion moves the selected row down by one.
             // The selection must stay with the node without being reported as a change.
             t.s2.setExpanded(true);
             t.r3.select();
         },
         [](Resources& t) {
             // This overload takes the key of a relative instead of a parent handle; Previous
             // places R0 directly before R3 under the same parent.
             t.tree.addNode(QStringLiteral("S2|R3"), platform::NodeRelation::Previous, QStringLiteral("S2|R0"),
                            QStringLiteral("R0"));
         },
         ""},
        {"removing every node", [](Resources& t) { t.r1.select(); }, [](Resources& t) { t.tree.clearNodes(); }, ""},
        {"a right click on empty space", [](Resources&) {},
         [](Resources& t) { QTest::mouseClick(t.tree.viewport(), Qt::RightButton, {}, QPoint(5, 290)); },
         "RButtonUp(invalid)"},
    };
    for (const Case& c : cases) {
        // A new tree for each case, so no selection, expansion or tick carries over from the one
        // before.
        Resources t;
        c.prepare(t);
        // Drops what prepare raised: selecting R3 there, for example, logs two entries that do not
        // belong to the act.
        t.log.clear();
        c.act(t);
        EXPECT_EQ(t.log.str(), c.expected) << c.name;
    }
}

TEST(TreeViewX, RemovingTheSelectedNodeLeavesNothingSelected) {
    Resources t;
    t.r1.select();
    // Removes the parent of the selected node, so the selection has to go together with a whole
    // branch and not just with the node itself.
    t.tree.removeNode(t.s1);
    EXPECT_FALSE(t.tree.selectedNode().isValid());
    // The root handle answers for the selection too and must agree with the tree.
    EXPECT_FALSE(t.tree.root().selectedNode().isValid());
    EXPECT_FALSE(t.r1.isValid());  // the handle outlives its node and reads as invalid
    EXPECT_FALSE(t.tree.exists(QStringLiteral("S1|R1")));
    // Five nodes less S1, R1 and R2 leaves S2 and R3.
    EXPECT_EQ(t.tree.nodeCount(), 2);
    // An invalid handle can still be asked whether it is valid, but reading its text throws.
    EXPECT_THROW(t.r1.text(), Failure);
}

TEST(TreeViewX, AddingAnExistingKeyFailsAndKeepsTheFirstNode) {
    Resources t;
    // The key is taken under S1 and the new node is meant for S2: keys are unique in the whole
    // tree, not per parent.
    EXPECT_THROW(t.tree.addNode(t.s2, QStringLiteral("S1|R1"), QStringLiteral("again")), Failure);
    EXPECT_EQ(t.tree.node(QStringLiteral("S1|R1")), t.r1);
    EXPECT_EQ(t.r1.text(), QStringLiteral("R1"));
    // Still R3 alone, so the failed call left no half-added node behind.
    EXPECT_EQ(t.s2.childCount(), 1);
    EXPECT_EQ(t.tree.nodeCount(), 5);
    EXPECT_THROW(t.tree.node(QStringLiteral("s1|r1")), Failure);  // keys compare exactly
    // findNode answers an unknown key with an invalid handle, where node() throws.
    EXPECT_FALSE(t.tree.findNode(QStringLiteral("missing")).isValid());
    // Nodes without key are fine, any number of them.
    t.tree.addNode(t.s2, {}, QStringLiteral("f1"));
    t.tree.addNode(t.s2, {}, QStringLiteral("f2"));
    // R3 plus the two nodes without key, which do not clash with each other.
    EXPECT_EQ(t.s2.childCount(), 3);
    // The lookup returns a null icon for this key, and an unknown picture is an error rather than
    // a node without picture.
    EXPECT_THROW(t.r1.setPicture(QStringLiteral("Missing")), Failure);
}

TEST(TreeViewX, TreeOrderWalkIgnoresExpansionAndEndsAtAnInvalidNode) {
    TreeViewX tree;
    TreeNode a = tree.addNode({}, QStringLiteral("A"), QStringLiteral("A"));
    tree.addNode(a, QStringLiteral("A1"), QStringLiteral("A1"));
    TreeNode a2 = tree.addNode(a, QStringLiteral("A2"), QStringLiteral("A2"));
    tree.addNode({}, QStringLiteral("B"), QStringLiteral("B"));
    // The walk below proves something only if A is collapsed, because A1 and A2 must be visited
    // although they are not shown.
    ASSERT_FALSE(a.expanded());
    QStringList walked;
    // From A the walk goes down to A1, on to its sibling A2, then back up to B, after which the
    // handle is invalid and the loop ends.
    for (TreeNode n = tree.root().firstChild(); n.isValid(); n = n.nextInTreeOrder()) walked << n.key();
    EXPECT_EQ(walked, (QStringList{"A", "A1", "A2", "B"}));
    // The root is a node above the top level: it has level -1, so that top-level nodes have 0, and
    // it is what parent() returns for them.
    EXPECT_EQ(tree.root().level(), -1);
    EXPECT_EQ(a.level(), 0);
    EXPECT_EQ(a2.level(), 1);
    EXPECT_EQ(a2.parent(), a);
    EXPECT_EQ(a.parent(), tree.root());
    EXPECT_EQ(a2.previousSibling().key(), QStringLiteral("A1"));
    EXPECT_FALSE(a2.nextSibling().isValid());
    // Empties A but keeps A itself; handles to the removed children become invalid.
    tree.removeChildren(a);
    EXPECT_EQ(a.childCount(), 0);
    EXPECT_FALSE(a2.isValid());
}

TEST(TreeViewX, NodeValuesAreKept) {
    TreeViewX tree;
    TreeNode n = tree.addNode({}, {}, QStringLiteral("Versions"));
    n.setTag(QStringLiteral("E/12"));
    n.setData(QStringLiteral("VERSIONS"));
    n.setLoadedMark(1);
    n.setLocked(true);
    n.setBold(true);
    n.setForeColor(QColor(255, 0, 0));
    EXPECT_EQ(n.tag(), QStringLiteral("E/12"));
    EXPECT_EQ(n.data().toString(), QStringLiteral("VERSIONS"));
    EXPECT_EQ(n.loadedMark(), 1);
    EXPECT_TRUE(n.locked());
    EXPECT_TRUE(n.bold());
    EXPECT_EQ(n.foreColor(), QColor(255, 0, 0));
    EXPECT_EQ(n.key(), QString());
    // Without a check box the state can still be read and is 0, while writing it throws.
    EXPECT_EQ(n.checked(), 0);
    EXPECT_THROW(n.setChecked(1), Failure);  // no check box on this node
}

// The plain tree: clicks and expansion are its only selection-side events.
TEST(TreeView, RaisesItsEventsExactlyAsTheFormsExpect) {
    TreeView tree;
    EventLog log;
    TreeNode net = tree.addNode({}, QStringLiteral("K|1"), QStringLiteral("Root net"));
    TreeNode sub = tree.addNode(net, QStringLiteral("K|2"), QStringLiteral("Subnet"));
    tree.resize(300, 200);
    tree.show();
    // The signals are connected after the two nodes exist, and the lambdas log keys here, not
    // texts.
    QObject::connect(&tree, &TreeView::nodeClick, [&](TreeNode n) { log.add("NodeClick(" + n.key() + ")"); });
    QObject::connect(&tree, &TreeView::expand, [&](TreeNode n) { log.add("Expand(" + n.key() + ")"); });
    QObject::connect(&tree, &TreeView::collapse, [&](TreeNode n) { log.add("Collapse(" + n.key() + ")"); });

    sub.select();
    EXPECT_EQ(log.str(), "");  // selecting by code raises nothing and expands nothing
    // Gives the collapse something to do; its own events are cleared, so the log that follows
    // belongs to the collapse.
    net.setExpanded(true);
    log.clear();
    net.setExpanded(false);
    EXPECT_EQ(log.str(), "Collapse(K|1)");
    log.clear();
    const QRect r = tree.visualItemRect(tree.topLevelItem(0));
    // Unlike select(), a click by the user both selects the node and raises nodeClick.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(log.str(), "NodeClick(K|1)");
    EXPECT_EQ(tree.selectedNode(), net);
    // nodeAt takes the same viewport coordinates as the click.
    EXPECT_EQ(tree.nodeAt(r.center()), net);
    // K|2 sits below K|1, so a top-level node may not use the key either.
    EXPECT_THROW(tree.addNode({}, QStringLiteral("K|2"), QStringLiteral("dup")), Failure);
    EXPECT_THROW(tree.node(QStringLiteral("K|3")), Failure);
}

namespace {
// The keys of a tree in tree order, children in brackets: "A B[B1 B2] C".
QString shape(const TreeNode& parent) {
    // Writes the children of parent and not parent itself. A leaf gives its key; a node with
    // children gives its key and the result of the same call on it in brackets, so B with B1 and
    // B2 becomes "B[B1 B2]".
    QStringList parts;
    for (const TreeNode& n : parent.children())
        parts << (n.childCount() ? n.key() + QLatin1Char('[') + shape(n) + QLatin1Char(']') : n.key());
    return parts.join(QLatin1Char(' '));
}
}  // namespace

TEST(TreeView, NodesGoWhereTheirRelationToAnotherNodePutsThem) {
    using platform::NodeRelation;
    // relative is the key of an existing node, or empty for none. Each case starts from "A B[B1
    // B2] C" and adds one node N.
    struct Case {
        QString relative;
        NodeRelation relation;
        const char* expected;
    };
    // First, Last, Next and Previous place N among the siblings of the relative, Child at the end
    // of its children. So Last with B ends the top level, while Last with B2 ends the children of
    // B.
    const std::vector<Case> cases = {
        {QString(), NodeRelation::Child, "A B[B1 B2] C N"},  // no relative: the end of the top level
        {QStringLiteral("B"), NodeRelation::First, "N A B[B1 B2] C"},
        {QStringLiteral("B"), NodeRelation::Last, "A B[B1 B2] C N"},
        {QStringLiteral("B"), NodeRelation::Next, "A B[B1 B2] N C"},
        {QStringLiteral("B"), NodeRelation::Previous, "A N B[B1 B2] C"},
        {QStringLiteral("B"), NodeRelation::Child, "A B[B1 B2 N] C"},
        {QStringLiteral("B1"), NodeRelation::First, "A B[N B1 B2] C"},
        {QStringLiteral("B2"), NodeRelation::Last, "A B[B1 B2 N] C"},
        {QStringLiteral("B1"), NodeRelation::Next, "A B[B1 N B2] C"},
        {QStringLiteral("B1"), NodeRelation::Previous, "A B[N B1 B2] C"},
        {QStringLiteral("B2"), NodeRelation::Child, "A B[B1 B2[N]] C"},
    };
    for (const Case& c : cases) {
        TreeView tree;
        EventLog log;
        // With an empty relative, Last appends to the top level, which gives the order A, B, C.
        for (const char* k : {"A", "B", "C"})
            tree.addNode(QString(), NodeRelation::Last, QString::fromLatin1(k), QString::fromLatin1(k));
        TreeNode b = tree.node(QStringLiteral("B"));
        for (const char* k : {"B1", "B2"})
            tree.addNode(QStringLiteral("B"), NodeRelation::Child, QString::fromLatin1(k), QString::fromLatin1(k));
        tree.show();
        // B stays collapsed and selected, so cases that add below it would show an unwanted
        // expansion or a moved selection.
        b.select();
        QObject::connect(&tree, &TreeView::nodeClick, [&](TreeNode n) { log.add("NodeClick(" + n.key() + ")"); });
        QObject::connect(&tree, &TreeView::expand, [&](TreeNode n) { log.add("Expand(" + n.key() + ")"); });
        QObject::connect(&tree, &TreeView::collapse, [&](TreeNode n) { log.add("Collapse(" + n.key() + ")"); });
        // Names the case in failure messages by its relative and the number of its relation.
        const std::string name =
            QString(c.relative + QLatin1Char(' ') + QString::number(int(c.relation))).toStdString();

        const TreeNode n = tree.addNode(c.relative, c.relation, QStringLiteral("N"), QStringLiteral("new"));
        EXPECT_EQ(shape(tree.root()).toStdString(), c.expected) << name;
        EXPECT_EQ(tree.node(QStringLiteral("N")), n) << name;
        EXPECT_EQ(log.str(), "") << name;  // adding raises nothing, expands nothing
        EXPECT_FALSE(b.expanded()) << name;
        EXPECT_EQ(tree.selectedNode(), b) << name;

        // A key that exists and a relative that does not fail, and the tree stays as it was.
        EXPECT_THROW(tree.addNode(QStringLiteral("A"), NodeRelation::Next, QStringLiteral("N"), QStringLiteral("dup")),
                     Failure);
        // M is a new key in this call and the next, so they fail because of the unknown relative Z
        // and the relation value 5, not because of a duplicate key.
        EXPECT_THROW(tree.addNode(QStringLiteral("Z"), NodeRelation::Next, QStringLiteral("M"), QStringLiteral("m")),
                     Failure);
        EXPECT_THROW(tree.addNode(QStringLiteral("A"), NodeRelation(5), QStringLiteral("M"), QStringLiteral("m")),
                     Failure);
        EXPECT_EQ(shape(tree.root()).toStdString(), c.expected) << name;
        // A, B, C, B1, B2 and N; none of the three failed calls added to it.
        EXPECT_EQ(tree.nodeCount(), 6) << name;
    }
}

TEST(TreeView, LabelEditEndsThroughTheFormWhichMayCancelIt) {
    struct Case {
        QString typed;
        bool cancelEmpty;
        QString expected;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("Renamed"), true, QStringLiteral("Renamed")},
        {QStringLiteral("   "), true, QStringLiteral("Old")},   // the form cancels an empty name
        {QStringLiteral("   "), false, QStringLiteral("   ")},  // any text accepted
    };
    for (const Case& c : cases) {
        TreeView tree;
        TreeNode n = tree.addNode({}, QStringLiteral("P1"), QStringLiteral("Old"));
        tree.show();
        QString seen;
        // The handler gets the typed text before the node takes it. Setting *cancel makes the node
        // keep its old text; leaving it alone accepts the new one.
        QObject::connect(&tree, &TreeView::afterLabelEdit, [&](TreeNode, QString* text, bool* cancel) {
            seen = *text;
            if (c.cancelEmpty && text->trimmed().isEmpty()) *cancel = true;
        });
        // Opens the editor that labelEditor() returns next.
        tree.startLabelEdit(n);
        auto* editor = qobject_cast<QLineEdit*>(tree.labelEditor());
        // Stops the test here, since the following lines use the editor.
        ASSERT_NE(editor, nullptr);
        // Selecting the old text makes the typing replace it.
        editor->selectAll();
        QTest::keyClicks(editor, c.typed);
        QTest::keyClick(editor, Qt::Key_Return);
        // The handler sees the text exactly as typed, with the three blanks not trimmed.
        EXPECT_EQ(seen, c.typed);
        EXPECT_EQ(n.text(), c.expected);
    }
}

TEST(TreeView, SortedChildrenStayInAlphabeticalOrder) {
    TreeView tree;
    TreeNode root = tree.addNode({}, QStringLiteral("R"), QStringLiteral("Root"));
    tree.addNode(root, QStringLiteral("c"), QStringLiteral("charlie"));
    TreeNode a = tree.addNode(root, QStringLiteral("a"), QStringLiteral("Alpha"));
    // Sorting also applies to the children already there: charlie and Alpha, added in that order,
    // change places, and bravo is then inserted between them.
    root.setSorted(true);
    tree.addNode(root, QStringLiteral("b"), QStringLiteral("bravo"));
    QStringList order;
    for (const TreeNode& n : root.children()) order << n.text();
    EXPECT_EQ(order, (QStringList{"Alpha", "bravo", "charlie"}));
    EXPECT_EQ(a.text(), QStringLiteral("Alpha"));  // handles follow their nodes through sorting
    // A new text moves the node as well: Alpha, now delta, goes behind bravo and charlie, and its
    // handle still finds it.
    a.setText(QStringLiteral("delta"));
    EXPECT_EQ(root.lastChild(), a);
}

TEST(TreeControl, KeysReachTheFormFirstAndCanBeSwallowed) {
    TreeViewX tree;
    TreeNode n = tree.addNode({}, QStringLiteral("A"), QStringLiteral("A"));
    n.setCheckable(true);
    tree.show();
    n.select();
    QList<int> downs, presses;
    // Reads the code and leaves it unchanged, so the key goes on to keyPress.
    QObject::connect(&tree, &TreeViewX::keyDown, [&](int* code, int) { downs << *code; });
    QObject::connect(&tree, &TreeViewX::keyPress, [&](int* code) {
        presses << *code;
        *code = 0;  // swallowed: space no longer ticks
    });
    // Delete reaches keyDown as 46 and raises no keyPress; space reaches both as 32.
    QTest::keyClick(&tree, Qt::Key_Delete);
    QTest::keyClick(&tree, Qt::Key_Space);
    EXPECT_EQ(downs, (QList<int>{46, 32}));
    EXPECT_EQ(presses, (QList<int>{32}));
    // The node is selected and checkable, so the space would have ticked it had the handler not
    // set the code to 0.
    EXPECT_EQ(n.checked(), 0);
}
