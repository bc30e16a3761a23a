#pragma once
// The profile definitions a process server keeps, as its GetProfiles answer lists them
// (docs/server-protocol.md): each with its id and description. The answer is untrusted: one
// that is not such a list fails the reading, nothing is half-read.

#include <QList>
#include <QString>

class ServerProfile {
public:
    QString GetId() const { return id; }
    QString GetDescription() const { return description; }
    QString id, description;
};

class ServerProfileList {
public:
    qsizetype Count() const { return profiles.size(); }
    // 1-based, as the dialogs walk it.
    const ServerProfile& Item(qsizetype index) const { return profiles.at(index - 1); }
    static ServerProfileList fromXml(const QString& xml);
    QList<ServerProfile> profiles;
};
