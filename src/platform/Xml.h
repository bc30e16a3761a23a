#pragma once
// The XML layer: every XML of the program goes through these handles.
//
// A handle shares ownership of its document, so a node held by a model object, an undo
// snapshot or a panel never points into freed memory. Removing a node moves it into a hidden
// holder (the attic) of the same document: the handle stays valid, reads as parentless, and
// appending it again keeps its identity. Appending a node of another document copies it and
// re-points the caller's handle to the copy. Only the root element is ever serialised.
//
// Queries never paste values into XPath: bind them as variables ($name) through XPathVars.

#include "base/Failure.h"

#include <QList>
#include <QString>

#include <pugixml.hpp>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <string>
#include <variant>
#include <vector>

class QIODevice;
class XmlChangeLog;

// What a change through the layer throws, before it is made, while XmlDocument::changesNothing
// refuses the tree's changes.
class XmlChangeRefused : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class XmlDocument;
struct XmlHolder;
struct XmlWatchState;

// Variables bound into an XPath expression: {"id", QString}, {"n", 5.0}.
class XPathVars {
public:
    using Value = std::variant<QString, double, bool>;
    XPathVars() = default;
    XPathVars(std::initializer_list<std::pair<QString, Value>> vars) : vars_(vars) {}
    XPathVars& set(const QString& name, Value value) {
        vars_.push_back({name, std::move(value)});
        return *this;
    }
    const QList<std::pair<QString, Value>>& items() const { return vars_; }

private:
    QList<std::pair<QString, Value>> vars_;
};

// What changed among the children of one element since its watcher last asked
// (XmlNode::watchChildren): the children inserted or removed there and those with anything
// changed below them, so that an index of the children reads those again and nothing else.
// Only the element's children are watched: when the element itself leaves the tree, a watch of
// its parent tells.
class XmlChildWatch {
public:
    struct Changes {
        // The layer cannot tell what changed (a new tree, a transaction taken back, more
        // changes than are worth listing): read every child again.
        bool lost = true;
        // Children inserted, removed (no longer children of the element) or changed below; a
        // child may be listed more than once.
        std::vector<pugi::xml_node> children;
    };

    XmlChildWatch() = default;  // watches nothing: every take() is lost
    bool isNull() const { return !state_; }
    // What changed since the last take (the first: since the watch began), and starts again.
    Changes take();

private:
    friend class XmlNode;
    explicit XmlChildWatch(std::shared_ptr<XmlWatchState> state) : state_(std::move(state)) {}
    std::shared_ptr<XmlWatchState> state_;
};

class XmlNode {
public:
    enum class Kind { Null, Document, Element, Text, CData, Comment, Other };

    XmlNode() = default;

    bool isNull() const { return !node_; }
    explicit operator bool() const { return bool(node_); }
    Kind kind() const;
    QString name() const;

    // The text of the node and all its descendants (CDATA included, comments not).
    QString text() const;
    // Replaces the whole content with one text node.
    void setText(const QString& value);
    // Changes only the first child's text; it keeps its kind (CDATA stays CDATA).
    void setFirstChildText(const QString& value);
    // The document's rule for a text value: the first child's text, or one new CDATA section.
    void writeValue(const QString& value);
    // Replaces the whole content with one CDATA section.
    void setCData(const QString& value);

    bool hasChildNodes() const;
    XmlNode firstChild() const;
    XmlNode lastChild() const;
    XmlNode nextSibling() const;
    XmlNode previousSibling() const;
    QList<XmlNode> childNodes() const;  // every child, text and CDATA included, in order
    int childCount() const;
    XmlNode child(const QString& name) const;            // first child element of that name
    QList<XmlNode> children(const QString& name) const;  // child elements of that name
    QList<XmlNode> elements() const;                     // every child element
    // The same with the name as a UTF-8 constant ("Graphic"): no conversion or copy per call.
    XmlNode child(const char* name) const;
    QList<XmlNode> children(const char* name) const;

    // The parent; none for the root's document, a detached or a removed node.
    XmlNode parent() const;

    // Moves child here as the last child (same document) or copies it in and re-points child
    // to the copy (another document). Returns the appended node.
    XmlNode appendChild(XmlNode& child);
    XmlNode appendChild(XmlNode&& child) { return appendChild(child); }
    // Appends a deep copy of source (of this document or another) and leaves source as it is.
    XmlNode appendCopy(const XmlNode& source);
    // Detaches child into the attic; the handle stays usable.
    XmlNode removeChild(const XmlNode& child);
    XmlNode replaceChild(XmlNode& newChild, const XmlNode& oldChild);
    XmlNode insertBefore(XmlNode& newChild, const XmlNode& reference);
    // Removes every child.
    void removeAllChildren();

    // Conveniences that create and append in one step.
    XmlNode appendElement(const QString& name);
    XmlNode appendElement(const char* name);
    XmlNode appendCData(const QString& value);
    XmlNode appendText(const QString& value);
    // Appends an element holding one CDATA section (values) or plain text (flags, numbers).
    XmlNode appendElementCData(const QString& name, const QString& value);
    XmlNode appendElementText(const QString& name, const QString& value);

    // A deep copy in a new holder of its own, detached.
    XmlNode cloneNode(bool deep = true) const;

    QString xml() const;  // this node serialised, raw (no indentation)

    XmlNode selectSingleNode(const QString& xpath, const XPathVars& vars = {}) const;
    QList<XmlNode> selectNodes(const QString& xpath, const XPathVars& vars = {}) const;
    // Text of the first match, or "" when nothing matches.
    QString selectText(const QString& xpath, const XPathVars& vars = {}) const;

    XmlDocument ownerDocument() const;
    bool sameDocument(const XmlNode& other) const { return holder_ == other.holder_; }

    bool operator==(const XmlNode& other) const { return node_ == other.node_; }
    bool operator!=(const XmlNode& other) const { return node_ != other.node_; }

    // For hot paths that read a large tree: the underlying node (valid while this handle lives).
    pugi::xml_node raw() const { return node_; }
    // A handle of the same document for a node read through raw() (none for a null node).
    XmlNode handleOf(pugi::xml_node node) const;

    // Elements (and text nodes) added to or taken from the tree of this node's document so far:
    // it moves with every insertion or removal anywhere in the document, never with a value
    // rewritten in place. Indexes of a part of the tree compare it to know they are current.
    quint64 structureEdits() const;
    // The same for the children of this node alone: it moves when a child is inserted or removed
    // here, or when the layer cannot tell where nodes went (a new tree, a transaction taken back), and not for
    // edits below the children. An index of one element's children keeps by it.
    quint64 childEdits() const;
    // The changes of the document that the layer could not place (a new tree, a transaction taken back).
    quint64 unplacedEdits() const;
    // A slot for data that code keeps about this node (an index of its children), owned by the
    // node's document and dropped with it or with a new parse. tag tells the users apart.
    std::shared_ptr<void>& attachment(const void* tag) const;
    // A watch of this element's children from now on (XmlChildWatch). It costs every change of
    // the document a look at the changed element's ancestors while the watch lives.
    XmlChildWatch watchChildren() const;
    // The same, not told of changes at or below the elements at these paths of names from a
    // child ({"Graphic"}: the child's look), nor of such an element coming or going alone.
    XmlChildWatch watchChildren(std::vector<std::vector<std::string>> quietBelow) const;

private:
    friend class XmlDocument;
    friend class XmlFields;
    XmlNode(std::shared_ptr<XmlHolder> holder, pugi::xml_node node) : holder_(std::move(holder)), node_(node) {}
    void require(const char* what) const;
    pugi::xml_node moveInto(XmlNode& child, pugi::xml_node parent, pugi::xml_node before);

    std::shared_ptr<XmlHolder> holder_;
    pugi::xml_node node_;
};

// What loading a file read, so that its bytes can be kept without holding them in memory: a
// copy made later from the file (SnapshotCopy::keepFile) is whole only when it has the same size
// and digest.
struct XmlFileRead {
    qint64 size = 0;
    quint64 digest = 0;    // XmlDocument::digestOf, piece by piece from the first byte
    bool settled = false;  // XmlStep::settledBytes of the bytes read
};

class XmlDocument {
public:
    XmlDocument();  // a new, empty document

    // Parses text; on any error the document is left empty and false is returned.
    bool loadText(const QString& text);
    bool loadBytes(const QByteArray& bytes);
    // The tree is parsed in place of the bytes read (it holds the file once, as pugixml's own
    // load of a file does); read, when given, tells what was read.
    bool loadFile(const QString& path, XmlFileRead* read = nullptr);
    // The digest of bytes read in pieces of DigestPiece bytes (the last may be shorter), each
    // piece taking the digest so far: digest = digestOf(digest, piece, size), from 0.
    static constexpr qint64 DigestPiece = qint64(1) << 20;
    static quint64 digestOf(quint64 digest, const char* piece, qint64 size);
    QString parseError() const;
    // Changes made to the tree since it was parsed or made (0: it is exactly what the parse made).
    quint64 edits() const;

    // Changes counted apart from those made below the elements at the given paths of names
    // from the root element ({"R", "A", "Look"}: every R/A/Look and what it holds), for a user
    // whose work never reads those elements (the save's preparation and the looks of a net's
    // entities and links). The elements themselves coming or going count; so do what the layer
    // cannot place and a new parse. With no paths every change counts.
    void setQuietPaths(std::vector<std::vector<std::string>> paths);
    quint64 loudEdits() const;
    // Runs body with every change of this tree refused (XmlChangeRefused): true when body ran to
    // its end and asked for no change, even one it caught. For work that leaves a tree it already
    // went over as it is, and keeps what it learnt of it.
    bool changesNothing(const std::function<void()>& body);
    // Changes that may have left in the tree what a parse of its print reads back otherwise (a
    // blank text, a CR, a CDATA section holding "]]>", two texts side by side, an element moved
    // in with all it holds, a change the layer cannot place), ever: while it stands still, the
    // changes made read back alike, noted by the undo history or not.
    quint64 unsettlingChanges() const;

    XmlNode documentElement() const;
    XmlNode documentNode() const;  // the node above the root element
    bool isEmpty() const { return documentElement().isNull(); }

    // Makes element the root (replacing any root).
    void setDocumentElement(XmlNode& element);

    // New nodes of this document, detached until appended.
    XmlNode createElement(const QString& name);
    XmlNode createCData(const QString& value);
    XmlNode createText(const QString& value);

    XmlNode selectSingleNode(const QString& xpath, const XPathVars& vars = {}) const;
    QList<XmlNode> selectNodes(const QString& xpath, const XPathVars& vars = {}) const;

    QString xml() const;         // declaration and root element
    QByteArray toBytes() const;  // the same as UTF-8
    // Prints the same into device, piece by piece; false when a write failed.
    bool write(QIODevice& device) const;
    // Writes declaration and root element atomically (temporary file, then rename).
    void save(const QString& path) const;

    XmlDocument clone() const;  // a deep copy with its own holder

    // From now on every change made through the layer is noted (XmlChangeLog.h), for the undo
    // history's steps; a log already running starts again. A new parse ends the log.
    void startChangeLog();
    void stopChangeLog();
    // While paused, the running log keeps what it noted and notes no change but those of lists
    // it holds as they were: for changes that belong to no step of the history.
    void pauseChangeLog(bool paused);
    // The running log, or null.
    const XmlChangeLog* changeLog() const;

    bool operator==(const XmlDocument& other) const { return holder_ == other.holder_; }

    // Nodes moved where the layer cannot tell (a transaction taken back): every
    // index kept by childEdits() reads its part of the tree again.
    void noteEdit() const;

private:
    friend class XmlNode;
    friend class XmlStep;
    // Where applying an undo step puts the children it takes out (handles to them stay valid).
    pugi::xml_node attic() const;
    friend XmlNode parseXmlElement(const QString& text);
    explicit XmlDocument(std::shared_ptr<XmlHolder> holder) : holder_(std::move(holder)) {}
    std::shared_ptr<XmlHolder> holder_;
};

// The plain values of one element's named children (a stored look, a net's look) for code that
// reads or writes many of them at a time: names are UTF-8 constants and values UTF-8 text, and
// no handle, copy or conversion is made per value. Each look-up first tries the element after
// the child found last, so children kept in the order they are written are found at once.
// Writes follow XmlNode::setText and setCData, except that a value already there is left alone
// (the document counts no change).
class XmlFields {
public:
    // With checkOnly, set, setCData and remove change nothing and only say whether they would.
    explicit XmlFields(const XmlNode& element, bool checkOnly = false);

    // The text of the first child element of that name as XmlNode::text() gives it; false when
    // there is none. The view is valid until the next call or change.
    bool value(const char* name, std::string_view& text);
    bool has(const char* name) { return bool(find(name)); }
    // The named child's content becomes the one text value, the child appended when missing.
    // True when the element changed (would change).
    bool set(const char* name, std::string_view value);
    // The same with one CDATA section as the content.
    bool setCData(const char* name, std::string_view value);
    // Takes the first child element of that name out; true when there was one.
    bool remove(const char* name);
    // The first child element of that name, or none.
    XmlNode child(const char* name);

    const XmlNode& element() const { return element_; }

private:
    pugi::xml_node find(const char* name);
    pugi::xml_node findOrAppend(const char* name, bool& changed);

    XmlNode element_;
    pugi::xml_node next_;  // where the next look-up tries first
    quint64 prefix_ = 0;   // a bit for the name of each child element before next_
    bool checkOnly_;
    std::string buffer_;
};

// Parses a fragment of text into a detached element of a new holder; a null node on error.
XmlNode parseXmlElement(const QString& text);

// Appends the text of all descendants of node (CDATA included, comments excluded) to out,
// without recursion: the one text gathering of every reader that works on pugixml nodes.
void appendXmlText(const pugi::xml_node& node, std::string& out);
// The text of element as XmlNode::text() gives it: its one text child in place, else gathered
// into buffer.
std::string_view xmlTextOf(const pugi::xml_node& element, std::string& buffer);
