/*
 * Checks that a sorted list box returns the index where each entry landed, keeps its data with it,
 * and raises click for selections but not for edits.
 */
#include "TestSupport.h"

#include "platform/controls/ListBox.h"

#include <QSignalSpy>
#include <QTest>

TEST(ListBox, KeepsEntriesSortedWithTheirDataAndTellsEverySelection) {
    platform::ListBox box;
    QSignalSpy clicks(&box, &platform::ListBox::click);
    // The indexes are those at insertion time: "orders" starts at 0 and is pushed to 2 by Audit
    // and Billing.
    EXPECT_EQ(box.addItem(QStringLiteral("orders"), 3), 0);
    EXPECT_EQ(box.addItem(QStringLiteral("Audit"), 1), 0);
    EXPECT_EQ(box.addItem(QStringLiteral("Billing"), 2), 1);
    EXPECT_EQ(box.newIndex(), 1);
    EXPECT_EQ(box.list(2), QStringLiteral("orders"));
    EXPECT_EQ(box.itemData(2), 3);
    EXPECT_EQ(clicks.count(), 0);

    box.setListIndex(2);  // by code: still told
    EXPECT_EQ(clicks.count(), 1);
    box.setListIndex(2);
    EXPECT_EQ(clicks.count(), 2);
    // A new entry before the selected one moves the selection without telling.
    box.addItem(QStringLiteral("Zebra"), 9);
    box.addItem(QStringLiteral("A"), 0);
    EXPECT_EQ(box.list(box.listIndex()), QStringLiteral("orders"));
    EXPECT_EQ(clicks.count(), 2);

    box.clear();
    EXPECT_EQ(box.listCount(), 0);
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(failureOf([&] { box.itemData(0); }).number, FailureNo::InvalidArgument);

    box.setSorted(false);
    box.addItem(QStringLiteral("b"));
    // With sorting off, "a" goes after "b".
    EXPECT_EQ(box.addItem(QStringLiteral("a")), 1);
}
