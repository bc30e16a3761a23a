#pragma once
// Shared machinery of the process-model library.
//
// Every model object is a handle on one XML element of the engine part, with reference
// semantics: copies of a handle share one binding, so LoadXml or an adopting Add seen through
// one copy is seen through all of them. A binding is either
//   - direct: the element itself (LoadXml, Item, a new object's own element), or
//   - owned: the first child of a given name of the owner's element, looked up on every use.
// Owned bindings are what keep collections and parts right after the owner is re-bound (undo,
// redo) or the document swaps a container for "the node itself".
//
// Reads never create elements: a missing child reads as its default. Writes create missing
// children (appended last). Numbers and flags are plain text, texts one CDATA section,
// doubles are written with '.' and read with '.' or ','.

#include "platform/Xml.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <source_location>

using Where = std::source_location;
// First statement of every public operation: names it (" Class.Operation() ") in the source of
// the failures it raises.
#define PM_OP const Where w = Where::current()

struct KeyIndex;

struct ModelBinding {
    XmlNode el;                           // direct binding
    std::shared_ptr<ModelBinding> owner;  // owned binding: first child `name` of the owner
    const char* name = nullptr;           // element name (owned child, or the new element)
    bool fresh = false;                   // a new object: its own element is made on first use
    // Key indexes of the collections bound here or found below this binding.
    QHash<QByteArray, std::shared_ptr<KeyIndex>> indexes;

    using Ptr = std::shared_ptr<ModelBinding>;
    static Ptr direct(const XmlNode& el, const char* name = nullptr);
    static Ptr owned(const Ptr& owner, const char* name);
    static Ptr made(const char* name);
};

namespace modelxml {
// Failures raised by the library; the source names the public operation (" Class.Op() ").
[[noreturn]] void raise(int number, const QString& description, const Where& where);
QString sourceOf(const Where& where);

// Text of a node and all its descendants; "" for a null node.
QString textOf(pugi::xml_node n);
pugi::xml_node child(pugi::xml_node n, const char* name);
QString childText(pugi::xml_node n, const char* name);

// Whole numbers as the files hold them: blanks around are allowed, empty gives def.
qint32 toInt32(const QString& text, qint32 def, const Where& where);
bool tryInt32(const QString& text, qint32* out);
double toDouble(const QString& text, double def, const Where& where);
QString fromDouble(double v);

// First child of that name, appended when missing.
XmlNode ensureChild(XmlNode parent, const char* name);
void setPlain(XmlNode parent, const char* name, const QString& value);
void setCData(XmlNode parent, const char* name, const QString& value);
// A new element of that name in a holder of its own, detached.
XmlNode newElement(const char* name);
// Replaces (or appends) the child `name` of parent by node, in place: nothing when node is
// already that child; otherwise node goes in as adoptInto puts it. Returns the child in place.
XmlNode replaceChild(XmlNode parent, const char* name, const XmlNode& node);
// Puts node into parent, last or before `before`: a detached node of the same document is moved
// (its identity kept), any other node is deep-copied. Returns the node in place.
XmlNode adoptInto(XmlNode parent, const XmlNode& node, const XmlNode& before = XmlNode());
// As replaceChild; a node of another name is first copied into a new element `name`.
XmlNode replaceChildAs(XmlNode parent, const char* name, const XmlNode& node);
// Removes every child element of that name.
void removeChildren(XmlNode parent, const char* name);
// Whether two trees read alike: kinds, names, values and attributes, all the way down.
bool sameTree(pugi::xml_node a, pugi::xml_node b);
// Whether the children of two nodes, in order, read alike (sameTree each).
bool sameChildren(pugi::xml_node a, pugi::xml_node b);
}  // namespace modelxml

class ModelObject {
public:
    // True for what an Item that found nothing returns; every operation on it fails (91).
    bool isNull() const;
    // The object's own live element. readOnly: the element when present, else a detached empty
    // one; never creates anything. Otherwise the element is created (appended) when missing.
    XmlNode GetXml(bool readOnly = false) const;
    // Binds the object to that very element; nothing is copied and nothing is written back.
    void LoadXml(const XmlNode& element);

    // Same element (or both null).
    bool sameAs(const ModelObject& other) const;
    const ModelBinding::Ptr& binding() const { return b_; }

protected:
    explicit ModelObject(const char* elementName) : b_(ModelBinding::made(elementName)) {}
    explicit ModelObject(ModelBinding::Ptr b) : b_(std::move(b)) {}

    // An owned part of this object (first child `name`, found on every use).
    ModelBinding::Ptr part(const char* name, const Where& where) const;
    // The element for writing: created along the owner chain when missing.
    XmlNode node(const Where& where) const;
    // The element for reading: null when an owned element is missing. Fails on a null handle.
    XmlNode peek(const Where& where) const;
    pugi::xml_node raw(const Where& where) const { return peek(where).raw(); }

    QString text(const char* child, const Where& where) const;
    qint32 int32(const char* child, qint32 def, const Where& where) const;
    double real(const char* child, double def, const Where& where) const;
    void setText(const char* child, const QString& value, const Where& where);   // CDATA
    void setPlain(const char* child, const QString& value, const Where& where);  // plain text
    void setInt(const char* child, qint64 value, const Where& where);
    void setReal(const char* child, double value, const Where& where);
    void setFlag(const char* child, bool on, const Where& where) { setInt(child, on ? 1 : 0, where); }

    // Rebinds this handle (and every copy of it) directly to element.
    void rebind(const XmlNode& element);
    // Builds the default content of a new object: drops what the element holds.
    XmlNode clearElement(const Where& where);
    // Node-valued fields kept as the single child element of a wrapper child.
    XmlNode wrappedNode(const char* wrapper, const Where& where) const;
    void setWrappedNode(const char* wrapper, const XmlNode& value, const Where& where);
    // Lists of texts kept as children `item` of a child `list`.
    QStringList textList(const char* list, const char* item, const Where& where) const;
    void appendToList(const char* list, const char* item, const QString& value, const Where& where);
    void clearList(const char* list, const char* item, const Where& where);
    // The object's `Documentation` (made with its `Languages` when missing) and its
    // `ExtendedDocumentation` (null when there is none).
    XmlNode documentation(const Where& where);
    XmlNode extendedDocumentation(const Where& where) const;
    // Key fields of this object's document changed: lookups there check their indexes again.
    void keysChanged() const;

    ModelBinding::Ptr b_;

    friend class CollectionBase;
};

// Resolves a binding (see ModelBinding); create: make missing elements.
XmlNode resolveBinding(const ModelBinding::Ptr& b, bool create, const Where& where);
