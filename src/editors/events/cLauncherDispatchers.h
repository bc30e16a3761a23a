#pragma once
// The read-only view of the launcher-dispatcher catalogue that the settings store keeps: the
// entries (Dispatcher elements: Type, InterfaceType, Description, ExeName, Path, Functions,
// Activity), found by their key (type and interface type) or listed for a kind of activity.
// Both classes hold a node they were given and never copy it; callers give them a deep copy of
// the store's catalogue.

#include "platform/Xml.h"

#include <QList>

#include <optional>

class cLauncherDispatcher {
public:
    QString GetDescription() const;
    QString GetExeName() const;
    qint32 GetFunction() const;  // 1: the dispatcher works with the process server
    qint32 GetActivity() const;  // the kinds it applies to; 0 without an Activity element
    QString GetInterfaceType() const;
    QString GetPath() const;
    QString GetType() const;
    XmlNode GetXMLNode() const;  // the element itself
    void SetDispatcherXML(const XmlNode& dispatcher);

private:
    XmlNode entry(const char* name) const;
    XmlNode dispatcher_;
};

class cLauncherDispatchers {
public:
    bool ExistLauncherDispatcher(const QString& type, const QString& interfaceType) const;
    std::optional<cLauncherDispatcher> GetLauncherDispatcher(const QString& type, const QString& interfaceType) const;
    // The entries that apply to a kind of activity ("Initial_Activity", "Activity",
    // "External_Process", "FinalActivity"; any other text: every entry), in document order.
    QList<cLauncherDispatcher> GetLauncherDispatchersAsCollection(const QString& activityKind) const;
    void SetLauncherDispatchersXML(const XmlNode& catalogue);

private:
    XmlNode find(const QString& type, const QString& interfaceType) const;
    XmlNode catalogue_;
};
