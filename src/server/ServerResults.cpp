/*
 * Turns the XML answers about processes, organisations and users into plain value objects. Each
 * reader parses the text, asks rootOf for the expected root and fills its result through textOf,
 * numberOf or userOf. Missing texts become empty, while a missing root or an unreadable number
 * throws BadAnswer; the lists are built in locals and returned only at the end, so a failure hands
 * out nothing.
 */
#include "server/ServerResults.h"

#include "base/Failure.h"
#include "platform/soap/SoapClient.h"

namespace {

// Only direct text and CDATA children count; text inside nested elements is left out.
QString textOf(const pugi::xml_node& parent, const char* name) {
    QString text;
    for (pugi::xml_node c = parent.child(name).first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) text += QString::fromUtf8(c.value());
    }
    return text;
}

// Surrounding blanks are allowed, so " 12 " gives 12; an empty or missing element, "12a" and
// 2147483648, one past the qint32 range, all fail.
qint32 numberOf(const pugi::xml_node& parent, const char* name) {
    bool ok = false;
    const qint32 value = textOf(parent, name).trimmed().toInt(&ok);
    if (!ok)
        throw Failure(SoapFailure::BadAnswer,
                      QStringLiteral("The server's answer has no number in %1").arg(QLatin1String(name)));
    return value;
}

// The node returned points into doc, so doc must outlive its use.
pugi::xml_node rootOf(const pugi::xml_document& doc, const char* name) {
    const pugi::xml_node root = doc.child(name);
    if (!root)
        throw Failure(SoapFailure::BadAnswer,
                      QStringLiteral("The server's answer has no %1 element").arg(QLatin1String(name)));
    return root;
}

// A null node is accepted, as pugixml answers lookups on it with null nodes: a version without a
// User gets a user with all fields empty.
ServerUser userOf(const pugi::xml_node& node) {
    ServerUser user;
    user.displayName = textOf(node, "DisplayName");
    user.userId = textOf(node, "UserId");
    user.name = textOf(node, "Name");
    user.orgId = textOf(node, "OrgId");
    user.uoId = textOf(node, "UOId");
    user.prfId = textOf(node, "PrfId");
    return user;
}

}  // namespace

ServerProcessList ServerProcessList::fromXml(const QString& xml) {
    return traced("ServerProcessList.fromXml", [&] {
        const pugi::xml_document doc = parseUntrustedXml(xml.toUtf8());
        ServerProcessList list;
        for (const pugi::xml_node& p : rootOf(doc, "Processes").children("Process")) {
            ServerProcess process;
            process.id = numberOf(p, "Id");
            process.name = textOf(p, "Name");
            // A process without Versions is kept with an empty version list.
            for (const pugi::xml_node& v : p.child("Versions").children("Version")) {
                ServerVersion version;
                version.version = numberOf(v, "Number");
                version.name = textOf(v, "Name");
                version.description = textOf(v, "Description");
                version.date = textOf(v, "Date");
                version.time = textOf(v, "Time");
                version.user = userOf(v.child("User"));
                version.organizationsXml = textOf(v, "Organizations");
                // Only the text 1 means active; "true", "01" or a missing element reads as
                // inactive.
                version.active = textOf(v, "Active").trimmed() == QLatin1String("1");
                version.documentXml = textOf(v, "Document");
                process.versions.versions.append(version);
            }
            list.processes.append(process);
        }
        return list;
    });
}

ServerOrganizations ServerOrganizations::fromXml(const QString& xml) {
    return traced("ServerOrganizations.fromXml", [&] {
        const pugi::xml_document doc = parseUntrustedXml(xml.toUtf8());
        ServerOrganizations list;
        for (const pugi::xml_node& o : rootOf(doc, "Organizations").children("Organization"))
            list.organizations.append({textOf(o, "Id"), textOf(o, "Name"), textOf(o, "UOId")});
        return list;
    });
}

ServerUser serverUserFromXml(const QString& xml) {
    return traced("ServerUser.fromXml", [&] {
        const pugi::xml_document doc = parseUntrustedXml(xml.toUtf8());
        return userOf(rootOf(doc, "User"));
    });
}
