/*
 * Reads the text of a profile answer into a list, one entry for each ProfDefinition under the
 * root, in document order; it also holds the base class's GetServerProfiles, which only refuses.
 */
#include "server/ServerProfiles.h"

#include "base/Failure.h"
#include "platform/soap/SoapClient.h"
#include "server/Synchronizer.h"

namespace {
// A value split into text and CDATA pieces is joined, so "ab" followed by CDATA "c" gives "abc"; a
// missing element gives an empty text.
QString textOf(const pugi::xml_node& parent, const char* name) {
    QString text;
    for (pugi::xml_node c = parent.child(name).first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) text += QString::fromUtf8(c.value());
    return text;
}
}  // namespace

ServerProfileList ServerProfileList::fromXml(const QString& xml) {
    return traced("ServerProfileList.fromXml", [&] {
        const pugi::xml_document doc = parseUntrustedXml(xml.toUtf8());
        const pugi::xml_node root = doc.child("Profiles");
        if (!root) throw Failure(SoapFailure::BadAnswer, QStringLiteral("The server's answer has no Profiles element"));
        ServerProfileList list;
        for (const pugi::xml_node& definition : root.children("ProfDefinition")) {
            const pugi::xml_node properties = definition.child("Properties");
            // Only the presence of ProfId is checked: an empty one is accepted, and a missing
            // description becomes empty text.
            if (!properties.child("ProfId"))
                throw Failure(SoapFailure::BadAnswer, QStringLiteral("A profile of the server's answer has no ProfId"));
            list.profiles.append({textOf(properties, "ProfId"), textOf(properties, "ProfDescription")});
        }
        return list;
    });
}

ServerProfileList Synchronizer::GetServerProfiles() { refuseNotConnected("GetServerProfiles"); }
