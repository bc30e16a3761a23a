// Outlook bar, splitter, progress bar and the plain button bar.
#include "platform/controls/ButtonToolBar.h"
#include "platform/controls/OutlookBar.h"
#include "platform/controls/ProgressPanel.h"
#include "platform/controls/Splitter.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <QTest>

using platform::ImageList;
using platform::OutlookBar;
using platform::OutlookItem;
using platform::Pane;
using platform::Splitter;

namespace {
// A solid fill lets a test identify a picture by sampling one pixel.
QPixmap filled(Qt::GlobalColor c) {
    QPixmap pm(16, 16);
    pm.fill(c);
    return pm;
}
}  // namespace

TEST(OutlookBar, ItemsTakePicturesByPositionAndOnlyTheUserRaisesItemClick) {
    OutlookBar bar;
    ImageList pictures;
    // The leading 0 does not insert at the front: the red picture added first is still the one
    // that item picture number 0 shows below.
    pictures.add(0, QStringLiteral("ID_Resources"), filled(Qt::red));
    pictures.add(0, QStringLiteral("ID_Structures"), filled(Qt::green));
    pictures.add(0, QStringLiteral("ID_Close"), filled(Qt::blue));
    bar.setImageList(pictures);
    QStringList events;
    QObject::connect(&bar, &OutlookBar::itemClick, [&](OutlookItem* i) { events << i->key(); });
    auto& general = bar.addGroup(QStringLiteral("General"), QStringLiteral("General"));
    general.addItem(QStringLiteral("Resource"), QStringLiteral("Resources"), 0);
    general.addItem(QStringLiteral("Structure"), QStringLiteral("Structures"), 1);
    // Number 7 lies past the three pictures. The item is still created, and its list icon stays
    // null.
    general.addItem(QStringLiteral("Spare"), QStringLiteral("No picture"), 7);
    // Colours carry red in the low byte, so 255 (0x0000FF) comes back below as pure red, not blue.
    bar.setTextColor(255);
    bar.resize(120, 300);
    bar.show();
    // Wait for the window before asking for item rectangles, since the click needs a real layout.
    // Adding items and showing the bar must not have raised itemClick by then.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    EXPECT_TRUE(events.isEmpty());

    QListWidget* list = general.list();
    // The list counts rows from zero, so row 1 is "Structure". Its rectangle is in viewport
    // coordinates, which is why the click goes to the viewport and not to the list.
    const QRect r = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(events, QStringList{QStringLiteral("Structure")});

    EXPECT_EQ(bar.item(QStringLiteral("resource")).caption(), QStringLiteral("Resources"));
    // Group items count from one, unlike list rows: item 2 is "Structure", with picture 1. With
    // three items, item(4) below must throw.
    EXPECT_EQ(general.item(2).picture(), 1);
    EXPECT_EQ(list->item(0)->icon().pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_TRUE(list->item(2)->icon().isNull());
    EXPECT_EQ(list->item(0)->foreground().color(), QColor(Qt::red));
    EXPECT_THROW(bar.item(QStringLiteral("Missing")), Failure);
    EXPECT_THROW(general.item(4), Failure);
    // Keys ignore case, so "RESOURCE" collides with "Resource", just as the lookup of "resource"
    // above finds it.
    EXPECT_THROW(general.addItem(QStringLiteral("RESOURCE"), QStringLiteral("twice")), Failure);
}

TEST(Splitter, PaneSizesAreTwipsAlongTheirSplitAndLockedPanesKeepTheirSize) {
    // Three panes: a tree on the left, and two panes stacked on the right.
    Splitter s(Qt::Horizontal);
    Pane& tree = s.addPane(new QLabel(QStringLiteral("tree")));
    QSplitter* right = s.addSplit(Qt::Vertical);
    // Panes are numbered in the order added across the whole splitter, nested split included: tree
    // 0, list 1, editor 2.
    Pane& list = s.addPane(new QLabel(QStringLiteral("list")), right);
    Pane& editor = s.addPane(new QLabel(QStringLiteral("editor")), right);
    EXPECT_EQ(list.index(), 1);
    EXPECT_EQ(editor.index(), 2);
    s.resize(900, 600);
    s.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
    QList<int> resized;
    QObject::connect(&s, &Splitter::paneResize, [&](Pane* p) { resized << p->index(); });

    tree.setLocked(false);
    // At 96 dpi a pixel is 15 twips, so 3825 is 255 pixels and 4815 is 321. The tolerance of 15
    // below allows one pixel of rounding.
    tree.setWidth(3825);
    tree.setLocked(true);
    editor.setLocked(false);
    editor.setHeight(4815);
    editor.setLocked(true);
    EXPECT_NEAR(tree.width(), 3825, 15);
    EXPECT_NEAR(editor.height(), 4815, 15);
    EXPECT_TRUE(resized.contains(0));
    EXPECT_TRUE(resized.contains(2));
    // QSplitter's handle 1 sits between its first two widgets, so the locked tree must leave it
    // disabled.
    EXPECT_FALSE(s.root()->handle(1)->isEnabled());

    // Both locked panes must hold their size while the window grows, so the unlocked list takes up
    // the extra height.
    s.resize(1200, 800);
    EXPECT_NEAR(tree.width(), 3825, 15);
    EXPECT_NEAR(editor.height(), 4815, 15);
    EXPECT_GT(list.height(), 0);

    EXPECT_NO_THROW(tree.setWidth(-500));  // a minimised form hands negative sizes
    EXPECT_THROW(s.pane(3), Failure);
    EXPECT_THROW(s.pane(-1), Failure);
}

TEST(ProgressPanel, RunsFromZeroToHundredAndShowsItsOwnText) {
    platform::ProgressPanel p;
    EXPECT_EQ(p.minimum(), 0);
    EXPECT_EQ(p.maximum(), 100);
    p.setText(QStringLiteral(" Connecting..."));
    p.setValue(40);
    EXPECT_EQ(p.value(), 40);
    EXPECT_EQ(p.text(), QStringLiteral(" Connecting..."));
    p.setBackColor(0xC0C0C0);
    // A colour of -1 is ignored and the previous one stays in force.
    p.setBackColor(-1);
    EXPECT_EQ(p.backColor(), 0xC0C0C0);
    EXPECT_TRUE(p.styleSheet().contains(QStringLiteral("#c0c0c0")));
    p.resize(200, 20);
    p.refresh();
}

TEST(ButtonToolBar, ButtonsCountFromOneAndOnlyTheUserRaisesClicks) {
    platform::ButtonToolBar bar;
    bar.addButton(QStringLiteral("Aceptar"), QStringLiteral("OK"));
    bar.addSpacer();
    bar.addButton(QStringLiteral("Cancelar"), QStringLiteral("Cancel"));
    bar.addSpacer();
    bar.addSpacer();
    bar.addSpacer();
    bar.addDropDownButton(
        QStringLiteral("Vistas"), QStringLiteral("Views"),
        {QStringLiteral("Mosaicos"), QStringLiteral("Iconos"), QStringLiteral("Lista"), QStringLiteral("Detalles")});
    QStringList events;
    QObject::connect(&bar, &platform::ButtonToolBar::buttonClick, [&](const QString& k) { events << k; });
    QObject::connect(&bar, &platform::ButtonToolBar::buttonMenuClick,
                     [&](const QString& k, const QString& t) { events << k + QLatin1Char('/') + t; });
    // Spacers take up positions too: Aceptar is 1, Cancelar 3 and Vistas 7, after spacers at 4 to
    // 6.
    EXPECT_EQ(bar.count(), 7);
    EXPECT_EQ(bar.key(bar.button(3)), QStringLiteral("Cancelar"));
    EXPECT_EQ(bar.key(bar.button(7)), QStringLiteral("Vistas"));
    EXPECT_TRUE(bar.button(2)->isSeparator());
    // Changing a button from code must raise no click, whereas trigger() below stands in for the
    // user.
    bar.button(QStringLiteral("Aceptar"))->setText(QStringLiteral("Aceptar"));
    EXPECT_TRUE(events.isEmpty());
    bar.button(1)->trigger();
    // Menu actions count from zero, so 3 is "Detalles". Choosing it raises only buttonMenuClick,
    // with no buttonClick for "Vistas" itself.
    bar.button(QStringLiteral("Vistas"))->menu()->actions().at(3)->trigger();
    EXPECT_EQ(events, (QStringList{"Aceptar", "Vistas/Detalles"}));
    EXPECT_EQ(bar.widgetOf(QStringLiteral("Vistas"))->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_THROW(bar.button(8), Failure);
    EXPECT_THROW(bar.button(QStringLiteral("Nada")), Failure);
    EXPECT_THROW(bar.addButton(QStringLiteral("Aceptar")), Failure);
}
