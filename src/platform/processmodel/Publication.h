#pragma once
// Publication records of the process, one per server: `Publications/Publication` {ServerUrl,
// ServerProcessId, Version, Date, Time, Organizations, User}, keyed by the server URL without
// regard to case or surrounding blanks. Date and time are the two texts of a split date, kept as
// given. The user block holds ids and names only, never a password.

#include "platform/processmodel/ProcessOrganization.h"

// The server user a publication was made with: `User` {UserId, Name, OrgId, UOId, PrfId}.
class PublicationUser : public ModelObject {
public:
    PublicationUser() : ModelObject("User") {}
    explicit PublicationUser(ModelBinding::Ptr b) : ModelObject(std::move(b)) {}

    // The five attributes in the order of the server client's pairing block (1 to 5).
    QString GetUserId() const {
        PM_OP;
        return text("UserId", w);
    }
    void SetUserId(const QString& v) {
        PM_OP;
        setText("UserId", v, w);
    }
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
    }
    QString GetUOId() const {
        PM_OP;
        return text("UOId", w);
    }
    void SetUOId(const QString& v) {
        PM_OP;
        setText("UOId", v, w);
    }
    QString GetPrfId() const {
        PM_OP;
        return text("PrfId", w);
    }
    void SetPrfId(const QString& v) {
        PM_OP;
        setText("PrfId", v, w);
    }
};

class Publication : public ModelObject {
public:
    Publication() : ModelObject("Publication") {}
    explicit Publication(ModelBinding::Ptr b) : ModelObject(std::move(b)) {}

    XmlNode InitNew();
    QString GetServerUrl() const {
        PM_OP;
        return text("ServerUrl", w);
    }
    void SetServerUrl(const QString& v) {
        PM_OP;
        setText("ServerUrl", v, w);
        keysChanged();
    }
    qint32 GetServerProcessId() const {
        PM_OP;
        return int32("ServerProcessId", 0, w);
    }
    void SetServerProcessId(qint32 v) {
        PM_OP;
        setInt("ServerProcessId", v, w);
    }
    qint32 GetVersion() const {
        PM_OP;
        return int32("Version", 0, w);
    }
    void SetVersion(qint32 v) {
        PM_OP;
        setInt("Version", v, w);
    }
    QString GetDate() const {
        PM_OP;
        return text("Date", w);
    }
    void SetDate(const QString& v) {
        PM_OP;
        setPlain("Date", v, w);
    }
    QString GetTime() const {
        PM_OP;
        return text("Time", w);
    }
    void SetTime(const QString& v) {
        PM_OP;
        setPlain("Time", v, w);
    }
    // The organisations published to (see ModelObject::GetXml for readOnly); set keeps a copy.
    XmlNode GetOrganizationsXml(bool readOnly = false) const {
        PM_OP;
        return organizations(w).GetXml(readOnly);
    }
    void SetOrganizationsXml(const XmlNode& organizations);
    QList<ProcessOrganization> GetOrganizations() const {
        PM_OP;
        return organizations(w).GetList();
    }
    PublicationUser GetUser() const {
        PM_OP;
        return PublicationUser(part("User", w));
    }

private:
    ProcessOrganizations organizations(const Where& w) const { return ProcessOrganizations(part("Organizations", w)); }
};

class Publications : public ModelCollection<Publication, QString> {
public:
    static const KeySpec Spec;
    Publications() : ModelCollection(Spec) {}
    explicit Publications(ModelBinding::Ptr b) : ModelCollection(Spec, std::move(b)) {}
};
