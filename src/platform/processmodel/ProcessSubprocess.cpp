/*
 * Fills the member lists of a subprocess and keeps copies of its states' conditions. Single
 * additions look the id up through an index held on the binding and record the new item there.
 * Bulk fills skip that look-up and weed out repeats with a local set, which is right only on a
 * list just cleared. Emptying the states also drops the condition copies, so SetStateConditions
 * has to come after SetStates.
 */
#include "platform/processmodel/ProcessSubprocess.h"

#include "platform/processmodel/MultiLanguageText.h"

#include <QSet>

using namespace modelxml;

namespace {
// The number a list item is known by (its text, or its child field's text), read as the lists
// always compared it.
qint64 numberOf(pugi::xml_node item, const char* field) {
    // An item or field without text counts as -1, which keeps it apart from a stored 0; "007"
    // reads as 7.
    return (field ? item.child(field) : item).text().as_llong(-1);
}
}  // namespace

const KeySpec ProcessSubprocesses::Spec{
    "ProcessSubprocesses", "Subprocesses", "Subprocess", "SubProId", nullptr, KeyKind::Int, true};

XmlNode ProcessSubprocess::InitNew() {
    PM_OP;
    XmlNode n = clearElement(w);
    n.appendElementText(QStringLiteral("SubProId"), QStringLiteral("0"));
    n.appendElementText(QStringLiteral("SttId"), QStringLiteral("0"));
    n.appendElement(QStringLiteral("Description")).appendElement(QStringLiteral("Languages"));
    n.appendElement(QStringLiteral("MemberActivities"));
    n.appendElement(QStringLiteral("MemberStates"));
    n.appendElement(QStringLiteral("StateConditions"));
    n.appendElement(QStringLiteral("ExtendedPropertyValues"));
    keysChanged();
    return n;
}

void ProcessSubprocess::SetDescription(const XmlNode& description) {
    PM_OP;
    if (description.isNull()) raise(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"), w);
    MultiLanguageText::replaceFrom(ensureChild(node(w), "Description"), description);
}

QList<qint32> ProcessSubprocess::members(const char* list, const char* item, const Where& w) const {
    QList<qint32> out;
    const pugi::xml_node l = child(raw(w), list);
    // Children with other names are passed over, and a missing list gives an empty result.
    for (pugi::xml_node i = l.child(item); i; i = i.next_sibling(item)) out.append(toInt32(textOf(i), 0, w));
    return out;
}

void ProcessSubprocess::addMember(const char* list, const char* item, qint32 id, const Where& w) {
    XmlNode l = ensureChild(node(w), list);
    if (!numbered(l, item, nullptr, id).isNull()) return;
    // The item is appended first and then recorded, so the next addition of the same id finds it
    // and changes nothing.
    appended(l, l.appendElementText(QLatin1String(item), QString::number(id)), id);
}

void ProcessSubprocess::appendMembers(const char* list, const char* item, const QList<qint32>& ids, const Where& w) {
    // Returns before ensureChild, so an empty set of ids does not create the list element.
    if (ids.isEmpty()) return;
    XmlNode l = ensureChild(node(w), list);
    const QString name = QLatin1String(item);
    // Knows the ids of this call only: 5, 3, 5 appends 5 and 3, but an id already in the list
    // would be appended again.
    QSet<qint32> added;
    added.reserve(ids.size());
    // The list's number index sees its children change and is read again when next asked.
    for (const qint32 id : ids)
        if (!added.contains(id)) {
            added.insert(id);
            l.appendElementText(name, QString::number(id));
        }
}

void ProcessSubprocess::SetStates(const QList<qint32>& ids) {
    PM_OP;
    ClearStates();
    appendMembers("MemberStates", "SttId", ids, w);
}

KeyIndex& ProcessSubprocess::numberIndex(const XmlNode& list) const {
    // One index per list name, such as "ProcessSubprocess/MemberStates". It sits in the binding,
    // not in this object, so const look-ups can create and fill it.
    std::shared_ptr<KeyIndex>& slot = b_->indexes[QByteArray("ProcessSubprocess/") + list.raw().name()];
    if (!slot) slot = std::make_shared<KeyIndex>();
    return *slot;
}

XmlNode ProcessSubprocess::numbered(const XmlNode& list, const char* item, const char* field, qint64 id) const {
    const auto keyOf = [field](pugi::xml_node i) {
        // Keys are the number written out again, so an item holding "007" is filed under "7" and
        // matches id 7.
        return std::optional<QString>(QString::number(numberOf(i, field)));
    };
    return numberIndex(list).find(list, item, QString::number(id), keyOf, 0);
}

void ProcessSubprocess::appended(const XmlNode& list, const XmlNode& item, qint64 id) const {
    numberIndex(list).appended(list, QString::number(id), item);
}

void ProcessSubprocess::ClearStates() {
    PM_OP;
    clearList("MemberStates", "SttId", w);
    clearList("StateConditions", "StateConditionsCopy", w);
}

// Each normal return gives true, whether the copy was made, replaced or left as it was.
bool ProcessSubprocess::SetStateConditions(qint32 sttId, const XmlNode& conditions) {
    PM_OP;
    if (conditions.isNull()) raise(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"), w);
    XmlNode copies = ensureChild(node(w), "StateConditions");
    XmlNode copy = numbered(copies, "StateConditionsCopy", "SttId", sttId);
    if (copy.isNull()) {
        copy = copies.appendElement(QStringLiteral("StateConditionsCopy"));
        // The number is written before the copy is recorded, so element and index agree on it.
        copy.appendElementText(QStringLiteral("SttId"), QString::number(sttId));
        appended(copies, copy, sttId);
    }
    const XmlNode old = copy.child(QStringLiteral("Conditions"));
    // A copy that already reads as the conditions stays: every save hands every copy again,
    // and most of them have not changed since the save before.
    if (!old.isNull() && (conditions.name() == QLatin1String("Conditions")
                              ? sameTree(old.raw(), conditions.raw())
                              : !old.raw().first_attribute() && sameChildren(old.raw(), conditions.raw())))
        return true;
    // A first copy that already has the right name needs neither a wrapper nor a replacement.
    if (old.isNull() && conditions.name() == QLatin1String("Conditions")) {
        copy.appendCopy(conditions);
        return true;
    }
    XmlNode held = conditions.cloneNode(true);
    if (held.name() != QLatin1String("Conditions")) {
        // Keep the layout whatever the caller's element is called.
        XmlNode wrap = newElement("Conditions");
        // Only the child nodes move into the wrapper. Attributes of the caller's element are
        // dropped, which is why the comparison above accepts an old copy only if it has none.
        for (XmlNode k : held.childNodes()) adoptInto(wrap, k.cloneNode(true));
        held = wrap;
    }
    // Adopts or replaces, so the copy does not end up with two `Conditions` children.
    if (old.isNull())
        adoptInto(copy, held);
    else
        replaceChild(copy, "Conditions", held);
    return true;
}
