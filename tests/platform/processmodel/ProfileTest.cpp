// Profiles: frame permissions, menus with keys and positions, functions, filters, and the edits
// the document and the save make on them.

#include "ModelTestSupport.h"

namespace {

// The collection is passed by value but still refers to the same document, so the profile is
// stored in the caller's process. Add adopts p, which makes the returned object the live one.
ProcessProfile addProfile(ProcessProfiles profiles, const QString& name) {
    ProcessProfile p;
    p.InitNew();
    p.SetName(name);
    EXPECT_TRUE(profiles.Add(p));
    return p;
}

// Builds the key from the level and the new order, behind the parent's key and a bar if there is a
// parent. Under parent 0-1 at level 1, the second item has order 2 and gets the key 0-1|1-2.
ProfileMenuItem addMenuItem(ProfileMenu menu, const QString& parentKey, int level) {
    // Taken once, before the item is added, and used for both the order and the key, so the two
    // agree when the item is created.
    const qint32 order = menu.GetNewOrder();
    ProfileMenuItem item;
    item.InitNew();
    item.SetType(QStringLiteral("MenuItem"));
    item.SetOrder(order);
    const QString own = QStringLiteral("%1-%2").arg(level).arg(order);
    item.SetKey(parentKey.isEmpty() ? own : parentKey + QLatin1Char('|') + own);
    EXPECT_TRUE(menu.Add(item));
    return item;
}

// Lists the keys in stored order, so comparing the result checks the order of the items as well as
// their names.
QStringList keysOf(const ProfileMenu& menu) {
    QStringList out;
    for (const ProfileMenuItem& i : menu.GetList()) out << i.GetKey();
    return out;
}

TEST(ProfileModel, ANewFrameGivesEveryProfileOnePermissionWithTheViewRight) {
    XmlDocument d = engineDocument(QStringLiteral("<Profiles/>"));
    BusinessProcess bp = loadedProcess(d);
    // The names hold an apostrophe and double quotes because they are later matched in a path
    // query, where they are passed as a variable and not written into the expression.
    for (const char* name : {"Clerk", "O'Neil", "Boss \"B\""}) addProfile(bp.GetProfiles(), QLatin1String(name));

    // The second round repeats the whole edit. The Exists check has to skip every profile then, or
    // the count of 1 below would become 2.
    for (int round = 0; round < 2; ++round) {
        for (const ProcessProfile& p : bp.GetProfiles().GetList()) {
            FramePermissions perms = p.GetFramePermissions();
            // Net number first, entity number second: this is net 2, entity 7, the same order as
            // in Item and Remove.
            if (perms.Exists(2, 7)) continue;
            FramePermission fp;
            fp.InitNew();
            fp.SetEntityId(7);
            fp.SetSubNetId(0);
            fp.SetNetId(2);
            fp.SetEntityType(QStringLiteral("Organizational_Frame"));
            PermissionRight right;
            right.InitNew();
            right.SetName(QStringLiteral("ViewInTrace"));
            // The right is added while the permission is still on its own. It has to travel along
            // when the permission is stored in the next step, which the check of the rights list
            // confirms.
            fp.GetRights().Add(right);
            perms.Add(fp);
        }
    }
    for (const ProcessProfile& p : bp.GetProfiles().GetList()) {
        // The save reads these entries directly: plain numbers under Entities/Entity.
        const QList<XmlNode> entries =
            d.selectNodes(QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess/Profiles/Profile[PrfId=$prf]/"
                                         "Entities/Entity[EntityId=7 and NetId=2]"),
                          XPathVars{{QStringLiteral("prf"), p.GetName()}});
        ASSERT_EQ(entries.size(), 1) << p.GetName().toStdString();
        // The number has to be a plain text node, not a CDATA section.
        EXPECT_EQ(entries.at(0).child(QStringLiteral("EntityId")).firstChild().kind(), XmlNode::Kind::Text);
        const QList<PermissionRight> rights = p.GetFramePermissions().Item(2, 7).GetRights().GetList();
        ASSERT_EQ(rights.size(), 1);
        EXPECT_EQ(rights.at(0).GetName(), QStringLiteral("ViewInTrace"));
        EXPECT_EQ(p.GetFramePermissionList().at(0).GetNetId(), 2);
    }
    // Removes through the name in lower case and then asks through a new look-up, so the result
    // cannot come from an object held since before the removal.
    EXPECT_TRUE(bp.GetProfiles().Item(QStringLiteral("clerk")).GetFramePermissions().Remove(2, 7));
    EXPECT_FALSE(bp.GetProfiles().Item(QStringLiteral("Clerk")).GetFramePermissions().Exists(2, 7));
}

TEST(ProfileModel, MenuKeysNeverRepeatAfterADeletionAndMovingKeepsThem) {
    ProcessProfile profile;
    profile.InitNew();
    ProfileMenu menu = profile.GetMenu();
    for (int i = 0; i < 3; ++i) addMenuItem(menu, QString(), 0);
    EXPECT_EQ(keysOf(menu), (QStringList{QStringLiteral("0-1"), QStringLiteral("0-2"), QStringLiteral("0-3")}));
    // Removal goes by position, not by key: 1 takes out the first item, and 9 matches none and
    // returns false.
    EXPECT_TRUE(menu.Remove(1));
    EXPECT_FALSE(menu.Remove(9));
    // Two items are left, with keys 0-2 and 0-3. A number taken from the count would give 3 and
    // repeat a key, so it has to come from the highest number in use, which gives 0-4.
    addMenuItem(menu, QString(), 0);
    EXPECT_EQ(keysOf(menu), (QStringList{QStringLiteral("0-2"), QStringLiteral("0-3"), QStringLiteral("0-4")}));

    // Moving "0-2" down: remove the item below it, insert it at the current item's place.
    ProfileMenuItem current = profile.GetMenuItem(QStringLiteral("0-2"));
    ProfileMenuItem below = profile.GetMenuItem(QStringLiteral("0-3"));
    menu.Remove(below.GetPosition());
    // Inserts the removed item at the order of the current one, which moves down. The keys stay
    // with their items, so the list reads 0-3, 0-2, 0-4.
    EXPECT_TRUE(menu.Insert(below, current.GetOrder()));
    EXPECT_EQ(keysOf(menu), (QStringList{QStringLiteral("0-3"), QStringLiteral("0-2"), QStringLiteral("0-4")}));
    // Order and key part ways after a move: the item now happens to stand second, and its key 0-2
    // would be the same at another place.
    EXPECT_EQ(current.GetOrder(), 2);
    EXPECT_TRUE(profile.GetMenuItem(QStringLiteral("0-3")).sameAs(below));

    // Items read from a file carry only their keys: the numbers inside them still count.
    ProfileMenu fromFile;
    fromFile.LoadXml(parseXmlElement(QStringLiteral("<MenuItems><MenuItem><Key>0-7</Key></MenuItem></MenuItems>")));
    // No order is stored in this menu, so the 7 is read out of the key 0-7 and the next number is
    // 8.
    EXPECT_EQ(fromFile.GetNextId(), 8);
}

TEST(ProfileModel, SubMenusAreFoundAtAnyDepthAndAMenuLoadedOnTheParentEditsTheLiveProfile) {
    XmlDocument d = engineDocument(QStringLiteral("<Profiles/>"));
    BusinessProcess bp = loadedProcess(d);
    ProcessProfile profile = addProfile(bp.GetProfiles(), QStringLiteral("Clerk"));
    ProfileMenuItem folder = addMenuItem(profile.GetMenu(), QString(), 0);
    EXPECT_FALSE(folder.HasSubItems());
    // Asking an item without children for its submenu gives an empty menu, not an error, and the
    // next Add through such a menu creates the nested list.
    EXPECT_EQ(folder.GetSubMenu().Count(), 0);
    ProfileMenuItem child = addMenuItem(folder.GetSubMenu(), folder.GetKey(), 1);
    addMenuItem(folder.GetSubMenu(), folder.GetKey(), 1);
    EXPECT_EQ(child.GetKey(), QStringLiteral("0-1|1-1"));
    EXPECT_TRUE(folder.HasSubItems());

    ProfileMenuItem found;
    // The form with an output argument searches the nested menus by the full key, starting from a
    // profile that was looked up anew.
    bp.GetProfiles().Item(QStringLiteral("Clerk")).GetMenuItem(QStringLiteral("0-1|1-2"), &found);
    ASSERT_FALSE(found.isNull());
    // The item found is the stored node inside the folder's own MenuItems element, which the next
    // step needs in order to edit the real menu.
    EXPECT_EQ(found.GetXml().parent(), folder.GetXml().child(QStringLiteral("MenuItems")));
    ProfileMenu parentMenu;
    // A menu can be bound straight to the parent node of an item. Removing through it changes the
    // live profile, as the failed look-up afterwards shows.
    parentMenu.LoadXml(found.GetXml().parent());
    EXPECT_TRUE(parentMenu.Remove(found.GetOrder()));
    EXPECT_TRUE(bp.GetProfiles().Item(QStringLiteral("Clerk")).GetMenuItem(QStringLiteral("0-1|1-2")).isNull());
    // Counts the items on the second level by path: two were added and one was removed, so one is
    // left.
    EXPECT_EQ(
        d
            .selectNodes(QStringLiteral(
                "/BPDefinition/DazuvaBPEngine/BusinessProcess/Profiles/Profile/MenuItems/MenuItem/MenuItems/MenuItem"))
            .size(),
        1);
}

TEST(ProfileModel, MenuTextsAreCopiesOrReplacedWholeAndTheDocumentsEditLeavesTheDefaultAlone) {
    XmlDocument d = engineDocument(QStringLiteral("<Profiles/>"));
    BusinessProcess bp = loadedProcess(d);
    ProcessProfile profile = addProfile(bp.GetProfiles(), QStringLiteral("Clerk"));
    ProfileMenuItem folder = addMenuItem(profile.GetMenu(), QString(), 0);
    ProfileMenuItem leaf = addMenuItem(folder.GetSubMenu(), folder.GetKey(), 1);

    // GetDescription hands out a copy. The text set on it reaches the item only if it is given
    // back with SetDescription, so the item still answers with an empty text.
    XmlNode text = leaf.GetDescription();
    MultiLanguageText::setText(text, QStringLiteral("English"), QStringLiteral("Approve"));
    EXPECT_EQ(leaf.GetText(QStringLiteral("English")), QString());  // a copy
    // Replaces the whole description. Spanish is marked as the default here, so that the later
    // edit of the English text can show that it leaves this mark alone.
    leaf.SetDescription(parseXmlElement(QStringLiteral(
        "<Description><Languages>"
        "<Language><LanguageId>Spanish</LanguageId><Description>Aprobar</Description><Default>1</Default></Language>"
        "<Language><LanguageId>English</LanguageId><Description>Approve</Description><Default>0</Default></Language>"
        "</Languages></Description>")));
    EXPECT_EQ(leaf.GetDescriptionText(QStringLiteral("English")), QStringLiteral("Approve"));

    // The blank and the lower case in the profile name must not matter, and the menu item is
    // reached by its full nested key. The held leaf shows the new text at once.
    EXPECT_TRUE(bp.GetProfiles().SetMenuItemDescription(QStringLiteral(" clerk"), QStringLiteral("0-1|1-1"),
                                                        QStringLiteral("English"), QStringLiteral("Sign off")));
    EXPECT_EQ(leaf.GetText(QStringLiteral("English")), QStringLiteral("Sign off"));
    // Still one language with Default 1 after the edit, so changing a text neither adds a second
    // default nor removes the existing one.
    EXPECT_EQ(leaf.GetXml().selectNodes(QStringLiteral("Description/Languages/Language[Default='1']")).size(), 1);
    // Starts as true, so the call has to clear it: the description has no French entry, and the
    // edit does not create one.
    bool ok = true;
    bp.GetProfiles().SetMenuItemDescription(QStringLiteral("Clerk"), QStringLiteral("0-1|1-1"),
                                            QStringLiteral("French"), QStringLiteral("x"), nullptr, &ok);
    EXPECT_FALSE(ok);
    // An unknown profile makes the call return false before any text could be changed.
    EXPECT_FALSE(bp.GetProfiles().SetMenuItemDescription(QStringLiteral("Nobody"), QStringLiteral("0-1"),
                                                         QStringLiteral("English"), QStringLiteral("x")));
}

TEST(ProfileModel, TheSaveWritesTheActivityNumberIntoEveryBoundMenuItem) {
    XmlDocument d = engineDocument(QStringLiteral("<Profiles/>"));
    BusinessProcess bp = loadedProcess(d);
    for (const char* name : {"A", "B"}) {
        ProcessProfile p = addProfile(bp.GetProfiles(), QLatin1String(name));
        ProfileMenuItem top = addMenuItem(p.GetMenu(), QString(), 0);
        ProfileMenuItem sub = addMenuItem(top.GetSubMenu(), top.GetKey(), 1);
        // Only the nested item is bound to activity 12. The item above it stays unbound and serves
        // as the counter-check.
        sub.SetType(QStringLiteral("Activity"));
        sub.SetActId(12);
    }
    // Writes 5 as the reference of each item whose activity is 12, in both profiles and below the
    // top level. The second call names activity 13, which no item has, so its 9 must not appear
    // anywhere.
    bp.GetProfiles().SetActivityData(12, 5);
    bp.GetProfiles().SetActivityData(13, 9);
    for (const ProcessProfile& p : bp.GetProfiles().GetList()) {
        EXPECT_EQ(p.GetMenuItem(QStringLiteral("0-1|1-1")).GetRefId(), 5);
        EXPECT_EQ(p.GetMenuItem(QStringLiteral("0-1")).GetRefId(), 0);
    }
}

TEST(ProfileModel, FunctionsSetFromThePlugInShowAtOnceAndKeepOneDefault) {
    XmlDocument d = engineDocument(QStringLiteral("<Profiles/>"));
    BusinessProcess bp = loadedProcess(d);
    ProcessProfile profile = addProfile(bp.GetProfiles(), QStringLiteral("Clerk"));
    ProfileMenuItem item = addMenuItem(profile.GetMenu(), QString(), 0);
    EXPECT_FALSE(item.HasFunctions());
    // Neither function is marked as default, which is the state EnsureDefault has to repair below.
    item.SetFunctionsXml(parseXmlElement(QStringLiteral(
        "<Functions><Function><FunctionId>4</FunctionId><Description>Print</Description><Default>0</Default></Function>"
        "<Function><FunctionId>6</FunctionId><Description>Mail</Description><Default>0</Default></Function></"
        "Functions>")));
    EXPECT_TRUE(item.HasFunctions());
    // Read from the profiles' own element, so the functions must be in the document as soon as
    // they are set, with no further call to store them.
    EXPECT_EQ(
        bp.GetProfiles().GetXml().selectNodes(QStringLiteral("Profile/MenuItems/MenuItem/Functions/Function")).size(),
        2);
    MenuItemFunctions functions = item.GetFunctions();
    EXPECT_FALSE(functions.HasDefault());
    // With no default present, the first function, number 4, is chosen.
    functions.EnsureDefault();
    EXPECT_EQ(functions.Item(4).IsDefault(), 1);
    // Function 4 is still the default when 6 is marked too. After EnsureDefault the two flags must
    // add up to 1, and the test leaves open which of them keeps it.
    functions.Item(6).SetDefault(1);
    functions.EnsureDefault();
    EXPECT_EQ(functions.Item(4).IsDefault() + functions.Item(6).IsDefault(), 1);
    functions.ClearDefault();
    EXPECT_FALSE(functions.HasDefault());
    // Clearing the default touches only the flag, and the descriptions stay.
    EXPECT_EQ(functions.Item(6).GetDescription(), QStringLiteral("Mail"));
    functions.RemoveAll();
    EXPECT_FALSE(item.HasFunctions());
}

TEST(ProfileModel, FiltersLoadedOnANodeEditThatNodeAndNumbersStayDistinct) {
    XmlNode node = parseXmlElement(QStringLiteral("<Filters/>"));
    ProfileFilters filters;
    filters.LoadXml(node);
    for (int i = 0; i < 3; ++i) {
        ProfileFilter f;
        f.InitNew();
        // The number is taken while the new filter is not yet in the collection, so each round has
        // to count the filters added before it.
        f.SetFilterId(filters.GetNextId());
        filters.Add(f);
    }
    EXPECT_TRUE(filters.Remove(2));
    // Numbers 1 and 3 are still in use. The test asks only that the next number differs from both,
    // so filling the gap or counting on would each do.
    const qint32 next = filters.GetNextId();
    EXPECT_NE(next, 1);
    EXPECT_NE(next, 3);
    ProfileFilter f = filters.Item(3);
    f.SetAtrId(QStringLiteral("Amount"));
    f.SetEvalType(QStringLiteral(">="));
    // The blanks around the value must be kept. Setting a system value also writes 1 to
    // IsSystemValue, and the ordinary SetValue below turns that back to 0.
    f.SetSystemValue(QStringLiteral(" now "));
    EXPECT_EQ(f.GetValue(), QStringLiteral(" now "));
    EXPECT_EQ(node.selectText(QStringLiteral("Filter[FilterId=3]/IsSystemValue")), QStringLiteral("1"));
    f.SetValue(QStringLiteral("NOW1"));
    EXPECT_EQ(node.selectText(QStringLiteral("Filter[FilterId=3]/IsSystemValue")), QStringLiteral("0"));
    EXPECT_EQ(node.selectText(QStringLiteral("Filter[FilterId=3]/AtrId")), QStringLiteral("Amount"));

    ProfileMenuItem item;
    item.InitNew();
    item.SetFiltersXml(node);
    // Two filters remain from the three added, after number 2 was removed.
    EXPECT_EQ(item.GetFilters().Count(), 2);
    EXPECT_EQ(node.parent(), XmlNode());  // the caller's node was copied, not taken
}

TEST(ProfileModel, ProfilesAreFoundByTrimmedNameWithoutCaseAndDuplicatesKeepTheirMenus) {
    XmlDocument d = engineDocument(QStringLiteral("<Profiles/>"));
    BusinessProcess bp = loadedProcess(d);
    ProcessProfiles profiles = bp.GetProfiles();
    ProcessProfile sales = addProfile(profiles, QStringLiteral("Sales"));
    // Gives the profile a menu item, so that the copy made further down has content that can be
    // checked.
    addMenuItem(sales.GetMenu(), QString(), 0);
    EXPECT_TRUE(profiles.Exists(QStringLiteral("  SALES ")));
    ProcessProfile dup;
    dup.InitNew();
    dup.SetName(QStringLiteral("sales"));
    EXPECT_FALSE(profiles.Add(dup));
    EXPECT_EQ(profiles.Count(), 1);

    ProcessProfile copy;
    // The clone takes the menu along. It has to be renamed before Add, since under its old name it
    // would be refused as a duplicate.
    copy.LoadXml(sales.GetXml().cloneNode(true));
    copy.SetName(QStringLiteral("Sales 2"));
    EXPECT_TRUE(profiles.Add(copy));
    EXPECT_FALSE(profiles.Item(QStringLiteral("Sales 2")).GetMenuItem(QStringLiteral("0-1")).isNull());

    // A rename on the live item is handed back with Update on the item itself.
    ProcessProfile live = profiles.Item(QStringLiteral("Sales"));
    // The name changes in the document right away. Update then receives the stored item itself and
    // returns true, and the new name can be looked up.
    live.SetName(QStringLiteral("Selling"));
    EXPECT_TRUE(profiles.Update(live));
    EXPECT_TRUE(profiles.Exists(QStringLiteral("selling")));
    // A later profile renamed onto an earlier one's name is not stored over it.
    ProcessProfile second = profiles.Item(QStringLiteral("Sales 2"));
    second.SetName(QStringLiteral("selling"));
    // At this point both live profiles carry the same name, and the name leads to the first one.
    // Update refuses, so neither profile replaces the other and the count stays at 2.
    EXPECT_FALSE(profiles.Update(second));
    EXPECT_EQ(profiles.Count(), 2);
    EXPECT_FALSE(live.GetMenuItem(QStringLiteral("0-1")).isNull());
    // Gives the second profile its own name back, so that the name Selling belongs to one profile
    // only when it is removed, and the second removal finds nothing.
    second.SetName(QStringLiteral("Sales 2"));
    EXPECT_TRUE(profiles.Remove(QStringLiteral("Selling")));
    EXPECT_FALSE(profiles.Remove(QStringLiteral("Selling")));
    // The process and the collection must hand out the same node, not two equal ones.
    EXPECT_EQ(bp.GetProfilesXml(), profiles.GetXml());
}

}  // namespace
