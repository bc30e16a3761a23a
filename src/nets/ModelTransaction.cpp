#include "nets/ModelTransaction.h"

#include "platform/processmodel/ModelBase.h"
#include "platform/processmodel/ModelCollection.h"

#include <vector>

namespace {
enum class Kind { Keep, Grow, Removing };

struct Entry {
    Kind kind;
    XmlNode element;
    XmlNode copy;    // Keep: the element as it was
    XmlNode anchor;  // Grow: the last child then; Removing: the next sibling then
    XmlNode parent;  // Removing
};

struct Log {
    std::vector<Entry> entries;
    int depth = 0;
};

Log& log() {
    static Log l;
    return l;
}

// Whether the element is still as the entry recorded it: then there is nothing to take back, and
// taking it back would only make every index of the tree read its part again.
bool unchanged(const Entry& e) {
    switch (e.kind) {
    case Kind::Keep:
        return modelxml::sameChildren(e.element.raw(), e.copy.raw());
    case Kind::Grow:
        return e.anchor.isNull() ? e.element.firstChild().isNull()
                                 : e.anchor.parent() == e.element && e.anchor.nextSibling().isNull();
    case Kind::Removing:
        return e.parent.isNull() || (e.element.parent() == e.parent && e.element.nextSibling() == e.anchor);
    }
    return false;
}

void undo(Entry& e) {
    switch (e.kind) {
    case Kind::Keep:
        e.element.removeAllChildren();
        for (XmlNode& child : e.copy.childNodes()) e.element.appendChild(child);
        break;
    case Kind::Grow: {
        // Everything after the last child of then was appended since.
        XmlNode extra = e.anchor.isNull() ? e.element.firstChild() : e.anchor.nextSibling();
        while (!extra.isNull()) {
            const XmlNode next = extra.nextSibling();
            e.element.removeChild(extra);
            extra = next;
        }
        break;
    }
    case Kind::Removing:
        if (e.parent.isNull()) break;
        if (!e.element.parent().isNull()) e.element.parent().removeChild(e.element);
        if (e.anchor.isNull() || e.anchor.parent() != e.parent)
            e.parent.appendChild(e.element);
        else
            e.parent.insertBefore(e.element, e.anchor);
        break;
    }
}
}  // namespace

ModelTransaction::ModelTransaction() : mark_(log().entries.size()) { ++log().depth; }

ModelTransaction::~ModelTransaction() {
    if (!committed_) rollback();
    Log& l = log();
    if (--l.depth == 0) l.entries.clear();
}

void ModelTransaction::commit() { committed_ = true; }

bool ModelTransaction::open() { return log().depth > 0; }

void ModelTransaction::rollback() {
    Log& l = log();
    bool tookBack = false;
    // Newest first, so that every edit is taken back on the tree it was made on. Nothing here
    // may fail: a failure is already on its way. An action refused before it changed anything
    // (a net whose ids are used up) leaves the tree and every index of it as they were.
    while (l.entries.size() > mark_) {
        try {
            Entry& e = l.entries.back();
            if (!e.element.isNull() && !unchanged(e)) {
                undo(e);
                tookBack = true;
                // Elements came back deep inside others (links into their entity): indexes of
                // a part of the tree read it again.
                e.element.ownerDocument().noteEdit();
            }
        } catch (...) {
            tookBack = true;
            qWarning("ModelTransaction: an edit could not be taken back");
        }
        l.entries.pop_back();
    }
    // Items came back in the middle of their containers: the collections' key indexes look again.
    if (tookBack) CollectionBase::bumpGeneration();
}

void ModelTransaction::keep(const XmlNode& element) {
    if (!open() || element.isNull()) return;
    log().entries.push_back({Kind::Keep, element, element.cloneNode(true), {}, {}});
}

void ModelTransaction::grow(const XmlNode& element) {
    if (!open() || element.isNull()) return;
    log().entries.push_back({Kind::Grow, element, {}, element.lastChild(), {}});
}

void ModelTransaction::removing(const XmlNode& element) {
    if (!open() || element.isNull()) return;
    log().entries.push_back({Kind::Removing, element, {}, element.nextSibling(), element.parent()});
}
