// What the user's clicks leave selected on the sample's diagram, and what the context menu then
// acts on: a right click takes the object under the pointer without widening the selection,
// Ctrl+click toggles down to nothing, and a command that opens nothing keeps the undo history.

#include "DiagramRoad.h"
#include "diagram/DocumentView.h"

#include "docwindow/frmDocument.h"
#include "editors/attributes/frmEditText.h"
#include "panels/frmDocumentation.h"
#include "platform/controls/RichTextBox.h"

#include <QLineEdit>

#include <algorithm>

namespace {
// Nodes of the sample's root net.
const QString A = QStringLiteral("K|14");  // "Register order", activity 16
const QString B = QStringLiteral("K|2");   // "Receive order", initial activity 1
const QString C = QStringLiteral("K|3");   // "Order received", a state
// Its links, as "origin>destination".
const QString L = QStringLiteral("K|13>K|14");   // "Orders" to "Register order"
const QString L2 = QStringLiteral("K|2>K|13");   // "Receive order" to "Orders"
const QString Paid = QStringLiteral("K|8>K|9");  // "Paid in full", "Invoice paid" to "Close order"
const QString Empty = QStringLiteral("empty");   // the empty diagram
}  // namespace

class SelectionRoadTest : public DiagramRoadTest {
protected:
    DiagramNode* node(const QString& key) const { return diagram().Nodes().Find(key); }
    DiagramLink* link(const QString& ends) const {
        for (DiagramLink* l : diagram().allLinks())
            if (l->Org()->Key() + u'>' + l->Dst()->Key() == ends) return l;
        return nullptr;
    }
    // Where the user points at a node, a link (halfway between the centres of its ends, clear
    // of both in the sample) or the empty diagram.
    QPoint pointAt(const QString& what) const {
        if (what == Empty) return at(6000, 5400);
        if (const DiagramNode* n = node(what)) return centre(n);
        const DiagramLink* l = link(what);
        if (!l) return {};
        const QPoint p = (centre(l->Org()) + centre(l->Dst())) / 2;
        const DiagramControl& d = diagram();
        EXPECT_EQ(d.LinkAt(d.ScrollX() + p.x() * 1500.0 / d.XZoom(), d.ScrollY() + p.y() * 1500.0 / d.YZoom()), l);
        return p;
    }
    void clickOn(const QString& what, Qt::MouseButton button = Qt::LeftButton) { clickAt(pointAt(what), button); }
    void ctrlClickOn(const QString& what) {
        QTest::mouseClick(surface(), Qt::LeftButton, Qt::ControlModifier, pointAt(what));
        QCoreApplication::processEvents();
    }

    // The selected nodes by key and links as "origin>destination", sorted; the current node and
    // link carry a '*'.
    std::string selection() const {
        QStringList shown;
        for (DiagramNode* n : diagram().SelNodes())
            shown << n->Key() + (n == diagram().SelectedNode() ? QStringLiteral("*") : QString());
        for (DiagramLink* l : diagram().SelLinks())
            shown << l->Org()->Key() + u'>' + l->Dst()->Key() +
                         (l == diagram().SelectedLink() ? QStringLiteral("*") : QString());
        std::sort(shown.begin(), shown.end());
        return listed(shown);
    }
    static std::string listed(const QStringList& objects) { return objects.join(QStringLiteral(", ")).toStdString(); }

    // Click A, right-click B, and the item of the context menu that pops up clicked with the
    // mouse.
    void chooseAfterClickARightClickB(const QString& item) {
        clickOn(A);
        clickOn(B, Qt::RightButton);
        QMenu* menu = app().oToolMain->activePopup();
        ASSERT_EQ(menu, tool(QStringLiteral("ID_Shapes")).menu());
        const QRect place = menu->actionGeometry(tool(item).action());
        ASSERT_TRUE(place.isValid()) << item.toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, {}, place.center());
        QCoreApplication::processEvents();
        closeMenus();
    }

    std::string entityText(const QString& key) const {
        return entityOf(node(key)).selectText(QStringLiteral("Languages/Language/Description")).toStdString();
    }
};

// A right click on an unselected node or link, with at most one of its kind selected, makes it
// the only selected object, as a left click would; one on a node of a larger selection, or on the
// empty diagram, leaves the selection alone. The menu that pops up is the one of what is selected.
TEST_F(SelectionRoadTest, ARightClickTakesWhatIsUnderThePointerWithoutWideningTheSelection) {
    startWithSample();
    const qsizetype asked = driver->asked.size();
    const auto select = [this](const QString& before) {
        clickOn(Empty);
        if (before == QLatin1String("A")) clickOn(A);
        if (before == QLatin1String("A and B")) {
            clickOn(A);
            ctrlClickOn(B);
        }
        if (before == QLatin1String("L2")) clickOn(L2);
    };
    // Each row: the selection before, then after a right click on A, B, C, the empty diagram
    // and L; the current node or link carries a '*'.
    const QString targets[] = {A, B, C, Empty, L};
    const QStringList a{A + u'*'}, b{B + u'*'}, c{C + u'*'}, l{L + u'*'}, l2{L2 + u'*'}, aAndB{A, B + u'*'}, none;
    const struct {
        const char* before;
        QStringList after[5];
    } rows[] = {
        {"none", {a, b, c, none, l}},
        {"A", {a, b, c, a, l}},                        // A gives way to what was right-clicked
        {"A and B", {aAndB, aAndB, aAndB, aAndB, l}},  // a larger selection stays, but for a link
        {"L2", {a, b, c, l2, l}},                      // a node takes the place of a link
    };
    for (const auto& row : rows)
        for (int i = 0; i < 5; ++i) {
            const QString& target = targets[i];
            SCOPED_TRACE(std::string(row.before) + " / right click on " + target.toStdString());
            select(QLatin1String(row.before));
            clickOn(target, Qt::RightButton);
            EXPECT_EQ(selection(), listed(row.after[i]));
            // The menu of what was right-clicked, never the one of nodes and links together.
            const QString menuId = target == Empty ? QStringLiteral("ID_Diagram")
                                   : target == L   ? QStringLiteral("ID_Lines")
                                                   : QStringLiteral("ID_Shapes");
            QMenu* menu = app().oToolMain->activePopup();
            EXPECT_EQ(menu, tool(menuId).menu()) << (menu ? menu->objectName().toStdString() : "no menu");
            closeMenus();
        }
    EXPECT_EQ(driver->asked.size(), asked);
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

// Click A, right-click B: Edit Text renames B alone, as one step to undo.
TEST_F(SelectionRoadTest, EditTextAfterARightClickBesideASelectedNodeRenamesThatNodeAlone) {
    startWithSample();
    const std::string sampleState = isConsistent(doc()).message();  // the sample's own disagreements
    const qint16 position = doc().UndoPosition();
    driver->answerModal([](QDialog& d) {
        auto& editor = static_cast<frmEditText&>(d);
        editor.txtText->selectAll();
        QTest::keyClicks(editor.txtText, QStringLiteral("Take order"));
        QTest::mouseClick(editor.cmdOk, Qt::LeftButton);
    });
    chooseAfterClickARightClickB(QStringLiteral("ID_ShapeEditText"));
    EXPECT_EQ(driver->pendingAnswers(), 0);
    EXPECT_EQ(node(B)->Text().toStdString(), "Take order");
    EXPECT_EQ(entityText(B), "Take order");
    EXPECT_EQ(node(A)->Text().toStdString(), "Register order");
    EXPECT_EQ(entityText(A), "Register order");
    EXPECT_EQ(doc().UndoPosition(), position + 1);
    undo();
    EXPECT_EQ(entityText(B), "Receive order");
    EXPECT_EQ(isConsistent(doc()).message(), sampleState);
}

// Click A, right-click B: Delete removes B alone (with its link, as the question says), as one
// step to undo.
TEST_F(SelectionRoadTest, DeleteAfterARightClickBesideASelectedNodeRemovesThatNodeAlone) {
    startWithSample();
    const std::string sampleState = isConsistent(doc()).message();
    const qint16 position = doc().UndoPosition();
    const qsizetype activities = counts().activities;
    driver->answerMessage(MsgResult::Yes);  // linked to other entities: deleted with the links
    chooseAfterClickARightClickB(QStringLiteral("ID_Delete"));
    EXPECT_EQ(driver->pendingAnswers(), 0);
    EXPECT_EQ(node(B), nullptr);
    EXPECT_FALSE(netHasEntity(2));
    ASSERT_NE(node(A), nullptr);
    EXPECT_TRUE(netHasEntity(14));
    EXPECT_EQ(counts().activities, activities - 1);
    EXPECT_EQ(doc().UndoPosition(), position + 1);
    undo();
    EXPECT_TRUE(netHasEntity(2));
    EXPECT_NE(link(L2), nullptr);
    EXPECT_EQ(isConsistent(doc()).message(), sampleState);
    EXPECT_EQ(counts().activities, activities);
}

// Click A, right-click B: the properties item opens B's editor (where two selected would open
// nothing).
TEST_F(SelectionRoadTest, PropertiesAfterARightClickBesideASelectedNodeOpenThatNodesEditor) {
    startWithSample();
    QString opened, activity;
    driver->answerModal([&](QDialog& d) {
        opened = d.objectName();
        if (const auto* id = d.findChild<QLineEdit*>(QStringLiteral("txtId"))) activity = id->text();
        d.reject();
    });
    chooseAfterClickARightClickB(QStringLiteral("ID_BusinessProcessProperties"));
    EXPECT_EQ(driver->pendingAnswers(), 0);
    EXPECT_EQ(opened.toStdString(), "frmEditActivity");
    EXPECT_EQ(activity.toStdString(), "1");
}

// Ctrl+click takes a node or a link out of the selection as it put it in, down to nothing
// selected; a Delete then removes nothing.
TEST_F(SelectionRoadTest, CtrlClickTogglesNodesAndLinksDownToNothingSelected) {
    startWithSample();
    const qsizetype asked = driver->asked.size();
    const struct {
        QString target;
        bool ctrl;
        QStringList after;
    } steps[] = {
        {A, false, {A + u'*'}},      // a click: A alone
        {B, true, {A, B + u'*'}},    // Ctrl: B joins as the current one
        {B, true, {A}},              // and leaves; A stays, with none current
        {A, true, {}},               // the last one leaves too
        {A, true, {A + u'*'}},       // and comes back
        {L, false, {L + u'*'}},      // a click on a link: it alone
        {L2, true, {L, L2 + u'*'}},  // links toggle the same way
        {L2, true, {L}},             // out again
        {L, true, {}},               // down to none
    };
    int step = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(QStringLiteral("step %1: %2").arg(++step).arg(s.target).toStdString());
        if (s.ctrl)
            ctrlClickOn(s.target);
        else
            clickOn(s.target);
        EXPECT_EQ(selection(), listed(s.after));
    }
    const QStringList keys = nodeKeys(diagram());
    const qsizetype links = diagram().allLinks().size();
    key(Qt::Key_Delete);
    EXPECT_EQ(nodeKeys(diagram()), keys);
    EXPECT_EQ(diagram().allLinks().size(), links);
    EXPECT_EQ(driver->asked.size(), asked);
}

// With two entities selected the properties item opens nothing and the undo history stays as it
// was: the move before it is still undone.
TEST_F(SelectionRoadTest, PropertiesWithTwoSelectedOpenNothingAndKeepTheHistory) {
    startWithSample();
    const QRectF before = node(C)->Rect();
    drag(pointAt(C), pointAt(C) + QPoint(0, 40));
    ASSERT_NE(node(C)->Rect(), before);
    const qint16 position = doc().UndoPosition();
    ASSERT_TRUE(undoEnabled());

    const qsizetype asked = driver->asked.size();
    clickOn(A);
    ctrlClickOn(B);
    clickOn(A, Qt::RightButton);
    QMenu* menu = app().oToolMain->activePopup();
    ASSERT_EQ(menu, tool(QStringLiteral("ID_Shapes")).menu());
    QTest::mouseClick(menu, Qt::LeftButton, {},
                      menu->actionGeometry(tool(QStringLiteral("ID_BusinessProcessProperties")).action()).center());
    QCoreApplication::processEvents();
    closeMenus();
    EXPECT_EQ(driver->asked.size(), asked);
    EXPECT_TRUE(undoEnabled());
    EXPECT_EQ(doc().UndoPosition(), position);
    undo();
    EXPECT_EQ(node(C)->Rect(), before);
}

// The release that ends a link drawn onto a node makes that node the only selection and shows
// its documentation, as a click on it would; a Ctrl+click still leaves a node out.
TEST_F(SelectionRoadTest, TheNodeALinkIsDrawnOntoBecomesTheSelection) {
    startWithSample();
    const QString packGoods = QStringLiteral("K|10");
    const qsizetype links = diagram().allLinks().size();
    drag(rim(node(C)), pointAt(packGoods));
    ASSERT_EQ(diagram().allLinks().size(), links + 1);
    EXPECT_EQ(selection(), listed({packGoods + u'*'}));
    const frmDocumentation* panel = DocumentView::of(doc())->Window()->documentationPanel();
    EXPECT_TRUE(panel->Caption().contains(QStringLiteral("Pack goods"))) << panel->Caption().toStdString();
    ctrlClickOn(packGoods);
    EXPECT_EQ(selection(), "");
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

// A double-click with two entities selected opens nothing and keeps the history: the move before
// it is still undone.
TEST_F(SelectionRoadTest, ADoubleClickWithTwoSelectedOpensNothingAndKeepsTheHistory) {
    startWithSample();
    const QRectF before = node(C)->Rect();
    drag(pointAt(C), pointAt(C) + QPoint(0, 40));
    ASSERT_NE(node(C)->Rect(), before);
    const qint16 position = doc().UndoPosition();
    const qsizetype asked = driver->asked.size();
    clickOn(A);
    ctrlClickOn(B);
    QTest::mouseDClick(surface(), Qt::LeftButton, {}, pointAt(A));
    QCoreApplication::processEvents();
    ASSERT_EQ(diagram().SelNodes().Count(), 2);
    EXPECT_EQ(driver->asked.size(), asked);
    EXPECT_TRUE(undoEnabled());
    EXPECT_EQ(doc().UndoPosition(), position);
    undo();
    EXPECT_EQ(node(C)->Rect(), before);
}

// The context menu pops at the pointer, for a link as for a node or the empty diagram: its top
// left corner is where the right button was released.
TEST_F(SelectionRoadTest, TheContextMenuOpensAtThePointerForALinkAsForANode) {
    startWithSample();
    const struct {
        QString target;
        QString menu;
    } cases[] = {{A, QStringLiteral("ID_Shapes")},
                 {L, QStringLiteral("ID_Lines")},
                 {Paid, QStringLiteral("ID_Lines")},
                 {Empty, QStringLiteral("ID_Diagram")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        // The diagram scrolled to bring the target near the window's left edge: the screen has
        // room for the menu at the pointer there.
        diagram().setScrollX(diagram().ScrollX() + (pointAt(c.target).x() - 100) * 1500.0 / diagram().XZoom());
        QCoreApplication::processEvents();
        const QPoint pointer = surface()->mapToGlobal(pointAt(c.target));
        clickOn(c.target, Qt::RightButton);
        QMenu* menu = app().oToolMain->activePopup();
        ASSERT_EQ(menu, tool(c.menu).menu());
        ASSERT_TRUE(menu->screen()->availableGeometry().contains(QRect(pointer, menu->size())))
            << "screen " << menu->screen()->availableGeometry().width() << "x"
            << menu->screen()->availableGeometry().height() << ", pointer " << pointer.x() << "," << pointer.y()
            << ", menu " << menu->width() << "x" << menu->height();
        const QPoint off = menu->geometry().topLeft() - pointer;
        EXPECT_LE(off.manhattanLength(), 2) << "the menu is " << off.x() << ", " << off.y() << " px away";
        closeMenus();
    }
}
