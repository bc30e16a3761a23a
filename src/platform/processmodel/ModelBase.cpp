/*
 * Turns shared bindings into typed reads and writes on XML elements. A public operation records
 * its source position and passes it down so that a failure can name it. A getter resolves the
 * binding without creating owned elements, then converts the child's text; a setter resolves it
 * with creation on, then writes the child. Resolution climbs to the binding that has no owner and
 * comes back down by child name, so an owned element is never remembered. A setter that changes a
 * key field must report it through keysChanged afterwards, or a collection may go on using an
 * outdated index.
 */
#include "platform/processmodel/ModelBase.h"

#include "platform/processmodel/ModelCollection.h"
#include "platform/Numbers.h"

#include <QLocale>

#include <cmath>
#include <cstring>
#include <limits>

ModelBinding::Ptr ModelBinding::direct(const XmlNode& el, const char* name) {
    auto b = std::make_shared<ModelBinding>();
    b->el = el;
    b->name = name;
    return b;
}

// Touches no XML, so the child may be missing. The shared pointer keeps the owner's binding alive
// even when the object the part was taken from is gone.
ModelBinding::Ptr ModelBinding::owned(const Ptr& owner, const char* name) {
    auto b = std::make_shared<ModelBinding>();
    b->owner = owner;
    b->name = name;
    return b;
}

ModelBinding::Ptr ModelBinding::made(const char* name) {
    auto b = std::make_shared<ModelBinding>();
    b->name = name;
    b->fresh = true;
    return b;
}

namespace modelxml {

QString sourceOf(const Where& where) {
    // "qint32 ProcessActivity::GetId() const" -> " ProcessActivity.GetId() "
    const QString f = QString::fromLatin1(where.function_name());
    int paren = f.indexOf(QLatin1Char('('));
    // Without a parenthesis the whole string is treated as the name.
    if (paren < 0) paren = f.size();
    int start = paren;
    int depth = 0;
    // Walks back from the parenthesis to the space that ends the return type. Going backwards, a
    // closing angle bracket opens a level, so the space between two template arguments does not
    // cut the name short.
    while (start > 0) {
        const QChar c = f.at(start - 1);
        if (c == QLatin1Char('>'))
            ++depth;
        else if (c == QLatin1Char('<'))
            --depth;
        else if (c == QLatin1Char(' ') && depth == 0)
            break;
        --start;
    }
    QString name = f.mid(start, paren - start);
    // Drop template arguments: ModelCollection<T, K>::Item -> ModelCollection::Item
    QString plain;
    depth = 0;
    for (const QChar c : name) {
        if (c == QLatin1Char('<'))
            ++depth;
        else if (c == QLatin1Char('>'))
            --depth;
        else if (depth == 0)
            plain += c;
    }
    plain.replace(QLatin1String("::"), QLatin1String("."));
    // CollectionBase::rethrow looks for the leading space, the class name and the dot to put the
    // concrete collection's name in, so this shape must stay as it is.
    return QLatin1Char(' ') + plain + QLatin1String("() ");
}

void raise(int number, const QString& description, const Where& where) {
    throw Failure(number, description, sourceOf(where));
}

QString textOf(pugi::xml_node n) {
    if (!n) return QString();
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) return QString::fromUtf8(n.value());
    const pugi::xml_node first = n.first_child();
    if (!first) return QString();
    // A single text or CDATA child is the usual form and is read directly; mixed or nested content
    // is gathered by appendXmlText.
    if (!first.next_sibling() && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata))
        return QString::fromUtf8(first.value());
    std::string out;
    appendXmlText(n, out);
    return QString::fromStdString(out);
}

pugi::xml_node child(pugi::xml_node n, const char* name) { return n ? n.child(name) : pugi::xml_node(); }

QString childText(pugi::xml_node n, const char* name) { return textOf(child(n, name)); }

// Stricter than toInt32: empty text, "3.0" and values outside 32 bits give false, and *out is left
// untouched. Collections use it for keys, so an item with such an Int key is left out of the index
// instead of raising.
bool tryInt32(const QString& text, qint32* out) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max()) return false;
    *out = qint32(v);
    return true;
}

qint32 toInt32(const QString& text, qint32 def, const Where& where) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return def;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    // Digits too many for 64 bits also land here, and then fail the range check below as an
    // overflow.
    if (!ok) {
        // Whole numbers written as decimals by older writers ("3.0") are still numbers.
        const double d = toDouble(t, 0, where);
        // The range is checked before rounding, so the conversion always fits. Halves round away
        // from zero: "2.5" gives 3 and "-2.5" gives -3.
        if (d < std::numeric_limits<qint32>::min() || d > std::numeric_limits<qint32>::max())
            raise(FailureNo::Overflow, QStringLiteral("Overflow"), where);
        return qint32(std::llround(d));
    }
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        raise(FailureNo::Overflow, QStringLiteral("Overflow"), where);
    return qint32(v);
}

double toDouble(const QString& text, double def, const Where& where) {
    QString t = text.trimmed();
    if (t.isEmpty()) return def;
    std::optional<double> v = finiteNumber(t);  // C locale: '.'
    // The user's locale is tried next, and a lone comma is taken as the decimal sign only when
    // that fails too: "1,5" then becomes "1.5". Text with both a comma and a dot is not rewritten.
    if (!v) {
        bool ok = false;
        const double local = QLocale().toDouble(t, &ok);
        if (ok) v = local;
        if (!ok && t.count(QLatin1Char(',')) == 1 && !t.contains(QLatin1Char('.'))) {
            t.replace(QLatin1Char(','), QLatin1Char('.'));
            v = finiteNumber(t);
        }
    }
    if (!v || !std::isfinite(*v)) raise(FailureNo::TypeMismatch, QStringLiteral("Type mismatch"), where);
    return *v;
}

// Writes the fewest digits that read back as the same double, so 0.1 stays "0.1" and a load and
// save does not change the value.
QString fromDouble(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

XmlNode ensureChild(XmlNode parent, const char* name) {
    XmlNode c = parent.child(QLatin1String(name));
    if (c.isNull()) c = parent.appendElement(QLatin1String(name));
    return c;
}

void setPlain(XmlNode parent, const char* name, const QString& value) {
    // Writing the value a lone text already holds would change nothing: a save sets every
    // subprocess id and menu reference again, and most of them are as they were.
    const pugi::xml_node c = parent.raw().child(name);
    const pugi::xml_node only = c.first_child();
    // An empty value matches only an existing child without content. A lone CDATA section holding
    // the same text does not match, so it is rewritten as plain text.
    if (c && (value.isEmpty() ? !only
                              : only && only.type() == pugi::node_pcdata && !only.next_sibling() &&
                                    QAnyStringView::equal(value, QUtf8StringView(only.value()))))
        return;
    ensureChild(parent, name).setText(value);
}

void setCData(XmlNode parent, const char* name, const QString& value) { ensureChild(parent, name).setCData(value); }

XmlNode newElement(const char* name) {
    XmlDocument doc;
    XmlNode e = doc.createElement(QLatin1String(name));
    return e.cloneNode(true);
}

XmlNode adoptInto(XmlNode parent, const XmlNode& node, const XmlNode& before) {
    XmlNode n = node;
    // A node that stands in a tree is copied, so its tree stays as it is; a detached node of
    // this document is moved, which keeps its identity (remove, then append again).
    if (!n.parent().isNull()) n = n.cloneNode(true);
    if (before.isNull()) return parent.appendChild(n);
    return parent.insertBefore(n, before);
}

XmlNode replaceChild(XmlNode parent, const char* name, const XmlNode& node) {
    XmlNode old = parent.child(QLatin1String(name));
    if (!old.isNull() && old == node) return old;
    // The new node goes in before the old one is removed, because the old one marks the position
    // to keep. With no old child, it is appended.
    XmlNode placed = adoptInto(parent, node, old);
    if (!old.isNull()) parent.removeChild(old);
    return placed;
}

XmlNode replaceChildAs(XmlNode parent, const char* name, const XmlNode& node) {
    if (node.name() == QLatin1String(name)) return replaceChild(parent, name, node);
    XmlNode wrap = newElement(name);
    for (const XmlNode& k : node.childNodes()) adoptInto(wrap, k.cloneNode(true));
    return replaceChild(parent, name, wrap);
}

void removeChildren(XmlNode parent, const char* name) {
    // children() hands back a list gathered beforehand, so removing nodes does not disturb the
    // loop.
    for (XmlNode c : parent.children(QLatin1String(name))) parent.removeChild(c);
}

bool sameTree(pugi::xml_node a, pugi::xml_node b) {
    if (a.type() != b.type() || std::strcmp(a.name(), b.name()) != 0 || std::strcmp(a.value(), b.value()) != 0)
        return false;
    pugi::xml_attribute x = a.first_attribute(), y = b.first_attribute();
    // Attributes are compared in document order, so the same attributes in another order count as
    // a difference.
    for (; x && y; x = x.next_attribute(), y = y.next_attribute())
        if (std::strcmp(x.name(), y.name()) != 0 || std::strcmp(x.value(), y.value()) != 0) return false;
    return !x && !y && sameChildren(a, b);
}

bool sameChildren(pugi::xml_node a, pugi::xml_node b) {
    pugi::xml_node x = a.first_child(), y = b.first_child();
    for (; x && y; x = x.next_sibling(), y = y.next_sibling())
        if (!sameTree(x, y)) return false;
    // The loop stops at the shorter list; the trees are alike only if both ran out together.
    return !x && !y;
}

}  // namespace modelxml

using namespace modelxml;

// A null handle raises, whereas a missing owned child just gives null when create is false. For a
// FramePermission without Rights, a read through GetRights gets null, while a write appends the
// element first.
XmlNode resolveBinding(const ModelBinding::Ptr& b, bool create, const Where& where) {
    if (!b) raise(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"), where);
    if (b->owner) {
        // The create flag goes up the chain, so a write makes missing levels from the top down.
        XmlNode p = resolveBinding(b->owner, create, where);
        if (p.isNull()) return XmlNode();
        XmlNode c = p.child(QLatin1String(b->name));
        if (c.isNull() && create) c = p.appendElement(QLatin1String(b->name));
        return c;
    }
    // Applies to reads as well: create governs owned children only. The element is stored in the
    // shared binding, so every copy of the handle sees the same one.
    if (b->el.isNull()) {
        if (!b->fresh) raise(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"), where);
        b->el = newElement(b->name);  // a new object's own element; no document is touched
    }
    return b->el;
}

// Only the top of the owner chain decides. An owned element that is merely missing does not make
// the object null, since a write can still create it, and neither does a new object whose element
// is not made yet.
bool ModelObject::isNull() const {
    if (!b_) return true;
    const ModelBinding* b = b_.get();
    while (b->owner) b = b->owner.get();
    return b->el.isNull() && !b->fresh;
}

bool ModelObject::sameAs(const ModelObject& other) const {
    // isNull is asked first because resolveBinding raises on a null handle.
    const XmlNode a = isNull() ? XmlNode() : resolveBinding(b_, false, Where::current());
    const XmlNode o = other.isNull() ? XmlNode() : resolveBinding(other.b_, false, Where::current());
    return a == o;
}

ModelBinding::Ptr ModelObject::part(const char* name, const Where& where) const {
    if (isNull()) raise(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"), where);
    return ModelBinding::owned(b_, name);
}

XmlNode ModelObject::node(const Where& where) const {
    XmlNode n = resolveBinding(b_, true, where);
    if (n.isNull()) raise(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"), where);
    return n;
}

XmlNode ModelObject::peek(const Where& where) const { return resolveBinding(b_, false, where); }

XmlNode ModelObject::GetXml(bool readOnly) const {
    const Where where = Where::current();
    if (!readOnly) return node(where);
    XmlNode n = peek(where);
    // Changes made to this stand-alone element do not reach the document.
    if (n.isNull()) n = newElement(b_->name ? b_->name : "Element");
    return n;
}

void ModelObject::LoadXml(const XmlNode& element) {
    const Where where = Where::current();
    if (!b_) raise(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"), where);
    rebind(element);
    if (element.isNull()) b_->fresh = false;
}

void ModelObject::rebind(const XmlNode& element) {
    // Turns an owned binding into a direct one. Parts taken earlier hold this binding as their
    // owner, so they follow to the new element.
    b_->owner.reset();
    b_->el = element;
    // With fresh cleared, binding to a null element makes the handle null; otherwise the next use
    // would quietly make a new element.
    b_->fresh = false;
    // The indexes describe lists under the previous element.
    b_->indexes.clear();
}

void ModelObject::keysChanged() const {
    // An owned object lives in the document of the first owner bound to an element.
    for (const ModelBinding* b = b_.get(); b; b = b->owner.get())
        if (!b->el.isNull()) {
            CollectionBase::keysChangedIn(b->el);
            return;
        }
    // With no element there is no document to single out, so the global count moves and indexes of
    // all documents count as outdated.
    CollectionBase::keysChangedIn(XmlNode());
}

QString ModelObject::text(const char* name, const Where& where) const { return childText(raw(where), name); }

qint32 ModelObject::int32(const char* name, qint32 def, const Where& where) const {
    const pugi::xml_node c = child(raw(where), name);
    // A missing child and an empty one both give def; text that is not a number raises.
    if (!c) return def;
    return toInt32(textOf(c), def, where);
}

double ModelObject::real(const char* name, double def, const Where& where) const {
    const pugi::xml_node c = child(raw(where), name);
    if (!c) return def;
    return toDouble(textOf(c), def, where);
}

void ModelObject::setText(const char* name, const QString& value, const Where& where) {
    modelxml::setCData(node(where), name, value);
}

void ModelObject::setPlain(const char* name, const QString& value, const Where& where) {
    modelxml::setPlain(node(where), name, value);
}

void ModelObject::setInt(const char* name, qint64 value, const Where& where) {
    // The namespace must be named, because the member setPlain would otherwise hide this function.
    modelxml::setPlain(node(where), name, QString::number(value));
}

void ModelObject::setReal(const char* name, double value, const Where& where) {
    if (!std::isfinite(value))
        raise(FailureNo::InvalidArgument, QStringLiteral("Invalid procedure call or argument"), where);
    modelxml::setPlain(node(where), name, fromDouble(value));
}

XmlNode ModelObject::clearElement(const Where& where) {
    XmlNode n = node(where);
    n.removeAllChildren();
    return n;
}

XmlNode ModelObject::wrappedNode(const char* wrapper, const Where& where) const {
    const XmlNode wrap = peek(where).isNull() ? XmlNode() : peek(where).child(QLatin1String(wrapper));
    if (wrap.isNull()) return XmlNode();
    // Returns on the first pass: only the first child element counts, and text around it is
    // skipped.
    for (const XmlNode& c : wrap.elements()) return c;
    return XmlNode();
}

void ModelObject::setWrappedNode(const char* wrapper, const XmlNode& value, const Where& where) {
    XmlNode wrap = ensureChild(node(where), wrapper);
    const XmlNode current = wrap.elements().value(0);
    if (!current.isNull() && current == value) return;
    // The copy must come before the clearing, since value may lie deeper inside this wrapper. A
    // null value leaves the wrapper empty.
    const XmlNode copy = value.isNull() ? XmlNode() : value.cloneNode(true);  // keep the caller's node as it is
    wrap.removeAllChildren();
    if (!copy.isNull()) adoptInto(wrap, copy);
}

QStringList ModelObject::textList(const char* list, const char* item, const Where& where) const {
    QStringList out;
    const pugi::xml_node l = child(raw(where), list);
    // pugixml lookups on a null node give null, so a missing list yields an empty result. Empty
    // items are kept as empty strings.
    for (pugi::xml_node i = l.child(item); i; i = i.next_sibling(item)) out.append(textOf(i));
    return out;
}

void ModelObject::appendToList(const char* list, const char* item, const QString& value, const Where& where) {
    ensureChild(node(where), list).appendElementCData(QLatin1String(item), value);
}

void ModelObject::clearList(const char* list, const char* item, const Where& where) {
    // Uses peek so that clearing a list that does not exist creates nothing. The list element
    // itself and children of other names stay.
    const XmlNode n = peek(where);
    if (n.isNull()) return;
    const XmlNode l = n.child(QLatin1String(list));
    if (!l.isNull()) removeChildren(l, item);
}

XmlNode ModelObject::documentation(const Where& where) {
    XmlNode d = ensureChild(node(where), "Documentation");
    ensureChild(d, "Languages");
    return d;
}

XmlNode ModelObject::extendedDocumentation(const Where& where) const {
    const XmlNode n = peek(where);
    return n.isNull() ? XmlNode() : n.child(QStringLiteral("ExtendedDocumentation"));
}
