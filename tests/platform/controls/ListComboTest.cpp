/*
 * Checks the combo box and the list view, above all which events they raise and in what order. The
 * event tests are tables: each case gets a fresh control wired to an EventLog, performs one
 * action, and compares the log, joined by spaces, with the expected text. An empty expectation
 * means the action must be silent. The remaining tests cover positions, keys, sorting, pictures
 * and selection. The two controls count differently: combo entries start at 0 with -1 for none,
 * list items start at 1.
 */
#include "platform/controls/ComboBox.h"
#include "platform/controls/ListView.h"

#include "EventLog.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>

#include <functional>

using platform::ComboBox;
using platform::ListItem;
using platform::ListView;

namespace {
QIcon solidIcon() {
    QPixmap p(16, 16);
    p.fill(Qt::green);
    return QIcon(p);
}

// A shown combo with three entries whose events go to the log. The entries are added before the
// signals are connected, so filling the list leaves no trace in the log.
struct Combo {
    ComboBox combo;
    EventLog log;
    explicit Combo(ComboBox::Style style = ComboBox::Style::DropDownList) {
        combo.setStyle(style);
        for (const char* t : {"EN", "ES", "FR"}) combo.addItem(QString::fromLatin1(t));
        combo.show();
        QObject::connect(&combo, &ComboBox::change, [this] { log.add(QStringLiteral("Change")); });
        QObject::connect(&combo, &ComboBox::click, [this] { log.add(QStringLiteral("Click")); });
    }
};
}  // namespace

// The event contract of the combo, one case per change.
TEST(ComboBox, RaisesItsEventsExactlyAsTheFormsExpect) {
    // prepare brings the combo into its starting state and its events are thrown away; only what
    // act raises is compared with expected.
    struct Case {
        const char* name;
        ComboBox::Style style;
        std::function<void(ComboBox&)> prepare;
        std::function<void(ComboBox&)> act;
        const char* expected;
    };
    using S = ComboBox::Style;
    // Selecting by code raises both events even when the index stays the same, but setting the
    // text already shown raises none. "fr" finds FR, so matching ignores case. Typing raises one
    // Change per character and no Click.
    const std::vector<Case> cases = {
        {"selecting an entry by code", S::DropDownList, [](ComboBox&) {}, [](ComboBox& c) { c.setListIndex(1); },
         "Change Click"},
        {"selecting the selected entry again", S::DropDownList, [](ComboBox& c) { c.setListIndex(1); },
         [](ComboBox& c) { c.setListIndex(1); }, "Change Click"},
        {"losing the selection by code", S::DropDownList, [](ComboBox& c) { c.setListIndex(1); },
         [](ComboBox& c) { c.setListIndex(-1); }, "Change Click"},
        {"setting the text of an entry by code", S::DropDownList, [](ComboBox&) {},
         [](ComboBox& c) { c.setText(QStringLiteral("fr")); }, "Change Click"},
        {"setting the text already shown", S::DropDownList, [](ComboBox& c) { c.setListIndex(2); },
         [](ComboBox& c) { c.setText(QStringLiteral("FR")); }, ""},
        {"setting free text on an editable combo", S::Editable, [](ComboBox&) {},
         [](ComboBox& c) { c.setText(QStringLiteral("text/xml")); }, "Change Click"},
        {"clearing the list", S::DropDownList, [](ComboBox& c) { c.setListIndex(0); }, [](ComboBox& c) { c.clear(); },
         ""},
        {"adding and removing entries", S::DropDownList, [](ComboBox& c) { c.setListIndex(0); },
         [](ComboBox& c) {
             c.addItem(QStringLiteral("DE"));
             // Entry 0 is the selected one, so the selection is lost here, and still no event may
             // be raised.
             c.removeItem(0);
         },
         ""},
        {"turning sorting on", S::DropDownList, [](ComboBox& c) { c.setListIndex(2); },
         [](ComboBox& c) { c.setSorted(true); }, ""},
        {"the user picks with the keyboard", S::DropDownList, [](ComboBox& c) { c.setListIndex(0); },
         [](ComboBox& c) { QTest::keyClick(&c, Qt::Key_Down); }, "Change Click"},
        {"the user types into an editable combo", S::Editable, [](ComboBox&) {},
         [](ComboBox& c) { QTest::keyClicks(c.lineEdit(), QStringLiteral("ab")); }, "Change Change"},
    };
    for (const Case& c : cases) {
        Combo k(c.style);
        c.prepare(k.combo);
        k.log.clear();
        c.act(k.combo);
        EXPECT_EQ(k.log.str(), c.expected) << c.name;
    }
}

TEST(ComboBox, IndexesCountFromZeroWithMinusOneForNone) {
    Combo k;
    EXPECT_EQ(k.combo.listIndex(), -1);
    // newIndex is where the latest addition went: FR, the third entry, at 2.
    EXPECT_EQ(k.combo.newIndex(), 2);
    EXPECT_EQ(k.combo.listCount(), 3);
    EXPECT_EQ(k.combo.list(0), QStringLiteral("EN"));
    EXPECT_THROW(k.combo.list(3), Failure);
    EXPECT_THROW(k.combo.setListIndex(3), Failure);
    k.combo.setText(QStringLiteral("XX"));  // not in a choice-only list: nothing selected
    EXPECT_EQ(k.combo.listIndex(), -1);
    EXPECT_EQ(k.combo.findEntry(QStringLiteral("es")), 1);
    EXPECT_EQ(k.combo.findEntry(QStringLiteral("zz")), -1);
    // The list is unsorted, so PT goes to the end at index 3; the returned index is the one to use
    // for its data.
    const int at = k.combo.addItem(QStringLiteral("PT"), 7);
    EXPECT_EQ(k.combo.itemData(at), 7);
    k.combo.setListIndex(1);
    // Removing the selected entry leaves nothing selected; the selection does not pass to the
    // entry that moves up.
    k.combo.removeItem(1);
    EXPECT_EQ(k.combo.listIndex(), -1);
}

TEST(ComboBox, SortedListKeepsEntriesInOrderAndReportsWhereTheNewOneWent) {
    Combo k;
    k.combo.setListIndex(2);  // FR
    k.combo.addItem(QStringLiteral("de"));
    // Sorting turns EN, ES, FR, de into de, EN, ES, FR. A comparison by character code would leave
    // "de" last, so case is ignored. The selection follows its entry, with FR moving from index 2
    // to 3.
    k.combo.setSorted(true);
    QStringList order;
    for (int i = 0; i < k.combo.listCount(); ++i) order << k.combo.list(i);
    EXPECT_EQ(order, (QStringList{"de", "EN", "ES", "FR"}));
    EXPECT_EQ(k.combo.text(), QStringLiteral("FR"));
    EXPECT_EQ(k.combo.addItem(QStringLiteral("Ca")), 0);
    EXPECT_EQ(k.combo.newIndex(), 0);
}

TEST(ComboBox, ItemPicturesByKeyAndKeyPressReplacement) {
    Combo k(ComboBox::Style::Editable);
    // The lookup answers an unknown key with a null icon, which setItemPicture turns into a
    // Failure. An empty key is different: it takes the picture off.
    k.combo.setPictureLookup([](const QString& key) { return key == QLatin1String("Flag") ? solidIcon() : QIcon(); });
    k.combo.setItemPicture(1, QStringLiteral("Flag"));
    EXPECT_EQ(k.combo.itemPicture(1), QStringLiteral("Flag"));
    k.combo.setItemPicture(1, QString());
    EXPECT_EQ(k.combo.itemPicture(1), QString());
    EXPECT_THROW(k.combo.setItemPicture(0, QStringLiteral("Nope")), Failure);
    // The handler gets a pointer to the character code and can replace it before it reaches the
    // text: 'A' is 65, plus 32 gives 97, which is 'a'. The "b" is outside the range and passes
    // unchanged.
    QObject::connect(&k.combo, &ComboBox::keyPress, [](int* code) {
        if (*code >= 'A' && *code <= 'Z') *code += 32;  // lower case, as the log-in dialog does
    });
    QTest::keyClicks(k.combo.lineEdit(), QStringLiteral("AbC"));
    EXPECT_EQ(k.combo.text(), QStringLiteral("abc"));
}

// The list view: positions from 1, and only the user's clicks and ticks raise events.
TEST(ListView, RaisesItsEventsExactlyAsTheFormsExpect) {
    struct Case {
        const char* name;
        std::function<void(ListView&)> act;
        const char* expected;
    };
    // Changes made by code must be silent; the two user actions show that the signals are
    // connected at all.
    const std::vector<Case> cases = {
        {"ticking by code", [](ListView& l) { l.item(2).setChecked(true); }, ""},
        {"selecting by code", [](ListView& l) { l.setSelectedItem(l.item(1)); }, ""},
        {"adding and removing",
         [](ListView& l) {
             l.add(0, {}, QStringLiteral("D"));
             l.remove(1);
         },
         ""},
        {"the user's click",
         [](ListView& l) {
             // Model rows count from 0, so row 1 is the item reported at position 2.
             auto* v = l.currentView();
             QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(1, 0)).center());
         },
         "ItemClick(2)"},
        {"the user's space key on a row",
         [](ListView& l) {
             // Selecting by code is silent, so the log holds only what the key causes: first the
             // key itself, 32 for space, then the tick on item 3.
             l.setSelectedItem(l.item(3));
             QTest::keyClick(l.currentView(), Qt::Key_Space);
         },
         "KeyDown(32) ItemCheck(3=1)"},
    };
    for (const Case& c : cases) {
        ListView list;
        EventLog log;
        list.setView(ListView::Report);
        list.setCheckboxes(true);
        list.addColumn(QStringLiteral("Perfiles"), 200);
        list.addColumn(QStringLiteral("Descripcion Perfiles"), 0);
        for (const char* t : {"A", "B", "C"}) list.add(0, {}, QString::fromLatin1(t));
        list.resize(300, 200);
        list.show();
        // The handlers are connected after the rows are added and the list is shown, so only act
        // can write to the log. The list is shown first because the click case needs real row
        // positions.
        QObject::connect(&list, &ListView::itemClick, [&](ListItem i) { log.add("ItemClick", {i.index()}); });
        QObject::connect(&list, &ListView::itemCheck, [&](ListItem i) {
            log.add(QStringLiteral("ItemCheck(%1=%2)").arg(i.index()).arg(i.checked()));
        });
        QObject::connect(&list, &ListView::keyDown, [&](int* code, int) { log.add("KeyDown", {*code}); });
        c.act(list);
        EXPECT_EQ(log.str(), c.expected) << c.name;
    }
}

TEST(ListView, PositionsColumnsAndSubItemsCountFromOne) {
    ListView list;
    list.setView(ListView::Report);
    EXPECT_EQ(list.addColumn(QStringLiteral("Perfiles")), 1);
    EXPECT_EQ(list.addColumn(QStringLiteral("Descripcion Perfiles"), 0), 2);
    // Position 0 appends, as in the image list. The returned items are kept to see how they behave
    // when others are inserted or everything is cleared.
    ListItem first = list.add(0, QStringLiteral("K1"), QStringLiteral("A1"));
    ListItem second = list.add(0, QStringLiteral("K2"), QStringLiteral("B2"));
    second.setSubItem(1, QStringLiteral("second profile"));
    EXPECT_EQ(first.index(), 1);
    EXPECT_EQ(second.index(), 2);
    EXPECT_EQ(list.item(2).subItem(1), QStringLiteral("second profile"));
    EXPECT_EQ(list.columnText(1), QStringLiteral("Perfiles"));
    EXPECT_EQ(list.columnWidth(2), 0);
    // With two items these are the values just below and just above the valid range, a negative
    // one, and 32768, which does not fit a signed 16-bit position and must be refused, not
    // wrapped.
    for (int outside : {0, -1, 3, 32768}) {
        EXPECT_THROW(list.item(outside), Failure) << outside;
        EXPECT_THROW(list.remove(outside), Failure) << outside;
    }
    // Even the place right after the last item is only 3, so 4 is refused and the count stays at
    // 2.
    EXPECT_THROW(list.add(4, {}, QStringLiteral("beyond the end")), Failure);
    EXPECT_EQ(list.count(), 2);
    EXPECT_THROW(list.columnText(0), Failure);
    EXPECT_THROW(list.columnText(3), Failure);
    // Inserting at position 1 moves the others down; keys follow their items.
    list.add(1, QStringLiteral("K0"), QStringLiteral("Z0"));
    // The order is now K0, K1, K2. The item held in first reports 2 instead of 1, so it stands for
    // the entry and not for a fixed position.
    EXPECT_EQ(list.item(QStringLiteral("K2")).index(), 3);
    EXPECT_EQ(first.index(), 2);
    EXPECT_THROW(list.add(0, QStringLiteral("K1"), QStringLiteral("dup")), Failure);
    EXPECT_THROW(list.item(QStringLiteral("K9")), Failure);
    list.remove(1);
    // findItem answers a missing key with an invalid item, where item() raises a Failure. Callers
    // that are unsure of a key need the first.
    EXPECT_FALSE(list.findItem(QStringLiteral("K0")).isValid());
    EXPECT_EQ(list.count(), 2);
    EXPECT_FALSE(list.selectedItem().isValid());
    list.setSelectedItem(list.item(2));
    EXPECT_EQ(list.selectedItem().key(), QStringLiteral("K2"));
    list.clear();
    EXPECT_EQ(list.count(), 0);
    // An item kept across clear() turns invalid, which its holder can ask before using it.
    EXPECT_FALSE(second.isValid());
}

// Positions are 16-bit: a list holds at most 32,767 items.
TEST(ListView, AFullListRefusesOneMoreItem) {
    ListView list;
    list.setView(ListView::Report);
    for (int i = 0; i < 32767; ++i) list.add(0, {}, QString());
    EXPECT_EQ(list.item(32767).index(), 32767);
    // Append, a valid insert position and one out of range all give Overflow, so a full list is
    // reported ahead of a bad position. The exception is caught by hand because its number and
    // text are checked too.
    for (int at : {0, 1, 32768}) {
        try {
            list.add(at, QStringLiteral("K"), QStringLiteral("one more"));
            // Reached only when add() returned normally, which would mean the limit was not kept.
            ADD_FAILURE() << "no failure at " << at;
        } catch (const Failure& f) {
            EXPECT_EQ(f.number, FailureNo::Overflow);
            EXPECT_TRUE(f.description.contains(QLatin1String("32767"))) << f.description.toStdString();
        }
    }
    // The refused additions must leave nothing behind, not even their key. Otherwise adding K
    // again below would fail as a duplicate.
    EXPECT_EQ(list.count(), 32767);
    EXPECT_FALSE(list.findItem(QStringLiteral("K")).isValid());
    list.remove(1);
    // Removing one item leaves 32,766, so the appended one takes the last position, 32,767.
    EXPECT_EQ(list.add(0, QStringLiteral("K"), QStringLiteral("fits again")).index(), 32767);
}

TEST(ListView, IconsByKeyFollowTheView) {
    ListView list;
    list.setIconLookup([](const QString& key) { return key == QLatin1String("File") ? solidIcon() : QIcon(); });
    list.setSmallIconLookup([](const QString& key) { return key == QLatin1String("File") ? solidIcon() : QIcon(); });
    ListItem i = list.add(0, {}, QStringLiteral("/tmp/a.qmf"), QStringLiteral("File"), QStringLiteral("File"));
    EXPECT_EQ(i.icon(), QStringLiteral("File"));
    // An unknown icon key fails the whole addition: the count stays at 1 and no item without a
    // picture is left.
    EXPECT_THROW(list.add(0, {}, QStringLiteral("x"), QStringLiteral("Nope")), Failure);
    EXPECT_EQ(list.count(), 1);
    // Views are numbered 0 to 3, so 4 is the first value refused.
    EXPECT_THROW(list.setView(4), Failure);
    i.setBold(true);
    EXPECT_TRUE(i.bold());
}

// A row the user clicks is the selected item in every view, also with sub-items, and switching
// the view keeps it selected.
TEST(ListView, AClickedItemIsSelectedInEveryViewAndStaysSelectedAcrossViews) {
    for (int clickedIn :
         {int(ListView::LargeIcons), int(ListView::SmallIcons), int(ListView::List), int(ListView::Report)}) {
        ListView list;
        list.addColumn(QStringLiteral("Type"), 110);
        list.addColumn(QStringLiteral("Description"), 220);
        for (const char* key : {"K1", "K2"})
            list.add(0, QLatin1String(key), QLatin1String(key)).setSubItem(1, QStringLiteral("text"));
        list.resize(400, 300);
        list.show();
        list.setView(clickedIn);
        // Fetched after setView, because the click has to go to the widget that shows the items in
        // this view.
        QAbstractItemView* view = list.currentView();
        const QRect second = view->visualRect(view->model()->index(1, 0));
        // The centre of an invalid rectangle would send the click somewhere other than the second
        // item, so the test stops here.
        ASSERT_TRUE(second.isValid()) << clickedIn;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
        EXPECT_EQ(list.selectedItem().key(), QStringLiteral("K2")) << "clicked in view " << clickedIn;
        // The views are switched one after another without a new click, so the selection has to
        // survive every change in the chain, including the return to the view that was clicked.
        for (int other : {0, 1, 2, 3}) {
            list.setView(other);
            EXPECT_EQ(list.selectedItem().key(), QStringLiteral("K2")) << clickedIn << " then view " << other;
        }
    }
}
