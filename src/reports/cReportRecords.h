#pragma once
// The records of one report filter: its nets (each with its chosen entities) and its profiles.
// A record wraps one XML element. What a collection hands out wraps the live child element,
// so a change through it changes the filter; what it takes in is stored as a deep copy,
// appended last. Lookups compare in code (numbers as numbers), never through a query built
// from the value. A filter without its Nets or Profiles list reads as having none.
// Every operation appends its trace piece (" cReportNets.GetNet() ") to a failure.

#include "platform/Xml.h"

#include <QList>

#include <optional>

class cReportEntity {
public:
    void Create();
    qint32 GetEntityId() const;
    void SetEntityId(qint32 value);
    qint32 GetBPEntityId() const;
    void SetBPEntityId(qint32 value);
    QString GetType() const;
    void SetType(const QString& value);
    // The same write as SetType.
    void SetEntityType(const QString& value);
    qint32 GetOrder() const;
    void SetOrder(qint32 value);
    XmlNode GetEntityXML() const { return mElement; }
    void SetEntityXML(const XmlNode& element) { mElement = element; }

private:
    XmlNode mElement;
};

class cReportEntities {
public:
    explicit cReportEntities(XmlNode entities = {}) : mElement(std::move(entities)) {}
    void AddEntity(const cReportEntity& entity);
    // Whether some entity has that diagram id (EntityId), or that process item id (BPEntityId)
    // whatever its type.
    bool ExistEntity(qint32 entityId) const;
    bool ExistBPEntity(qint32 bpEntityId) const;
    QList<cReportEntity> GetEntitiesAsCollection() const;
    XmlNode GetEntitiesXML() const { return mElement; }
    std::optional<cReportEntity> GetEntityByGraphicId(qint32 entityId) const;
    std::optional<cReportEntity> GetEntityByProcessId(qint32 bpEntityId) const;
    // Empties the list: every child node goes, text and comments included.
    void RemoveAllEntities();
    void RemoveEntityByGraphicId(qint32 entityId);
    void RemoveEntityByProcessId(qint32 bpEntityId);
    void SetEntitiesXML(const XmlNode& entities) { mElement = entities; }
    // Removes exactly the entity this record wraps (a record of this list).
    void RemoveEntity(const cReportEntity& entity);

private:
    XmlNode mElement;
};

class cReportNet {
public:
    void Create();
    qint32 GetNetId() const;
    void SetNetId(qint32 value);
    qint32 GetOrder() const;
    void SetOrder(qint32 value);
    XmlNode GetNetXML() const { return mElement; }
    void SetNetXML(const XmlNode& element);

    cReportEntities oEntities;

private:
    XmlNode mElement;
};

class cReportNets {
public:
    explicit cReportNets(XmlNode nets = {}) : mElement(std::move(nets)) {}
    void AddNet(const cReportNet& net);
    bool ExistNet(qint32 netId) const;
    std::optional<cReportNet> GetNet(qint32 netId) const;
    QList<cReportNet> GetNetsAsCollection() const;
    XmlNode GetReportNetsXML() const { return mElement; }
    // Empties the list: every child node goes, text and comments included.
    void RemoveAllNets();
    void RemoveNet(qint32 netId);
    void SetReportNetsXML(const XmlNode& nets) { mElement = nets; }

private:
    XmlNode mElement;
};

class cReportProfile {
public:
    void Create();
    QString GetProfileId() const;
    void SetProfileId(const QString& value);
    XmlNode GetProfileXML() const { return mElement; }
    void SetProfileXML(const XmlNode& element) { mElement = element; }

private:
    XmlNode mElement;
};

class cReportProfiles {
public:
    explicit cReportProfiles(XmlNode profiles = {}) : mElement(std::move(profiles)) {}
    void AddProfile(const cReportProfile& profile);
    // Whether some profile has exactly that id (letter case counts).
    bool ExistProfile(const QString& profileId) const;
    QList<cReportProfile> GetProfilesAsCollection() const;
    XmlNode GetReportProfilesXML() const { return mElement; }
    // Empties the list: every child node goes, text and comments included.
    void RemoveAllProfiles();
    // Removes the first profile with exactly that id; nothing when there is none.
    void RemoveProfile(const QString& profileId);
    void SetReportProfilesXML(const XmlNode& profiles) { mElement = profiles; }

private:
    XmlNode mElement;
};

class cReportFilter {
public:
    void Create();
    qint32 GetReportId() const;
    void SetReportId(qint32 value);
    QString GetReportDescription() const;
    void SetReportDescription(const QString& value);
    XmlNode GetReportFilterXML() const { return mElement; }
    // Wraps element itself; no element fails with 91.
    void SetReportFilterXML(const XmlNode& element);

    cReportNets oNets;
    cReportProfiles oProfiles;

private:
    void MakeCollections();
    XmlNode mElement;
};
