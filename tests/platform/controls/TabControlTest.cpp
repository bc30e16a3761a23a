/*
 * Checks a tab control: which tab is selected, which page is visible and when tabClick is raised,
 * for a user's click and for calls from code. Tabs are addressed by a position counted from 1 or
 * by a key that ignores letter case. Changing the selection raises tabClick even from code, while
 * a selection that moves because its tab was removed or hidden stays silent. The other tests cover
 * failing look-ups, XML nodes kept on tabs and a control without headers.
 */
#include "platform/controls/TabControl.h"

#include "platform/Xml.h"

#include <gtest/gtest.h>

#include <QTabBar>
#include <QTest>

#include <functional>

using platform::Tab;
using platform::TabControl;

namespace {

// A shown control with three tabs and a log of its clicks. The signal is connected after the tabs
// are added, so the log starts empty.
struct Tabs {
    TabControl control;
    QStringList events;
    Tabs() {
        control.setObjectName(QStringLiteral("ssTrees"));
        for (const char* key : {"Nets", "Attributes", "Profiles"})
            control.add(QString::fromLatin1(key), QString::fromLatin1(key));
        QObject::connect(&control, &TabControl::tabClick,
                         [this](Tab* t) { events << QStringLiteral("tabClick %1 %2").arg(t->key()).arg(t->index()); });
        control.resize(400, 300);
        control.show();
    }
};

}  // namespace

TEST(TabControl, EventsRaisedByUserAndByCodeFollowTheEventTable) {
    struct Case {
        const char* name;
        std::function<void(TabControl&)> act;
        QStringList expected;
        int selectedAfter;
    };
    // Each row gets a new Tabs, so tab 1 is selected at the start. QTabBar counts from 0, so
    // tabRect(2) is the third tab and the event reports 3.
    const std::vector<Case> cases = {
        {"selecting another tab by position", [](TabControl& c) { c.setSelectedTab(2); }, {"tabClick Attributes 2"}, 2},
        {"selecting another tab by key",
         [](TabControl& c) { c.setSelectedTab(QStringLiteral("profiles")); },
         {"tabClick Profiles 3"},
         3},
        {"selecting the selected tab again", [](TabControl& c) { c.setSelectedTab(1); }, {}, 1},
        {"a click on a tab",
         [](TabControl& c) { QTest::mouseClick(c.tabBar(), Qt::LeftButton, {}, c.tabBar()->tabRect(2).center()); },
         {"tabClick Profiles 3"},
         3},
        {"adding a tab", [](TabControl& c) { c.add(QStringLiteral("Extra"), QStringLiteral("Extra")); }, {}, 1},
        {"removing the selected tab moves the selection silently",
         [](TabControl& c) {
             // Selecting tab 2 raises the one expected event. Removing it moves the selection to
             // Profiles, which slides from position 3 to 2 and raises nothing.
             c.setSelectedTab(2);
             c.remove(2);
         },
         {"tabClick Attributes 2"},
         2},
        {"hiding the selected tab moves the selection silently",
         [](TabControl& c) { c.tab(1).setVisible(false); },
         {},
         2},
        {"captions, colours and enabled flags",
         [](TabControl& c) {
             c.tab(2).setCaption(QStringLiteral("Atributos"));
             c.setBackColor(13408614);
             c.tab(3).setEnabled(false);
         },
         {},
         1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Tabs t;
        // The page below can only report itself visible once its window is shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.control));
        k.act(t.control);
        EXPECT_EQ(t.events, k.expected);
        EXPECT_EQ(t.control.activeTab(), k.selectedAfter);
        ASSERT_NE(t.control.selectedTab(), nullptr);
        EXPECT_EQ(t.control.selectedTab()->page()->isVisible(), true);
    }
}

TEST(TabControl, TabsCountFromOneAndAMissingKeyOrPositionFails) {
    TabControl c;
    EXPECT_EQ(c.activeTab(), 0);
    EXPECT_EQ(c.selectedTab(), nullptr);
    c.add(QStringLiteral("General"), QStringLiteral("General"));
    c.add(QStringLiteral("Synchronize"), QStringLiteral("Synchronize"));
    EXPECT_EQ(c.activeTab(), 1);  // the first tab is the initial page
    EXPECT_EQ(c.tab(2).key(), QStringLiteral("Synchronize"));
    EXPECT_EQ(c.tab(QStringLiteral("SYNCHRONIZE")).index(), 2);
    EXPECT_THROW(c.tab(0), Failure);
    EXPECT_THROW(c.tab(3), Failure);
    EXPECT_THROW(c.tab(QStringLiteral("Rights")), Failure);
    EXPECT_THROW(c.setSelectedTab(QStringLiteral("Rights")), Failure);
    // Keys must be unique without regard to letter case, but an empty key is not checked, so two
    // tabs may have none. The refused add leaves no tab behind, which gives a count of 4.
    EXPECT_THROW(c.add(QStringLiteral("general")), Failure);
    EXPECT_NO_THROW(c.add(QString(), QStringLiteral("no key")));
    EXPECT_NO_THROW(c.add(QString(), QStringLiteral("no key either")));
    EXPECT_EQ(c.count(), 4);
}

TEST(TabControl, TabsCarryXmlElementsThatOutliveTheirDocumentHandle) {
    TabControl c;
    c.add(QString(), QStringLiteral("Default"));
    {
        XmlDocument doc;
        ASSERT_TRUE(
            doc.loadText(QStringLiteral("<Items><Item><Name>Risks</Name><Documentation>d1</Documentation></Item>"
                                        "<Item><Name>Costs</Name><Documentation>d2</Documentation></Item></Items>")));
        for (const XmlNode& item : doc.documentElement().children(QStringLiteral("Item"))) {
            Tab& t = c.add(QString(), item.child(QStringLiteral("Name")).text());
            // The document goes out of scope after this loop, so the node on the tab must keep
            // alive what it points to.
            t.setNode(item.child(QStringLiteral("Documentation")));
            t.setVisible(true);
        }
    }
    ASSERT_EQ(c.count(), 3);
    EXPECT_EQ(c.tab(3).caption(), QStringLiteral("Costs"));
    EXPECT_EQ(c.tab(3).node().text(), QStringLiteral("d2"));
    // A new selection: remove tab 2 while more than one tab is left.
    c.setSelectedTab(3);
    while (c.count() > 1) c.remove(2);
    // With tab 3 selected, the first remove(2) takes Risks and Costs moves to 2. The second takes
    // Costs, the selected tab, and the selection falls back to tab 1.
    EXPECT_EQ(c.count(), 1);
    EXPECT_EQ(c.activeTab(), 1);
    EXPECT_EQ(c.tab(1).caption(), QStringLiteral("Default"));
}

TEST(TabControl, WithoutHeadersPagesChangeOnlyFromCodeAndFillTheControl) {
    TabControl c;
    c.setHeadersVisible(false);
    for (int i = 1; i <= 5; ++i) c.add(QStringLiteral("Step%1").arg(i));
    int clicks = 0;
    int resized = 0;
    QObject::connect(&c, &TabControl::tabClick, [&](Tab*) { ++clicks; });
    // Connected before the resize and the show, so that the size change they bring is counted.
    QObject::connect(&c, &TabControl::clientResized, [&] { ++resized; });
    c.resize(300, 200);
    c.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
    EXPECT_FALSE(c.tabBar()->isVisible());
    // Without headers no strip is set aside, so the client area is the whole control.
    EXPECT_EQ(c.clientRect(), c.rect());
    EXPECT_GE(resized, 1);
    c.setSelectedTab(4);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(c.tab(4).page()->isVisible());
    c.setBackColor(0xFFFFFF);
    // A negative colour leaves the one set before.
    c.setBackColor(-1);
    EXPECT_EQ(c.backColor(), 0xFFFFFF);
}
