// The version check and upgrade that every loaded document passes through.

#include "document/DocumentModelDefaults.h"
#include "document/cDocument.h"

#include "core/General.h"
#include "base/UiServices.h"
#include "platform/XmlPaths.h"
#include "platform/XmlTemplates.h"

#include <cstring>

namespace {
const QString Engine = QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess");
// Names the same elements as Engine followed by /Activities/Activity, but as separate child names
// for elementsAt; a change to one spelling has to be made in the other too.
const std::initializer_list<const char*> ActivityPath = {"BPDefinition", "DazuvaBPEngine", "BusinessProcess",
                                                         "Activities", "Activity"};

// The number of a version text: blanks around and every point dropped, then read as a
// decimal number from its start; blanks inside are skipped, and a text that does not begin
// with a number gives 0.
double versionNumber(const QString& text) {
    QString t = text.trimmed();
    // With the points gone the parts run together into one number: "4.1.2" becomes 412 and "4.2.0"
    // becomes 420, so the later of the two compares as the greater.
    t.remove(QLatin1Char('.'));
    QString number;
    bool digits = false, exponent = false, exponentDigits = false;
    for (const QChar c : t) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            continue;
        if (c.isDigit() && c.unicode() < 128) {
            number += c;
            (exponent ? exponentDigits : digits) = true;
        } else if ((c == QLatin1Char('+') || c == QLatin1Char('-')) &&
                   (number.isEmpty() || (exponent && !exponentDigits && number.back().toUpper() == QLatin1Char('E')))) {
            // A sign is taken only as the first character or straight after the exponent letter:
            // "-5" is read whole, while "5-3" stops at the minus and gives 5.
            number += c;
        } else if (digits && !exponent && (c.toUpper() == QLatin1Char('E') || c.toUpper() == QLatin1Char('D'))) {
            number += QLatin1Char('E');
            exponent = true;
        } else {
            break;
        }
    }
    if (!digits) return 0;
    // An exponent that never got a digit is cut off again, with its sign if it has one: "12E"
    // loses one character and "12E+" two, and both give 12.
    if (exponent && !exponentDigits) number.chop(number.endsWith(QLatin1Char('E')) ? 1 : 2);
    return number.toDouble();
}

// Every element of a large document is tested: read the tree directly, from the last child,
// since the parts looked for stand at the end of what the program writes.
bool missingChild(pugi::xml_node element, const char* name) {
    // Text and CDATA nodes have an empty name in pugixml, not a null one, so strcmp can take every
    // child. A null element has no children and counts as missing the part.
    for (pugi::xml_node c = element.last_child(); c; c = c.previous_sibling())
        if (std::strcmp(c.name(), name) == 0) return false;
    return true;
}
bool missingChild(const XmlNode& element, const char* name) { return missingChild(element.raw(), name); }

// Works directly on the tree of the document it is given. The c methods add parts they find absent
// or empty; upgradeOlder also replaces parts and appends some without looking, so it suits a
// single run on an older document.
class Upgrade {
public:
    Upgrade(XmlDocument& dom, const XmlNode& extDoc) : dom_(dom), extDoc_(extDoc) {}

    // Both forms of all collect the matches before they return, so a caller can append to the
    // elements while it loops over them.
    QList<XmlNode> all(const QString& path) const { return dom_.selectNodes(path); }
    // The same for a path of child names from the top, for the paths every entity is on.
    std::vector<pugi::xml_node> all(std::initializer_list<const char*> path) const { return elementsAt(dom_, path); }
    XmlNode handle(pugi::xml_node element) const { return dom_.documentNode().handleOf(element); }

    XmlNode newExtendedDocumentation() const {
        XmlNode element = parseXmlElement(QStringLiteral("<ExtendedDocumentation/>"));
        element.appendChild(extDoc_.cloneNode(true));
        return element;
    }

    // Appends an ExtendedDocumentation to every element of path that has none; true when
    // one was added.
    bool extendedDocumentation(std::initializer_list<const char*> path) {
        bool added = false;
        // The call has to stand left of added: the other way round, the first true would stop all
        // later elements from being completed.
        for (const pugi::xml_node element : all(path)) added = extendedDocumentationOf(element) || added;
        return added;
    }
    bool extendedDocumentationOf(pugi::xml_node element) {
        if (!missingChild(element, "ExtendedDocumentation")) return false;
        handle(element).appendChild(newExtendedDocumentation());
        return true;
    }

    // C2 and C3: a missing element, or one without any child node, becomes the default.
    void defaultPart(std::initializer_list<const char*> path, const char* name,
                     const std::function<XmlNode()>& makeDefault) {
        for (const pugi::xml_node raw : all(path)) {
            // A part that has content is left as it is, and this is found on the raw tree before a
            // handle is made or a default is built.
            if (const pugi::xml_node part = raw.child(name); part && part.first_child()) continue;
            XmlNode element = handle(raw);
            const XmlNode present = element.child(name);
            if (!present) {
                element.appendChild(makeDefault().cloneNode(true));
            } else if (!present.hasChildNodes()) {
                // Replacing, instead of removing and appending, keeps the part's place among its
                // siblings: an empty DeepView in the middle stays in the middle.
                XmlNode replacement = makeDefault().cloneNode(true);
                element.replaceChild(replacement, present);
            }
        }
    }

    // appendElement returns the element it made, so ExecutionEngine lands inside the new
    // ExtraProperties and not beside it. Only completeCurrent runs this step.
    void c1() {
        for (const pugi::xml_node d :
             all({"BPDefinition", "DazuvaBPEngine", "BusinessProcess", "Activities", "Activity", "Events", "Event",
                  "DispatchersConditions", "DispatcherCondition", "Dispatchers", "Dispatcher"}))
            if (missingChild(d, "ExtraProperties"))
                handle(d)
                    .appendElement(QStringLiteral("ExtraProperties"))
                    .appendElement(QStringLiteral("ExecutionEngine"));
    }
    void c2() {
        ModelDefaults::ActivityAnalysis analysis;
        defaultPart(ActivityPath, "DeepView", [&] { return analysis.xml(); });
    }
    void c3() {
        ModelDefaults::StateSimulation simulation;
        defaultPart({"BPDefinition", "DazuvaBPEngine", "BusinessProcess", "States", "State"}, "Simulation",
                    [&] { return simulation.xml(); });
    }
    void c4(bool current) {
        const bool added = extendedDocumentation({"BPDefinition", "DazuvaBPEngine", "BusinessProcess"});
        // Whether documentation was added just now decides: once a completed document has been
        // saved it is present, so on a later load the percentages set meanwhile are not put back
        // to zero.
        if (!added || !current) return;
        // C4a: a document that had no process documentation gets its conditions at 0 %.
        for (const XmlNode& condition : all(Engine + QStringLiteral("/States/State/Conditions/Condition")))
            ModelDefaults::setExecutionPercentageZero(condition);
    }
    void c5(bool current) {
        for (XmlNode attribute : all(Engine + QStringLiteral("/Attributes/Attribute"))) {
            if (missingChild(attribute, "ExtendedDocumentation")) attribute.appendChild(newExtendedDocumentation());
            if (current && missingChild(attribute, "AtrDataType"))
                attribute.appendElementText(QStringLiteral("AtrDataType"), QStringLiteral("0"));
        }
    }
    void c6to9() {
        extendedDocumentation({"BPDefinition", "DazuvaBPEngine", "BusinessProcess", "Profiles", "Profile"});
        // C7 to C9 in one walk of the nets: each net, entity and link is read once, not once per
        // completion along its path. Each only appends to its own element, so the tree is the
        // one the three walks in turn leave.
        for (const pugi::xml_node net : all({"BPDefinition", "DovediREVaraz", "Nets", "Net"})) {
            extendedDocumentationOf(net);
            for (pugi::xml_node entities = net.child("Entities"); entities;
                 entities = entities.next_sibling("Entities"))
                for (pugi::xml_node entity = entities.child("Entity"); entity; entity = entity.next_sibling("Entity")) {
                    // In pugixml a processing instruction has a name as well, so a match by name
                    // does not yet prove an element.
                    if (entity.type() != pugi::node_element) continue;
                    // The links are found in the same pass over the entity's children.
                    bool documented = false;
                    for (pugi::xml_node c = entity.first_child(); c; c = c.next_sibling()) {
                        if (c.type() != pugi::node_element) continue;
                        const char* name = c.name();
                        if (!documented && std::strcmp(name, "ExtendedDocumentation") == 0) documented = true;
                        if (std::strcmp(name, "OutLinks") != 0) continue;
                        for (pugi::xml_node link = c.child("Link"); link; link = link.next_sibling("Link"))
                            if (link.type() == pugi::node_element) extendedDocumentationOf(link);
                    }
                    // Appended after the loop, so that the pass over the children does not run
                    // into the element it has just added.
                    if (!documented) handle(entity).appendChild(newExtendedDocumentation());
                }
        }
    }
    void c10() {
        for (XmlNode properties : all(QStringLiteral("/BPDefinition/Properties")))
            if (missingChild(properties, "VersionBis"))
                properties.appendElementCData(QStringLiteral("VersionBis"),
                                              QLatin1String(cDocument::CurrentVersionBis));
    }
    void c11() {
        for (XmlNode attribute : all(Engine + QStringLiteral("/Attributes/Attribute")))
            if (missingChild(attribute, "VisibleFilterInbox"))
                attribute.appendElementText(QStringLiteral("VisibleFilterInbox"), QStringLiteral("1"));
    }
    // A Priority that is present is kept whatever it holds: 5 stays 5, and only an activity
    // without one gets 3.
    void c12() {
        for (const pugi::xml_node activity : all(ActivityPath))
            if (missingChild(activity, "Priority"))
                handle(activity).appendElementText(QStringLiteral("Priority"), QStringLiteral("3"));
    }

    void completeCurrent() {
        c1();
        c2();
        c3();
        c4(true);
        c5(true);
        c6to9();
        c10();
        c11();
        c12();
    }

    // Needs a Version element with a child node, which UpgradeDocumentVersion sees to before the
    // call. The order counts: the former Resources is dropped before the final empty one is made,
    // and the steps shared with completeCurrent come last.
    void upgradeOlder() {
        // The whole content: whatever else the element held must not read back as part of it.
        dom_.selectSingleNode(QStringLiteral("/BPDefinition/Properties/Version"))
            .setCData(QLatin1String(cDocument::CurrentVersion));
        XmlNode process = dom_.selectSingleNode(Engine);
        if (!process) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The element %1 is missing").arg(Engine));
        const QList<XmlNode> activities = all(Engine + QStringLiteral("/Activities/Activity"));
        if (missingChild(process, "Resources")) {
            process.appendElement(QStringLiteral("Resources"));
            ModelDefaults::ActivitySimulation simulation;
            for (XmlNode activity : activities) activity.appendChild(simulation.xml().cloneNode(true));
        }
        // Cannot be null here: the process found above lies beneath BPDefinition.
        XmlNode root = dom_.selectSingleNode(QStringLiteral("/BPDefinition"));
        if (missingChild(root, "ReportsFilter")) root.appendElement(QStringLiteral("ReportsFilter"));
        {
            ModelDefaults::ActivitySimulation simulation;
            for (XmlNode activity : activities) {
                // An activity's own simulation is not carried over: the default takes its place,
                // or is appended where there was none.
                const XmlNode present = activity.child(QStringLiteral("Simulation"));
                XmlNode fresh = simulation.xml().cloneNode(true);
                if (present)
                    activity.replaceChild(fresh, present);
                else
                    activity.appendChild(fresh);
            }
        }
        // The resources of an older document are dropped.
        if (const XmlNode resources = process.child(QStringLiteral("Resources"))) process.removeChild(resources);
        process.appendElement(QStringLiteral("Resources"));
        process.appendElement(QStringLiteral("ResourceStructures"));
        {
            ModelDefaults::StateConditionSimulation simulation;
            for (XmlNode condition : all(Engine + QStringLiteral("/States/State/Conditions/Condition")))
                condition.appendChild(simulation.xml().cloneNode(true));
        }
        // c1 and AtrDataType are not part of this list. Version now holds the current number, so
        // once the document is saved the next load goes through completeCurrent, which adds them.
        c2();
        c3();
        c4(false);
        c5(false);
        c6to9();
        c10();
        c11();
        c12();
    }

private:
    XmlDocument& dom_;
    XmlNode extDoc_;
};
}  // namespace

// True means the document can be used as one of the current version: it matched and was completed,
// or it was older and the user agreed to the upgrade. False stands for a refusal by the user, a
// newer document or a failure; a Failure or standard exception is reported here and does not reach
// the caller.
bool cDocument::UpgradeDocumentVersion() {
    try {
        const XmlNode extDoc = XmlTemplates().GetTemplate(QStringLiteral("ExtDoc"), QString()).cloneNode(true);
        const XmlNode version = mDomDefinition.selectSingleNode(QStringLiteral("/BPDefinition/Properties/Version"));
        if (!version)
            throw Failure(FailureNo::ObjectNotSet,
                          QStringLiteral("The element /BPDefinition/Properties/Version is missing"));
        const double document = versionNumber(version.text());
        const double current = versionNumber(QLatin1String(CurrentVersion));
        Upgrade upgrade(mDomDefinition, extDoc);
        // Without points a plain version text is a whole number, which a double holds exactly, so
        // the comparison with == is dependable.
        if (document == current) {
            upgrade.completeCurrent();
            return true;
        }
        if (document < current) {
            const MsgResult answer =
                ui().message({MsgDocUpdateVersion, General::ApplicationTitle(), MsgIcon::Question, MsgButtons::YesNo});
            // Nothing has been changed up to here, so after a No the document is still as it was
            // loaded.
            if (answer != MsgResult::Yes) return false;
            // An empty Version reads as 0 and so counts as older. The const handle is copied
            // because appendCData needs one that may be changed; the copy refers to the same node.
            if (!version.hasChildNodes()) XmlNode(version).appendCData(QString());
            upgrade.upgradeOlder();
            return true;
        }
        ui().message({MsgDocUpdateVersionGreater + QLatin1Char(' ') + version.text().trimmed(),
                      General::ApplicationTitle(), MsgIcon::Information, MsgButtons::Ok});
        return false;
    } catch (const Failure& f) {
        QString extra;
        QString title = General::ApplicationTitle();
        bool show = true;
        General::ReportError(
            f.description + QStringLiteral("\rThe document could not be updated. The operation is cancelled."),
            f.source, f, extra, title, show);
        return false;
    } catch (const std::exception& e) {
        const Failure f = Failure::fromStd(e);
        QString extra;
        QString title = General::ApplicationTitle();
        bool show = true;
        General::ReportError(
            f.description + QStringLiteral("\rThe document could not be updated. The operation is cancelled."),
            f.source, f, extra, title, show);
        return false;
    }
}
