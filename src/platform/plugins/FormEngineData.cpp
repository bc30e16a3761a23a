/*
 * Keeps one XML document whose root element holds every field of a plug-in edit as a child
 * element. The setters replace a field under that root, and the getters look it up by name at each
 * call, so nothing is cached beside the document. The same object serves both directions: it is
 * filled as a request, and LoadXml then swaps in the editor's answer whole. Missing fields read as
 * empty text, 0 or a null node rather than as failures.
 */
#include "platform/plugins/FormEngineData.h"

#include "base/Failure.h"
#include "platform/Numbers.h"

namespace {
const char* const Root = "FormEngineData";

// The text of a field; "" when the envelope has none (an answer need not carry every field).
QString fieldText(const XmlNode& root, const char* name) {
    const XmlNode field = root.child(name);
    return field ? field.text() : QString();
}
}  // namespace

// Creates the empty root at once, because the setters append to the document element and need it
// to exist.
FormEngineData::FormEngineData() {
    XmlNode root = doc_.createElement(QString::fromLatin1(Root));
    doc_.setDocumentElement(root);
}

// Removes the old field before appending, so setting a field again replaces its value and moves it
// to the end of the envelope. The XmlNode is a handle into doc_: changing root changes the
// document.
void FormEngineData::setText(const char* name, const QString& value) {
    XmlNode root = doc_.documentElement();
    XmlNode old = root.child(name);
    if (old) root.removeChild(old);
    root.appendElementCData(QString::fromLatin1(name), value);
}

// wrap false: the node itself becomes the field (the attribute and profile lists keep their own
// element name); true: the field is an element of that name holding a copy of the node.
void FormEngineData::setWrapped(const char* name, const XmlNode& node, bool wrap) {
    XmlNode root = doc_.documentElement();
    const QString field = QString::fromLatin1(name);
    for (const XmlNode& old : root.children(name)) root.removeChild(old);
    if (!wrap) {
        // Without a wrapper a null node just clears the field, since the old one has been removed
        // above.
        if (!node) return;
        // The copy leaves the caller's node in its own document.
        XmlNode copy = node.cloneNode(true);
        if (copy.name() != field)
            throw Failure(FailureNo::InvalidArgument, QStringLiteral("Not a %1 element").arg(field));
        root.appendChild(copy);
        return;
    }
    // The holder is appended even for a null node, so the field is then present but empty and
    // wrappedElement reads it as null. With a node named Form, the field Definition becomes a
    // Definition element with Form inside.
    XmlNode holder = root.appendElement(field);
    if (node) {
        XmlNode copy = node.cloneNode(true);
        holder.appendChild(copy);
    }
}

// Undoes the wrapping of setWrapped: returns the element inside the field, not the field itself.
// An absent field and one without elements both give a null node.
XmlNode FormEngineData::wrappedElement(const char* name) const {
    const XmlNode holder = doc_.documentElement().child(name);
    if (!holder) return {};
    const QList<XmlNode> inside = holder.elements();
    return inside.isEmpty() ? XmlNode() : inside.first();
}

void FormEngineData::SetDataPath(const QString& path) {
    traced("FormEngineData.SetDataPath", [&] { setText("DataPath", path); });
}
void FormEngineData::SetMode(qint32 mode) {
    traced("FormEngineData.SetMode", [&] {
        // Does not go through setText, because a number is stored as plain text and not as CDATA.
        XmlNode root = doc_.documentElement();
        if (XmlNode old = root.child("Mode")) root.removeChild(old);
        root.appendElementText(QStringLiteral("Mode"), QString::number(mode));
    });
}
void FormEngineData::SetLanguage(const QString& language) {
    traced("FormEngineData.SetLanguage", [&] { setText("Language", language); });
}
void FormEngineData::SetBasePath(const QString& path) {
    traced("FormEngineData.SetBasePath", [&] { setText("BasePath", path); });
}
void FormEngineData::SetWorkPath(const QString& path) {
    traced("FormEngineData.SetWorkPath", [&] { setText("WorkPath", path); });
}
void FormEngineData::SetFunctionsEditorPath(const QString& path) {
    traced("FormEngineData.SetFunctionsEditorPath", [&] { setText("FunctionsEditorPath", path); });
}
void FormEngineData::SetFunctionsEditorExeName(const QString& name) {
    traced("FormEngineData.SetFunctionsEditorExeName", [&] { setText("FunctionsEditorExeName", name); });
}
void FormEngineData::SetPlugInOption(const QString& option) {
    traced("FormEngineData.SetPlugInOption", [&] { setText("PlugInOption", option); });
}
void FormEngineData::SetAttributesXml(const XmlNode& attributes) {
    traced("FormEngineData.SetAttributesXml", [&] { setWrapped("Attributes", attributes, false); });
}
void FormEngineData::SetProfilesXml(const XmlNode& profiles) {
    traced("FormEngineData.SetProfilesXml", [&] { setWrapped("Profiles", profiles, false); });
}
void FormEngineData::SetDescription(const QString& description) {
    traced("FormEngineData.SetDescription", [&] { setText("Description", description); });
}
void FormEngineData::SetDefinition(const XmlNode& definition) {
    traced("FormEngineData.SetDefinition", [&] { setWrapped("Definition", definition, true); });
}
void FormEngineData::SetTemplateNode(const XmlNode& templateNode) {
    traced("FormEngineData.SetTemplateNode", [&] { setWrapped("Template", templateNode, true); });
}
void FormEngineData::SetServerUrl(const QString& url) {
    traced("FormEngineData.SetServerUrl", [&] { setText("ServerUrl", url); });
}
void FormEngineData::SetServerUser(const QString& user) {
    traced("FormEngineData.SetServerUser", [&] { setText("ServerUser", user); });
}

// A missing or unreadable Mode gives 0, the same value as a new edit.
qint32 FormEngineData::GetMode() const {
    return wholeNumberOf(fieldText(doc_.documentElement(), "Mode").trimmed()).value_or(0);
}
QString FormEngineData::GetDescription() const { return fieldText(doc_.documentElement(), "Description"); }
// Hands out the live root: changes made through the returned node change this envelope, although
// the method is const.
XmlNode FormEngineData::GetRequestXml() const { return doc_.documentElement(); }

void FormEngineData::LoadXml(const QString& text) {
    traced("FormEngineData.LoadXml", [&] {
        // The limit counts UTF-8 bytes, not characters, and is checked before parsing: three
        // million two-byte characters make six million bytes and are refused.
        const QByteArray bytes = text.toUtf8();
        if (bytes.size() > MaxAnswerBytes)
            throw Failure(FailureNo::InvalidArgument,
                          QStringLiteral("The editor's answer is larger than %1 bytes").arg(MaxAnswerBytes));
        // Parsed into a local document, so that a failure in the checks below leaves doc_ as it
        // was.
        XmlDocument answer;
        if (!answer.loadBytes(bytes))
            throw Failure(FailureNo::XmlError,
                          QStringLiteral("The editor's answer is not XML: %1").arg(answer.parseError()));
        if (answer.documentElement().name() != QLatin1String(Root))
            throw Failure(FailureNo::XmlError,
                          QStringLiteral("The editor's answer is not a %1 element").arg(QLatin1String(Root)));
        doc_ = answer;
    });
}

// Spaces and line breaks around the number are allowed: a Result of "1" followed by a line break
// still reads as 1.
qint32 FormEngineData::GetResult() const {
    return wholeNumberOf(fieldText(doc_.documentElement(), "Result").trimmed()).value_or(0);
}
// Data has no setter here; it is found only in an answer taken over by LoadXml.
XmlNode FormEngineData::GetDataNode() const { return wrappedElement("Data"); }
XmlNode FormEngineData::GetTemplateNode() const { return wrappedElement("Template"); }
XmlNode FormEngineData::GetDefinition() const { return wrappedElement("Definition"); }
