#include "platform/processmodel/ProcessSubprocess.h"

#include "platform/processmodel/MultiLanguageText.h"

using namespace modelxml;

const KeySpec ProcessSubprocesses::Spec{"ProcessSubprocesses", "Subprocesses", "Subprocess", "SubProId", nullptr,
                                        KeyKind::Int, true};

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
    for (pugi::xml_node i = l.child(item); i; i = i.next_sibling(item)) out.append(toInt32(textOf(i), 0, w));
    return out;
}

void ProcessSubprocess::addMember(const char* list, const char* item, qint32 id, const Where& w) {
    // Compared on the raw text: a save adds every member of a subprocess, so this runs often.
    const pugi::xml_node l = child(raw(w), list);
    for (pugi::xml_node i = l.child(item); i; i = i.next_sibling(item))
        if (i.text().as_llong(-1) == id) return;
    ensureChild(node(w), list).appendElementText(QLatin1String(item), QString::number(id));
}

void ProcessSubprocess::ClearStates() {
    PM_OP;
    clearList("MemberStates", "SttId", w);
    clearList("StateConditions", "StateConditionsCopy", w);
}

bool ProcessSubprocess::SetStateConditions(qint32 sttId, const XmlNode& conditions) {
    PM_OP;
    if (conditions.isNull()) raise(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"), w);
    XmlNode copies = ensureChild(node(w), "StateConditions");
    XmlNode copy;
    for (const XmlNode& c : copies.children(QStringLiteral("StateConditionsCopy"))) {
        if (c.raw().child("SttId").text().as_llong(-1) == sttId) {
            copy = c;
            break;
        }
    }
    if (copy.isNull()) {
        copy = copies.appendElement(QStringLiteral("StateConditionsCopy"));
        copy.appendElementText(QStringLiteral("SttId"), QString::number(sttId));
    }
    XmlNode held = conditions.cloneNode(true);
    const XmlNode old = copy.child(QStringLiteral("Conditions"));
    if (held.name() != QLatin1String("Conditions")) {
        // Keep the layout whatever the caller's element is called.
        XmlNode wrap = newElement("Conditions");
        for (XmlNode k : held.childNodes()) adoptInto(wrap, k.cloneNode(true));
        held = wrap;
    }
    if (old.isNull()) adoptInto(copy, held);
    else replaceChild(copy, "Conditions", held);
    return true;
}
