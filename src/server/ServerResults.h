#pragma once
// What the process server answers about its processes, versions, users and organisations.
// Each list is read from the XML text of one answer (docs/server-protocol.md gives its form);
// the text is untrusted: a malformed answer fails the reading, nothing is half-read.

#include <QList>
#include <QString>

class ServerUser {
public:
    QString GetDisplayName() const { return displayName; }
    QString GetUserId() const { return userId; }
    QString GetName() const { return name; }
    QString GetOrgId() const { return orgId; }
    QString GetUOId() const { return uoId; }
    QString GetPrfId() const { return prfId; }

    QString displayName, userId, name, orgId, uoId, prfId;
};

class ServerVersion {
public:
    qint32 GetVersion() const { return version; }
    QString GetName() const { return name; }
    QString GetDescription() const { return description; }
    QString GetDate() const { return date; }
    QString GetTime() const { return time; }
    ServerUser GetUser() const { return user; }
    QString GetOrganizationsXml() const { return organizationsXml; }
    bool IsActive() const { return active; }
    // The published document's XML text; empty in lists, given by a version query.
    QString GetDocumentXml() const { return documentXml; }

    qint32 version = 0;
    QString name, description, date, time;
    ServerUser user;
    QString organizationsXml;
    bool active = false;
    QString documentXml;
};

class ServerVersionList {
public:
    qsizetype Count() const { return versions.size(); }
    // 1-based, as the dialogs walk it.
    const ServerVersion& Item(qsizetype index) const { return versions.at(index - 1); }
    QList<ServerVersion> versions;
};

class ServerProcess {
public:
    qint32 GetId() const { return id; }
    QString GetName() const { return name; }
    const ServerVersionList& GetVersions() const { return versions; }

    qint32 id = 0;
    QString name;
    ServerVersionList versions;
};

class ServerProcessList {
public:
    qsizetype Count() const { return processes.size(); }
    const ServerProcess& Item(qsizetype index) const { return processes.at(index - 1); }
    static ServerProcessList fromXml(const QString& xml);
    QList<ServerProcess> processes;
};

class ServerOrganization {
public:
    QString GetId() const { return id; }
    QString GetName() const { return name; }
    QString GetUOId() const { return uoId; }
    QString id, name, uoId;
};

class ServerOrganizations {
public:
    qsizetype Count() const { return organizations.size(); }
    const ServerOrganization& Item(qsizetype index) const { return organizations.at(index - 1); }
    static ServerOrganizations fromXml(const QString& xml);
    QList<ServerOrganization> organizations;
};

ServerUser serverUserFromXml(const QString& xml);
