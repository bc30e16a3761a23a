#include "nets/NetGraph.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <cmath>
#include <string>
#include <string_view>

struct NetGraph::Lazy {
    // Built on first use, per net.
    std::vector<std::unique_ptr<QHash<qint32, int>>> byParent;
    std::vector<std::unique_ptr<QHash<qint32, QList<int>>>> sources;
    // Built on first use, over all nets: "child|type" -> (number -> first entity).
    QHash<QByteArray, QHash<qint32, int>> firstWith;
    bool idsRead = false;  // the maps of ActId, SttId and SubProId, for every type, are in firstWith
    QList<int> none;
};

QByteArray NetGraph::textOf(pugi::xml_node node) {
    if (!node) return {};
    const pugi::xml_node first = node.first_child();
    if (first && !first.next_sibling() && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata))
        return QByteArray(first.value());
    std::string out;
    appendXmlText(node, out);
    return QByteArray::fromStdString(out);
}

bool NetGraph::toNumber(std::string_view text, qint32* value) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 10) return false;
    qint64 v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (negative) v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return false;
    *value = qint32(v);
    return true;
}

bool NetGraph::decimalForm(const QByteArray& text, qint32* value) {
    return decimalForm(std::string_view(text.constData(), size_t(text.size())), value);
}

bool NetGraph::decimalForm(std::string_view text, qint32* value) {
    const size_t n = text.size();
    size_t i = n > 0 && text[0] == '-' ? 1 : 0;
    if (i == n || n - i > 10) return false;
    if (text[i] == '0' && (n - i > 1 || i == 1)) return false;  // leading zeros, "-0"
    for (size_t k = i; k < n; ++k)
        if (text[k] < '0' || text[k] > '9') return false;
    return toNumber(text, value);
}

bool NetGraph::decimalIn(pugi::xml_node element, qint32* value) {
    const pugi::xml_node first = element.first_child();
    if (first && !first.next_sibling() && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata))
        return decimalForm(std::string_view(first.value()), value);
    return decimalForm(textOf(element), value);
}

bool NetGraph::numberOf(pugi::xml_node element, qint32* value) {
    const pugi::xml_node first = element.first_child();
    if (first && !first.next_sibling() && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata))
        return toNumber(std::string_view(first.value()), value);
    return toNumber(textOf(element), value);
}

void NetGraph::ClearMarks(const XmlNode& nets) {
    if (nets.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document has no Nets element"));
    for (const XmlNode& net : nets.children(QStringLiteral("Net"))) {
        for (const XmlNode& list : net.children(QStringLiteral("Entities"))) {
            for (const XmlNode& entity : list.children(QStringLiteral("Entity"))) {
                XmlNode mark = entity.child(QStringLiteral("Mark"));
                if (mark.isNull())
                    throw Failure(FailureNo::ObjectNotSet,
                                  QStringLiteral("The entity %1 of the net %2 has no Mark")
                                      .arg(QString::fromUtf8(textOf(entity.raw().child("EntityId"))),
                                           QString::fromUtf8(textOf(net.raw().child("NetId")))));
                const pugi::xml_node first = mark.raw().first_child();
                const bool atRest = first && !first.next_sibling() && first.type() == pugi::node_pcdata &&
                                    std::string_view(first.value()) == "0";
                if (!atRest) mark.setText(QStringLiteral("0"));
            }
        }
    }
}

NetGraph::NetGraph(const XmlNode& nets) : root_(nets), lazy_(std::make_unique<Lazy>()) {
    if (nets.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document has no Nets element"));
    for (pugi::xml_node n = nets.raw().child("Net"); n; n = n.next_sibling("Net")) {
        const int netIndex = int(nets_.size());
        Net net;
        net.raw = n;
        net.idText = textOf(n.child("NetId"));
        if (qint32 id = 0; decimalForm(net.idText, &id) && !netById_.contains(id)) netById_.insert(id, netIndex);
        netByNode_.insert(n.internal_object(), netIndex);
        nets_.push_back(std::move(net));
    }
    // Handles for writing, one per net and entity, made after the raw pass.
    const QList<XmlNode> netNodes = nets.children(QStringLiteral("Net"));
    for (int i = 0; i < netNodes.size(); ++i) {
        Net& net = nets_[size_t(i)];
        net.node = netNodes[i];
        for (const XmlNode& list : net.node.children(QStringLiteral("Entities"))) {
            for (const XmlNode& e : list.children(QStringLiteral("Entity"))) {
                const int index = int(entities_.size());
                Entity entity;
                entity.node = e;
                entity.raw = e.raw();
                entity.net = i;
                entity.idText = textOf(entity.raw.child("EntityId"));
                entity.type = QString::fromUtf8(textOf(entity.raw.child("Type")));
                if (qint32 id = 0; decimalForm(entity.idText, &id) && !net.byId.contains(id))
                    net.byId.insert(id, index);
                net.entities.append(index);
                entities_.push_back(std::move(entity));
            }
        }
    }
    lazy_->byParent.resize(nets_.size());
    lazy_->sources.resize(nets_.size());
}

NetGraph::~NetGraph() = default;

int NetGraph::findNet(qint32 netId) const { return netById_.value(netId, -1); }

int NetGraph::netOf(const XmlNode& netElement) const {
    if (netElement.isNull()) return -1;
    return netByNode_.value(netElement.raw().internal_object(), -1);
}

int NetGraph::findEntity(int net, qint32 entityId) const {
    if (net < 0) return -1;
    return nets_[size_t(net)].byId.value(entityId, -1);
}

int NetGraph::findByParent(int net, qint32 parentEntityId) const {
    if (net < 0) return -1;
    auto& map = lazy_->byParent[size_t(net)];
    if (!map) {
        map = std::make_unique<QHash<qint32, int>>();
        for (int e : nets_[size_t(net)].entities) {
            qint32 id = 0;
            if (decimalIn(entities_[size_t(e)].raw.child("EntityParentId"), &id) && !map->contains(id))
                map->insert(id, e);
        }
    }
    return map->value(parentEntityId, -1);
}

const QList<int>& NetGraph::sourcesOf(int net, qint32 entityId) const {
    if (net < 0) return lazy_->none;
    auto& map = lazy_->sources[size_t(net)];
    if (!map) {
        map = std::make_unique<QHash<qint32, QList<int>>>();
        for (int e : nets_[size_t(net)].entities) {
            for (pugi::xml_node outLinks = entities_[size_t(e)].raw.child("OutLinks"); outLinks;
                 outLinks = outLinks.next_sibling("OutLinks")) {
                for (pugi::xml_node link = outLinks.child("Link"); link; link = link.next_sibling("Link")) {
                    for (pugi::xml_node dst = link.child("EntityDstId"); dst; dst = dst.next_sibling("EntityDstId")) {
                        qint32 id = 0;
                        if (!decimalIn(dst, &id)) continue;
                        QList<int>& list = (*map)[id];
                        if (list.isEmpty() || list.last() != e) list.append(e);
                    }
                }
            }
        }
    }
    auto it = map->constFind(entityId);
    return it == map->constEnd() ? lazy_->none : *it;
}

int NetGraph::firstWith(const char* child, qint32 value, const QString& type) const {
    const QByteArray mapKey = QByteArray(child) + '|' + type.toUtf8();
    auto it = lazy_->firstWith.find(mapKey);
    if (it == lazy_->firstWith.end()) {
        // The ids that tie entities to the process are asked about by every pass: one walk of
        // each entity's children fills their maps for every type at once.
        static const char* const kIds[] = {"ActId", "SttId", "SubProId"};
        const bool anId =
            std::any_of(std::begin(kIds), std::end(kIds), [&](const char* id) { return std::strcmp(id, child) == 0; });
        if (anId && !lazy_->idsRead) {
            lazy_->idsRead = true;
            // Filled apart (a std::map keeps its values in place while it grows), then handed over.
            std::map<QByteArray, QHash<qint32, int>> maps;
            using Maps = std::array<QHash<qint32, int>*, 3>;
            const auto mapsOf = [&](const QByteArray& type) {
                Maps m;
                for (size_t i = 0; i < 3; ++i) m[i] = &maps[QByteArray(kIds[i]) + '|' + type];
                return m;
            };
            const Maps any = mapsOf({});
            QHash<QString, Maps> byType;
            for (int e = 0; e < entityCount(); ++e) {
                const Entity& entity = entities_[size_t(e)];
                auto typed = byType.constFind(entity.type);
                if (typed == byType.constEnd()) typed = byType.insert(entity.type, mapsOf(entity.type.toUtf8()));
                for (pugi::xml_node c = entity.raw.first_child(); c; c = c.next_sibling()) {
                    const char* name = c.name();
                    if (name[0] != 'A' && name[0] != 'S') continue;
                    size_t i = 0;
                    while (i < 3 && std::strcmp(kIds[i], name) != 0) ++i;
                    if (i == 3 || c.type() != pugi::node_element) continue;
                    qint32 id = 0;
                    if (!decimalIn(c, &id)) continue;
                    for (QHash<qint32, int>* map : {any[i], (*typed)[i]})
                        if (!map->contains(id)) map->insert(id, e);
                }
            }
            for (auto& [key, map] : maps) lazy_->firstWith.insert(key, std::move(map));
            it = lazy_->firstWith.find(mapKey);
            if (it == lazy_->firstWith.end()) it = lazy_->firstWith.insert(mapKey, {});
        } else {
            QHash<qint32, int> map;
            for (int e = 0; e < entityCount(); ++e) {
                const Entity& entity = entities_[size_t(e)];
                if (!type.isNull() && entity.type != type) continue;
                for (pugi::xml_node c = entity.raw.child(child); c; c = c.next_sibling(child)) {
                    qint32 id = 0;
                    if (decimalIn(c, &id) && !map.contains(id)) map.insert(id, e);
                }
            }
            it = lazy_->firstWith.insert(mapKey, std::move(map));
        }
    }
    return it->value(value, -1);
}

// what() names the owner in a failure; it is only called when there is one.
template <class What>
qint32 NetGraph::numberIn(pugi::xml_node owner, const char* child, const What& what) const {
    const pugi::xml_node c = owner.child(child);
    if (!c) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("%1 has no %2").arg(what(), QLatin1String(child)));
    qint32 value = 0;
    if (!numberOf(c, &value))
        throw Failure(FailureNo::TypeMismatch, QStringLiteral("The %1 of %2 is not a whole number: '%3'")
                                                   .arg(QLatin1String(child), what(), QString::fromUtf8(textOf(c))));
    return value;
}

int NetGraph::cachedSlot(const char* child) {
    static const char* const names[] = {"EntityId", "ActId", "SttId", "SubProId"};
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(child, names[i]) == 0) return i;
    return -1;
}

qint32 NetGraph::number(int entity, const char* child) const {
    const int slot = cachedSlot(child);
    if (slot >= 0 && !cached_[slot].empty() && cached_[slot][size_t(entity)])
        return cachedNumbers_[slot][size_t(entity)];
    const qint32 value = numberIn(entities_[size_t(entity)].raw, child, [&] { return describe(entity); });
    if (slot >= 0) {
        if (cached_[slot].empty()) {
            cached_[slot].resize(entities_.size(), false);
            cachedNumbers_[slot].resize(entities_.size(), 0);
        }
        cached_[slot][size_t(entity)] = true;
        cachedNumbers_[slot][size_t(entity)] = value;
    }
    return value;
}

qint32 NetGraph::netNumber(int net, const char* child) const {
    return numberIn(nets_[size_t(net)].raw, child,
                    [&] { return QStringLiteral("the net %1").arg(QString::fromUtf8(nets_[size_t(net)].idText)); });
}

QList<XmlNode> NetGraph::links(int entity) const {
    QList<XmlNode> out;
    for (const XmlNode& list : entities_[size_t(entity)].node.children(QStringLiteral("OutLinks")))
        out += list.children(QStringLiteral("Link"));
    return out;
}

const std::vector<NetGraph::OutLink>& NetGraph::outLinks(int entity) const {
    if (outLinks_.empty()) outLinks_.resize(entities_.size());
    auto& slot = outLinks_[size_t(entity)];
    if (!slot) {
        slot = std::make_unique<std::vector<OutLink>>();
        const Entity& e = entities_[size_t(entity)];
        for (pugi::xml_node list = e.raw.child("OutLinks"); list; list = list.next_sibling("OutLinks")) {
            for (pugi::xml_node link = list.child("Link"); link; link = link.next_sibling("Link")) {
                OutLink out;
                const pugi::xml_node dst = link.child("EntityDstId");
                if (!dst)
                    out.state = OutLink::NoDestination;
                else if (!numberOf(dst, &out.dstId))
                    out.state = OutLink::NotANumber;
                else if ((out.dst = findEntity(e.net, out.dstId)) < 0)
                    out.state = OutLink::NotInNet;
                slot->push_back(out);
            }
        }
    }
    return *slot;
}

QString NetGraph::describe(int entity) const {
    const Entity& e = entities_[size_t(entity)];
    return QStringLiteral("the entity %1 (%2) of the net %3")
        .arg(QString::fromUtf8(e.idText), e.type, QString::fromUtf8(nets_[size_t(e.net)].idText));
}

std::optional<double> NetGraph::xpathNumber(const QString& text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && t[i] == QLatin1Char('-')) ++i;
    qsizetype digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (t[i].isDigit() && t[i].unicode() < 128)
            ++digits;
        else if (t[i] == QLatin1Char('.') && !point)
            point = true;
        else
            return std::nullopt;
    }
    if (digits == 0) return std::nullopt;
    return t.toDouble();
}

qint16 NetGraph::int16Of(const XmlNode& node, const QString& what) {
    if (node.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("%1 is missing").arg(what));
    const std::optional<double> value = xpathNumber(node.text());
    if (!value)
        throw Failure(FailureNo::TypeMismatch, QStringLiteral("%1 is not a number: '%2'").arg(what, node.text()));
    const double rounded = std::nearbyint(*value);
    if (rounded < -32768 || rounded > 32767)
        throw Failure(FailureNo::Overflow, QStringLiteral("%1 is out of range: '%2'").arg(what, node.text()));
    return qint16(rounded);
}

int NetGraph::linkTarget(int entity, const XmlNode& link) const {
    const XmlNode dstNode = link.child(QStringLiteral("EntityDstId"));
    qint32 dstId = 0;
    if (dstNode.isNull() || !numberOf(dstNode.raw(), &dstId))
        throw Failure(FailureNo::TypeMismatch,
                      QStringLiteral("A link of %1 has no whole-number EntityDstId").arg(describe(entity)));
    const int dst = findEntity(entities_[size_t(entity)].net, dstId);
    if (dst < 0)
        throw Failure(FailureNo::ObjectNotSet,
                      QStringLiteral("A link of %1 leads to the entity %2, which the net does not hold")
                          .arg(describe(entity))
                          .arg(dstId));
    return dst;
}

int NetGraph::outThroughBorders(int border, int from) const {
    // A parent chain that loops would never end.
    int dst = border;
    int steps = 0;
    while (entities_[size_t(dst)].type == QLatin1String("OutputEntity")) {
        if (++steps > netCount())
            throw Failure(FailureNo::InvalidArgument,
                          QStringLiteral("The parent nets of %1 form a loop").arg(describe(from)));
        const int at = dst;
        const qint32 parentNetId = netNumber(entities_[size_t(at)].net, "NetParentId");
        const int parentNet = findNet(parentNetId);
        if (parentNet < 0)
            throw Failure(FailureNo::ObjectNotSet,
                          QStringLiteral("The parent net %1 of %2 does not exist").arg(parentNetId).arg(describe(at)));
        const qint32 parentId = number(at, "EntityParentId");
        dst = findEntity(parentNet, parentId);
        if (dst < 0)
            throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The parent net %1 has no entity %2 for %3")
                                                       .arg(parentNetId)
                                                       .arg(parentId)
                                                       .arg(describe(at)));
    }
    return dst;
}
