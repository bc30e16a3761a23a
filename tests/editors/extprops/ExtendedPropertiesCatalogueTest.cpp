// The extended-property catalogue: lookups by the exact key, the listing in document order, and
// which entities an entry allows.

#include "TestSupport.h"

#include "editors/extprops/cExtendedProperties.h"

namespace {
// Wraps the entries in the root element and always adds one trailing Other element, so a listing
// that took every child instead of only the ExtendedProperty ones would come out one too long.
XmlDocument catalogue(const QString& entries) {
    XmlDocument doc;
    EXPECT_TRUE(doc.loadText(QStringLiteral("<ExtendedProperties>") + entries +
                             QStringLiteral("<Other/></ExtendedProperties>")));
    return doc;
}

// The last argument is ready-made markup: callers pass a whole Entities element, or `{}` for an
// entry that has none. The four values go in with one arg() call, so a percent sign inside a value
// is not expanded again.
QString entry(const QString& type, const QString& interfaceType, const QString& description, const QString& entities) {
    return QStringLiteral(
               "<ExtendedProperty><Type><![CDATA[%1]]></Type><InterfaceType>%2</InterfaceType>"
               "<Description>%3</Description><ExeName>Fake</ExeName><Path>p</Path>%4</ExtendedProperty>")
        .arg(type, interfaceType, description, entities);
}
}  // namespace

TEST(ExtendedPropertiesCatalogue, LookupsUseTheExactKeyAndFindTheFirstOfTwins) {
    const XmlDocument doc =
        catalogue(entry(QStringLiteral("Mail"), QStringLiteral("Smtp"), QStringLiteral("first"), {}) +
                  entry(QStringLiteral("Mail"), QStringLiteral("Smtp"), QStringLiteral("second"), {}) +
                  entry(QStringLiteral("O'Brien"), QStringLiteral("x"), QStringLiteral("quoted"), {}));
    cExtendedProperties properties;
    properties.SetExtendedPropertiesXML(doc.documentElement());

    // Two entries share the key Mail/Smtp. The lookup stops at the earlier one, and the later one
    // can still be reached through the listing.
    EXPECT_EQ(properties.GetExtendedProperty(QStringLiteral("Mail"), QStringLiteral("Smtp"))->GetDescription(),
              QStringLiteral("first"));
    // Two twins plus O'Brien make 3: twins are not merged, and Other is not counted.
    EXPECT_EQ(properties.GetExtendedPropertiesAsCollection().size(), 3);
    EXPECT_TRUE(properties.ExistExtendedProperty(QStringLiteral("O'Brien"), QStringLiteral("x")))
        << "an apostrophe is part of the key, not of a query";
    // The pairs differ from Mail/Smtp in the case of the type, the case of the interface type, an
    // empty interface type and both parts empty. An empty part is therefore no wildcard.
    const std::pair<const char*, const char*> absent[] = {{"mail", "Smtp"}, {"Mail", "smtp"}, {"Mail", ""}, {"", ""}};
    for (const auto& [type, interfaceType] : absent) {
        EXPECT_FALSE(properties.ExistExtendedProperty(QString::fromLatin1(type), QString::fromLatin1(interfaceType)));
        // A missing key gives a result that tests false, so callers must check it before using
        // `->`.
        EXPECT_FALSE(properties.GetExtendedProperty(QString::fromLatin1(type), QString::fromLatin1(interfaceType)));
    }

    cExtendedProperties empty;
    const XmlDocument none = catalogue({});
    empty.SetExtendedPropertiesXML(none.documentElement());
    EXPECT_TRUE(empty.GetExtendedPropertiesAsCollection().isEmpty());
    // An object that was never given a catalogue fails when listed, while one given a catalogue
    // without entries, as just above, returns an empty list.
    EXPECT_EQ(failureOf([] { cExtendedProperties().GetExtendedPropertiesAsCollection(); }).number,
              FailureNo::ObjectNotSet);
}

TEST(ExtendedPropertiesCatalogue, AnEntryAllowsOnlyTheEntitiesItNamesExactly) {
    // The three entries cover two named entities, an empty Entities element and no Entities
    // element at all.
    const XmlDocument doc = catalogue(
        entry(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("d"),
              QStringLiteral("<Entities><Entity>State</Entity><Entity>Initial_Activity</Entity></Entities>")) +
        entry(QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("d"), QStringLiteral("<Entities/>")) +
        QStringLiteral("<ExtendedProperty><Type>C</Type><InterfaceType>1</InterfaceType></ExtendedProperty>"));
    cExtendedProperties properties;
    properties.SetExtendedPropertiesXML(doc.documentElement());
    const QList<cExtendedProperty> all = properties.GetExtendedPropertiesAsCollection();
    ASSERT_EQ(all.size(), 3);
    EXPECT_TRUE(all[0].AllowEntity(QStringLiteral("State")));
    EXPECT_TRUE(all[0].AllowEntity(QStringLiteral("Initial_Activity")));
    EXPECT_FALSE(all[0].AllowEntity(QStringLiteral("state")));
    // Activity is part of Initial_Activity, so this fails if names are ever matched by substring.
    EXPECT_FALSE(all[0].AllowEntity(QStringLiteral("Activity")));
    // Naming no entities means allowing none, whether the element is empty or absent.
    EXPECT_FALSE(all[1].AllowEntity(QStringLiteral("State")));
    EXPECT_FALSE(all[2].AllowEntity(QStringLiteral("State")));
    // An entry without Description or Path is listed, but reading them fails with the trace.
    const Failure f = failureOf([&] { all[2].GetPath(); });
    EXPECT_EQ(f.number, FailureNo::ObjectNotSet);
    EXPECT_TRUE(f.source.contains(QStringLiteral("cExtendedProperty.GetPath()")));
    EXPECT_EQ(all[0].GetXMLNode(), doc.documentElement().child("ExtendedProperty")) << "the element itself, no copy";
}
