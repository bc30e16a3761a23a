#include "platform/processmodel/BusinessProcess.h"

#include "platform/processmodel/ModelCollection.h"
#include "platform/processmodel/MultiLanguageText.h"

#include <QHash>

#include <cstring>
#include <limits>

using namespace modelxml;

namespace {
// The id in an item's field as tryInt32(textOf(field)) reads it. The common form, one text of
// ASCII digits, is read in place: the first step after an open reads every item's.
bool idIn(pugi::xml_node field, qint32* out) {
    const pugi::xml_node text = field.first_child();
    if (text && !text.next_sibling() && (text.type() == pugi::node_pcdata || text.type() == pugi::node_cdata)) {
        const char* p = text.value();
        const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
        while (blank(*p)) ++p;
        const bool negative = *p == '-';
        if (*p == '-' || *p == '+') ++p;
        qint64 v = 0;
        int digits = 0;
        for (; *p >= '0' && *p <= '9' && digits <= 10; ++p, ++digits) v = v * 10 + (*p - '0');
        while (blank(*p)) ++p;
        if (*p == '\0' && digits > 0 && digits <= 10) {
            if (negative) v = -v;
            if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max()) return false;
            *out = qint32(v);
            return true;
        }
    }
    return tryInt32(textOf(field), out);
}

// The highest id of one container's items, kept with the container. Items come in at its end
// (the model's collections append): a removal there leaves the figure as an upper bound. A change
// the layer cannot place (an undo step) or an id set in place through the model gives the highest
// id in use, found through a watch of the container's items: an undo or redo, which moves every
// generation, reads again only the items the watch names, not every activity, state and
// subprocess.
struct HighestId {
    bool read = false;
    quint64 children = 0;
    quint64 unplaced = 0;
    quint64 generation = 0;  // of the model's key changes: an id set in place
    pugi::xml_node last;     // the last item when read
    qint64 max = 0;
    XmlChildWatch watch;
    QHash<const void*, qint64> ids;  // each item's id as read
    qint64 inUse = 0;                // max(0, the ids read)

    void take(pugi::xml_node item) {
        qint32 v = 0;
        if (!idIn(item.child(field), &v)) return;
        ids.insert(item.internal_object(), v);
        inUse = qMax<qint64>(inUse, v);
    }
    void readWhole(const XmlNode& handle, pugi::xml_node container) {
        watch = handle.watchChildren();
        ids.clear();
        inUse = 0;
        for (pugi::xml_node i = container.child(item); i; i = i.next_sibling(item)) take(i);
    }
    // What the watch names since the last read; false when it lost track.
    bool takeWatched(pugi::xml_node container) {
        XmlChildWatch::Changes changes = watch.take();
        if (changes.lost) return false;
        bool highestLeft = false;  // an item that held the highest id went or changed
        for (const pugi::xml_node n : changes.children) {
            const auto was = ids.constFind(n.internal_object());
            if (was == ids.constEnd()) continue;
            highestLeft = highestLeft || *was == inUse;
            ids.erase(was);
        }
        for (const pugi::xml_node n : changes.children)
            if (n.parent() == container && n.type() == pugi::node_element && std::strcmp(n.name(), item) == 0 &&
                !ids.contains(n.internal_object()))
                take(n);
        // The ids kept, not the items, are read for the highest left.
        if (highestLeft) {
            inUse = 0;
            for (const qint64 v : std::as_const(ids)) inUse = qMax(inUse, v);
        }
        return true;
    }
    const char* item = nullptr;
    const char* field = nullptr;
};
const char kHighestId = 0;

pugi::xml_node lastItem(pugi::xml_node container, const char* item) {
    pugi::xml_node i = container.last_child();
    while (i && (i.type() != pugi::node_element || std::strcmp(i.name(), item) != 0)) i = i.previous_sibling();
    return i;
}

qint64 highestId(const XmlNode& process, pugi::xml_node container, const char* item, const char* field) {
    if (!container) return 0;
    const XmlNode handle = process.handleOf(container);
    std::shared_ptr<void>& slot = handle.attachment(&kHighestId);
    if (!slot) slot = std::make_shared<HighestId>();
    HighestId& h = *static_cast<HighestId*>(slot.get());
    const quint64 now = handle.childEdits();
    const quint64 generation = CollectionBase::generationOf(handle);
    if (h.read && h.children == now && h.generation == generation) return h.max;
    // Only items added at the end since the last read: the figure keeps what it was.
    const bool onwards = h.read && h.unplaced == handle.unplacedEdits() && h.generation == generation && h.last &&
                         h.last.parent() == container;
    h.item = item;
    h.field = field;
    if (!h.read || h.watch.isNull() || !h.takeWatched(container)) h.readWhole(handle, container);
    h.max = onwards ? qMax(h.max, h.inUse) : h.inUse;
    h.last = lastItem(container, item);
    h.read = true;
    h.children = now;
    h.unplaced = handle.unplacedEdits();
    h.generation = generation;
    return h.max;
}

XmlNode requireNode(const XmlNode& n, const Where& w) {
    if (n.isNull()) raise(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"), w);
    return n;
}
}  // namespace

qint32 BusinessProcess::GetLastId() const {
    PM_OP;
    const XmlNode process = peek(w);
    const pugi::xml_node bp = process.raw();
    qint64 last = int32("LastId", 0, w);
    last = qMax(last, highestId(process, bp.child("Activities"), "Activity", "ActId"));
    last = qMax(last, highestId(process, bp.child("States"), "State", "SttId"));
    last = qMax(last, highestId(process, bp.child("Subprocesses"), "Subprocess", "SubProId"));
    return qint32(last);
}

QString BusinessProcess::GetName() const {
    PM_OP;
    return MultiLanguageText::defaultText(child(child(raw(w), "Properties"), "Description"));
}

void BusinessProcess::SetDescription(const XmlNode& description) {
    PM_OP;
    requireNode(description, w);
    MultiLanguageText::replaceFrom(ensureChild(ensureChild(node(w), "Properties"), "Description"), description);
}

QString BusinessProcess::text2(const char* property, const Where& w) const {
    return childText(child(raw(w), "Properties"), property);
}

void BusinessProcess::setText2(const char* property, const QString& v, const Where& w) {
    setCData(ensureChild(node(w), "Properties"), property, v);
}

void BusinessProcess::SetDocumentation(const XmlNode& documentation) {
    PM_OP;
    replaceChildAs(node(w), "Documentation", requireNode(documentation, w));
}

void BusinessProcess::SetExtendedDocumentation(const XmlNode& documentation) {
    PM_OP;
    replaceChildAs(node(w), "ExtendedDocumentation", requireNode(documentation, w));
}

void BusinessProcess::SetProfiles(const XmlNode& profiles) {
    PM_OP;
    replaceChildAs(node(w), "Profiles", requireNode(profiles, w));
}

void BusinessProcess::SetExtPropValuesXml(const XmlNode& values) {
    PM_OP;
    replaceChildAs(node(w), "ExtendedPropertyValues", requireNode(values, w));
}

void BusinessProcess::SetResourcesXml(const ProcessResources& resources) {
    PM_OP;
    replaceChildAs(node(w), "Resources", requireNode(resources.GetXml(false), w));
}

void BusinessProcess::SetStructuresXml(const ResourceStructures& structures) {
    PM_OP;
    replaceChildAs(node(w), "ResourceStructures", requireNode(structures.GetXml(false), w));
}
