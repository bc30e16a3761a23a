/*
 * Edits the profile part of the model: profiles, their nested menus, and the functions, filters
 * and frame permissions that go with them. Lookups by menu key walk the raw pugi nodes at all
 * depths and then turn a hit into a handle through handleOf. The InitNew methods empty the bound
 * element, write its default children and call keysChanged last, since the key has been replaced.
 * Menu positions count from 1, and 0 means the item is in no menu.
 */
#include "platform/processmodel/ProcessProfile.h"

using namespace modelxml;

const KeySpec ProcessProfiles::Spec{"ProcessProfiles", "Profiles", "Profile", "PrfId", nullptr, KeyKind::Folded, true};
const KeySpec ProfileMenu::Spec{"ProfileMenu", "MenuItems", "MenuItem", "Key", nullptr, KeyKind::Exact, true};
const KeySpec MenuItemFunctions::Spec{"MenuItemFunctions", "Functions", "Function", "FunctionId", nullptr,
                                      KeyKind::Int,        true};
const KeySpec ProfileFilters::Spec{"ProfileFilters", "Filters", "Filter", "FilterId", nullptr, KeyKind::Int, true};
// A permission is identified by two numbers, NetId first and EntityId second, so an EntityId alone
// does not name one.
const KeySpec FramePermissions::Spec{"FramePermissions", "Entities", "Entity", "NetId", "EntityId", KeyKind::Int, true};
const KeySpec PermissionRights::Spec{"PermissionRights", "Rights", "Right", "Name", nullptr, KeyKind::Exact, true};

namespace {
// Every MenuItem below a MenuItems element, at any depth, in document order.
template <class F>
void forEachMenuItem(pugi::xml_node menuItems, F&& f) {
    for (pugi::xml_node i = menuItems.child("MenuItem"); i; i = i.next_sibling("MenuItem")) {
        if (!f(i)) return;
        // An item is visited before its submenu. Without a MenuItems child, pugi gives a null
        // node, and the loop over it ends at once.
        forEachMenuItem(i.child("MenuItems"), f);
    }
}

// A handle on a node found by walking raw nodes: walk the same path through handles.
XmlNode handleOf(const XmlNode& top, pugi::xml_node target) {
    // Collects the nodes from target up to, but not including, top, outermost first. For an item
    // in a submenu of top that is MenuItem, MenuItems, MenuItem, and the loop below takes one
    // child handle per step.
    QList<pugi::xml_node> path;
    for (pugi::xml_node n = target; n && n != top.raw(); n = n.parent()) path.prepend(n);
    XmlNode h = top;
    for (pugi::xml_node step : path) {
        for (const XmlNode& c : h.elements())
            if (c.raw() == step) {
                h = c;
                break;
            }
    }
    return h;
}

pugi::xml_node findMenuItem(pugi::xml_node menuItems, const QString& key) {
    const QByteArray k = key.toUtf8();
    pugi::xml_node found;
    forEachMenuItem(menuItems, [&](pugi::xml_node i) {
        if (textOf(i.child("Key")).toUtf8() == k) {
            found = i;
            return false;
        }
        return true;
    });
    return found;
}
}  // namespace

// ---------------------------------------------------------------- ProcessProfile

XmlNode ProcessProfile::InitNew() {
    PM_OP;
    XmlNode n = clearElement(w);
    n.appendElementCData(QStringLiteral("PrfId"), QString());
    n.appendElement(QStringLiteral("Documentation")).appendElement(QStringLiteral("Languages"));
    n.appendElement(QStringLiteral("MenuItems"));
    n.appendElement(QStringLiteral("Entities"));
    keysChanged();
    return n;
}

ProfileMenuItem ProcessProfile::GetMenuItem(const QString& key, ProfileMenuItem* item) const {
    PM_OP;
    const XmlNode n = peek(w);
    const XmlNode menu = n.isNull() ? XmlNode() : n.child(QStringLiteral("MenuItems"));
    // Starts as a null handle, which both the caller and item receive when the profile has no
    // element, no MenuItems or no such key.
    ProfileMenuItem result{ModelBinding::Ptr()};
    if (!menu.isNull()) {
        const pugi::xml_node found = findMenuItem(menu.raw(), key);
        if (found) result = ProfileMenuItem(ModelBinding::direct(handleOf(menu, found), "MenuItem"));
    }
    if (item) *item = result;
    return result;
}

// ---------------------------------------------------------------- ProcessProfiles

void ProcessProfiles::SetActivityData(qint32 actId, qint32 value) {
    PM_OP;
    try {
        for (const XmlNode& profile : itemNodes(w)) {
            const XmlNode menu = profile.child(QStringLiteral("MenuItems"));
            if (menu.isNull()) continue;
            // Matches are gathered first and written afterwards, so no RefId changes while the
            // walk is still following sibling links. An ActId that is not a number does not match,
            // but actId 0 matches items that still have the 0 from InitNew.
            QList<pugi::xml_node> bound;
            forEachMenuItem(menu.raw(), [&](pugi::xml_node i) {
                qint32 id = 0;
                if (tryInt32(textOf(i.child("ActId")), &id) && id == actId) bound.append(i);
                return true;
            });
            for (pugi::xml_node i : bound) modelxml::setPlain(handleOf(menu, i), "RefId", QString::number(value));
        }
    } catch (Failure& f) {
        rethrow(f);
    }
}

bool ProcessProfiles::SetMenuItemDescription(const QString& profile, const QString& key, const QString& languageId,
                                             const QString& value, const XmlDocument*, bool* ok) {
    // ok turns true only after the text is written, so each early return reports failure both
    // ways.
    if (ok) *ok = false;
    const ProcessProfile p = Item(profile);
    if (p.isNull()) return false;
    const ProfileMenuItem item = p.GetMenuItem(key, nullptr);
    if (item.isNull()) return false;
    XmlNode entryHolder = item.GetXml(false).child(QStringLiteral("Description"));
    // The language must already have an entry; this method changes texts and does not add
    // languages.
    if (entryHolder.isNull() || !MultiLanguageText::entry(entryHolder.raw(), languageId)) return false;
    MultiLanguageText::setText(entryHolder, languageId, value);
    if (ok) *ok = true;
    return true;
}

// ---------------------------------------------------------------- ProfileMenuItem

XmlNode ProfileMenuItem::InitNew() {
    PM_OP;
    XmlNode n = clearElement(w);
    n.appendElementCData(QStringLiteral("Key"), QString());
    n.appendElementText(QStringLiteral("ItemId"), QStringLiteral("0"));
    n.appendElementCData(QStringLiteral("Type"), QStringLiteral("MenuItem"));
    n.appendElementText(QStringLiteral("ActId"), QStringLiteral("0"));
    n.appendElementText(QStringLiteral("RefId"), QStringLiteral("0"));
    n.appendElement(QStringLiteral("Description")).appendElement(QStringLiteral("Languages"));
    keysChanged();
    return n;
}

qint32 ProfileMenuItem::GetOrder() const {
    PM_OP;
    const pugi::xml_node n = raw(w);
    if (!n || !n.parent() || std::string_view(n.parent().name()) != "MenuItems") return 0;
    // Counts MenuItem siblings from 1, so the third gives 3 whatever its ItemId says. Remove and
    // Insert take the same count.
    qint32 pos = 0;
    for (pugi::xml_node i = n.parent().child("MenuItem"); i; i = i.next_sibling("MenuItem")) {
        ++pos;
        if (i == n) return pos;
    }
    return 0;
}

XmlNode ProfileMenuItem::GetDescription() const {
    PM_OP;
    const XmlNode n = peek(w);
    const XmlNode d = n.isNull() ? XmlNode() : n.child(QStringLiteral("Description"));
    // Hands out a copy, so edits to it reach the model only through SetDescription.
    if (!d.isNull()) return d.cloneNode(true);
    XmlNode blank = newElement("Description");
    blank.appendElement(QStringLiteral("Languages"));
    return blank;
}

void ProfileMenuItem::SetDescription(const XmlNode& description) {
    PM_OP;
    if (description.isNull()) raise(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"), w);
    XmlNode copy = description.cloneNode(true);
    // Callers may pass the bare Languages element. It is wrapped first, so that the stored
    // Description still has Languages as a child.
    if (copy.name() == QLatin1String("Languages")) {
        XmlNode wrap = newElement("Description");
        adoptInto(wrap, copy);
        copy = wrap;
    }
    replaceChildAs(node(w), "Description", copy);
}

QString ProfileMenuItem::GetDescriptionText(const QString& languageId) const {
    PM_OP;
    return MultiLanguageText::text(child(raw(w), "Description"), languageId);
}

ProfileMenu ProfileMenuItem::GetSubMenu() const {
    PM_OP;
    return ProfileMenu(part("MenuItems", w));
}

bool ProfileMenuItem::HasSubItems() const { return GetSubMenu().Count() > 0; }

void ProfileMenuItem::SetFunctionsXml(const XmlNode& functions) {
    PM_OP;
    if (functions.isNull()) raise(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"), w);
    replaceChildAs(node(w), "Functions", functions.cloneNode(true));
}

void ProfileMenuItem::SetFiltersXml(const XmlNode& filters) {
    PM_OP;
    if (filters.isNull()) raise(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"), w);
    replaceChildAs(node(w), "Filters", filters.cloneNode(true));
}

// ---------------------------------------------------------------- ProfileMenu

qint32 ProfileMenu::GetNewOrder() const {
    PM_OP;
    try {
        // Finds one number above those in use, counting both ItemId and the text after the last
        // dash of Key. A key without a dash is tried whole, because lastIndexOf gives -1 and mid
        // starts at 0. ItemId 3 with key Menu-12 gives 13, and an empty menu gives 1.
        qint64 max = 0;
        for (const XmlNode& i : itemNodes(w)) {
            qint32 v = 0;
            if (tryInt32(textOf(i.raw().child("ItemId")), &v) && v > max) max = v;
            const QString key = textOf(i.raw().child("Key"));
            if (tryInt32(key.mid(key.lastIndexOf(QLatin1Char('-')) + 1), &v) && v > max) max = v;
        }
        // After 2147483647 the next number would not fit in qint32, so this raises instead of
        // wrapping to a negative one.
        if (max >= std::numeric_limits<qint32>::max()) raise(FailureNo::Overflow, QStringLiteral("Overflow"), w);
        return qint32(max + 1);
    } catch (Failure& f) {
        rethrow(f);
    }
}

bool ProfileMenu::Remove(qint32 order) {
    PM_OP;
    try {
        const QList<XmlNode> items = itemNodes(w);
        // Order 3 removes index 2. Zero, a negative number or one past the end changes nothing and
        // returns false.
        if (order < 1 || order > items.size()) return false;
        container(false, w).removeChild(items.at(order - 1));
        return true;
    } catch (Failure& f) {
        rethrow(f);
    }
}

bool ProfileMenu::Insert(ProfileMenuItem& item, qint32 order, bool* ok) {
    PM_OP;
    try {
        if (ok) *ok = false;
        if (item.isNull()) raise(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"), w);
        const XmlNode el = resolveBinding(item.binding(), true, w);
        // The key is checked before the element is placed, so a duplicate leaves this menu
        // unchanged and returns false with ok still false. An item without a key skips the check.
        const auto k = keyOfNode(el.raw());
        if (k && !findNode(k, w).isNull()) return false;
        const QList<XmlNode> items = itemNodes(w);
        // Order 1 puts the item first. An order below 1 or above the count names no item to stand
        // before, so before stays null.
        const XmlNode before = (order >= 1 && order <= items.size()) ? items.at(order - 1) : XmlNode();
        const XmlNode placed = adoptInto(container(true, w), el, before);
        adopt(item, placed);
        bumpGeneration();
        if (ok) *ok = true;
        return true;
    } catch (Failure& f) {
        rethrow(f);
    }
}

// ---------------------------------------------------------------- functions and filters

bool MenuItemFunctions::HasDefault() const {
    for (const MenuItemFunction& f : GetList())
        if (f.IsDefault()) return true;
    return false;
}

// Leaves one default in a list that is not empty. The first marked function keeps its mark and
// later ones lose it, so marks 0, 1, 1 become 0, 1, 0. With none marked, the first function gets
// it, so 0, 0 becomes 1, 0.
void MenuItemFunctions::EnsureDefault() {
    const QList<MenuItemFunction> all = GetList();
    bool seen = false;
    for (MenuItemFunction f : all) {
        if (f.IsDefault()) {
            if (seen) f.SetDefault(0);
            seen = true;
        }
    }
    if (!seen && !all.isEmpty()) {
        MenuItemFunction first = all.first();
        first.SetDefault(1);
    }
}

void MenuItemFunctions::ClearDefault() {
    for (MenuItemFunction f : GetList())
        if (f.IsDefault()) f.SetDefault(0);
}

XmlNode ProfileFilter::InitNew() {
    PM_OP;
    XmlNode n = clearElement(w);
    n.appendElementText(QStringLiteral("FilterId"), QStringLiteral("0"));
    n.appendElementCData(QStringLiteral("AtrId"), QString());
    n.appendElementCData(QStringLiteral("EvalType"), QString());
    n.appendElementCData(QStringLiteral("Value"), QString());
    n.appendElementText(QStringLiteral("IsSystemValue"), QStringLiteral("0"));
    keysChanged();
    return n;
}

// The value and its flag are written together, so that a new value does not keep the flag of the
// one it replaces.
void ProfileFilter::setValue(const QString& v, bool system, const Where& w) {
    setText("Value", v, w);
    setFlag("IsSystemValue", system, w);
}

XmlNode FramePermission::InitNew() {
    PM_OP;
    XmlNode n = clearElement(w);
    // Both parts of the key start at 0, so two freshly set up permissions have the same key until
    // their ids are set.
    n.appendElementText(QStringLiteral("EntityId"), QStringLiteral("0"));
    n.appendElementText(QStringLiteral("NetId"), QStringLiteral("0"));
    n.appendElementText(QStringLiteral("SubNetId"), QStringLiteral("0"));
    n.appendElementCData(QStringLiteral("EntityType"), QString());
    n.appendElement(QStringLiteral("Rights"));
    keysChanged();
    return n;
}
