#include "platform/processmodel/ModelCollection.h"

#include <cstring>
#include <limits>

using namespace modelxml;

namespace {
// From this many items on, a list's index is kept by a watch of its items (CollectionIndex).
constexpr qsizetype WatchedFrom = 256;

// The index of one collection's list. A long list (the activities, states and subprocesses of a
// large process) is watched (XmlNode::watchChildren): each look-up reads again only the items the
// watch names, so that an undo or redo, which moves every generation, does not make the next
// look-up read thousands of items. It is read whole when the watch lost track, or where a named
// item holds a key that another item holds too (the first in the list's order is the one found).
struct CollectionIndex : KeyIndex {
    XmlChildWatch watch;                   // of a long list; null for a short one
    QHash<const void*, QString> itemKeys;  // of a watched list: each item's key as read

    bool watched() const { return !watch.isNull(); }

    template <class KeyOf>
    void readWhole(const XmlNode& c, const char* item, const KeyOf& keyOf, quint64 gen) {
        container = c;
        children = c.childEdits();
        generation = gen;
        map.clear();
        itemKeys.clear();
        duplicates = false;
        const QList<XmlNode> items = c.children(QLatin1String(item));
        watch = items.size() >= WatchedFrom ? c.watchChildren() : XmlChildWatch();
        if (watched()) {
            itemKeys.reserve(items.size());
            // Never current (KeyIndex::current): additions and removals reach it through the
            // watch alone, not in place.
            generation = std::numeric_limits<quint64>::max();
        }
        map.reserve(items.size());
        for (const XmlNode& n : items) {
            const std::optional<QString> k = keyOf(n.raw());
            if (!k) continue;
            if (watched()) itemKeys.insert(n.raw().internal_object(), *k);
            if (map.contains(*k))
                duplicates = true;
            else
                map.insert(*k, n);
        }
    }

    // Takes in what the watch names; false when the list must be read whole.
    template <class KeyOf>
    bool takeWatched(pugi::xml_node list, const char* item, const KeyOf& keyOf) {
        XmlChildWatch::Changes changes = watch.take();
        if (changes.lost) return false;
        if (changes.children.empty()) return true;
        if (duplicates) return false;
        for (const pugi::xml_node n : changes.children) {
            const auto was = itemKeys.constFind(n.internal_object());
            if (was == itemKeys.constEnd()) continue;
            if (const auto held = map.constFind(*was); held != map.constEnd() && held->raw() == n) map.erase(held);
            itemKeys.erase(was);
        }
        for (const pugi::xml_node n : changes.children) {
            if (n.parent() != list || n.type() != pugi::node_element || std::strcmp(n.name(), item) != 0 ||
                itemKeys.contains(n.internal_object()))
                continue;
            const std::optional<QString> k = keyOf(n);
            if (!k) continue;
            if (const auto held = map.constFind(*k); held != map.constEnd() && held->raw() != n) return false;
            map.insert(*k, container.handleOf(n));
            itemKeys.insert(n.internal_object(), *k);
        }
        return true;
    }
};

// Key edits everywhere (undo, transactions) and per document (the model's setters): an index
// of one document is read again only when keys of that document, or everywhere, changed.
quint64 g_epoch = 1;
const char keyEditsTag = 0;

quint64& keyEditsOf(const XmlNode& node) {
    std::shared_ptr<void>& slot = node.handleOf(node.raw().root()).attachment(&keyEditsTag);
    if (!slot) slot = std::make_shared<quint64>(0);
    return *static_cast<quint64*>(slot.get());
}
}  // namespace

void CollectionBase::bumpGeneration() { ++g_epoch; }

void CollectionBase::keysChangedIn(const XmlNode& node) {
    if (node.isNull())
        ++g_epoch;
    else
        ++keyEditsOf(node);
}

quint64 CollectionBase::generationOf(const XmlNode& container) {
    // Both counts only grow, so their sum moves with either.
    return g_epoch + keyEditsOf(container);
}

void CollectionBase::rethrow(Failure& f) const {
    f.source.replace(QLatin1String(" ModelCollection."),
                     QLatin1Char(' ') + QLatin1String(spec_->className) + QLatin1Char('.'));
    f.source.replace(QLatin1String(" CollectionBase."),
                     QLatin1Char(' ') + QLatin1String(spec_->className) + QLatin1Char('.'));
    throw f;
}

qint32 CollectionBase::parseId(const QString& idText, const Where& where) {
    qint32 v = 0;
    if (!tryInt32(idText, &v)) raise(FailureNo::TypeMismatch, QStringLiteral("Type mismatch"), where);
    return v;
}

std::optional<QString> CollectionBase::norm(const QString& v) const {
    switch (spec_->kind) {
    case KeyKind::Int: {
        qint32 n = 0;
        if (!tryInt32(v, &n)) return std::nullopt;
        return QString::number(n);
    }
    case KeyKind::Folded:
        return v.trimmed().toCaseFolded();
    case KeyKind::Exact:
        return v;
    case KeyKind::None:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> CollectionBase::norm(const IntPair& v) const {
    return QString::number(v.first) + QChar(0x1f) + QString::number(v.second);
}

std::optional<QString> CollectionBase::norm(const TextPair& v) const {
    const auto a = norm(v.first);
    const auto b = norm(v.second);
    if (!a || !b) return std::nullopt;
    return *a + QChar(0x1f) + *b;
}

std::optional<QString> CollectionBase::keyOfNode(pugi::xml_node item) const {
    if (spec_->kind == KeyKind::None) return std::nullopt;
    const auto one = [&](const char* field) -> std::optional<QString> {
        const pugi::xml_node f = item.child(field);
        if (spec_->kind == KeyKind::Int) {
            qint32 n = 0;
            if (!f || !tryInt32(textOf(f), &n)) return std::nullopt;
            return QString::number(n);
        }
        return norm(textOf(f));
    };
    const auto a = one(spec_->field1);
    if (!a || !spec_->field2) return a;
    const auto b = one(spec_->field2);
    if (!b) return std::nullopt;
    return *a + QChar(0x1f) + *b;
}

XmlNode CollectionBase::container(bool create, const Where& where) const { return resolveBinding(b_, create, where); }

QList<XmlNode> CollectionBase::itemNodes(const Where& where) const {
    const XmlNode c = container(false, where);
    if (c.isNull()) return {};
    return c.children(QLatin1String(spec_->item));
}

int CollectionBase::Count() const {
    const Where where = Where::current();
    try {
        const XmlNode c = container(false, where);
        int n = 0;
        if (!c.isNull())
            for (pugi::xml_node i = c.raw().child(spec_->item); i; i = i.next_sibling(spec_->item)) ++n;
        return n;
    } catch (Failure& f) {
        rethrow(f);
    }
}

void CollectionBase::RemoveAll(bool* ok) {
    const Where where = Where::current();
    try {
        const XmlNode c = container(false, where);
        if (!c.isNull()) removeChildren(c, spec_->item);
        if (ok) *ok = true;
    } catch (Failure& f) {
        rethrow(f);
    }
}

std::shared_ptr<KeyIndex>& CollectionBase::indexSlot() const {
    // One index per container and kind of collection.
    const QByteArray slot = QByteArray(spec_->className) + '/' + QByteArray(b_->owner ? b_->name : "");
    return (b_->owner ? b_->owner : b_)->indexes[slot];
}

XmlNode CollectionBase::findNode(const std::optional<QString>& key, const Where& where) const {
    const XmlNode c = container(false, where);
    if (c.isNull() || !key) return XmlNode();
    std::shared_ptr<KeyIndex>& slot = indexSlot();
    if (!slot) slot = std::make_shared<CollectionIndex>();
    auto& index = static_cast<CollectionIndex&>(*slot);  // every collection's slot holds one
    const auto keyOf = [this](pugi::xml_node n) { return keyOfNode(n); };
    const quint64 gen = generationOf(c);
    const pugi::xml_node raw = c.raw();
    if (index.container == c && (index.watched() ? index.takeWatched(raw, spec_->item, keyOf)
                                                 : index.children == c.childEdits() && index.generation == gen)) {
        const auto it = index.map.constFind(*key);
        if (it == index.map.constEnd()) return XmlNode();
        if (it->raw().parent() == raw && keyOf(it->raw()) == *key) return *it;
    }
    index.readWhole(c, spec_->item, keyOf, gen);
    const auto it = index.map.constFind(*key);
    return it == index.map.constEnd() ? XmlNode() : *it;
}

bool CollectionBase::addNode(ModelObject& item, bool* ok, const Where& where) {
    if (ok) *ok = false;
    if (item.isNull()) raise(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"), where);
    const XmlNode el = resolveBinding(item.b_, true, where);
    const auto k = keyOfNode(el.raw());
    if (spec_->unique && k && !findNode(k, where).isNull()) return false;
    XmlNode c = container(true, where);
    // An index current before the append takes the new item alone instead of a read of all.
    const std::shared_ptr<KeyIndex> slot = indexSlot();
    const bool current = k && slot && slot->current(c, generationOf(c));
    const XmlNode placed = adoptInto(c, el);
    item.rebind(placed);
    if (current && slot->generation == generationOf(c) && placed.raw() == c.raw().last_child())
        slot->appended(c, *k, placed);
    if (ok) *ok = true;
    return true;
}

bool CollectionBase::updateNode(ModelObject& item, bool* ok, const Where& where) {
    if (ok) *ok = false;
    if (item.isNull()) raise(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"), where);
    const XmlNode el = resolveBinding(item.b_, true, where);
    const XmlNode stored = findNode(keyOfNode(el.raw()), where);
    if (stored.isNull()) return false;
    if (stored != el) {
        XmlNode c = container(true, where);
        // A stored item renamed onto another's key: replacing would lose the other item.
        if (el.parent() == c) return false;
        const XmlNode placed = adoptInto(c, el, stored);
        c.removeChild(stored);
        item.rebind(placed);
    }
    if (ok) *ok = true;
    return true;
}

bool CollectionBase::removeNode(const std::optional<QString>& key, bool* ok, const Where& where) {
    const XmlNode stored = findNode(key, where);
    if (!stored.isNull()) {
        XmlNode c = container(false, where);
        const std::shared_ptr<KeyIndex> slot = indexSlot();
        // findNode left the index current; where no other item holds this key, none takes its place.
        const bool current = slot && !slot->duplicates && slot->current(c, generationOf(c));
        c.removeChild(stored);
        if (current) {
            slot->map.remove(*key);
            slot->children = c.childEdits();
        }
    }
    if (ok) *ok = !stored.isNull();
    return !stored.isNull();
}

qint32 CollectionBase::nextId(const Where& where, const char* field) const {
    if (!field) field = spec_->field1;
    const XmlNode c = container(false, where);
    qint64 max = 0;
    if (!c.isNull()) {
        for (pugi::xml_node i = c.raw().child(spec_->item); i; i = i.next_sibling(spec_->item)) {
            qint32 v = 0;
            if (tryInt32(textOf(i.child(field)), &v) && v > max) max = v;
        }
    }
    if (max >= std::numeric_limits<qint32>::max()) raise(FailureNo::Overflow, QStringLiteral("Overflow"), where);
    return qint32(max + 1);
}
