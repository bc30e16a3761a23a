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
    XmlNode InitNew();
    // "MenuItem", "AppNet", "Activity", "Initial_Activity" or "External_Process".
    QString GetType() const {
        PM_OP;
        return text("Type", w);
    }
    void SetType(const QString& v) {
        PM_OP;
        setText("Type", v, w);
    }
    QString GetKey() const {
        PM_OP;
        return text("Key", w);
    }
    void SetKey(const QString& v) {
        PM_OP;
        setText("Key", v, w);
        keysChanged();
    }
    // Stores the number the menu gave for the new item.
    void SetOrder(qint32 v) {
        PM_OP;
        setInt("ItemId", v, w);
    }
    // Twin of SetOrder (the profiles tree's name for it).
    void SetId(qint32 v) { SetOrder(v); }
    // The item's 1-based place in its menu, as Remove and Insert count; 0 outside a menu.
    qint32 GetOrder() const;
    // Twin of GetOrder.
    qint32 GetPosition() const { return GetOrder(); }

    // A copy of the item's `Description` element; SetDescription replaces it whole by a copy.
    XmlNode GetDescription() const;
    void SetDescription(const XmlNode& description);
    QString GetDescriptionText(const QString& languageId) const;
    // Twin of GetDescriptionText.
    QString GetText(const QString& languageId) const { return GetDescriptionText(languageId); }

    qint32 GetActId() const {
        PM_OP;
        return int32("ActId", 0, w);
    }
    void SetActId(qint32 v) {
        PM_OP;
        setInt("ActId", v, w);
    }
    qint32 GetRefId() const {
        PM_OP;
        return int32("RefId", 0, w);
    }
    void SetRefId(qint32 v) {
        PM_OP;
        setInt("RefId", v, w);
    }

    // The sub-menu, live; an item without sub-items gives an empty menu that takes a first item.
    ProfileMenu GetSubMenu() const;
    bool HasSubItems() const;

    MenuItemFunctions GetFunctions() const {
        PM_OP;
        return MenuItemFunctions(part("Functions", w));
    }
    bool HasFunctions() const { return GetFunctions().Count() > 0; }
    XmlNode GetFunctionsXml(bool readOnly = false) const { return GetFunctions().GetXml(readOnly); }
    void SetFunctionsXml(const XmlNode& functions);
    ProfileFilters GetFilters() const {
        PM_OP;
        return ProfileFilters(part("Filters", w));
    }
    XmlNode GetFiltersXml(bool readOnly = false) const { return GetFilters().GetXml(readOnly); }
    void SetFiltersXml(const XmlNode& filters);
};

class ProfileMenu : public ModelCollection<ProfileMenuItem, QString> {
public:
    static const KeySpec Spec;
    ProfileMenu() : ModelCollection(Spec) {}
    explicit ProfileMenu(ModelBinding::Ptr b) : ModelCollection(Spec, std::move(b)) {}

    // A number for a new item: one more than the highest number of the menu's items (their
    // stored number, or the number ending their key), so keys never repeat after deletions.
    qint32 GetNewOrder() const;
    // Twin of GetNewOrder (the profiles tree's name for it).
    qint32 GetNextId() const { return GetNewOrder(); }

    using ModelCollection::Remove;
    // Removes the item at that 1-based place, with its sub-items and functions.
    bool Remove(qint32 order);
    // Places the item at that 1-based place, ahead of the item there; past the end it goes
    // last. A key already in the menu is refused (ok false).
    bool Insert(ProfileMenuItem& item, qint32 order, bool* ok = nullptr);
};
