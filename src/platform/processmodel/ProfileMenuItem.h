#pragma once
// The menu of a profile: `MenuItems/MenuItem` {Key, ItemId, Type, ActId, RefId, Description,
// Functions, Filters, MenuItems (the sub-menu)}. `MenuItems`, `MenuItem`, `Key` and
// `Description/Languages/Language` are fixed names.
//
// Keys ("0-3", "0-3|1-1") are made once by the caller from the number GetNewOrder gives and never
// change; positions ("order" in Remove, Insert and GetOrder) are 1-based places in the menu,
// worked out on every call, so they are right after any removal or insertion.

#include "platform/processmodel/MenuItemFunction.h"
#include "platform/processmodel/MultiLanguageText.h"
#include "platform/processmodel/ProfileFilter.h"

class ProfileMenu;

class ProfileMenuItem : public ModelObject {
public:
    ProfileMenuItem() : ModelObject("MenuItem") {}
    explicit ProfileMenuItem(ModelBinding::Ptr b) : ModelObject(std::move(b)) {}

    // A "MenuItem" (folder) with no key, no activity and an empty description.
    XmlNode InitNew(PM_W);
    // "MenuItem", "AppNet", "Activity", "Initial_Activity" or "External_Process".
    QString GetType(PM_W) const { return text("Type", w); }
    void SetType(const QString& v, PM_W) { setText("Type", v, w); }
    QString GetKey(PM_W) const { return text("Key", w); }
    void SetKey(const QString& v, PM_W) { setText("Key", v, w); keysChanged(); }
    // Stores the number the menu gave for the new item.
    void SetOrder(qint32 v, PM_W) { setInt("ItemId", v, w); }
    // Twin of SetOrder (the profiles tree's name for it).
    void SetId(qint32 v, PM_W) { SetOrder(v, w); }
    // The item's 1-based place in its menu, as Remove and Insert count; 0 outside a menu.
    qint32 GetOrder(PM_W) const;
    // Twin of GetOrder.
    qint32 GetPosition(PM_W) const { return GetOrder(w); }

    // A copy of the item's `Description` element; SetDescription replaces it whole by a copy.
    XmlNode GetDescription(PM_W) const;
    void SetDescription(const XmlNode& description, PM_W);
    QString GetDescriptionText(const QString& languageId, PM_W) const;
    // Twin of GetDescriptionText.
    QString GetText(const QString& languageId, PM_W) const { return GetDescriptionText(languageId, w); }

    qint32 GetActId(PM_W) const { return int32("ActId", 0, w); }
    void SetActId(qint32 v, PM_W) { setInt("ActId", v, w); }
    qint32 GetRefId(PM_W) const { return int32("RefId", 0, w); }
    void SetRefId(qint32 v, PM_W) { setInt("RefId", v, w); }

    // The sub-menu, live; an item without sub-items gives an empty menu that takes a first item.
    ProfileMenu GetSubMenu(PM_W) const;
    bool HasSubItems(PM_W) const;

    MenuItemFunctions GetFunctions(PM_W) const { return MenuItemFunctions(part("Functions", w)); }
    bool HasFunctions(PM_W) const { return GetFunctions(w).Count(w) > 0; }
    XmlNode GetFunctionsXml(bool readOnly = false, PM_W) const { return GetFunctions(w).GetXml(readOnly, w); }
    void SetFunctionsXml(const XmlNode& functions, PM_W);
    ProfileFilters GetFilters(PM_W) const { return ProfileFilters(part("Filters", w)); }
    XmlNode GetFiltersXml(bool readOnly = false, PM_W) const { return GetFilters(w).GetXml(readOnly, w); }
    void SetFiltersXml(const XmlNode& filters, PM_W);
};

class ProfileMenu : public ModelCollection<ProfileMenuItem, QString> {
public:
    static const KeySpec Spec;
    ProfileMenu() : ModelCollection(Spec) {}
    explicit ProfileMenu(ModelBinding::Ptr b) : ModelCollection(Spec, std::move(b)) {}

    // A number for a new item: one more than the highest number of the menu's items (their
    // stored number, or the number ending their key), so keys never repeat after deletions.
    qint32 GetNewOrder(PM_W) const;
    // Twin of GetNewOrder (the profiles tree's name for it).
    qint32 GetNextId(PM_W) const { return GetNewOrder(w); }

    using ModelCollection::Remove;
    // Removes the item at that 1-based place, with its sub-items and functions.
    bool Remove(qint32 order, PM_W);
    // Places the item at that 1-based place, ahead of the item there; past the end it goes
    // last. A key already in the menu is refused (ok false).
    bool Insert(ProfileMenuItem& item, qint32 order, bool* ok = nullptr, PM_W);
};
