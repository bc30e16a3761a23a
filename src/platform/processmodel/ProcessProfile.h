#pragma once
// Profiles of the process: `Profiles/Profile` {PrfId (the name), Documentation,
// ExtendedDocumentation, MenuItems, Entities}, keyed by name without regard to case or
// surrounding blanks. `Profiles`, `Profile`, `PrfId`, `MenuItems` and `Entities` are fixed names.
// Organisations of a publication hold name-only profiles in the same layout.

#include "platform/processmodel/FramePermission.h"
#include "platform/processmodel/ProfileMenuItem.h"

class ProcessProfile : public ModelObject {
public:
    ProcessProfile() : ModelObject("Profile") {}
    explicit ProcessProfile(ModelBinding::Ptr b) : ModelObject(std::move(b)) {}

    XmlNode InitNew(PM_W);
    QString GetName(PM_W) const { return text("PrfId", w); }
    void SetName(const QString& v, PM_W) { setText("PrfId", v, w); keysChanged(); }
    XmlNode GetDocumentation(PM_W) { return documentation(w); }
    XmlNode GetExtendedDocumentation(PM_W) const { return extendedDocumentation(w); }
    // The root menu, live.
    ProfileMenu GetMenu(PM_W) const { return ProfileMenu(part("MenuItems", w)); }
    // The item with that key at any depth of the menu (exact key); a null handle when none.
    ProfileMenuItem GetMenuItem(const QString& key, ProfileMenuItem* item = nullptr, PM_W) const;
    FramePermissions GetFramePermissions(PM_W) const { return FramePermissions(part("Entities", w)); }
    QList<FramePermission> GetFramePermissionList(PM_W) const { return GetFramePermissions(w).GetList(w); }
};

class ProcessProfiles : public ModelCollection<ProcessProfile, QString> {
public:
    static const KeySpec Spec;
    ProcessProfiles() : ModelCollection(Spec) {}
    explicit ProcessProfiles(ModelBinding::Ptr b) : ModelCollection(Spec, std::move(b)) {}

    // Writes the number into RefId of every menu item, in every profile and at any depth, that
    // is bound to the activity.
    void SetActivityData(qint32 actId, qint32 value, PM_W);
    // The text of one language of a menu item (found at any depth by its exact key) becomes
    // value; the Default marks stay as they are. False when the profile, the item or the
    // language entry is missing. The document's XML is not needed: the model edits it already.
    bool SetMenuItemDescription(const QString& profile, const QString& key, const QString& languageId,
                                const QString& value, const XmlDocument* xmlDoc = nullptr, bool* ok = nullptr, PM_W);
};
