#pragma once
// What changed in a document's tree since a point in time, and the step that turns one state
// into the other and back: the undo history stores these steps instead of whole documents.
//
// Once a change log is attached to a document (XmlDocument::startChangeLog), every change made
// through the XML layer notes the element whose children or text it changes, keeping that
// element's child list as it was before the first change (copy on write), and marks the
// element's ancestors. A step (XmlStep::between) walks only the marked elements and records,
// for each changed element, the range of its children that differs: the old children printed
// as the tree had them, the new ones as it has them now, and the element's place as a path of
// child indexes in the new tree. A step costs in proportion to what changed (plus walking the
// siblings on the way down), not to the document.
//
// Applying a step parses its pieces first and then moves whole children in and out, so the
// tree comes out exactly as a parse of the printed document would have it: elements whose
// changed text a parse would read differently (empty or blank text, CR characters, adjacent
// text nodes) are remembered and printed and parsed again after the next undo or redo.

#include "platform/Xml.h"

#include <QByteArray>
#include <QList>

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class XmlChangeLog {
public:
    // One child of an element as the log first saw it: text children keep their value (text()).
    struct Child {
        pugi::xml_node node;
        pugi::xml_node_type type;
        quint32 text = 0;  // a text child's value, in texts_
    };
    // The children of an element as they were, in order.
    struct Children {
        const Child* first = nullptr;
        size_t count = 0;
        size_t size() const { return count; }
        const Child& operator[](size_t i) const { return first[i]; }
        const Child* begin() const { return first; }
        const Child* end() const { return first + count; }
    };

    // Called by the XML layer before it changes the children (or a text child) of element.
    void touch(pugi::xml_node element);
    // The document node itself changed (a new root, a new parse): the next step is whole.
    void touchDocument() { whole_ = true; }

    bool whole() const { return whole_; }
    // The children of element before its first change; false when they did not change. The view
    // is valid until the next touch.
    bool before(pugi::xml_node element, Children& children) const;
    const std::string& text(const Child& child) const { return texts_[child.text]; }
    bool marked(pugi::xml_node node) const { return marked_.count(node.internal_object()) != 0; }
    // The marked elements that were children of element when they were marked, in the order
    // they were marked. For an element whose own children did not change (no before()), these
    // are exactly its marked children: a step finds them without reading every sibling.
    const std::vector<pugi::xml_node>* markedChildren(pugi::xml_node element) const;
    pugi::xml_node root() const { return root_; }

private:
    friend class XmlDocument;
    friend struct StepBuilder;
    explicit XmlChangeLog(pugi::xml_node root) : root_(root) {}
    pugi::xml_node root_;  // the root element when the log started
    bool whole_ = false;
    // The child lists as they were, one run each (a long list is copied at its first change:
    // sixteen bytes a child).
    std::vector<Child> old_;
    std::vector<std::string> texts_;
    std::unordered_map<pugi::xml_node_struct*, std::pair<size_t, size_t>> before_;  // start, count
    std::unordered_set<pugi::xml_node_struct*> marked_;
    std::unordered_map<pugi::xml_node_struct*, std::vector<pugi::xml_node>> markedChildren_;
};

// The change from one state of a document's tree to another, both ways.
class XmlStep {
public:
    // What changed in doc since its change log started. Fails with 91 when doc has no log.
    static XmlStep between(const XmlDocument& doc);

    bool isEmpty() const { return patches_.empty(); }
    // Forward: the old state becomes the new one; backward: the reverse.
    void apply(XmlDocument& doc, bool forward) const;
    // The step that undoes this one.
    XmlStep reversed() const;
    // Appends the patches of next, applied after this step's.
    void append(const XmlStep& next);

    QByteArray toBytes() const;
    // Fails with 13 (bytes not written by toBytes).
    static XmlStep fromBytes(const QByteArray& bytes);

    // Elements (in the new tree) whose print a parse reads back differently.
    const std::vector<pugi::xml_node>& unsettled() const { return unsettled_; }

    // Prints and parses again each element of nodes still in doc's tree (after an undo or a
    // redo, so the tree is what a parse of the document would give). True when one of them
    // was the root: then the whole document has to be parsed again by the caller.
    static bool settle(XmlDocument& doc, const std::vector<pugi::xml_node>& nodes);
    // True when every text of the tree under node reads back alike after a print and a parse.
    static bool settled(pugi::xml_node node);
    // True when the tree the layer parses from these bytes surely passes settled(): UTF-8 text
    // with no character reference, comment, processing instruction past the declaration or
    // document type. False says nothing; it costs a scan of the bytes, not a walk of the tree.
    static bool settledBytes(const QByteArray& bytes);

private:
    // An applied step replaces children of element behind the layer: counted and told to the
    // watches, child counts and quiet paths as the layer's own changes are, but not noted in the
    // change log (the history starts it again after the step). The element changes before its
    // children go or come; each child is told as it is taken out (before) or put in (after).
    static void noteChange(const XmlDocument& doc, pugi::xml_node element);
    static void noteChild(const XmlDocument& doc, pugi::xml_node element, pugi::xml_node child);

    struct Patch {
        // Replace: the children [index, index + oldCount) of the element at path become the
        // new children. Whole: the document's root element is replaced (path empty).
        enum Kind : quint8 { Range = 0, Whole = 1 } kind = Range;
        QList<qint32> path;
        // The number of children after each element of path and after the range (the same in
        // both trees), -1 where not known: an element near the end of a long list is found
        // from its end.
        QList<qint32> pathTails;
        qint32 index = 0;
        qint32 tail = -1;
        qint32 oldCount = 0;
        qint32 newCount = 0;
        QByteArray oldXml;
        QByteArray newXml;
    };
    std::vector<Patch> patches_;
    std::vector<pugi::xml_node> unsettled_;
    friend struct StepBuilder;
};
