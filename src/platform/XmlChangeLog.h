#pragma once
// What changed in a document's tree since a point in time, and the step that turns one state
// into the other and back: the undo history stores these steps instead of whole documents.
//
// Once a change log is attached to a document (XmlDocument::startChangeLog), every change made
// through the XML layer notes the element whose children or text it changes and marks the
// element's ancestors; a change inside an element the layer made while the log runs needs no
// note, as the element's coming in was noted and the step prints it whole. Where the layer says
// which element child comes or goes, the log keeps only the stretch of the list that changed:
// the two children that bound it (which stand as they stood, as does everything beyond them) and
// the old children between them. Any other change keeps the element's whole child list as it
// was before the first change (copy on write). A step (XmlStep::between) walks only the marked
// elements and records, for each changed element, the range of its children that differs: the
// old children printed as the tree had them, the new ones as it has them now, and the element's
// place as a path of children counted from the nearer end of each list. A step costs in
// proportion to what changed and to how far the changes lie from the end of their lists, not to
// the document.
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

    // What a change does to the children, where the layer knows it.
    struct Op {
        enum Kind : quint8 { Unknown, Insert, Remove } kind = Unknown;
        pugi::xml_node child;  // Remove: the child taken out
        pugi::xml_node next;   // Insert: the child the new one goes before (none: at the end)
        bool element = false;  // Insert: the new child is an element
        static Op inserted(pugi::xml_node next, bool element) { return {Insert, {}, next, element}; }
        static Op removed(pugi::xml_node child) { return {Remove, child, {}, false}; }
    };

    // Called by the XML layer before it changes the children (or a text child) of element.
    void touch(pugi::xml_node element, const Op& op);
    void touch(pugi::xml_node element);
    // Called by the XML layer for an element it made while the log runs: the element comes into
    // the tree by a change noted at its parent, so the step prints it whole as it then stands, and
    // what is later written inside it needs no note of its own.
    void created(pugi::xml_node element) {
        if (!paused_) created_.insert(element.internal_object());
    }
    // The document node itself changed (a new root, a new parse): the next step is whole.
    void touchDocument() { whole_ = true; }

    bool whole() const { return whole_; }
    // The children of element before its first change into out; false when they did not
    // change. A list kept as a changed stretch is put together from the tree around it.
    bool before(pugi::xml_node element, std::vector<Child>& out) const;
    const std::string& text(const Child& child) const { return texts_[child.text]; }
    bool marked(pugi::xml_node node) const { return marked_.count(node.internal_object()) != 0; }
    pugi::xml_node root() const { return root_; }
    // XmlDocument::unsettlingChanges when the log started: while the document's count stands
    // there, nothing the log holds put a text into the tree that reads back otherwise.
    quint64 unsettlingAtStart() const { return unsettlingAtStart_; }

private:
    friend class XmlDocument;
    friend struct StepBuilder;
    explicit XmlChangeLog(pugi::xml_node root) : root_(root) {}
    pugi::xml_node root_;  // the root element when the log started
    quint64 unsettlingAtStart_ = 0;
    bool whole_ = false;
    bool paused_ = false;  // XmlDocument::pauseChangeLog
    // How one element's children were. Whole: the list as it was, in old_ (a list whose change
    // the layer could not name is copied at its first change: sixteen bytes a child). Else the
    // stretch between left and right (none: the list's start or end) is all that changed; both
    // children and all beyond them stand as they stood, and the old children of the stretch are
    // head (backwards) and then tail. A stretch holds elements only, and is bounded by elements,
    // so that no text of the list meets another through it.
    struct Entry {
        bool whole = false;
        size_t start = 0, count = 0;
        pugi::xml_node left, right;
        std::vector<Child> head, tail;
    };
    bool startStretch(pugi::xml_node element, const Op& op, Entry& e);
    bool widenStretch(pugi::xml_node element, const Op& op, Entry& e);
    // The whole old list of a stretch, from the tree around it.
    void wholeOf(pugi::xml_node element, const Entry& e, std::vector<Child>& out) const;
    Child childOf(pugi::xml_node c) const;
    // The old children of a stretch, in order.
    static void stretchOf(const Entry& e, std::vector<Child>& out);

    std::vector<Child> old_;
    mutable std::vector<std::string> texts_;  // grows also when before() puts a list together
    std::unordered_map<pugi::xml_node_struct*, Entry> before_;
    std::unordered_set<pugi::xml_node_struct*> marked_;
    std::unordered_set<pugi::xml_node_struct*> created_;
};

// The change from one state of a document's tree to another, both ways.
class XmlStep {
public:
    // What changed in doc since its change log started. Fails with 91 when doc has no log.
    static XmlStep between(const XmlDocument& doc);

    bool isEmpty() const { return patches_.empty(); }
    // Forward: the old state becomes the new one; backward: the reverse. Unsettled, when given,
    // gets the elements it put into the tree that do not read back alike (unsettledBelow).
    void apply(XmlDocument& doc, bool forward, std::vector<pugi::xml_node>* unsettled = nullptr) const;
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
    // Unsettled, when given, gets what the elements printed and parsed again still hold that does
    // not read back alike (a CR reads back as a CR, and stays unsettled).
    static bool settle(XmlDocument& doc, const std::vector<pugi::xml_node>& nodes,
                       std::vector<pugi::xml_node>* unsettled = nullptr);
    // True when every text of the tree under node reads back alike after a print and a parse.
    static bool settled(pugi::xml_node node);
    // Appends to out each element at or below node whose own children do not read back alike,
    // leaving what lies below it: every text under node that settled() refuses lies at or
    // below one of them.
    static void unsettledBelow(pugi::xml_node node, std::vector<pugi::xml_node>& out);
    // True when a parse of the print of child's parent reads child back as it stands, as far as
    // child and its neighbours go: an element, or a text that is not blank, holds no CR (nor
    // "]]>" in a CDATA section) and has no plain text beside it.
    static bool readsBackInPlace(pugi::xml_node child);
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
