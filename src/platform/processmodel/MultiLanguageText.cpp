/*
 * Reads and edits texts stored per language under a holder element. The reading functions walk raw
 * pugi nodes and create nothing, so a missing element ends in an empty result. Of the writing
 * functions, setText, setLanguages and replaceFrom create a missing Languages element, while
 * clearDefault and setDefault touch only entries that exist. normalise comes before edits of an
 * existing entry, so that the child to be written is there. The DescribedObject methods at the end
 * apply all this to the item's Description child.
 */
#include "platform/processmodel/MultiLanguageText.h"

#include <cstring>

using namespace modelxml;

namespace MultiLanguageText {

pugi::xml_node entry(pugi::xml_node holder, const QString& languageId) {
    const pugi::xml_node langs = child(holder, "Languages");
    if (!langs) return {};
    const QByteArray id = languageId.toUtf8();
    // The first match wins if a language stands there twice. Case and blanks count: "es" does not
    // find "ES".
    for (pugi::xml_node l = langs.child("Language"); l; l = l.next_sibling("Language"))
        if (textOf(l.child("LanguageId")).toUtf8() == id) return l;
    return {};
}

QString text(pugi::xml_node holder, const QString& languageId) {
    return childText(entry(holder, languageId), "Description");
}

// Example: "año" is 4 bytes in UTF-8. With maxBytes 2 the cut would fall inside the two-byte ñ, so
// it moves back to 1 and the result is "a", with 4 in wholeBytes.
QString textBeginning(pugi::xml_node holder, const QString& languageId, qsizetype maxBytes, qsizetype* wholeBytes) {
    const pugi::xml_node description = child(entry(holder, languageId), "Description");
    const pugi::xml_node first = description.first_child();
    // Only a Description with a single text child can be read in place; several sections, or none,
    // go through textOf below.
    if (first && !first.next_sibling() && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata)) {
        // One text section, as the documents hold it: only the part given is converted.
        const char* bytes = first.value();
        const qsizetype size = qsizetype(std::strlen(bytes));
        if (wholeBytes) *wholeBytes = size;
        // A negative maxBytes counts as 0. The loop stops at cut == size because a text that fits
        // whole has no following byte to test.
        qsizetype cut = qBound<qsizetype>(0, maxBytes, size);
        while (cut > 0 && cut < size && (uchar(bytes[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
        return QString::fromUtf8(bytes, cut);
    }
    const QByteArray whole = textOf(description).toUtf8();
    if (wholeBytes) *wholeBytes = whole.size();
    qsizetype cut = qBound<qsizetype>(0, maxBytes, whole.size());
    while (cut > 0 && cut < whole.size() && (uchar(whole[cut]) & 0xC0) == 0x80) --cut;
    return QString::fromUtf8(whole.left(cut));
}

namespace {
// Blanks around the mark are ignored here, and the first marked entry in stored order wins.
pugi::xml_node defaultEntry(pugi::xml_node holder) {
    const pugi::xml_node langs = child(holder, "Languages");
    for (pugi::xml_node l = langs.child("Language"); l; l = l.next_sibling("Language"))
        if (textOf(l.child("Default")).trimmed() == QLatin1String("1")) return l;
    return {};
}

// Same search as entry(), but it yields an XmlNode, which the writing functions need for their
// edits.
XmlNode entryNode(const XmlNode& holder, const QString& languageId) {
    const XmlNode langs = holder.child(QStringLiteral("Languages"));
    if (langs.isNull()) return {};
    for (const XmlNode& l : langs.children(QStringLiteral("Language")))
        if (textOf(l.raw().child("LanguageId")) == languageId) return l;
    return {};
}
}  // namespace

QString defaultLanguage(pugi::xml_node holder) { return childText(defaultEntry(holder), "LanguageId"); }
QString defaultText(pugi::xml_node holder) { return childText(defaultEntry(holder), "Description"); }

// Adds only what is missing and does not move children already there. An entry with just
// LanguageId and Default gets its Description between the two.
void normalise(XmlNode e) {
    XmlNode id = e.child(QStringLiteral("LanguageId"));
    XmlNode desc = e.child(QStringLiteral("Description"));
    XmlNode def = e.child(QStringLiteral("Default"));
    if (id.isNull()) {
        XmlNode n = e.ownerDocument().createElement(QStringLiteral("LanguageId"));
        n.appendCData(QString());
        // id must now name the placed element, because its next sibling is where a missing
        // Description goes; desc serves Default in the same way.
        id = e.insertBefore(n, e.firstChild());
    }
    if (desc.isNull()) {
        XmlNode n = e.ownerDocument().createElement(QStringLiteral("Description"));
        n.appendCData(QString());
        desc = e.insertBefore(n, id.nextSibling());
    }
    if (def.isNull()) {
        XmlNode n = e.ownerDocument().createElement(QStringLiteral("Default"));
        n.setText(QStringLiteral("0"));
        e.insertBefore(n, desc.nextSibling());
    }
}

void setText(XmlNode holder, const QString& languageId, const QString& value) {
    XmlNode e = entryNode(holder, languageId);
    if (e.isNull()) {
        // The new entry gets its three children in the order normalise keeps, so it needs no call
        // of it.
        e = ensureChild(holder, "Languages").appendElement(QStringLiteral("Language"));
        e.appendElementCData(QStringLiteral("LanguageId"), languageId);
        e.appendElementCData(QStringLiteral("Description"), value);
        e.appendElementText(QStringLiteral("Default"), QStringLiteral("0"));
        return;
    }
    // Description may be missing in an entry made from a document's languages; without this step
    // there would be nothing to write to. The entry keeps its Default mark.
    normalise(e);
    e.child(QStringLiteral("Description")).setCData(value);
}

void clearDefault(XmlNode holder) {
    const XmlNode langs = holder.child(QStringLiteral("Languages"));
    if (langs.isNull()) return;
    for (XmlNode l : langs.children(QStringLiteral("Language"))) {
        // Only an exact "0" is left alone. A missing Default, or one with blanks around it, is
        // rewritten as a plain "0".
        if (textOf(l.raw().child("Default")) == QLatin1String("0")) continue;
        normalise(l);
        l.child(QStringLiteral("Default")).setText(QStringLiteral("0"));
    }
}

// Marks this entry and leaves other marks as they are. As defaultEntry takes the first mark, call
// clearDefault before to move the default: with "en" marked ahead of "es", marking "es" alone
// still yields "en".
void setDefault(XmlNode holder, const QString& languageId) {
    // An empty id would otherwise match an entry with an empty LanguageId, such as normalise
    // makes.
    if (languageId.isEmpty()) return;
    XmlNode e = entryNode(holder, languageId);
    if (e.isNull()) return;
    normalise(e);
    e.child(QStringLiteral("Default")).setText(QStringLiteral("1"));
}

// The old entries go before the new ones are read, so documentLanguages must not be the holder's
// own Languages element. A null one leaves the holder with an empty list.
void setLanguages(XmlNode holder, const XmlNode& documentLanguages) {
    XmlNode langs = ensureChild(holder, "Languages");
    langs.removeAllChildren();
    if (documentLanguages.isNull()) return;
    for (const XmlNode& src : documentLanguages.children(QStringLiteral("Language"))) {
        XmlNode e = langs.appendElement(QStringLiteral("Language"));
        e.appendElementCData(QStringLiteral("LanguageId"), textOf(src.raw().child("LanguageId")));
        e.appendElementCData(QStringLiteral("Description"), textOf(src.raw().child("Description")));
        // Whatever is not "1" after trimming is stored as "0", so new entries hold one of these
        // two values.
        const QString def = textOf(src.raw().child("Default")).trimmed();
        e.appendElementText(QStringLiteral("Default"), def == QLatin1String("1") ? def : QStringLiteral("0"));
    }
}

void replaceFrom(XmlNode holder, const XmlNode& source) {
    if (source.isNull()) return;
    XmlNode langs = source.name() == QLatin1String("Languages") ? source : source.child(QStringLiteral("Languages"));
    // A source without Languages has no texts, so the holder's entries are emptied rather than
    // kept.
    if (langs.isNull()) {
        ensureChild(holder, "Languages").removeAllChildren();
        return;
    }
    // The holder's own list is already the wanted result.
    if (langs == holder.child(QStringLiteral("Languages"))) return;
    // A deep copy goes in, so source keeps its entries and later edits of either side do not reach
    // the other.
    replaceChild(holder, "Languages", langs.cloneNode(true));
}

}  // namespace MultiLanguageText

QString DescribedObject::GetDescription(const QString& languageId) const {
    PM_OP;
    return MultiLanguageText::text(modelxml::child(raw(w), "Description"), languageId);
}

void DescribedObject::SetDescription(const QString& languageId, const QString& value) {
    PM_OP;
    MultiLanguageText::setText(modelxml::ensureChild(node(w), "Description"), languageId, value);
}

XmlNode DescribedObject::GetDescriptionNode() {
    PM_OP;
    XmlNode d = modelxml::ensureChild(node(w), "Description");
    modelxml::ensureChild(d, "Languages");
    return d;
}

// Unlike SetDescription, this makes no Description: without entries there is no mark to clear.
void DescribedObject::ClearDefaultLanguage() {
    PM_OP;
    const XmlNode n = peek(w);
    if (n.isNull()) return;
    const XmlNode d = n.child(QStringLiteral("Description"));
    if (!d.isNull()) MultiLanguageText::clearDefault(d);
}

void DescribedObject::SetDefaultLanguage(const QString& languageId) {
    PM_OP;
    const XmlNode n = peek(w);
    if (n.isNull()) return;
    const XmlNode d = n.child(QStringLiteral("Description"));
    if (!d.isNull()) MultiLanguageText::setDefault(d, languageId);
}

void DescribedObject::SetLanguages(const XmlNode& documentLanguages) {
    PM_OP;
    MultiLanguageText::setLanguages(modelxml::ensureChild(node(w), "Description"), documentLanguages);
}
