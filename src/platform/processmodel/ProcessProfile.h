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

    XmlNode InitNew();
    QString GetName() const {
        PM_OP;
        return text("PrfId", w);
    }
    void SetName(const QString& v) {
        PM_OP;
        setText("PrfId", v, w);
        keysChanged();
    }
    XmlNode GetDocumentation() {
        PM_OP;
        return documentation(w);
    }
    XmlNode GetExtendedDocumentation() const {
        PM_OP;
        return extendedDocumentation(w);
    }
    // The root menu, live.
    ProfileMenu GetMenu() const {
        PM_OP;
        return ProfileMenu(part("MenuItems", w));
    }
    // The item with that key at any depth of the menu (exact key); a null handle when none.
    ProfileMenuItem GetMenuItem(const QString& key, ProfileMenuItem* item = nullptr) const;
    FramePermissions GetFramePermissions() const {
        PM_OP;
        return FramePermissions(part("Entities", w));
    }
    QList<FramePermission> GetFramePermissionList() const { return GetFramePermissions().GetList(); }
};

class ProcessProfiles : public ModelCollection<ProcessProfile, QString> {
public:
    static const KeySpec Spec;
    ProcessProfiles() : ModelCollection(Spec) {}
    explicit ProcessProfiles(ModelBinding::Ptr b) : ModelCollection(Spec, std::move(b)) {}

    // Writes the number into RefId of every menu item, in every profile and at any depth, that
    // is bound to the activity.
    void SetActivityData(qint32 actId, qint32 value);
    // The text of one language of a menu item (found at any depth by its exact key) becomes
    // value; the Default marks stay as they are. False when the profile, the item or the
    // language entry is missing. The document's XML is not needed: the model edits it already.
    bool SetMenuItemDescription(const QString& profile, const QString& key, const QString& languageId,
                                const QString& value, const XmlDocument* xmlDoc = nullptr, bool* ok = nullptr);
};
