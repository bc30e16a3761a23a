#include "platform/XmlChangeLog.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

namespace {
constexpr quint32 StepMagic = 0x50535450;  // "PSTP"
constexpr quint16 StepVersion = 2;

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

void printInto(const pugi::xml_node& node, std::string& out) {
    StringWriter w;
    node.print(w, "", pugi::format_raw, pugi::encoding_utf8);
    out += w.out;
}

bool isText(pugi::xml_node_type t) { return t == pugi::node_pcdata || t == pugi::node_cdata; }

bool blank(const char* s) {
    for (; *s; ++s)
        if (*s != ' ' && *s != '\t' && *s != '\n' && *s != '\r') return false;
    return true;
}

Failure damaged(const QString& what) {
    return Failure(FailureNo::TypeMismatch, QStringLiteral("The undo step cannot be applied: %1").arg(what),
                   QStringLiteral(" XmlStep.apply() "));
}

// The child at index of node, counting every child; none when there are fewer. With after,
// the number of children after it (-1: not known), a child nearer the end is found from there;
// an index of -1 is not known.
pugi::xml_node childAt(pugi::xml_node node, qint32 index, qint32 after = -1) {
    if (after >= 0 && (index < 0 || after < index)) {
        pugi::xml_node c = node.last_child();
        for (qint32 i = 0; c && i < after; ++i) c = c.previous_sibling();
        return c;
    }
    if (index < 0) return {};
    pugi::xml_node c = node.first_child();
    for (qint32 i = 0; c && i < index; ++i) c = c.next_sibling();
    return c;
}
}  // namespace

// ---------------------------------------------------------------- XmlChangeLog

namespace {
bool elementOrNone(pugi::xml_node n) { return !n || n.type() == pugi::node_element; }
}  // namespace

XmlChangeLog::Child XmlChangeLog::childOf(pugi::xml_node c) const {
    const pugi::xml_node_type type = c.type();
    quint32 text = 0;
    if (isText(type)) {
        text = quint32(texts_.size());
        texts_.emplace_back(c.value());
    }
    return {c, type, text};
}

void XmlChangeLog::stretchOf(const Entry& e, std::vector<Child>& out) {
    for (size_t i = e.head.size(); i-- > 0;) out.push_back(e.head[i]);
    out.insert(out.end(), e.tail.begin(), e.tail.end());
}

void XmlChangeLog::wholeOf(pugi::xml_node element, const Entry& e, std::vector<Child>& out) const {
    out.clear();
    if (e.left)
        for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling()) {
            out.push_back(childOf(c));
            if (c == e.left) break;
        }
    stretchOf(e, out);
    for (pugi::xml_node c = e.right; c; c = c.next_sibling()) out.push_back(childOf(c));
}

bool XmlChangeLog::startStretch(pugi::xml_node element, const Op& op, Entry& e) {
    if (op.kind == Op::Insert) {
        if (!op.element || (op.next && op.next.parent() != element)) return false;
        const pugi::xml_node previous = op.next ? op.next.previous_sibling() : element.last_child();
        if (!elementOrNone(previous) || !elementOrNone(op.next)) return false;
        e.left = previous;
        e.right = op.next;
        return true;
    }
    if (op.kind == Op::Remove) {
        const pugi::xml_node c = op.child;
        if (!c || c.type() != pugi::node_element || c.parent() != element) return false;
        if (!elementOrNone(c.previous_sibling()) || !elementOrNone(c.next_sibling())) return false;
        e.left = c.previous_sibling();
        e.right = c.next_sibling();
        e.tail.push_back(childOf(c));
        return true;
    }
    return false;
}

bool XmlChangeLog::widenStretch(pugi::xml_node element, const Op& op, Entry& e) {
    // The children either side of the place of the change, and the child taken out.
    pugi::xml_node previous, next, removed;
    if (op.kind == Op::Insert) {
        if (!op.element || (op.next && op.next.parent() != element)) return false;
        next = op.next;
        previous = next ? next.previous_sibling() : element.last_child();
    } else if (op.kind == Op::Remove) {
        removed = op.child;
        if (!removed || removed.type() != pugi::node_element || removed.parent() != element) return false;
        // A bound taken out: the stretch takes it in and the next child out bounds it.
        if (removed == e.left || removed == e.right) {
            const bool isLeft = removed == e.left;
            const pugi::xml_node beyond = isLeft ? removed.previous_sibling() : removed.next_sibling();
            if (!elementOrNone(beyond)) return false;
            (isLeft ? e.head : e.tail).push_back(childOf(removed));
            (isLeft ? e.left : e.right) = beyond;
            return true;
        }
        previous = removed.previous_sibling();
        next = removed.next_sibling();
    } else {
        return false;
    }
    // Within the stretch, before it or after it: walked out both ways from the place to the
    // nearest bound or end of the list, so a change near the stretch costs little.
    enum { Within, Before, After } where;
    for (pugi::xml_node l = previous, r = next;; l = l.previous_sibling(), r = r.next_sibling()) {
        if (l == e.left) {
            where = Within;
            break;
        }
        if (!l || l == e.right) {
            where = l ? After : Before;
            break;
        }
        if (r == e.right) {
            where = Within;
            break;
        }
        if (!r || r == e.left) {
            where = r ? Before : After;
            break;
        }
    }
    if (where == Within) return true;
    // The old children between the place and the stretch join it; they stand as they stood.
    std::vector<pugi::xml_node> joining;
    if (where == Before) {
        if (!elementOrNone(previous)) return false;
        const pugi::xml_node first = removed ? removed : next;
        for (pugi::xml_node c = e.left;; c = c.previous_sibling()) {
            if (!c || c.type() != pugi::node_element) return false;
            joining.push_back(c);
            if (c == first) break;
        }
        for (const pugi::xml_node& c : joining) e.head.push_back(childOf(c));
        e.left = previous;
    } else {
        if (!elementOrNone(next)) return false;
        const pugi::xml_node last = removed ? removed : previous;
        for (pugi::xml_node c = e.right;; c = c.next_sibling()) {
            if (!c || c.type() != pugi::node_element) return false;
            joining.push_back(c);
            if (c == last) break;
        }
        for (const pugi::xml_node& c : joining) e.tail.push_back(childOf(c));
        e.right = next;
    }
    return true;
}

void XmlChangeLog::touch(pugi::xml_node element) { touch(element, Op()); }

void XmlChangeLog::touch(pugi::xml_node element, const Op& op) {
    if (created_.count(element.internal_object()) != 0) return;
    // Paused, a change of a list the log holds as it was is noted still, so that its old form
    // stays true; any other change goes unnoted and shows alike in the old and the new prints
    // of what the log holds (they print unchanged elements as the tree has them).
    if (paused_ && before_.count(element.internal_object()) == 0) return;
    auto [it, fresh] = before_.try_emplace(element.internal_object());
    Entry& e = it->second;
    if (fresh) {
        if (!startStretch(element, op, e)) {
            e.whole = true;
            e.start = old_.size();
            for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling()) old_.push_back(childOf(c));
            e.count = old_.size() - e.start;
        }
    } else if (!e.whole && !widenStretch(element, op, e)) {
        // A change the stretch cannot hold: the list as it was, whole, from here on.
        std::vector<Child> all;
        wholeOf(element, e, all);
        e = Entry{};
        e.whole = true;
        e.start = old_.size();
        e.count = all.size();
        old_.insert(old_.end(), all.begin(), all.end());
    }
    // Every marked node's ancestors are marked: a walk from the root finds every change.
    for (pugi::xml_node n = element; n && n.type() == pugi::node_element; n = n.parent())
        if (!marked_.insert(n.internal_object()).second) break;
}

bool XmlChangeLog::before(pugi::xml_node element, std::vector<Child>& out) const {
    const auto it = before_.find(element.internal_object());
    if (it == before_.end()) return false;
    const Entry& e = it->second;
    if (e.whole)
        out.assign(old_.begin() + ptrdiff_t(e.start), old_.begin() + ptrdiff_t(e.start + e.count));
    else
        wholeOf(element, e, out);
    return true;
}

// ---------------------------------------------------------------- building a step

namespace {
// Where a child stands among its siblings, counted from the nearer end: its index from the
// start, or the number of children after it (-1: not counted).
struct Place {
    qint32 index = -1;
    qint32 tail = -1;
};

// The place of child, walked out both ways until one end of the list is reached.
Place placeOf(pugi::xml_node child) {
    pugi::xml_node l = child.previous_sibling(), r = child.next_sibling();
    for (qint32 n = 0;; ++n, l = l.previous_sibling(), r = r.next_sibling()) {
        if (!l) return {n, -1};
        if (!r) return {-1, n};
    }
}

Failure lostTrack() {
    return Failure(FailureNo::TypeMismatch,
                   QStringLiteral("The tree was changed around the XML layer: the undo step cannot be made"),
                   QStringLiteral(" XmlStep.between() "));
}

// Past this many marked children of one element, one walk along the list numbers them all.
constexpr size_t kFewMarked = 16;
}  // namespace

struct StepBuilder {
    using Child = XmlChangeLog::Child;
    const XmlChangeLog& log;
    XmlStep step;
    pugi::xml_document scratch;
    // The marked elements under each element as the tree has them now.
    std::unordered_map<pugi::xml_node_struct*, std::vector<pugi::xml_node>> markedUnder;

    void groupMarked() {
        for (pugi::xml_node_struct* m : log.marked_) {
            const pugi::xml_node marked(m);
            if (const pugi::xml_node parent = marked.parent()) markedUnder[parent.internal_object()].push_back(marked);
        }
    }

    // The element as the tree had it when the log started, copied under parent.
    void buildOld(pugi::xml_node node, pugi::xml_node parent) {
        if (!log.marked(node)) {
            parent.append_copy(node);
            return;
        }
        pugi::xml_node copy = parent.append_child(pugi::node_element);
        copy.set_name(node.name());
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) copy.append_copy(a);
        if (std::vector<Child> old; log.before(node, old)) {
            for (const Child& c : old) {
                if (c.type == pugi::node_element)
                    buildOld(c.node, copy);
                else if (isText(c.type))
                    copy.append_child(c.type).set_value(log.text(c).c_str());
                else
                    copy.append_copy(c.node);
            }
        } else {
            for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
                if (c.type() == pugi::node_element)
                    buildOld(c, copy);
                else
                    copy.append_copy(c);
            }
        }
    }

    QByteArray printOld(const Child* children, size_t from, size_t to) {
        std::string out;
        for (size_t i = from; i < to; ++i) {
            scratch.reset();
            const Child& c = children[i];
            if (c.type == pugi::node_element)
                buildOld(c.node, scratch);
            else if (isText(c.type))
                scratch.append_child(c.type).set_value(log.text(c).c_str());
            else
                scratch.append_copy(c.node);
            for (pugi::xml_node n = scratch.first_child(); n; n = n.next_sibling()) printInto(n, out);
        }
        return QByteArray::fromStdString(out);
    }

    QByteArray printNew(const pugi::xml_node* children, size_t from, size_t to) {
        std::string out;
        for (size_t i = from; i < to; ++i) {
            printInto(children[i], out);
            if (!XmlStep::settled(children[i])) step.unsettled_.push_back(children[i]);
        }
        return QByteArray::fromStdString(out);
    }

    // The element as it was, alone.
    QByteArray printOldElement(pugi::xml_node element) {
        const Child was{element, pugi::node_element, 0};
        return printOld(&was, 0, 1);
    }

    void whole(pugi::xml_node oldRoot, pugi::xml_node newRoot) {
        XmlStep::Patch p;
        p.kind = XmlStep::Patch::Whole;
        if (oldRoot) {
            p.oldXml = printOldElement(oldRoot);
            p.oldCount = 1;
        }
        if (newRoot) {
            p.newXml = printNew(&newRoot, 0, 1);
            p.newCount = 1;
        }
        step.patches_.push_back(std::move(p));
    }

    // Replaces the children [k, on - s) of the old list by [k, nn - s) of the new one, at node,
    // the first of them at place at (counted as in the new list).
    void range(const QList<qint32>& path, const QList<qint32>& tails, Place at, const Child* old, size_t on,
               const pugi::xml_node* now, size_t nn, size_t k, size_t s) {
        XmlStep::Patch p;
        p.path = path;
        p.pathTails = tails;
        p.index = at.index;
        p.tail = at.tail;
        p.oldCount = qint32(on - k - s);
        p.newCount = qint32(nn - k - s);
        p.oldXml = printOld(old, k, on - s);
        p.newXml = printNew(now, k, nn - s);
        step.patches_.push_back(std::move(p));
    }

    // Visits the marked children of node that kept their place (all marked children of node
    // but skip), each at its place in the new list; known: the places already counted.
    void visitKept(pugi::xml_node node, const std::unordered_set<pugi::xml_node_struct*>& skip,
                   const std::unordered_map<pugi::xml_node_struct*, Place>& known, QList<qint32>& path,
                   QList<qint32>& tails) {
        const auto under = markedUnder.find(node.internal_object());
        if (under == markedUnder.end()) return;
        std::vector<std::pair<Place, pugi::xml_node>> kept;
        std::vector<pugi::xml_node> unplaced;
        for (const pugi::xml_node& c : under->second) {
            if (skip.count(c.internal_object())) continue;
            if (const auto k = known.find(c.internal_object()); k != known.end())
                kept.emplace_back(k->second, c);
            else
                unplaced.push_back(c);
        }
        if (unplaced.size() <= kFewMarked) {
            for (const pugi::xml_node& c : unplaced) kept.emplace_back(placeOf(c), c);
        } else {
            std::unordered_set<pugi::xml_node_struct*> wanted;
            for (const pugi::xml_node& c : unplaced) wanted.insert(c.internal_object());
            qint32 i = 0;
            size_t found = 0;
            for (pugi::xml_node c = node.first_child(); c && found < wanted.size(); c = c.next_sibling(), ++i)
                if (wanted.count(c.internal_object())) {
                    kept.emplace_back(Place{i, -1}, c);
                    ++found;
                }
        }
        // In document order: those counted from the start, then those counted from the end.
        std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
            const bool aFront = a.first.index >= 0, bFront = b.first.index >= 0;
            if (aFront != bFront) return aFront;
            return aFront ? a.first.index < b.first.index : a.first.tail > b.first.tail;
        });
        for (const auto& [place, child] : kept) {
            path.append(place.index);
            tails.append(place.tail);
            visit(child, path, tails);
            path.removeLast();
            tails.removeLast();
        }
    }

    // node lies in both trees at path (in the new tree) and is marked.
    // tails: for each index of path, the number of siblings after it, -1 where not known; an
    // index of -1 is not known either (counted from the end).
    void visit(pugi::xml_node node, QList<qint32>& path, QList<qint32>& tails) {
        const auto entry = log.before_.find(node.internal_object());
        if (entry == log.before_.end()) {
            // The children stand as they stood: only the marked ones are visited, each found
            // from the nearer end of the list.
            visitKept(node, {}, {}, path, tails);
            return;
        }
        const XmlChangeLog::Entry& e = entry->second;
        if (!e.whole) {
            visitStretch(node, e, path, tails);
            return;
        }
        const XmlChangeLog::Children old{log.old_.data() + e.start, e.count};
        std::vector<pugi::xml_node> now;
        bool text = false;
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
            now.push_back(c);
            text = text || c.type() != pugi::node_element;
        }
        for (const Child& c : old) text = text || c.type != pugi::node_element;
        if (text) {
            // An element with text is replaced whole: a parse joins and drops text nodes, so
            // only a whole element reads back as the tree had it.
            if (path.isEmpty()) {
                whole(node, node);
                return;
            }
            XmlStep::Patch p;
            p.path = path.first(path.size() - 1);
            p.pathTails = tails.first(tails.size() - 1);
            p.index = path.last();
            p.tail = tails.last();
            p.oldCount = p.newCount = 1;
            p.oldXml = printOldElement(node);
            p.newXml = printNew(&node, 0, 1);
            step.patches_.push_back(std::move(p));
            return;
        }
        const size_t on = old.size(), nn = now.size();
        size_t k = 0;
        while (k < on && k < nn && old[k].node == now[k]) ++k;
        size_t s = 0;
        while (s < on - k && s < nn - k && old[on - 1 - s].node == now[nn - 1 - s]) ++s;
        if (k + s < on || k + s < nn) range(path, tails, {qint32(k), qint32(s)}, old.first, on, now.data(), nn, k, s);
        // The marked children among those that kept their place, numbered by the walk above.
        const auto under = markedUnder.find(node.internal_object());
        if (under == markedUnder.end()) return;
        std::unordered_set<pugi::xml_node_struct*> wanted;
        for (const pugi::xml_node& m : under->second) wanted.insert(m.internal_object());
        std::unordered_map<pugi::xml_node_struct*, Place> known;
        std::unordered_set<pugi::xml_node_struct*> skip = wanted;
        const auto keep = [&](size_t from, size_t to) {
            for (size_t i = from; i < to; ++i)
                if (wanted.count(now[i].internal_object())) {
                    known[now[i].internal_object()] = {qint32(i), qint32(nn - 1 - i)};
                    skip.erase(now[i].internal_object());
                }
        };
        keep(0, k);
        keep(nn - s, nn);
        visitKept(node, skip, known, path, tails);
    }

    // A list of which only the stretch between two bounds changed.
    void visitStretch(pugi::xml_node node, const XmlChangeLog::Entry& e, QList<qint32>& path, QList<qint32>& tails) {
        std::vector<Child> old;
        XmlChangeLog::stretchOf(e, old);
        if ((e.left && e.left.parent() != node) || (e.right && e.right.parent() != node)) throw lostTrack();
        std::vector<pugi::xml_node> now;
        for (pugi::xml_node c = e.left ? e.left.next_sibling() : node.first_child(); c != e.right;
             c = c.next_sibling()) {
            if (!c) throw lostTrack();
            now.push_back(c);
        }
        const size_t on = old.size(), nn = now.size();
        size_t k = 0;
        while (k < on && k < nn && old[k].node == now[k]) ++k;
        size_t s = 0;
        while (s < on - k && s < nn - k && old[on - 1 - s].node == now[nn - 1 - s]) ++s;
        std::unordered_set<pugi::xml_node_struct*> skip;
        if (k + s < on || k + s < nn) {
            // The stretch's place, counted from the nearer end past its bounds.
            Place at;
            if (!e.left) at.index = 0;
            if (!e.right) at.tail = 0;
            if (e.left && e.right) {
                pugi::xml_node l = e.left, r = e.right;
                for (qint32 n = 1;; ++n) {
                    l = l.previous_sibling();
                    if (!l) {
                        at.index = n;
                        break;
                    }
                    r = r.next_sibling();
                    if (!r) {
                        at.tail = n;
                        break;
                    }
                }
            }
            if (at.index >= 0) at.index += qint32(k);
            if (at.tail >= 0) at.tail += qint32(s);
            range(path, tails, at, old.data(), on, now.data(), nn, k, s);
            for (size_t i = k; i < nn - s; ++i) skip.insert(now[i].internal_object());
        }
        visitKept(node, skip, {}, path, tails);
    }
};

XmlStep XmlStep::between(const XmlDocument& doc) {
    const XmlChangeLog* log = doc.changeLog();
    if (!log)
        throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document notes no changes"),
                      QStringLiteral(" XmlStep.between() "));
    StepBuilder b{*log, {}, {}, {}};
    b.groupMarked();
    const pugi::xml_node root = doc.documentElement().raw();
    if (log->whole() || root != log->root())
        b.whole(log->root(), root);
    else if (root && log->marked(root)) {
        QList<qint32> path, tails;
        b.visit(root, path, tails);
    }
    return std::move(b.step);
}

// ---------------------------------------------------------------- applying a step

namespace {
// Whether a child of this type and value reads back as it stands, its neighbours aside.
bool readsBackAlone(pugi::xml_node_type t, const char* v) {
    switch (t) {
    case pugi::node_element:
        return true;
    case pugi::node_pcdata:
        return !blank(v) && !std::strchr(v, '\r');
    case pugi::node_cdata:
        return !std::strchr(v, '\r') && !std::strstr(v, "]]>");
    default:
        return false;
    }
}

// True when a print and a parse give back n's own children as they are (not what lies below them).
bool childrenReadBackAlike(pugi::xml_node n) {
    pugi::xml_node_type previous = pugi::node_null;
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
        const pugi::xml_node_type t = c.type();
        if (!readsBackAlone(t, c.value()) || (t == pugi::node_pcdata && previous == pugi::node_pcdata)) return false;
        previous = t;
    }
    return true;
}

pugi::xml_node firstElement(pugi::xml_node c) {
    while (c && c.type() != pugi::node_element) c = c.next_sibling();
    return c;
}

// Depth first without recursion (a deep tree must not overflow the stack) over the elements at
// and below node; visit(n) false leaves what lies below n, and stop() ends the walk.
template <class Visit, class Stop>
void eachElement(pugi::xml_node node, const Visit& visit, const Stop& stop) {
    pugi::xml_node n = node;
    while (n) {
        const bool down = visit(n);
        if (stop()) return;
        if (pugi::xml_node first = down ? firstElement(n.first_child()) : pugi::xml_node()) {
            n = first;
            continue;
        }
        pugi::xml_node up = n;
        n = pugi::xml_node();
        while (up != node) {
            if (pugi::xml_node sibling = firstElement(up.next_sibling())) {
                n = sibling;
                break;
            }
            up = up.parent();
        }
    }
}
}  // namespace

void XmlStep::apply(XmlDocument& doc, bool forward, std::vector<pugi::xml_node>* unsettled) const {
    // Every piece is parsed before the tree is touched: a damaged step changes nothing.
    std::vector<std::unique_ptr<pugi::xml_document>> pieces;
    pieces.reserve(patches_.size());
    for (size_t i = 0; i < patches_.size(); ++i) {
        const Patch& p = forward ? patches_[i] : patches_[patches_.size() - 1 - i];
        const QByteArray& xml = forward ? p.newXml : p.oldXml;
        const qint32 count = forward ? p.newCount : p.oldCount;
        auto piece = std::make_unique<pugi::xml_document>();
        const QByteArray wrapped = QByteArrayLiteral("<w>") + xml + QByteArrayLiteral("</w>");
        const pugi::xml_parse_result r =
            piece->load_buffer(wrapped.constData(), size_t(wrapped.size()), pugi::parse_default, pugi::encoding_utf8);
        if (!r) throw damaged(QString::fromUtf8(r.description()));
        qint32 n = 0;
        for (pugi::xml_node c = piece->first_child().first_child(); c; c = c.next_sibling()) ++n;
        if (n != count) throw damaged(QStringLiteral("a piece holds %1 nodes, not %2").arg(n).arg(count));
        pieces.push_back(std::move(piece));
    }
    pugi::xml_node attic = doc.attic();
    pugi::xml_node top = doc.documentNode().raw();
    // Each replaced range is told to the layer as its own edits are, so that the indexes and
    // watches kept about other parts of the tree stay (a new root tells everything).
    bool newRoot = false;
    for (size_t i = 0; i < patches_.size(); ++i) {
        const Patch& p = forward ? patches_[i] : patches_[patches_.size() - 1 - i];
        const qint32 remove = forward ? p.oldCount : p.newCount;
        const pugi::xml_node from = pieces[i]->first_child();
        if (p.kind == Patch::Whole) {
            const pugi::xml_node root = doc.documentElement().raw();
            if (from.first_child()) top.insert_copy_before(from.first_child(), top.first_child());
            if (root) attic.append_move(root);
            newRoot = true;
            continue;
        }
        pugi::xml_node element = doc.documentElement().raw();
        for (qsizetype level = 0; level < p.path.size(); ++level)
            element = childAt(element, p.path[level], p.pathTails.value(level, -1));
        if (!element || element.type() != pugi::node_element) throw damaged(QStringLiteral("an element is missing"));
        // The first child replaced, or the one after the place of the new ones (the children
        // after the range are the same before and after).
        pugi::xml_node at;
        if (p.index < 0 && p.tail < 0) throw damaged(QStringLiteral("a place is missing"));
        if (p.tail >= 0 && (p.index < 0 || p.tail < p.index))
            at = remove + p.tail > 0 ? childAt(element, p.index, remove + p.tail - 1) : pugi::xml_node();
        else
            at = childAt(element, p.index);
        noteChange(doc, element);
        for (qint32 r = 0; r < remove; ++r) {
            if (!at) throw damaged(QStringLiteral("a child is missing"));
            const pugi::xml_node next = at.next_sibling();
            noteChild(doc, element, at);
            attic.append_move(at);
            at = next;
        }
        // Pieces whose bytes vouch for what they parse to (no reference, no CR) need no walk.
        const bool vouched = !unsettled || settledBytes(forward ? p.newXml : p.oldXml);
        bool textPlaced = false;
        for (pugi::xml_node c = from.first_child(); c; c = c.next_sibling()) {
            const pugi::xml_node placed = at ? element.insert_copy_before(c, at) : element.append_copy(c);
            noteChild(doc, element, placed);
            if (!unsettled) continue;
            if (placed.type() != pugi::node_element)
                textPlaced = true;
            else if (!vouched)
                unsettledBelow(placed, *unsettled);
        }
        // A text put among the element's children reads back by what stands beside it.
        if (textPlaced && !childrenReadBackAlike(element)) unsettled->push_back(element);
    }
    if (newRoot) {
        doc.noteEdit();
        if (unsettled) unsettledBelow(doc.documentElement().raw(), *unsettled);
    }
}

XmlStep XmlStep::reversed() const {
    XmlStep r;
    r.patches_.reserve(patches_.size());
    for (auto it = patches_.rbegin(); it != patches_.rend(); ++it) {
        Patch p = *it;
        std::swap(p.oldXml, p.newXml);
        std::swap(p.oldCount, p.newCount);
        r.patches_.push_back(std::move(p));
    }
    return r;
}

void XmlStep::append(const XmlStep& next) {
    patches_.insert(patches_.end(), next.patches_.begin(), next.patches_.end());
    unsettled_.insert(unsettled_.end(), next.unsettled_.begin(), next.unsettled_.end());
}

QByteArray XmlStep::toBytes() const {
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s << StepMagic << StepVersion << quint32(patches_.size());
    for (const Patch& p : patches_)
        s << quint8(p.kind) << p.path << p.pathTails << p.index << p.tail << p.oldCount << p.newCount << p.oldXml
          << p.newXml;
    return out;
}

XmlStep XmlStep::fromBytes(const QByteArray& bytes) {
    QDataStream s(bytes);
    quint32 magic = 0, count = 0;
    quint16 version = 0;
    s >> magic >> version >> count;
    if (s.status() != QDataStream::Ok || magic != StepMagic || version != StepVersion)
        throw Failure(FailureNo::TypeMismatch, QStringLiteral("This is not an undo step"),
                      QStringLiteral(" XmlStep.fromBytes() "));
    XmlStep step;
    for (quint32 i = 0; i < count && s.status() == QDataStream::Ok; ++i) {
        Patch p;
        quint8 kind = 0;
        s >> kind >> p.path >> p.pathTails >> p.index >> p.tail >> p.oldCount >> p.newCount >> p.oldXml >> p.newXml;
        p.kind = kind == Patch::Whole ? Patch::Whole : Patch::Range;
        step.patches_.push_back(std::move(p));
    }
    if (s.status() != QDataStream::Ok || !s.atEnd())
        throw Failure(FailureNo::TypeMismatch, QStringLiteral("The undo step is damaged"),
                      QStringLiteral(" XmlStep.fromBytes() "));
    return step;
}

// ---------------------------------------------------------------- reading back alike

bool XmlStep::settledBytes(const QByteArray& bytes) {
    std::string_view text(bytes.constData(), size_t(bytes.size()));
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (text.substr(0, 4).find('\0') != std::string_view::npos) return false;  // UTF-16 or 32
    // The parse drops blank text, comments, processing instructions and the document type; a
    // reference can make a CR or blank text, and a dropped node between two texts leaves them
    // side by side: each is left to the walk, as is any CR.
    if (text.find('\r') != std::string_view::npos) return false;
    size_t at = 0;
    if (text.substr(0, 5) == "<?xml") {
        const size_t end = text.find("?>");
        if (end == std::string_view::npos) return false;
        std::string declaration(text.substr(0, end));
        std::transform(declaration.begin(), declaration.end(), declaration.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        const size_t encoding = declaration.find("encoding");
        if (encoding != std::string::npos && declaration.find("utf-8", encoding) == std::string::npos) return false;
        at = end + 2;
    }
    // Each mark is found by its second byte, which the text holds far less often than '<'
    // (every tag) or '&': a reference "&#", "<?" past the declaration, a comment anywhere, and
    // "<!" past the declaration that opens no CDATA section.
    const auto each = [&](char second, size_t from, auto&& refuses) {
        for (size_t i = text.find(second, from); i != std::string_view::npos; i = text.find(second, i + 1))
            if (refuses(i - 1)) return true;
        return false;
    };
    if (each('#', 1, [&](size_t mark) { return text[mark] == '&'; })) return false;
    if (each('?', at + 1, [&](size_t mark) { return text[mark] == '<'; })) return false;
    if (each('!', 1, [&](size_t mark) {
            return text[mark] == '<' &&
                   (text.substr(mark, 4) == "<!--" || (mark >= at && text.substr(mark, 9) != "<![CDATA["));
        }))
        return false;
    return true;
}

bool XmlStep::readsBackInPlace(pugi::xml_node child) {
    const pugi::xml_node_type t = child.type();
    return readsBackAlone(t, child.value()) &&
           (t != pugi::node_pcdata ||
            (child.previous_sibling().type() != pugi::node_pcdata && child.next_sibling().type() != pugi::node_pcdata));
}

bool XmlStep::settled(pugi::xml_node node) {
    bool alike = true;
    eachElement(
        node, [&](pugi::xml_node n) { return alike = childrenReadBackAlike(n); }, [&] { return !alike; });
    return alike;
}

void XmlStep::unsettledBelow(pugi::xml_node node, std::vector<pugi::xml_node>& out) {
    eachElement(
        node,
        [&](pugi::xml_node n) {
            if (childrenReadBackAlike(n)) return true;
            out.push_back(n);
            return false;
        },
        [] { return false; });
}

bool XmlStep::settle(XmlDocument& doc, const std::vector<pugi::xml_node>& nodes,
                     std::vector<pugi::xml_node>* unsettled) {
    const pugi::xml_node root = doc.documentElement().raw();
    pugi::xml_node top = doc.documentNode().raw();
    pugi::xml_node attic = doc.attic();
    bool changed = false;
    for (const pugi::xml_node& node : nodes) {
        pugi::xml_node n = node;
        while (n && n != attic && n != top) n = n.parent();
        if (n != top) continue;  // no longer in the tree
        if (node == root) return true;
        std::string text;
        printInto(node, text);
        pugi::xml_document piece;
        if (!piece.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8) ||
            !piece.first_child())
            continue;
        pugi::xml_node parent = node.parent();
        const pugi::xml_node placed = parent.insert_copy_before(piece.first_child(), node);
        attic.append_move(node);
        if (unsettled) unsettledBelow(placed, *unsettled);
        changed = true;
    }
    if (changed) doc.noteEdit();
    return false;
}
