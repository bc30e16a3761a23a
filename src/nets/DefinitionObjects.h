#pragma once
// The process-definition side of entities drawn or pasted on a net: the model objects each
// entity type stands for, with their ids and codes, and the frame permissions a new
// organisational frame gives every profile. Edits are recorded in the open ModelTransaction.

#include "platform/Xml.h"

#include <QString>

class BusinessProcess;

class DefinitionObjects {
public:
    explicit DefinitionObjects(BusinessProcess& process) : process_(process) {}

    // What an entity type adds to the definition and the id it writes into its Entity element.
    struct Codes {
        QString type;
        enum Object { None, Activity, FinalActivity, State, Subprocess } object = None;
        QString execution;  // activities: "M" or "A"
        QString kind;       // activities: "N", "I" or "R"
    };
    // The row of the type (compared exactly); object None for the types that stand for nothing.
    static Codes codesOf(const QString& entityType);

    // Creates the model objects of a new entity of that type and writes their id into the
    // entity of the net with that key. Types that stand for nothing create nothing.
    void addEntity(XmlNode& net, const QString& entityKey, const QString& entityType);

    // Every profile without a permission for the frame (netId, entityId) gets one, with the one
    // right "ViewInTrace".
    void addFramePermissions(qint32 netId, qint32 entityId, qint32 subNetId);

private:
    // One more than the counter, stored before it is handed out; fails with 6 past 2^31 - 1.
    qint32 takeId();

    BusinessProcess& process_;
};
