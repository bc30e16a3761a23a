/*
 * Resets publication and organisation elements to their empty layout and swaps in a copied
 * organisation list; publications are keyed by one field, organisations by OrgId together with
 * UOId.
 */
#include "platform/processmodel/Publication.h"

using namespace modelxml;

const KeySpec Publications::Spec{"Publications", "Publications",  "Publication", "ServerUrl",
                                 nullptr,        KeyKind::Folded, true};
const KeySpec ProcessOrganizations::Spec{
    "ProcessOrganizations", "Organizations", "Organization", "OrgId", "UOId", KeyKind::Folded, true};

XmlNode ProcessOrganization::InitNew() {
    PM_OP;
    XmlNode n = clearElement(w);
    n.appendElementCData(QStringLiteral("OrgId"), QString());
    n.appendElementCData(QStringLiteral("UOId"), QString());
    n.appendElementCData(QStringLiteral("Name"), QString());
    n.appendElement(QStringLiteral("Profiles"));
    keysChanged();
    return n;
}

XmlNode Publication::InitNew() {
    PM_OP;
    XmlNode n = clearElement(w);
    // The key stays empty until SetServerUrl is called, so two records fresh from here carry the
    // same key.
    n.appendElementCData(QStringLiteral("ServerUrl"), QString());
    n.appendElementText(QStringLiteral("ServerProcessId"), QStringLiteral("0"));
    n.appendElementText(QStringLiteral("Version"), QStringLiteral("0"));
    n.appendElementText(QStringLiteral("Date"), QString());
    n.appendElementText(QStringLiteral("Time"), QString());
    n.appendElement(QStringLiteral("Organizations"));
    XmlNode user = n.appendElement(QStringLiteral("User"));
    // Creates the five fields that PublicationUser reads and writes, each empty, when GetUser
    // binds to this element.
    for (const char* f : {"UserId", "Name", "OrgId", "UOId", "PrfId"})
        user.appendElementCData(QLatin1String(f), QString());
    keysChanged();
    return n;
}

void Publication::SetOrganizationsXml(const XmlNode& organizations) {
    PM_OP;
    if (organizations.isNull()) raise(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"), w);
    // Works on a clone, so the caller's element stays where it is and later changes to it do not
    // reach this record.
    replaceChildAs(node(w), "Organizations", organizations.cloneNode(true));
}
