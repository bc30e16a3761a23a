/*
 * Reads launcher-dispatcher entries out of XML: one class wraps a single Dispatcher element and
 * reads its children on demand, the other searches or filters a whole catalogue and wraps what it
 * finds. No value is cached, so a getter reads the element as it stands at the call. Each object
 * must be given its node first; until then getters, lookups and listings throw ObjectNotSet. A
 * lookup without a match is an ordinary result, false or an empty optional, while missing or
 * unreadable content is a failure.
 */
#include "editors/events/cLauncherDispatchers.h"

#include "base/Failure.h"
#include "platform/Numbers.h"

namespace {
Failure notSet() { return Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set")); }

// Throws TypeMismatch for text that wholeNumberOf cannot read, so bad text is not mistaken for 0,
// the value GetActivity gives for an absent element.
qint32 wholeNumber(const XmlNode& node) {
    const std::optional<qint32> value = wholeNumberOf(node.text());
    if (!value) throw Failure(FailureNo::TypeMismatch, QStringLiteral("Type mismatch"));
    return *value;
}
}  // namespace

// ---------------------------------------------------------------- one entry

XmlNode cLauncherDispatcher::entry(const char* name) const {
    // Two cases fail apart: no element was set at all, or the element lacks the named child, which
    // the message then names.
    if (!dispatcher_) throw notSet();
    const XmlNode child = dispatcher_.child(name);
    if (!child)
        throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The dispatcher has no %1").arg(QLatin1String(name)));
    return child;
}

QString cLauncherDispatcher::GetDescription() const {
    return traced("cLauncherDispatcher.GetDescription", [&] { return entry("Description").text(); });
}
QString cLauncherDispatcher::GetExeName() const {
    return traced("cLauncherDispatcher.GetExeName", [&] { return entry("ExeName").text(); });
}
qint32 cLauncherDispatcher::GetFunction() const {
    return traced("cLauncherDispatcher.GetFunction", [&] { return wholeNumber(entry("Functions")); });
}
// Activity is optional, unlike the children read through entry(): a missing one gives 0, while one
// with unreadable text still throws TypeMismatch.
qint32 cLauncherDispatcher::GetActivity() const {
    return traced("cLauncherDispatcher.GetActivity", [&] {
        if (!dispatcher_) throw notSet();
        const XmlNode activity = dispatcher_.child("Activity");
        return activity ? wholeNumber(activity) : 0;
    });
}
QString cLauncherDispatcher::GetInterfaceType() const {
    return traced("cLauncherDispatcher.GetInterfaceType", [&] { return entry("InterfaceType").text(); });
}
QString cLauncherDispatcher::GetPath() const {
    return traced("cLauncherDispatcher.GetPath", [&] { return entry("Path").text(); });
}
QString cLauncherDispatcher::GetType() const {
    return traced("cLauncherDispatcher.GetType", [&] { return entry("Type").text(); });
}
XmlNode cLauncherDispatcher::GetXMLNode() const {
    return traced("cLauncherDispatcher.GetXMLNode", [&] {
        if (!dispatcher_) throw notSet();
        return dispatcher_;
    });
}
// A null node is accepted here; the failure comes later, from the first getter that needs the
// element.
void cLauncherDispatcher::SetDispatcherXML(const XmlNode& dispatcher) {
    traced("cLauncherDispatcher.SetDispatcherXML", [&] { dispatcher_ = dispatcher; });
}

// ---------------------------------------------------------------- the catalogue

// The key is compared in code, exactly: a type or interface type with an apostrophe or any
// other character finds its entry like any other.
XmlNode cLauncherDispatchers::find(const QString& type, const QString& interfaceType) const {
    // A missing catalogue is a failure and not an empty result, so ExistLauncherDispatcher throws
    // in that case instead of answering false.
    if (!catalogue_) throw notSet();
    for (const XmlNode& d : catalogue_.children("Dispatcher")) {
        const XmlNode t = d.child("Type");
        const XmlNode i = d.child("InterfaceType");
        // Entries lacking either key element are passed over. If two entries share a key, the
        // first in document order wins.
        if (t && i && t.text() == type && i.text() == interfaceType) return d;
    }
    return {};
}

bool cLauncherDispatchers::ExistLauncherDispatcher(const QString& type, const QString& interfaceType) const {
    return traced("cLauncherDispatchers.ExistLauncherDispatcher", [&] { return bool(find(type, interfaceType)); });
}

std::optional<cLauncherDispatcher> cLauncherDispatchers::GetLauncherDispatcher(const QString& type,
                                                                               const QString& interfaceType) const {
    return traced("cLauncherDispatchers.GetLauncherDispatcher", [&]() -> std::optional<cLauncherDispatcher> {
        const XmlNode found = find(type, interfaceType);
        if (!found) return std::nullopt;
        cLauncherDispatcher dispatcher;
        dispatcher.SetDispatcherXML(found);
        return dispatcher;
    });
}

QList<cLauncherDispatcher> cLauncherDispatchers::GetLauncherDispatchersAsCollection(const QString& activityKind) const {
    return traced("cLauncherDispatchers.GetLauncherDispatchersAsCollection", [&] {
        if (!catalogue_) throw notSet();
        // Stays 0 for any text not matched below, the empty one included, and 0 lifts the filter.
        qint32 asked = 0;
        if (activityKind == QLatin1String("Initial_Activity"))
            asked = 1;
        else if (activityKind == QLatin1String("Activity"))
            asked = 2;
        else if (activityKind == QLatin1String("External_Process"))
            asked = 3;
        else if (activityKind == QLatin1String("FinalActivity"))
            asked = 4;
        QList<cLauncherDispatcher> kept;
        for (const XmlNode& d : catalogue_.children("Dispatcher")) {
            cLauncherDispatcher dispatcher;
            dispatcher.SetDispatcherXML(d);
            // Every entry's code is read, so one unreadable code fails every listing.
            const qint32 code = dispatcher.GetActivity();
            // Code 0 fits each kind but the final one. For "Activity" (asked 2) codes 0 and 2 are
            // kept and 1, 3 and 4 dropped. For "FinalActivity" (asked 4) only code 4 is kept, so
            // an entry without an Activity element is left out.
            const bool applies = asked == 4 ? code == 4 : (code == 0 || asked == 0 || code == asked);
            if (applies) kept.append(dispatcher);
        }
        return kept;
    });
}

void cLauncherDispatchers::SetLauncherDispatchersXML(const XmlNode& catalogue) {
    traced("cLauncherDispatchers.SetLauncherDispatchersXML", [&] { catalogue_ = catalogue; });
}
