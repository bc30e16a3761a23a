// The net manager's operations on nets, entities and links that need no diagram.

#include "platform/diagram/NetManager.h"

#include "base/UiServices.h"
#include "platform/LanguageCatalog.h"
#include "platform/cCustomize.h"
#include "platform/XmlTemplates.h"
#include "platform/diagram/EntityIndex.h"
#include "platform/diagram/NetElements.h"
#include "platform/diagram/NetFormat.h"
#include "platform/diagram/NetPatterns.h"

#include <QGuiApplication>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

using namespace NetElements;

namespace {

const QString kNetId = QStringLiteral("NetId");
const QString kNetParentId = QStringLiteral("NetParentId");
const QString kDescription = QStringLiteral("Description");
const QString kProperties = QStringLiteral("Properties");
const QString kEntities = QStringLiteral("Entities");
const QString kEntityId = QStringLiteral("EntityId");
const QString kType = QStringLiteral("Type");
const QString kEntityParentId = QStringLiteral("EntityParentId");
const QString kMark = QStringLiteral("Mark");
const QString kSubNetId = QStringLiteral("SubNetId");
const QString kActId = QStringLiteral("ActId");
const QString kSttId = QStringLiteral("SttId");
const QString kSubProId = QStringLiteral("SubProId");
const QString kLanguages = QStringLiteral("Languages");
const QString kDocumentation = QStringLiteral("Documentation");
const QString kExtendedDocumentation = QStringLiteral("ExtendedDocumentation");
const QString kGraphic = QStringLiteral("Graphic");
const QString kOutLinks = QStringLiteral("OutLinks");
const QString kLinkId = QStringLiteral("LinkId");
const QString kEntityDstId = QStringLiteral("EntityDstId");
const QString kConditionId = QStringLiteral("ConditionId");
const QString kShowTexts = QStringLiteral("ShowTexts");

QString typeOf(const XmlNode& entity) { return entity.child(kType).text(); }

// A missing Properties element and a missing property both come back as a null node, so callers
// need one default path for the two.
XmlNode netProperty(const XmlNode& net, const QString& name) {
    if (net.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set: no net"));
    const XmlNode props = net.child(kProperties);
    return props.isNull() ? XmlNode() : props.child(name);
}

// A look value of the net: the default when the child is missing or unreadable (logged).
template <class T, class Reader>
T lookValue(const XmlNode& net, const QString& name, T fallback, Reader read) {
    const XmlNode c = netProperty(net, name);
    // A missing child is an ordinary case and is not logged; the warning below is for text that
    // the reader rejects.
    if (c.isNull()) return fallback;
    const auto v = read(c.text());
    if (!v) {
        qWarning("net manager: the net's %s \"%s\" cannot be read; using the default", qUtf8Printable(name),
                 qUtf8Printable(c.text()));
        return fallback;
    }
    return T(*v);
}

// Creates Properties and Description on demand, so merely asking for the description can change
// the entity.
XmlNode descriptionOf(XmlNode entity) { return ensureChild(ensureChild(entity, kProperties), kDescription); }

// The ExtDoc template of new elements, fetched once per operation.
XmlNode extDocTemplate() { return XmlTemplates().GetTemplate(QStringLiteral("ExtDoc")); }

// Gives a Net the children of the format it lacks (appended, in format order).
void normaliseNet(XmlNode net) {
    ensureChild(net, kNetId);
    // The null test matters because setPlain overwrites: without it a stored parent id would be
    // reset to 0.
    if (net.child(kNetParentId).isNull()) setPlain(net, kNetParentId, QStringLiteral("0"));
    ensureChild(net, kDescription);
    XmlNode props = ensureChild(net, kProperties);
    using namespace NetFormat;
    const std::pair<const char*, QString> look[] = {
        {"ShowGrid", boolText(NetDefaults::ShowGrid)},          {"SnapToGrid", boolText(NetDefaults::SnapToGrid)},
        {"GridSize", singleText(NetDefaults::GridSize)},        {"GridColor", colorText(NetDefaults::GridColor)},
        {"GridStyle", QString::number(NetDefaults::GridStyle)}, {"BackColor", colorText(NetDefaults::BackColor)},
        {"ZoomLevel", QString::number(NetDefaults::ZoomLevel)}, {"ShowTexts", QString::number(NetDefaults::ShowTexts)},
    };
    // These are the same defaults that the getters fall back to, so writing them out does not
    // change what the getters return. A value that is present but unreadable is left alone and
    // handled by lookValue.
    for (const auto& [name, value] : look)
        if (props.child(QLatin1String(name)).isNull()) setPlain(props, QLatin1String(name), value);
    // The counters are made empty, not 0; an empty counter reads as 0 in nextId, and the highest
    // id in use then decides the next one.
    ensureChild(net, QStringLiteral("LastEntityId"));
    ensureChild(net, QStringLiteral("LastLinkId"));
    ensureChild(ensureChild(net, kDocumentation), kLanguages);
    ensureChild(net, kExtendedDocumentation);
    ensureChild(net, kEntities);
}

// Adds what an entity lacks and keeps what it has. EntityId and Type are only created empty,
// because addEntity and importEntity write them right afterwards.
void normaliseEntity(XmlNode e) {
    ensureChild(e, kEntityId);
    ensureChild(e, kType);
    // Written as 0, the value the getters also return for a missing reference.
    for (const QString& name : {kEntityParentId, kMark, kSubNetId, kActId, kSttId, kSubProId})
        if (e.child(name).isNull()) setPlain(e, name, QStringLiteral("0"));
    ensureChild(e, kLanguages);
    ensureChild(descriptionOf(e), kLanguages);
    ensureChild(ensureChild(e, kDocumentation), kLanguages);
    ensureChild(e, kExtendedDocumentation);
    ensureChild(e, kOutLinks);
}

// The counterpart of normaliseEntity for links: the id, destination and type may stay empty here,
// and addLink and importLink fill them in after the call.
void normaliseLink(XmlNode l) {
    ensureChild(l, kLinkId);
    ensureChild(l, kEntityDstId);
    ensureChild(l, kType);
    for (const QString& name : {kSttId, kConditionId})
        if (l.child(name).isNull()) setPlain(l, name, QStringLiteral("0"));
    ensureChild(l, kLanguages);
    ensureChild(ensureChild(l, kDocumentation), kLanguages);
    ensureChild(l, kExtendedDocumentation);
}

// Returns the id unchanged when it lies in 1..32767, so 0 and 32768 both fail. Ids drawn from a
// counter meet the same upper limit in nextId.
qint32 checkedNewId(qint32 id, const QString& what) {
    if (id < 1 || id > NetFormat::MaxId)
        throw Failure(FailureNo::Overflow,
                      QStringLiteral("Overflow: %1 %2 is outside 1..%3").arg(what).arg(id).arg(NetFormat::MaxId));
    return id;
}

// A malformed key fails as a type mismatch and a well-formed key of an unknown entity as an object
// not set; "K|7" asks for entity 7.
XmlNode entityByKey(const XmlNode& net, const QString& key) { return requireEntity(net, NetFormat::keyId(key)); }

// A link is searched only among the OutLinks of its origin entity, so the origin id has to be the
// right one as well.
XmlNode linkOf(const XmlNode& net, qint32 orgEntityId, qint32 linkId) {
    return requireLink(requireEntity(net, orgEntityId), linkId);
}

// Creates the element and its Languages when they are missing. The documentation getters built on
// it can therefore change a net that they receive as const.
XmlNode documentationOf(XmlNode element) {
    XmlNode doc = ensureChild(element, kDocumentation);
    ensureChild(doc, kLanguages);
    return doc;
}

qint32 showTextValue(const XmlNode& net) {
    const XmlNode c = netProperty(net, kShowTexts);
    const qint32 value = c.isNull() ? NetFormat::NetDefaults::ShowTexts
                                    : NetFormat::readInt(c.text()).value_or(NetFormat::NetDefaults::ShowTexts);
    // Turns the stored code into a flag: 2 gives 1 and any other number gives 0. A missing or
    // unreadable value counts as the default 2 and so gives 1. GetShowTexts returns the stored
    // code instead.
    return value == 2 ? 1 : 0;
}

}  // namespace

// ---- nets ------------------------------------------------------------------------------------

XmlNode NetManager::CreateNet(const QString& netPatternFolder, qint32 netId) {
    return traced("NetManager.CreateNet", [&] {
        // Checked first, so an id out of range fails before the pattern is read.
        checkedNewId(netId, QStringLiteral("the NetId"));
        XmlNode net = NetPatterns::net(netPatternFolder);
        // A new net starts empty, whatever the pattern holds.
        XmlNode entities = net.child(kEntities);
        // Emptied together with the two counters set below: with no entities and a counter of 0,
        // the first nextEntityId returns 1.
        if (!entities.isNull()) entities.removeAllChildren();
        // Runs before the writes below so that the format's children are appended in its order;
        // setPlain then only changes their text.
        normaliseNet(net);
        setPlainId(net, kNetId, netId);
        setPlain(net, QStringLiteral("LastEntityId"), QStringLiteral("0"));
        setPlain(net, QStringLiteral("LastLinkId"), QStringLiteral("0"));
        fillExtendedDocumentation(net, extDocTemplate());
        return net;
    });
}

void NetManager::PreparePatternNet(XmlNode& net, qint32) {
    traced("NetManager.PreparePatternNet", [&] {
        if (net.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set: no net"));
        // Parent and zoom are overwritten whatever the net holds, whereas normaliseNet only fills
        // in what is missing.
        setPlain(net, kNetParentId, QStringLiteral("0"));
        setPlain(ensureChild(net, kProperties), QStringLiteral("ZoomLevel"), QStringLiteral("100"));
    });
}

qint32 NetManager::GetNetId(const XmlNode& net) {
    // A net without a readable NetId makes this throw; there is no default id, unlike for the look
    // values below.
    return traced("NetManager.GetNetId", [&] { return idOf(net, kNetId); });
}

qint32 NetManager::GetNetParentId(const XmlNode& net) {
    return traced("NetManager.GetNetParentId", [&] { return idOf(net, kNetParentId); });
}

QString NetManager::GetNetName(const XmlNode& net) {
    return traced("NetManager.GetNetName", [&] {
        if (net.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set: no net"));
        // Reads the plain Description of the net, which SetTitleText keeps equal to the default
        // text of the title.
        return net.child(kDescription).text();
    });
}

qint32 NetManager::GetNetBackColor(const XmlNode& net) {
    return traced("NetManager.GetNetBackColor", [&] {
        // The template argument fixes the result type, and the reader passed in decides which text
        // forms count as readable. The other look getters follow the same pattern.
        return lookValue<qint32>(net, QStringLiteral("BackColor"), NetFormat::NetDefaults::BackColor,
                                 NetFormat::readColor);
    });
}

qint32 NetManager::GetNetGridColor(const XmlNode& net) {
    return traced("NetManager.GetNetGridColor", [&] {
        return lookValue<qint32>(net, QStringLiteral("GridColor"), NetFormat::NetDefaults::GridColor,
                                 NetFormat::readColor);
    });
}

double NetManager::GetNetGridSize(const XmlNode& net) {
    return traced("NetManager.GetNetGridSize", [&] {
        return lookValue<double>(net, QStringLiteral("GridSize"), NetFormat::NetDefaults::GridSize,
                                 NetFormat::readSingle);
    });
}

qint32 NetManager::GetNetGridStyle(const XmlNode& net) {
    return traced("NetManager.GetNetGridStyle", [&] {
        return lookValue<qint32>(net, QStringLiteral("GridStyle"), NetFormat::NetDefaults::GridStyle,
                                 NetFormat::readInt);
    });
}

qint32 NetManager::GetNetZoom(const XmlNode& net) {
    return traced("NetManager.GetNetZoom", [&] {
        return lookValue<qint32>(net, QStringLiteral("ZoomLevel"), NetFormat::NetDefaults::ZoomLevel,
                                 NetFormat::readInt);
    });
}

bool NetManager::GetNetSnapToGrid(const XmlNode& net) {
    return traced("NetManager.GetNetSnapToGrid", [&] {
        return lookValue<bool>(net, QStringLiteral("SnapToGrid"), NetFormat::NetDefaults::SnapToGrid,
                               NetFormat::readBool);
    });
}

bool NetManager::GetNetShowGrid(const XmlNode& net) {
    return traced("NetManager.GetNetShowGrid", [&] {
        return lookValue<bool>(net, QStringLiteral("ShowGrid"), NetFormat::NetDefaults::ShowGrid, NetFormat::readBool);
    });
}

qint32 NetManager::GetShowTexts(const XmlNode& net) {
    return traced("NetManager.GetShowTexts", [&] {
        // Returns the stored code, 2 for shown and 1 for hidden; showTextValue is the form that
        // gives 1 or 0.
        return lookValue<qint32>(net, kShowTexts, NetFormat::NetDefaults::ShowTexts, NetFormat::readInt);
    });
}

void NetManager::SetTitleText(XmlNode& net, const XmlNode& textNode) {
    traced("NetManager.SetTitleText", [&] {
        // Accepts either a Languages element or a node that contains one. The null test comes
        // before the first write, so a text without Languages leaves the net unchanged.
        const XmlNode languages = languagesOf(textNode);
        if (languages.isNull())
            throw Failure(FailureNo::ObjectNotSet,
                          QStringLiteral("Object variable not set: the text has no Languages"));
        for (XmlNode e : entityList(net))
            if (typeOf(e) == NetFormat::TitleEntity) {
                replaceLanguages(e, languages);
                replaceLanguages(descriptionOf(e), languages);
                // Only the first title entity in document order receives the text.
                break;
            }
        // Done even when the net has no title entity, so that its name still follows the text.
        setPlain(net, kDescription, defaultText(languages));
    });
}

XmlNode NetManager::GetNetDocumentation(const XmlNode& net) {
    return traced("NetManager.GetNetDocumentation", [&] {
        if (net.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set: no net"));
        return documentationOf(net);
    });
}

XmlNode NetManager::GetNetExtendedDocumentation(const XmlNode& net) {
    return traced("NetManager.GetNetExtendedDocumentation", [&] {
        if (net.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set: no net"));
        // Returns a null node when the child is missing; unlike GetNetDocumentation, this getter
        // creates nothing.
        return net.child(kExtendedDocumentation);
    });
}

void NetManager::setShowTexts(XmlNode& net, bool show) {
    if (net.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set: no net"));
    // Writes the codes that showTextValue reads back: 2 for shown, 1 for hidden.
    setPlain(ensureChild(net, kProperties), kShowTexts, show ? QStringLiteral("2") : QStringLiteral("1"));
}

// ---- entities --------------------------------------------------------------------------------

XmlNode NetManager::addEntity(XmlNode& net, double x, double y, const QString& type, const QString& entityPatternFolder,
                              const XmlNode& languages, qint32 parentEntityId) {
    XmlNode entity = NetPatterns::entity(entityPatternFolder, type);
    normaliseEntity(entity);
    // Drawing the id advances the net's counter at once. If a later step throws, that number is
    // skipped rather than given to another entity.
    const qint32 id = nextEntityId(net);
    setPlainId(entity, kEntityId, id);
    setPlain(entity, kType, type);
    setPlainId(entity, kEntityParentId, parentEntityId);
    setPlain(entity, kMark, QStringLiteral("0"));
    XmlNode texts = entity.child(kLanguages);
    // The same node is target and source of the captions. This works because fillLanguages reads
    // the entries and the fallback text before it empties the element.
    fillLanguages(texts, languages, texts);
    // Comes after fillLanguages so that the description starts with the finished captions, one for
    // each document language if there are any.
    replaceLanguages(descriptionOf(entity), texts);
    fillExtendedDocumentation(entity, extDocTemplate());
    XmlNode graphic = ensureChild(entity, kGraphic);
    // The position is stored in the locale-independent single-precision form that
    // NetFormat::readSingle reads back.
    setPlain(graphic, QStringLiteral("Left"), NetFormat::singleText(x));
    setPlain(graphic, QStringLiteral("Top"), NetFormat::singleText(y));
    // Appended last, so the entity enters the net with its id, type and texts already set.
    return appendEntity(net, entity);
}

XmlNode NetManager::importEntity(XmlNode& net, const XmlNode& source, const QString& type,
                                 const QString& entityPatternFolder, const XmlNode& languages, bool resetIds) {
    // An unknown type is refused before an id is drawn, so the net's counter does not move.
    if (!NetFormat::isEntityType(type))
        throw Failure(FailureNo::InvalidArgument, QStringLiteral("Unknown entity type \"%1\"").arg(type));
    // The source is cloned, so the changes below do not reach it. Without a source the entity
    // starts from the pattern of its type.
    XmlNode entity = source.isNull() ? NetPatterns::entity(entityPatternFolder, type) : source.cloneNode(true);
    normaliseEntity(entity);
    setPlainId(entity, kEntityId, nextEntityId(net));
    setPlain(entity, kType, type);
    // Only a clone with resetIds false keeps its references to a parent, a subnet and process
    // data. An entity taken from the pattern is reset in either case.
    if (resetIds || source.isNull())
        for (const QString& name : {kEntityParentId, kMark, kSubNetId, kActId, kSttId, kSubProId})
            setPlain(entity, name, QStringLiteral("0"));
    // The copied links name destinations by id, and those ids need not mean the same entities in
    // this net. Links are brought over separately with importLink, which takes the destination id
    // as an argument.
    entity.child(kOutLinks).removeAllChildren();
    XmlNode texts = entity.child(kLanguages);
    fillLanguages(texts, languages, texts);
    // Border entities keep the Description they came with, because it holds the text of the entity
    // they stand for; setEntitiesText writes it there.
    if (!NetFormat::isBorderType(type)) replaceLanguages(descriptionOf(entity), texts);
    fillExtendedDocumentation(entity, extDocTemplate());
    return appendEntity(net, entity);
}

void NetManager::AddEntity(XmlNode& net, double x, double y, const QString& type, const QString& entityPatternFolder,
                           const XmlNode& languages, qint32, qint32 parentEntityId) {
    // The appended entity that addEntity returns is dropped here; callers of this form learn its
    // id through GetLastEntityId.
    traced("NetManager.AddEntity", [&] { addEntity(net, x, y, type, entityPatternFolder, languages, parentEntityId); });
}

// Gives the larger of the counter and the highest id found, without reserving anything: with a
// counter of 4 and entities 2 and 9 it returns 9, and nextEntityId would then hand out 10.
qint32 NetManager::GetLastEntityId(const XmlNode& net) {
    return traced("NetManager.GetLastEntityId", [&] {
        qint32 highest = 0;
        for (const XmlNode& e : entityList(net)) highest = std::max(highest, idOr(e, kEntityId, 0));
        return std::max(idOr(net, QStringLiteral("LastEntityId"), 0), highest);
    });
}

XmlNode NetManager::GetEntityNode(const XmlNode& net, qint32 entityId, const QString&) {
    return traced("NetManager.GetEntityNode", [&] { return requireEntity(net, entityId); });
}

qint32 NetManager::GetEntityActId(const XmlNode& net, qint32 entityId, const QString&) {
    // An unknown entity throws, but a missing or unreadable reference reads as 0. The two getters
    // below behave the same way.
    return traced("NetManager.GetEntityActId", [&] { return idOr(requireEntity(net, entityId), kActId, 0); });
}

qint32 NetManager::GetEntitySttId(const XmlNode& net, qint32 entityId, const QString&) {
    return traced("NetManager.GetEntitySttId", [&] { return idOr(requireEntity(net, entityId), kSttId, 0); });
}

qint32 NetManager::GetEntitySubProId(const XmlNode& net, qint32 entityId, const QString&) {
    return traced("NetManager.GetEntitySubProId", [&] { return idOr(requireEntity(net, entityId), kSubProId, 0); });
}

qint32 NetManager::GetEntityParentId(const XmlNode& net, qint32 entityId, const QString&, qint32& parentId) {
    return traced("NetManager.GetEntityParentId", [&] {
        // The result goes both into the output argument and the return value; if the entity is
        // unknown, the throw leaves parentId as it was.
        parentId = idOr(requireEntity(net, entityId), kEntityParentId, 0);
        return parentId;
    });
}

void NetManager::SetEntityProcessIds(XmlNode& net, const QString&, const QString& key, qint32 subProId, qint32 actId,
                                     qint32 sttId) {
    traced("NetManager.SetEntityProcessIds", [&] {
        XmlNode e = entityByKey(net, key);
        // A value of -1 means leave this id alone, while 0 is written like any other value.
        // Arguments 5, -1 and 0 set SubProId to 5, keep ActId and set SttId to 0.
        if (subProId != -1) setPlainId(e, kSubProId, subProId);
        if (actId != -1) setPlainId(e, kActId, actId);
        if (sttId != -1) setPlainId(e, kSttId, sttId);
    });
}

qint32 NetManager::GetSubNetId(const XmlNode& net, const QString& key, const QString&, qint32& subNetId) {
    return traced("NetManager.GetSubNetId", [&] {
        // An entity without a subnet reads as 0; a key that is malformed or unknown throws before
        // subNetId is changed.
        subNetId = idOr(entityByKey(net, key), kSubNetId, 0);
        return subNetId;
    });
}

void NetManager::SetEntitySubNetId(XmlNode& net, const QString& key, const QString&, qint32 netId) {
    traced("NetManager.SetEntitySubNetId", [&] { setPlainId(entityByKey(net, key), kSubNetId, netId); });
}

void NetManager::GetEntityDocumentation(const XmlNode& net, qint32 entityId, const QString&, XmlNode& documentation) {
    traced("NetManager.GetEntityDocumentation", [&] { documentation = documentationOf(requireEntity(net, entityId)); });
}

void NetManager::GetEntityExtendedDocumentation(const XmlNode& net, qint32 entityId, const QString&,
                                                XmlNode& extended) {
    traced("NetManager.GetEntityExtendedDocumentation",
           [&] { extended = requireEntity(net, entityId).child(kExtendedDocumentation); });
}

void NetManager::GetEntityLabel(const XmlNode& net, qint32 entityId, const QString&, QString& label) {
    traced("NetManager.GetEntityLabel", [&] {
        const QString type = typeOf(requireEntity(net, entityId));
        // Set before the catalog is consulted, so the early return and an empty translation both
        // leave the type name as the label.
        label = type;
        cCustomize settings;
        const QString language = settings.GetCurrentLanguage();
        QString folder = settings.GetLanguagesFolder();
        LanguageCatalog texts;
        // The catalog is opened only if the language exists, as the second test is skipped when
        // the first one decides.
        if (!settings.ExistLanguage(language, folder) || !texts.Open(language, folder)) return;
        if (const QString name = texts.GetText(QStringLiteral("EntityTypes"), type); !name.isEmpty()) label = name;
    });
}

void NetManager::GetEntityShowText(const XmlNode& net, qint32 entityId, const QString&, qint32& showText) {
    traced("NetManager.GetEntityShowText", [&] {
        // The result is unused: the call is there to fail for an unknown entity. The value itself
        // belongs to the net and is the same for all its entities.
        requireEntity(net, entityId);
        showText = showTextValue(net);
    });
}

// Writes one text to several entities and carries it to the places that repeat it: the net's name
// for a title, the title of a refined activity's subnet, and the border entities in child nets.
void NetManager::setEntitiesText(XmlNode& nets, XmlNode& net, const QList<qint32>& entityIds, const XmlNode& textNode) {
    const XmlNode languages = languagesOf(textNode);
    if (languages.isNull())
        throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set: the text has no Languages"));
    QSet<qint32> changed;
    for (qint32 id : entityIds) {
        XmlNode e = requireEntity(net, id);
        const QString type = typeOf(e);
        if (NetFormat::isBorderType(type)) continue;  // they show the text of what they stand for
        replaceLanguages(e, languages);
        replaceLanguages(descriptionOf(e), languages);
        // The title and the net's Description must agree, since GetNetName reads the Description.
        if (type == NetFormat::TitleEntity) setPlain(net, kDescription, defaultText(languages));
        if (type == NetFormat::RefinedActivity && !nets.isNull()) {
            XmlNode subnet = findNet(nets, idOr(e, kSubNetId, 0));
            // The comparison with net skips a refined activity whose SubNetId names its own net,
            // which would otherwise retitle the net being edited.
            if (!subnet.isNull() && subnet != net) SetTitleText(subnet, languages);
        }
        changed.insert(id);
    }
    if (changed.isEmpty() || nets.isNull()) return;
    // Border entities sit one net below the entity they stand for and name it in EntityParentId.
    // If entity 5 of net 1 changes, an input entity with parent id 5 in a net whose NetParentId is
    // 1 gets the new text.
    for (const XmlNode& child : childNets(nets, idOr(net, kNetId, -1)))
        for (XmlNode b : entityList(child))
            if (NetFormat::isBorderType(typeOf(b)) && changed.contains(idOr(b, kEntityParentId, -1)))
                replaceLanguages(descriptionOf(b), languages);
}

// ---- links -----------------------------------------------------------------------------------

XmlNode NetManager::addLink(XmlNode& net, qint32 orgEntityId, qint32 dstEntityId, const QString& entityPatternFolder) {
    // Both ends must exist before the pattern is read and an id is drawn, so a wrong id leaves the
    // net and its counter unchanged.
    XmlNode org = requireEntity(net, orgEntityId);
    requireEntity(net, dstEntityId);
    XmlNode link = NetPatterns::link(entityPatternFolder, NetFormat::CommonLink);
    normaliseLink(link);
    // The link id comes from the counter of the whole net, not of the origin entity, so new link
    // ids differ across entities.
    setPlainId(link, kLinkId, nextLinkId(net));
    setPlainId(link, kEntityDstId, dstEntityId);
    setPlain(link, kType, NetFormat::CommonLink);
    setPlain(link, kSttId, QStringLiteral("0"));
    setPlain(link, kConditionId, QStringLiteral("0"));
    fillExtendedDocumentation(link, extDocTemplate());
    return appendLink(net, org, link);
}

XmlNode NetManager::importLink(XmlNode& net, qint32 orgEntityId, qint32 dstEntityId, const XmlNode& source,
                               const QString& entityPatternFolder, bool resetIds) {
    // Without a source there is nothing to keep, so a plain new link is made and resetIds has no
    // effect.
    if (source.isNull()) return addLink(net, orgEntityId, dstEntityId, entityPatternFolder);
    XmlNode org = requireEntity(net, orgEntityId);
    requireEntity(net, dstEntityId);
    XmlNode link = source.cloneNode(true);
    normaliseLink(link);
    setPlainId(link, kLinkId, nextLinkId(net));
    setPlainId(link, kEntityDstId, dstEntityId);
    // A type the format knows is kept; anything else, including the empty Type that normaliseLink
    // may have just added, becomes the common type.
    if (!NetFormat::isLinkType(link.child(kType).text())) setPlain(link, kType, NetFormat::CommonLink);
    if (resetIds) {
        setPlain(link, kSttId, QStringLiteral("0"));
        setPlain(link, kConditionId, QStringLiteral("0"));
        // The captions go together with the condition, since setLinkConditionTexts writes a
        // condition's text into them. The link's documentation is kept.
        link.child(kLanguages).removeAllChildren();
    }
    return appendLink(net, org, link);
}

void NetManager::SetLinkConditionIds(XmlNode& net, const QString&, const QString& entityKey, const QString& linkKey,
                                     const QString&, qint32 sttId, qint32 conditionId) {
    traced("NetManager.SetLinkConditionIds", [&] {
        // Both keys use the "K|" form. The two ids are then written as given; -1 has no special
        // meaning here, unlike in SetEntityProcessIds.
        XmlNode link = linkOf(net, NetFormat::keyId(entityKey), NetFormat::keyId(linkKey));
        setPlainId(link, kSttId, sttId);
        setPlainId(link, kConditionId, conditionId);
    });
}

// Gives all links with this pair of ids the same captions, in all the nets and in net itself, and
// returns how many links it wrote. Links are counted even if their text was already the same.
int NetManager::setLinkConditionTexts(XmlNode& nets, XmlNode& net, const XmlNode& description, qint32 sttId,
                                      qint32 conditionId) {
    const XmlNode languages = languagesOf(description);
    if (languages.isNull())
        throw Failure(FailureNo::ObjectNotSet,
                      QStringLiteral("Object variable not set: the description has no Languages"));
    QList<XmlNode> netList = nets.isNull() ? QList<XmlNode>() : nets.children(QStringLiteral("Net"));
    // The net may not be part of nets. The contains test keeps it from being handled and counted
    // twice when it is.
    if (!net.isNull() && !netList.contains(net)) netList.append(net);
    int count = 0;
    for (const XmlNode& n : netList) {
        // The links of the net that carry the condition, from its kept index: every one is
        // found before the first is written, as a write makes the index read its entity again.
        std::vector<pugi::xml_node> carrying;
        if (const EntityIndex* index = EntityIndex::ofNet(n))
            for (const auto& [entity, link] : index->carryingCondition(sttId, conditionId))
                carrying.push_back(entity->links[size_t(link)].node);
        for (const pugi::xml_node l : carrying) replaceLanguages(n.handleOf(l), languages);
        count += int(carrying.size());
    }
    return count;
}

void NetManager::GetLinkDocumentation(const XmlNode& net, qint32 orgEntityId, const QString&, qint32 linkId,
                                      const QString&, XmlNode& documentation) {
    traced("NetManager.GetLinkDocumentation",
           [&] { documentation = documentationOf(linkOf(net, orgEntityId, linkId)); });
}

void NetManager::GetLinkExtendedDocumentation(const XmlNode& net, qint32 orgEntityId, const QString&, qint32 linkId,
                                              const QString&, XmlNode& extended) {
    traced("NetManager.GetLinkExtendedDocumentation",
           [&] { extended = linkOf(net, orgEntityId, linkId).child(kExtendedDocumentation); });
}

void NetManager::GetLinkShowText(const XmlNode& net, qint32 orgEntityId, const QString&, qint32 linkId, const QString&,
                                 qint32& showText) {
    traced("NetManager.GetLinkShowText", [&] {
        // Called for its failure when the entity or link is unknown; the flag itself is read from
        // the net.
        linkOf(net, orgEntityId, linkId);
        showText = showTextValue(net);
    });
}

// ---- deletions -------------------------------------------------------------------------------

bool NetManager::ask(const QString& text) const {
    MessageRequest request;
    request.text = text;
    request.title = QGuiApplication::applicationDisplayName();
    request.icon = MsgIcon::Question;
    request.buttons = MsgButtons::YesNo;
    request.defaultButton = 1;  // No: every question is about removing something
    // Any answer other than Yes counts as No, so closing the box removes nothing.
    return ui().message(request) == MsgResult::Yes;
}

namespace {
// What the net's index tells about the entities of some ids (walkNet).
struct NetWalk {
    std::vector<std::pair<pugi::xml_node, qint32>> entities;  // (entity, its id), every one of those ids
    struct Reaching {
        pugi::xml_node outLinks, link;
        qint32 owner, destination;  // ids of the link's entity and of the one it reaches
    };
    std::vector<Reaching> links;  // in the first OutLinks of each entity
    bool firstReaching = false;   // a link of the first entity of some id reaches one of them
};

// Every entity of those ids and every link that reaches one of them, in document order, from
// the net's kept index: no walk of the net.
NetWalk walkNet(const XmlNode& net, const QSet<qint32>& ids) {
    NetWalk walk;
    const EntityIndex* index = EntityIndex::ofNet(net);
    // A net without an Entities element has no index; the empty walk then makes removeWalked do
    // nothing.
    if (!index) return walk;
    std::vector<const EntityIndex::Entity*> entities;
    std::vector<std::pair<const EntityIndex::Entity*, int>> links;  // (entity, index of the link)
    for (const qint32 id : ids) {
        for (const EntityIndex::Entity* e : index->withId(id)) entities.push_back(e);
        // A link has one destination and the ids of a set differ, so a link is collected once even
        // when several ids are asked for.
        for (const auto& reaching : index->reaching(id)) links.push_back(reaching);
    }
    // A set's ids come in no order: the document's order is the entities'.
    std::sort(entities.begin(), entities.end(), [](const auto* a, const auto* b) { return a->order < b->order; });
    for (const EntityIndex::Entity* e : entities) walk.entities.emplace_back(e->node, e->id);
    std::sort(links.begin(), links.end(), [](const auto& a, const auto& b) {
        // Links of one entity share its order, so their position within the entity breaks the tie.
        return a.first->order != b.first->order ? a.first->order < b.first->order : a.second < b.second;
    });
    for (const auto& [e, i] : links) {
        const pugi::xml_node link = e->links[size_t(i)].node;
        walk.links.push_back({link.parent(), link, e->id, e->links[size_t(i)].destination});
        // With two entities of id 4, only a link from the first sets the flag, because
        // removeEntities works out its question from the first entity of an id. Entities with
        // negative ids do not count.
        walk.firstReaching |= e->id >= 0 && index->first(e->id) == e;
    }
    return walk;
}

// Removes what removeFromNet would for ids (a part of the walk's ids), from what the walk found:
// the entities of those ids, and the links of the others that reach one of them.
void removeWalked(XmlNode net, const NetWalk& walk, const QSet<qint32>& ids, NetManager::Removal& removal) {
    XmlNode entities = net.child("Entities");
    if (entities.isNull() || ids.isEmpty()) return;
    for (const auto& [entity, id] : walk.entities)
        if (ids.contains(id)) removal.entities.append(entities.removeChild(net.handleOf(entity)));
    for (const NetWalk::Reaching& r : walk.links) {
        // A link whose owner goes has already left with it, so only links of remaining entities
        // are cut. With ids 2 and 3, the link 2 to 3 is skipped and the link 1 to 2 is removed
        // from entity 1.
        if (ids.contains(r.owner) || !ids.contains(r.destination)) continue;
        net.handleOf(r.outLinks).removeChild(net.handleOf(r.link));
        // An entity is listed once for each link it loses, so the same owner can appear
        // repeatedly.
        removal.linkOwners.append(net.handleOf(r.outLinks.parent()));
    }
}

// Removes the entities with those ids from the net, with their links and every link that ends
// at one of them.
void removeFromNet(XmlNode net, const QSet<qint32>& ids, NetManager::Removal& removal) {
    if (ids.isEmpty()) return;
    removeWalked(net, walkNet(net, ids), ids, removal);
}

// Whether the entity's Type reads as one of types (their UTF-8), as typeOf reads it. The walks
// below read the Type of every entity of whole nets (every subnet below the net of a deletion, at
// each deletion): a Type that is one text node is compared in place, without a string made.
bool typeIsOneOf(const XmlNode& net, pugi::xml_node entity, std::initializer_list<const QByteArray*> types) {
    const pugi::xml_node first = entity.child("Type").first_child();
    // The value can be compared in place only if it is the sole child; text split over several
    // nodes has to be joined first, which the string path below does.
    if (first && !first.next_sibling() && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata)) {
        const char* type = first.value();
        return std::any_of(types.begin(), types.end(),
                           [&](const QByteArray* t) { return std::strcmp(type, t->constData()) == 0; });
    }
    const QString type = typeOf(net.handleOf(entity));  // any other form, or none (which fails)
    return std::any_of(types.begin(), types.end(), [&](const QByteArray* t) { return type == QString::fromUtf8(*t); });
}

// The entities of the net on the raw tree, in order.
template <class F>
void forEachEntity(const XmlNode& net, F&& f) {
    const pugi::xml_node entities = net.raw().child("Entities");
    // The next sibling is read from e after the call, so f must not remove the entity it is given.
    // A net without Entities gives a null node and no calls.
    for (pugi::xml_node e = entities.child("Entity"); e; e = e.next_sibling("Entity")) f(e);
}

// The border entities of the nets below netId that stand for one of ids: per net, their ids;
// and the ids they stand for. Asked at every deletion of the net, so each subnet's are found
// through its kept index, without a walk of the subnet; a subnet with a Type the index does not
// read as the tree does is walked.
QList<std::pair<XmlNode, QList<qint32>>> bordersFor(const XmlNode& nets, qint32 netId, const QSet<qint32>& ids,
                                                    const QList<XmlNode>& leaving, QSet<qint32>& stoodFor) {
    static const QByteArray input = NetFormat::InputEntity.toUtf8(), output = NetFormat::OutputEntity.toUtf8();
    QList<std::pair<XmlNode, QList<qint32>>> result;
    if (nets.isNull() || ids.isEmpty()) return result;
    for (const XmlNode& child : childNets(nets, netId)) {
        // A net that is going away as a whole takes its border entities with it, so they need no
        // question and no separate removal.
        if (leaving.contains(child)) continue;
        QList<qint32> found;
        const EntityIndex* index = EntityIndex::ofNet(child);
        if (!index) continue;  // no Entities: no entity
        if (index->typesPlain()) {
            std::vector<const EntityIndex::Entity*> borders;
            for (const qint32 id : ids)
                for (const EntityIndex::Entity* b : index->bordersStandingFor(id)) borders.push_back(b);
            // The set yields its ids in no fixed order; sorting gives the border entities in
            // document order, as the walk in the other branch does.
            std::sort(borders.begin(), borders.end(), [](const auto* a, const auto* b) { return a->order < b->order; });
            for (const EntityIndex::Entity* b : borders) {
                found.append(b->id);
                // Collects just those of the asked ids that have a border entity, which is what
                // removeEntities has to keep after a No.
                stoodFor.insert(b->borderParent);
            }
        } else {
            forEachEntity(child, [&](pugi::xml_node b) {
                if (!typeIsOneOf(child, b, {&input, &output})) return;
                const qint32 parent = idOr(b, "EntityParentId", -1);
                if (!ids.contains(parent)) return;
                found.append(idOr(b, "EntityId", -1));
                stoodFor.insert(parent);
            });
        }
        // Nets without a match are left out, so an empty result means that no border entity is
        // affected.
        if (!found.isEmpty()) result.append({child, found});
    }
    return result;
}

// Whether a border entity of the net still stands for a link of the parent net: one from the
// entity it names into a refined activity whose subnet the net is (an input entity), or out of
// one to that entity (an output entity).
class BorderLinks {
public:
    BorderLinks(const XmlNode& nets, const XmlNode& net) {
        const XmlNode parent = nets.isNull() ? XmlNode() : findNet(nets, idOr(net, kNetParentId, 0));
        // With no parent net, or a net that is its own parent, refined_ stays empty and
        // standsForALink answers false for any border entity.
        if (parent.isNull() || parent == net) return;
        parent_ = parent;
        const qint32 netId = idOr(net, kNetId, -1);
        static const QByteArray refined = NetFormat::RefinedActivity.toUtf8();
        forEachEntity(parent, [&](pugi::xml_node e) {
            // Several refined activities may name the same subnet; all of them are collected, and
            // a link to or from any one is enough.
            if (typeIsOneOf(parent, e, {&refined}) && idOr(e, "SubNetId", 0) == netId)
                refined_.append(parent.handleOf(e));
        });
    }
    // Suppose refined activity 7 owns this net. An input entity with parent id 5 stands for a link
    // from 5 to 7, and an output entity with parent id 5 for one from 7 to 5. The links are
    // searched in the parent net, at whichever end is the origin.
    bool standsForALink(const XmlNode& border) const {
        const qint32 other = idOr(border, kEntityParentId, -1);
        const bool input = typeOf(border) == NetFormat::InputEntity;
        for (const XmlNode& r : refined_) {
            const XmlNode origin = input ? findEntity(parent_, other) : r;
            const qint32 destination = input ? idOr(r, kEntityId, -1) : other;
            // The entity named by the input entity is gone from the parent net, so no link can
            // start there.
            if (origin.isNull()) continue;
            for (const XmlNode& l : linksOf(origin))
                if (idOr(l, kEntityDstId, -1) == destination) return true;
        }
        return false;
    }

private:
    XmlNode parent_;
    QList<XmlNode> refined_;
};
}  // namespace

void NetManager::removeNetTree(XmlNode& nets, XmlNode subnet, QList<qint32>& visited) {
    // Nets below their parents, found with a list rather than by recursion: a chain of
    // subnets may be as long as the document; each goes before its parent.
    QList<XmlNode> found;
    QList<XmlNode> pending{subnet};
    while (!pending.isEmpty()) {
        const XmlNode net = pending.takeLast();
        const qint32 id = idOr(net, kNetId, -1);
        // Stops cycles of parent ids and repeated visits. The list is shared between the calls of
        // one deletion and starts with the id of the net being edited, so that net is not taken
        // for one of its own descendants.
        if (visited.contains(id)) continue;
        visited.append(id);
        found.append(net);
        pending += childNets(nets, id);
    }
    // A net enters found before its children do, so going backwards removes the children first:
    // for a chain 2, 3, 4 the order is 4, 3, 2.
    for (auto it = found.crbegin(); it != found.crend(); ++it) {
        // Only direct children of nets can be removed from it; anything else is passed over.
        if (it->parent() != nets) continue;
        removal_.nets.append(nets.removeChild(*it));
        netsDeleted_ = true;
    }
}

void NetManager::removeBorderEntities(XmlNode& nets, XmlNode subnet, const QList<qint32>& ids, int depth) {
    // The nesting of nets is finite; the bound only guards against a cycle of NetParentId.
    if (depth > 1000 || ids.isEmpty()) return;
    const QSet<qint32> set(ids.begin(), ids.end());
    QSet<qint32> stoodFor;
    // The border entities of this subnet can have border entities of their own one net further
    // down. Those go first, while the ids they refer to still exist. No question is asked here:
    // the callers have asked already.
    for (const auto& [deeper, deeperIds] : bordersFor(nets, idOr(subnet, kNetId, -1), set, {}, stoodFor))
        removeBorderEntities(nets, deeper, deeperIds, depth + 1);
    removeFromNet(subnet, set, removal_);
}

// Works in three stages: pick the entities that may go, ask the user and drop what a No protects,
// then remove. Nothing is removed from the documents before the last question is answered. The
// result lists the ids that were really removed, in the order they were asked for.
QList<qint32> NetManager::removeEntities(XmlNode& nets, XmlNode& net, const QList<qint32>& entityIds) {
    QHash<qint32, XmlNode> byId;  // the first entity of each id asked for
    QList<qint32> order;
    std::optional<BorderLinks> borderLinks;
    for (qint32 id : entityIds) {
        // Skips negative ids, repeats, and entities that an earlier No has put into kept_, so that
        // the same question does not come back for them.
        if (id < 0 || order.contains(id) || kept_.contains(id)) continue;
        const XmlNode e = findEntity(net, id);
        if (e.isNull() || typeOf(e) == NetFormat::TitleEntity) continue;
        // The system places border entities: one goes with the link it stands for, never alone.
        if (NetFormat::isBorderType(typeOf(e))) {
            // Built only when the first border entity turns up, because it reads through the whole
            // parent net.
            if (!borderLinks) borderLinks.emplace(nets, net);
            if (borderLinks->standsForALink(e)) continue;
        }
        byId.insert(id, e);
        order.append(id);
    }
    if (order.isEmpty()) return {};
    // The set shrinks with each No, while order keeps the sequence and is cut down to match at the
    // end.
    QSet<qint32> ids(order.begin(), order.end());

    // Whether a link leaves or reaches one of them: the links of the first entity of each id.
    bool linked = false;
    // This covers the links that leave the entities; the links that arrive come from the walk
    // below.
    for (const qint32 id : std::as_const(order)) linked |= bool(byId.value(id).raw().child("OutLinks").child("Link"));
    // One walk of the net on the raw tree serves the question and the removal: every entity of
    // those ids, and every link that reaches one of them.
    const NetWalk walk = walkNet(net, ids);
    linked |= walk.firstReaching;
    // One question covers the whole selection. A No keeps all of it, and the call ends with
    // nothing changed.
    if (linked && !ask(msgRelated_)) {
        kept_.append(order);
        return {};
    }

    const qint32 netId = idOr(net, kNetId, -1);
    QHash<qint32, XmlNode> subnets;  // of the refined activities that go with theirs
    for (qint32 id : order) {
        const XmlNode e = byId.value(id);
        if (typeOf(e) != NetFormat::RefinedActivity || nets.isNull()) continue;
        const XmlNode subnet = findNet(nets, idOr(e, kSubNetId, 0));
        // A refined activity whose subnet is missing, or is this very net, goes like an ordinary
        // entity and raises no question.
        if (subnet.isNull() || subnet == net) continue;
        if (ask(msgRefined_)) {
            subnets.insert(id, subnet);
        } else {
            // A No here protects only this refined activity; the rest of the selection still goes.
            ids.remove(id);
            kept_.append(id);
        }
    }

    // A No keeps every entity that a border entity stands for, with its links and its subnet;
    // a subnet kept that way may hold border entities of others, which are then kept too.
    bool asked = false;
    // Say refined activities 7 and 8 own subnets 3 and 4, 5 and 7 are to go, and subnet 4 has a
    // border entity for 7. A No keeps 7, so subnet 3 stays too, and its border entity for 5 now
    // counts: the next round keeps 5 as well. Each round takes at least one id out, so the loop
    // ends.
    for (;;) {
        QSet<qint32> stoodFor;
        const auto borders = bordersFor(nets, netId, ids, subnets.values(), stoodFor);
        if (borders.isEmpty()) break;
        // The question is put once. After a No, asked is true and later rounds go straight to
        // keeping what still has border entities.
        if (!asked && ask(msgBorders_)) {
            for (const auto& [subnet, borderIds] : borders) removeBorderEntities(nets, subnet, borderIds, 0);
            break;
        }
        asked = true;
        for (const qint32 id : std::as_const(stoodFor)) {
            ids.remove(id);
            // The subnet is no longer leaving, so the next bordersFor call looks into it.
            subnets.remove(id);
            kept_.append(id);
        }
    }
    // Brings order in line with the ids left after the answers, so the subnets removed and the
    // list returned match the entities that go.
    order.erase(std::remove_if(order.begin(), order.end(), [&](qint32 id) { return !ids.contains(id); }), order.end());

    // Starting with this net's id keeps a cycle of parent ids from leading removeNetTree back to
    // it.
    QList<qint32> visited{netId};
    for (const qint32 id : std::as_const(order))
        if (subnets.contains(id)) removeNetTree(nets, subnets.value(id), visited);
    // Uses the walk made before the questions, limited to the ids that remain; the subnets and
    // border entities are gone by now.
    removeWalked(net, walk, ids, removal_);
    return order;
}

// Removes one link after a question, then the border entities in the refined activity's subnet
// that stood for it. Returns true once the link is gone, even if there was no border entity to
// remove, and false if it was not found or the answer was No.
bool NetManager::removeLink(XmlNode& nets, XmlNode& net, qint32 orgEntityId, qint32 linkId) {
    XmlNode org = findEntity(net, orgEntityId);
    if (org.isNull()) return false;
    const XmlNode link = findLink(org, linkId);
    if (link.isNull()) return false;
    if (!ask(msgLink_)) return false;
    // Read before the removal, because the border entity to look for depends on which entity the
    // link reached.
    const qint32 dstId = idOr(link, kEntityDstId, -1);
    org.child(kOutLinks).removeChild(link);
    removal_.linkOwners.append(org);

    const XmlNode dst = findEntity(net, dstId);
    // The link is already removed here; without its destination or the other nets there is no
    // subnet to tidy up.
    if (dst.isNull() || nets.isNull()) return true;
    XmlNode refined;
    qint32 other = 0;
    QString borderType;
    // A link that leaves refined activity 7 for entity 5 appears in the subnet of 7 as an output
    // entity with parent id 5. A link from 5 into 7 appears there as an input entity with parent
    // id 5. Between two ordinary entities there is no border entity to remove.
    if (typeOf(org) == NetFormat::RefinedActivity) {
        refined = org;
        other = dstId;
        borderType = NetFormat::OutputEntity;
    } else if (typeOf(dst) == NetFormat::RefinedActivity) {
        refined = dst;
        other = orgEntityId;
        borderType = NetFormat::InputEntity;
    } else {
        return true;
    }
    // Another link between the same two entities still needs the border entity.
    for (const XmlNode& l : linksOf(org))
        if (idOr(l, kEntityDstId, -1) == dstId) return true;
    const XmlNode subnet = findNet(nets, idOr(refined, kSubNetId, 0));
    if (subnet.isNull() || subnet == net) return true;
    QList<qint32> ids;
    // The type has to match as well as the parent id, because entity 5 may have an input and an
    // output entity in the same subnet, one for each direction.
    for (const XmlNode& b : entityList(subnet))
        if (typeOf(b) == borderType && idOr(b, kEntityParentId, -1) == other) ids.append(idOr(b, kEntityId, -1));
    // Starts at depth 0 and also clears border entities in deeper nets that stand for the ones
    // removed here. The question about the link covers them.
    removeBorderEntities(nets, subnet, ids, 0);
    return true;
}
