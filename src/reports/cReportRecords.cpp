/*
 * Wraps the XML elements of a report filter in small record and list classes, which hold a handle
 * to an element and no values of their own. Reads and writes go straight to the child elements
 * through the helpers at the top, which fail when the record or the child is absent. Lists search
 * their children one by one and hand out records over the children themselves, while adding stores
 * a deep copy, so a record changed after it was added does not change the list. A net binds its
 * entity list, and a filter its net and profile lists, whenever its element is set.
 */
#include "reports/cReportRecords.h"

#include "platform/Numbers.h"
#include "platform/cCustomize.h"

namespace {

// Turns a null node into an ObjectNotSet failure and passes any other node through, so that it can
// be nested: need(need(record).child(name)) fails alike for a record without an element and for an
// element without that child.
XmlNode need(const XmlNode& node) {
    if (!node) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"));
    return node;
}

qint32 numberOf(const XmlNode& record, const char* name) { return storedInt32(need(need(record).child(name)).text()); }
QString textOf(const XmlNode& record, const char* name) { return need(need(record).child(name)).text(); }
// Writes only into a child that is already there; it never adds one. An element that came from
// elsewhere without the child therefore fails here instead of growing it.
void writeNumber(const XmlNode& record, const char* name, qint32 value) {
    need(need(record).child(name)).setText(QString::number(value));
}
void writeText(const XmlNode& record, const char* name, const QString& value) {
    need(need(record).child(name)).setText(value);
}

// Whether the child `name` of e holds the number id; a text that is no number holds none.
bool holds(const XmlNode& e, const char* name, qint32 id) {
    // A missing child and a text that is no whole number both end as an empty optional, so such an
    // element is passed over in a search instead of stopping it with a failure.
    const XmlNode key = e.child(name);
    const std::optional<qint32> value = key ? wholeNumberOf(key.text()) : std::nullopt;
    return value && *value == id;
}

XmlNode firstWith(const XmlNode& list, const char* item, const char* key, qint32 id) {
    // An absent list holds nothing and gives a null node, as does a search without a match. When
    // several children bear the same id, the first in document order wins, and lookup and removal
    // both act on that one.
    if (!list) return {};
    for (const XmlNode& e : list.children(item))
        if (holds(e, key, id)) return e;
    return {};
}

// A new element made by the settings store, so that it belongs to no process document yet.
XmlNode newRecord(const char* name, std::initializer_list<std::pair<const char*, const char*>> children) {
    XmlNode element = cCustomize().CreateNode(1, QLatin1String(name));
    for (const auto& [child, text] : children) {
        XmlNode c = element.appendElement(child);
        // A child with an empty default is created without any text. It still has to exist,
        // because the setters write only into children that are present.
        if (*text) c.setText(QLatin1String(text));
    }
    return element;
}

// One record per child element named item, each over the live child.
template <class Record, class Wrap>
QList<Record> wrapAll(const XmlNode& list, const char* item, Wrap wrap) {
    // The result keeps document order. The wrap callback is there because each record class has
    // its own setter for its element, and going through it also lets a net bind its entity list.
    QList<Record> out;
    if (!list) return out;
    for (const XmlNode& e : list.children(item)) {
        Record record;
        wrap(record, e);
        out << record;
    }
    return out;
}

// The first Profile whose PfrId is exactly id, compared in code: an id may hold any character.
XmlNode profileWith(const XmlNode& list, const QString& id) {
    if (!list) return {};
    for (const XmlNode& e : list.children("Profile")) {
        // An entry without a PfrId child is skipped; the text is compared as it stands, with no
        // trimming and no folding of case.
        const XmlNode key = e.child("PfrId");
        if (key && key.text() == id) return e;
    }
    return {};
}

void removeFrom(const XmlNode& list, const XmlNode& item) {
    // A null item means that the search found nothing, and the removal then does nothing. The
    // copied handle still refers to the same list element, so the child leaves the list itself.
    if (item) XmlNode(list).removeChild(item);
}

std::optional<cReportEntity> entityRecord(const XmlNode& e) {
    if (!e) return std::nullopt;
    cReportEntity record;
    record.SetEntityXML(e);
    return record;
}

void appendCopy(const XmlNode& list, const XmlNode& element) {
    // Both checks come before the append, so a record without an element or an absent list fails
    // and leaves the list as it was. Reading from an absent list gives nothing, but adding to it
    // is a failure.
    XmlNode copy = need(element).cloneNode(true);
    need(list).appendChild(copy);
}

}  // namespace

// ---- cReportEntity

void cReportEntity::Create() {
    traced("cReportEntity.Create", [&] {
        // The new element has no parent. It becomes part of a filter only when AddEntity stores a
        // copy of it, so the fields have to be set before that call.
        mElement = newRecord("Entity", {{"EntityId", ""}, {"BPEntityId", ""}, {"Type", ""}, {"Order", "0"}});
    });
}
qint32 cReportEntity::GetEntityId() const {
    return traced("cReportEntity.GetEntityId", [&] { return numberOf(mElement, "EntityId"); });
}
void cReportEntity::SetEntityId(qint32 v) {
    traced("cReportEntity.SetEntityId", [&] { writeNumber(mElement, "EntityId", v); });
}
qint32 cReportEntity::GetBPEntityId() const {
    return traced("cReportEntity.GetBPEntityId", [&] { return numberOf(mElement, "BPEntityId"); });
}
void cReportEntity::SetBPEntityId(qint32 v) {
    traced("cReportEntity.SetBPEntityId", [&] { writeNumber(mElement, "BPEntityId", v); });
}
QString cReportEntity::GetType() const {
    return traced("cReportEntity.GetType", [&] { return textOf(mElement, "Type"); });
}
void cReportEntity::SetType(const QString& v) {
    traced("cReportEntity.SetType", [&] { writeText(mElement, "Type", v); });
}
void cReportEntity::SetEntityType(const QString& v) {
    traced("cReportEntity.SetEntityType", [&] { writeText(mElement, "Type", v); });
}
qint32 cReportEntity::GetOrder() const {
    return traced("cReportEntity.GetOrder", [&] { return numberOf(mElement, "Order"); });
}
void cReportEntity::SetOrder(qint32 v) {
    traced("cReportEntity.SetOrder", [&] { writeNumber(mElement, "Order", v); });
}

// ---- cReportEntities

void cReportEntities::AddEntity(const cReportEntity& entity) {
    // Nothing checks for an entity with the same id; a caller that wants each entity once has to
    // ask ExistEntity or compare for itself first.
    traced("cReportEntities.AddEntity", [&] { appendCopy(mElement, entity.GetEntityXML()); });
}

QList<cReportEntity> cReportEntities::GetEntitiesAsCollection() const {
    return traced("cReportEntities.GetEntitiesAsCollection", [&] {
        return wrapAll<cReportEntity>(mElement, "Entity",
                                      [](cReportEntity& r, const XmlNode& e) { r.SetEntityXML(e); });
    });
}

bool cReportEntities::ExistEntity(qint32 entityId) const {
    return traced("cReportEntities.ExistEntity",
                  [&] { return !firstWith(mElement, "Entity", "EntityId", entityId).isNull(); });
}

bool cReportEntities::ExistBPEntity(qint32 bpEntityId) const {
    // Process item ids are numbered by type, so an activity 3 and a state 3 can both stand in the
    // list with BPEntityId 3. This answers true for either one, and the lookup by process id gives
    // whichever comes first.
    return traced("cReportEntities.ExistBPEntity",
                  [&] { return !firstWith(mElement, "Entity", "BPEntityId", bpEntityId).isNull(); });
}

std::optional<cReportEntity> cReportEntities::GetEntityByGraphicId(qint32 entityId) const {
    // The record returned wraps the child in the list, so setting its order changes the stored
    // entity at once, with no need to write it back.
    return traced("cReportEntities.GetEntityByGraphicId",
                  [&] { return entityRecord(firstWith(mElement, "Entity", "EntityId", entityId)); });
}

std::optional<cReportEntity> cReportEntities::GetEntityByProcessId(qint32 bpEntityId) const {
    return traced("cReportEntities.GetEntityByProcessId",
                  [&] { return entityRecord(firstWith(mElement, "Entity", "BPEntityId", bpEntityId)); });
}

void cReportEntities::RemoveAllEntities() {
    traced("cReportEntities.RemoveAllEntities", [&] {
        if (mElement) mElement.removeAllChildren();
    });
}

void cReportEntities::RemoveEntityByGraphicId(qint32 entityId) {
    traced("cReportEntities.RemoveEntityByGraphicId",
           [&] { removeFrom(mElement, firstWith(mElement, "Entity", "EntityId", entityId)); });
}

void cReportEntities::RemoveEntityByProcessId(qint32 bpEntityId) {
    traced("cReportEntities.RemoveEntityByProcessId",
           [&] { removeFrom(mElement, firstWith(mElement, "Entity", "BPEntityId", bpEntityId)); });
}

void cReportEntities::RemoveEntity(const cReportEntity& entity) {
    traced("cReportEntities.RemoveEntity", [&] {
        const XmlNode e = entity.GetEntityXML();
        // The parent is compared so that a record of another list, or one built by Create and
        // never added, is left alone. The record that was passed to AddEntity is such a one, since
        // the list holds only its copy.
        if (e && mElement && e.parent() == mElement) mElement.removeChild(e);
    });
}

// ---- cReportNet

void cReportNet::Create() {
    traced("cReportNet.Create", [&] {
        // Goes through SetNetXML and not straight to mElement, so that oEntities is bound to the
        // new Entities child. Without that, AddEntity on a fresh net would find no list and fail.
        SetNetXML(newRecord("Net", {{"Entities", ""}, {"Order", "0"}, {"NetId", ""}}));
    });
}
void cReportNet::SetNetXML(const XmlNode& element) {
    mElement = element;
    // oEntities must always follow mElement; left behind, it would go on editing the entities of
    // the net wrapped before. A null element or a net without Entities gives a list that reads as
    // empty.
    oEntities = cReportEntities(element ? element.child("Entities") : XmlNode());
}
qint32 cReportNet::GetNetId() const {
    return traced("cReportNet.GetNetId", [&] { return numberOf(mElement, "NetId"); });
}
void cReportNet::SetNetId(qint32 v) {
    traced("cReportNet.SetNetId", [&] { writeNumber(mElement, "NetId", v); });
}
qint32 cReportNet::GetOrder() const {
    return traced("cReportNet.GetOrder", [&] { return numberOf(mElement, "Order"); });
}
void cReportNet::SetOrder(qint32 v) {
    traced("cReportNet.SetOrder", [&] { writeNumber(mElement, "Order", v); });
}

// ---- cReportNets

void cReportNets::AddNet(const cReportNet& net) {
    // The deep copy takes the net's Entities along, so entities chosen before the call are stored
    // with it. Those added afterwards to the net passed in do not arrive; use GetNet for the
    // stored one.
    traced("cReportNets.AddNet", [&] { appendCopy(mElement, net.GetNetXML()); });
}

bool cReportNets::ExistNet(qint32 netId) const {
    return traced("cReportNets.ExistNet", [&] { return !firstWith(mElement, "Net", "NetId", netId).isNull(); });
}

std::optional<cReportNet> cReportNets::GetNet(qint32 netId) const {
    return traced("cReportNets.GetNet", [&]() -> std::optional<cReportNet> {
        const XmlNode e = firstWith(mElement, "Net", "NetId", netId);
        if (!e) return std::nullopt;
        cReportNet record;
        record.SetNetXML(e);
        return record;
    });
}

QList<cReportNet> cReportNets::GetNetsAsCollection() const {
    return traced("cReportNets.GetNetsAsCollection", [&] {
        return wrapAll<cReportNet>(mElement, "Net", [](cReportNet& r, const XmlNode& e) { r.SetNetXML(e); });
    });
}

void cReportNets::RemoveAllNets() {
    traced("cReportNets.RemoveAllNets", [&] {
        if (mElement) mElement.removeAllChildren();
    });
}

void cReportNets::RemoveNet(qint32 netId) {
    // Removes the first net with that id together with the entities inside its element; an unknown
    // id changes nothing.
    traced("cReportNets.RemoveNet", [&] { removeFrom(mElement, firstWith(mElement, "Net", "NetId", netId)); });
}

// ---- cReportProfile(s)

void cReportProfile::Create() {
    traced("cReportProfile.Create", [&] { mElement = newRecord("Profile", {{"PfrId", ""}}); });
}
QString cReportProfile::GetProfileId() const {
    return traced("cReportProfile.GetProfileId", [&] { return textOf(mElement, "PfrId"); });
}
void cReportProfile::SetProfileId(const QString& v) {
    traced("cReportProfile.SetProfileId", [&] { writeText(mElement, "PfrId", v); });
}

void cReportProfiles::AddProfile(const cReportProfile& profile) {
    traced("cReportProfiles.AddProfile", [&] { appendCopy(mElement, profile.GetProfileXML()); });
}

QList<cReportProfile> cReportProfiles::GetProfilesAsCollection() const {
    return traced("cReportProfiles.GetProfilesAsCollection", [&] {
        return wrapAll<cReportProfile>(mElement, "Profile",
                                       [](cReportProfile& r, const XmlNode& e) { r.SetProfileXML(e); });
    });
}

bool cReportProfiles::ExistProfile(const QString& profileId) const {
    return traced("cReportProfiles.ExistProfile", [&] { return !profileWith(mElement, profileId).isNull(); });
}

void cReportProfiles::RemoveAllProfiles() {
    traced("cReportProfiles.RemoveAllProfiles", [&] {
        if (mElement) mElement.removeAllChildren();
    });
}

void cReportProfiles::RemoveProfile(const QString& profileId) {
    traced("cReportProfiles.RemoveProfile", [&] { removeFrom(mElement, profileWith(mElement, profileId)); });
}

// ---- cReportFilter

void cReportFilter::Create() {
    traced("cReportFilter.Create", [&] {
        mElement = newRecord("ReportFilter", {{"ReportId", ""}, {"Description", ""}, {"Nets", ""}, {"Profiles", ""}});
        // The two lists have to be bound to the new element here, or they would still refer to the
        // element held before.
        MakeCollections();
    });
}

void cReportFilter::MakeCollections() {
    traced("cReportFilter.MakeCollections", [&] {
        // The element itself is required, but its Nets and Profiles children are not: a missing
        // one gives a list that reads as empty and refuses additions.
        need(mElement);
        oNets = cReportNets(mElement.child("Nets"));
        oProfiles = cReportProfiles(mElement.child("Profiles"));
    });
}

void cReportFilter::SetReportFilterXML(const XmlNode& element) {
    traced("cReportFilter.SetReportFilterXML", [&] {
        mElement = element;
        // MakeCollections is what fails on a null element. cReportsFilter::GetReport relies on
        // this to turn an unknown report id into a failure.
        MakeCollections();
    });
}

qint32 cReportFilter::GetReportId() const {
    return traced("cReportFilter.GetReportId", [&] { return numberOf(mElement, "ReportId"); });
}
void cReportFilter::SetReportId(qint32 v) {
    traced("cReportFilter.SetReportId", [&] { writeNumber(mElement, "ReportId", v); });
}
QString cReportFilter::GetReportDescription() const {
    return traced("cReportFilter.GetReportDescription", [&] { return textOf(mElement, "Description"); });
}
void cReportFilter::SetReportDescription(const QString& v) {
    traced("cReportFilter.SetReportDescription", [&] { need(need(mElement).child("Description")).writeValue(v); });
}
