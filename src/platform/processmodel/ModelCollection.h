#pragma once
// The one collection implementation of the library. A collection wraps a container element
// whose children of one name are its items; a KeySpec says how an item's key is read and
// compared. Lookups compare in code (never through a query built from a value) and go through
// a key index per container that checks itself on every use, so a document of many thousand
// activities is searched in constant time.

#include "platform/processmodel/ModelBase.h"

#include <QList>

#include <optional>
#include <type_traits>
#include <utility>

enum class KeyKind {
    Int,     // whole number (ids)
    Folded,  // text, compared without surrounding blanks and without regard to case
    Exact,   // text, compared exactly
    None,    // the items have no key
};

struct KeySpec {
    const char* className;  // the collection class, for failure sources
    const char* container;  // element of a new collection
    const char* item;       // element of one item
    const char* field1;     // key field
    const char* field2;     // second key field (pair keys), or nullptr
    KeyKind kind;
    bool unique;  // Add refuses an item whose key is already there
};

// A number pair key: (first, second) as the collection names them.
using IntPair = std::pair<qint32, qint32>;
using TextPair = std::pair<QString, QString>;

// The items of one container by key. It checks itself at every look-up: it is read again
// when the container is another one, when an item was inserted into or removed from it (its
// child edits moved), when the generation moved (keys changed through the model), or when the
// item it holds for a key has left the container or holds another key now. Key changes count
// per document, so editing a working copy elsewhere keeps the indexes of the document current.
struct KeyIndex {
    XmlNode container;
    quint64 children = 0;  // the container's childEdits() when read
    quint64 generation = 0;
    bool duplicates = false;  // some key stood on more than one item
    QHash<QString, XmlNode> map;

    bool current(const XmlNode& c, quint64 gen) const {
        return container == c && !c.isNull() && children == c.childEdits() && generation == gen;
    }

    // The first item called item of c whose key (keyOf(pugi::xml_node) -> optional text) is key.
    template <class KeyOf>
    XmlNode find(const XmlNode& c, const char* item, const QString& key, const KeyOf& keyOf, quint64 gen) {
        const pugi::xml_node raw = c.raw();
        if (current(c, gen)) {
            const auto it = map.constFind(key);
            if (it == map.constEnd()) return XmlNode();
            if (it->raw().parent() == raw && keyOf(it->raw()) == key) return *it;
        }
        container = c;
        children = c.childEdits();
        generation = gen;
        map.clear();
        duplicates = false;
        for (const XmlNode& n : c.children(QLatin1String(item))) {
            const std::optional<QString> k = keyOf(n.raw());
            if (!k) continue;
            if (map.contains(*k))
                duplicates = true;
            else
                map.insert(*k, n);
        }
        const auto it = map.constFind(key);
        return it == map.constEnd() ? XmlNode() : *it;
    }

    // Records node, just appended to c while the index was current: a key c held already
    // keeps its first item.
    void appended(const XmlNode& c, const QString& key, const XmlNode& node) {
        children = c.childEdits();
        if (map.contains(key))
            duplicates = true;
        else
            map.insert(key, node);
    }
};

class CollectionBase : public ModelObject {
public:
    // Number of items.
    int Count() const;
    // Removes every item.
    void RemoveAll(bool* ok = nullptr);

    const KeySpec& spec() const { return *spec_; }
    // Lookups re-check their indexes after key fields changed through the library.
    static void bumpGeneration();
    // Keys changed in node's document (every document when node is null).
    static void keysChangedIn(const XmlNode& node);
    static quint64 generationOf(const XmlNode& container);

protected:
    CollectionBase(const KeySpec& spec, ModelBinding::Ptr b) : ModelObject(std::move(b)), spec_(&spec) {}
    explicit CollectionBase(const KeySpec& spec) : ModelObject(spec.container), spec_(&spec) {}

    XmlNode container(bool create, const Where& where) const;
    QList<XmlNode> itemNodes(const Where& where) const;
    XmlNode findNode(const std::optional<QString>& key, const Where& where) const;
    bool addNode(ModelObject& item, bool* ok, const Where& where);
    bool updateNode(ModelObject& item, bool* ok, const Where& where);
    bool removeNode(const std::optional<QString>& key, bool* ok, const Where& where);
    // One more than the highest whole number in field (the key field by default).
    qint32 nextId(const Where& where, const char* field = nullptr) const;

    std::optional<QString> keyOfNode(pugi::xml_node item) const;
    std::optional<QString> norm(qint32 v) const { return QString::number(v); }
    std::optional<QString> norm(const QString& v) const;
    std::optional<QString> norm(const IntPair& v) const;
    std::optional<QString> norm(const TextPair& v) const;
    // Numeric ids given as decimal text; non-numeric text fails (13).
    static qint32 parseId(const QString& idText, const Where& where);

    // Rebinds an item to the element it now has in the collection.
    static void adopt(ModelObject& item, const XmlNode& placed) { item.rebind(placed); }
    // Names the concrete collection in failures raised inside the shared code.
    [[noreturn]] void rethrow(Failure& f) const;

    const KeySpec* spec_;

private:
    std::shared_ptr<KeyIndex>& indexSlot() const;
};

template <class T, class K>
class ModelCollection : public CollectionBase {
public:
    using ItemType = T;
    using KeyType = K;

    // The items in stored order; a snapshot taken now.
    QList<T> GetList() const {
        const Where where = Where::current();
        try {
            QList<T> out;
            for (const XmlNode& n : itemNodes(where)) out.append(T(ModelBinding::direct(n, spec_->item)));
            return out;
        } catch (Failure& f) {
            rethrow(f);
        }
    }
    // The collection's own item with that key; a null handle when there is none.
    T Item(const K& key) const {
        const Where where = Where::current();
        try {
            const XmlNode n = findNode(norm(key), where);
            return n.isNull() ? T(ModelBinding::Ptr()) : T(ModelBinding::direct(n, spec_->item));
        } catch (Failure& f) {
            rethrow(f);
        }
    }
    T Item(const QString& idText) const requires std::is_same_v<K, qint32> {
        const Where where = Where::current();
        try {
            return Item(parseId(idText, where));
        } catch (Failure& f) {
            rethrow(f);
        }
    }
    bool Exists(const K& key, bool* found = nullptr) const {
        const Where where = Where::current();
        try {
            const bool r = !findNode(norm(key), where).isNull();
            if (found) *found = r;
            return r;
        } catch (Failure& f) {
            rethrow(f);
        }
    }
    bool Exists(const QString& idText, bool* found = nullptr) const requires std::is_same_v<K, qint32> {
        const Where where = Where::current();
        try {
            return Exists(parseId(idText, where), found);
        } catch (Failure& f) {
            rethrow(f);
        }
    }
    // Appends the item (a copy of its element when it stands elsewhere) and rebinds the item to
    // the stored element. An item whose key is already there is refused (false).
    bool Add(T& item, bool* ok = nullptr) {
        const Where where = Where::current();
        try {
            return addNode(item, ok, where);
        } catch (Failure& f) {
            rethrow(f);
        }
    }
    // Puts the item in place of the stored item with the same key, at its position, and rebinds
    // the item to it. Nothing happens for the stored item itself; false when the key is absent.
    bool Update(T& item, bool* ok = nullptr) {
        const Where where = Where::current();
        try {
            return updateNode(item, ok, where);
        } catch (Failure& f) {
            rethrow(f);
        }
    }
    // Removes the item with that key; a missing key is no failure (false).
    bool Remove(const K& key, bool* ok = nullptr) {
        const Where where = Where::current();
        try {
            return removeNode(norm(key), ok, where);
        } catch (Failure& f) {
            rethrow(f);
        }
    }

protected:
    using CollectionBase::CollectionBase;
};
