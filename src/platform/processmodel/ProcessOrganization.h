#pragma once
// Organisation sets of a publication or of the server: `Organizations/Organization` {OrgId, UOId,
// Name, Profiles/Profile*{PrfId}}, keyed by (OrgId, UOId) without regard to case or surrounding
// blanks. The profiles here are name-only records, not the process's profiles.

#include "platform/processmodel/ProcessProfile.h"

class ProcessOrganization : public ModelObject {
public:
    ProcessOrganization() : ModelObject("Organization") {}
    explicit ProcessOrganization(ModelBinding::Ptr b) : ModelObject(std::move(b)) {}

    XmlNode InitNew();
    QString GetName() const {
        PM_OP;
        return text("Name", w);
    }
    void SetName(const QString& v) {
        PM_OP;
        setText("Name", v, w);
    }
    QString GetOrgId() const {
        PM_OP;
        return text("OrgId", w);
    }
    void SetOrgId(const QString& v) {
        PM_OP;
        setText("OrgId", v, w);
        keysChanged();
    }
    QString GetUOId() const {
        PM_OP;
        return text("UOId", w);
    }
    void SetUOId(const QString& v) {
        PM_OP;
        setText("UOId", v, w);
        keysChanged();
    }
    // The profile records, read (names only).
    QList<ProcessProfile> GetProfiles() const { return GetProcessProfiles().GetList(); }
    // The profile records as a live collection (written with InitNew, SetName, Add).
    ProcessProfiles GetProcessProfiles() const {
        PM_OP;
        return ProcessProfiles(part("Profiles", w));
    }
};

class ProcessOrganizations : public ModelCollection<ProcessOrganization, TextPair> {
public:
    static const KeySpec Spec;
    ProcessOrganizations() : ModelCollection(Spec) {}
    explicit ProcessOrganizations(ModelBinding::Ptr b) : ModelCollection(Spec, std::move(b)) {}

    // An empty set.
    XmlNode InitNew() {
        PM_OP;
        return clearElement(w);
    }
    // Twin of RemoveAll.
    void Clear() { RemoveAll(nullptr); }
    using ModelCollection::Exists;
    using ModelCollection::Item;
    bool Exists(const QString& orgId, const QString& uoId) const { return Exists(TextPair(orgId, uoId), nullptr); }
    ProcessOrganization Item(const QString& orgId, const QString& uoId) const { return Item(TextPair(orgId, uoId)); }
};
