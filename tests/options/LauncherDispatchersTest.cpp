/*
 * Checks how cLauncherDispatchers filters and searches a catalogue of Dispatcher elements, and how
 * the cLauncherDispatcher objects it returns read their fields. Most input comes from a small
 * generated catalogue whose numbering makes an entry recognisable in the results; the last test
 * uses the shipped one. A catalogue has to be set before a listing, or the call fails with
 * ObjectNotSet. Listing reads the activity code of the entries, while a lookup compares type and
 * interface type, so a bad code breaks the first and not the second.
 */
#include "TestSupport.h"

#include "editors/events/cLauncherDispatchers.h"
#include "platform/cCustomize.h"

namespace {

// One entry per line: type, interface type and the Activity element's text ("-": none).
XmlNode catalogue(const QList<std::pair<QString, QString>>& entries) {
    XmlDocument doc;
    QString xml = QStringLiteral("<Dispatchers>");
    // Numbering starts at 1 and feeds three fields: the second entry gets interface type I2,
    // description "Entry 2" and function 2 % 2 = 0, while odd entries get function 1.
    int n = 0;
    for (const auto& [type, activity] : entries) {
        ++n;
        // The marker %2 occurs twice and one arg call fills both places. The type is escaped so
        // that markup characters cannot break the XML; the activity text goes in as it is, so pass
        // plain text there.
        xml += QStringLiteral(
                   "<Dispatcher><Type>%1</Type><InterfaceType>I%2</InterfaceType>"
                   "<Description><![CDATA[Entry %2]]></Description><ExeName>Mail</ExeName>"
                   "<Path>p</Path><Functions>%3</Functions>%4</Dispatcher>")
                   .arg(type.toHtmlEscaped())
                   .arg(n)
                   .arg(n % 2)
                   .arg(activity == QLatin1String("-") ? QString()
                                                       : QStringLiteral("<Activity>%1</Activity>").arg(activity));
    }
    // A sibling that is not a Dispatcher must not turn up in a listing; the expected lists have no
    // room for it.
    xml += QStringLiteral("<Other/></Dispatchers>");
    EXPECT_TRUE(doc.loadText(xml));
    return doc.documentElement();
}

QStringList descriptions(const QList<cLauncherDispatcher>& list) {
    QStringList out;
    for (const cLauncherDispatcher& d : list) out << d.GetDescription();
    return out;
}

}  // namespace

class LauncherDispatchersTest : public ProcyraTest {};

TEST_F(LauncherDispatchersTest, TheListingKeepsTheEntriesOfTheKindAsked) {
    cLauncherDispatchers dispatchers;
    dispatchers.SetLauncherDispatchersXML(
        catalogue({{"A", "0"}, {"B", "1"}, {"C", "2"}, {"D", "3"}, {"E", "4"}, {"F", "7"}, {"G", "-"}}));
    struct Case {
        const char* kind;
        QStringList expected;
    };
    const QStringList all{"Entry 1", "Entry 2", "Entry 3", "Entry 4", "Entry 5", "Entry 6", "Entry 7"};
    // Code 0 or no Activity element means an entry is offered to the three kinds other than
    // FinalActivity; codes 1 to 4 tie it to one kind. A kind that is not recognised, including one
    // in the wrong case, switches the filter off, which is why code 7 shows up just there.
    const Case cases[] = {
        {"", all},
        {"activity", all},
        {"Subprocess", all},
        {"Initial_Activity", {"Entry 1", "Entry 2", "Entry 7"}},
        {"Activity", {"Entry 1", "Entry 3", "Entry 7"}},
        {"External_Process", {"Entry 1", "Entry 4", "Entry 7"}},
        {"FinalActivity", {"Entry 5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(descriptions(dispatchers.GetLauncherDispatchersAsCollection(QString::fromLatin1(c.kind))),
                  c.expected);
    }
}

TEST_F(LauncherDispatchersTest, LookupsMatchTheKeyExactlyAndFindTheFirst) {
    // An apostrophe in a key is an ordinary character.
    const XmlNode node = catalogue({{"Mail", "0"}, {"O'Brien", "0"}, {"Mail", "2"}});
    cLauncherDispatchers dispatchers;
    dispatchers.SetLauncherDispatchersXML(node);
    EXPECT_TRUE(dispatchers.ExistLauncherDispatcher(QStringLiteral("O'Brien"), QStringLiteral("I2")));
    EXPECT_FALSE(dispatchers.ExistLauncherDispatcher(QStringLiteral("mail"), QStringLiteral("I1")));
    // Both keys exist in the catalogue, but on different entries: I2 belongs to O'Brien. A match
    // needs both in the same element.
    EXPECT_FALSE(dispatchers.ExistLauncherDispatcher(QStringLiteral("Mail"), QStringLiteral("I2")));
    const std::optional<cLauncherDispatcher> found =
        dispatchers.GetLauncherDispatcher(QStringLiteral("Mail"), QStringLiteral("I3"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->GetActivity(), 2);
    EXPECT_EQ(found->GetFunction(), 1);
    EXPECT_EQ(found->GetExeName(), QStringLiteral("Mail"));
    EXPECT_EQ(found->GetPath(), QStringLiteral("p"));
    EXPECT_EQ(found->GetXMLNode(), node.children("Dispatcher").at(2)) << "the element itself";
    EXPECT_FALSE(dispatchers.GetLauncherDispatcher(QStringLiteral("None"), QStringLiteral("I1")));
}

TEST_F(LauncherDispatchersTest, UnreadableCodesAndMissingChildrenFail) {
    cLauncherDispatchers dispatchers;
    EXPECT_EQ(failureOf([&] { dispatchers.GetLauncherDispatchersAsCollection(QString()); }).number,
              FailureNo::ObjectNotSet);

    // One entry whose code is a word fails every listing; the lookup still finds it.
    dispatchers.SetLauncherDispatchersXML(catalogue({{"A", "0"}, {"B", "many"}}));
    // The empty kind filters nothing, yet the code is still read, so "many" fails the whole
    // listing. The failure source names both the getter and the listing that called it.
    const Failure f = failureOf([&] { dispatchers.GetLauncherDispatchersAsCollection(QString()); });
    EXPECT_EQ(f.number, FailureNo::TypeMismatch);
    EXPECT_TRUE(f.source.contains(QStringLiteral(" cLauncherDispatcher.GetActivity() ")));
    EXPECT_TRUE(f.source.contains(QStringLiteral(" cLauncherDispatchers.GetLauncherDispatchersAsCollection() ")));
    EXPECT_TRUE(dispatchers.ExistLauncherDispatcher(QStringLiteral("B"), QStringLiteral("I2")));

    XmlNode bare = catalogue({{"A", "-"}});
    // The handles point into the same tree, so removing the child here changes bare itself.
    bare.children("Dispatcher").first().removeChild(bare.children("Dispatcher").first().child("Functions"));
    dispatchers.SetLauncherDispatchersXML(bare);
    const cLauncherDispatcher entry = dispatchers.GetLauncherDispatchersAsCollection(QString()).first();
    // A missing Activity reads as 0, whereas a missing Functions is a failure, and it is raised on
    // reading the field rather than on listing the entry.
    EXPECT_EQ(entry.GetActivity(), 0);
    EXPECT_EQ(failureOf([&] { entry.GetFunction(); }).number, FailureNo::ObjectNotSet);
}

TEST_F(LauncherDispatchersTest, TheShippedCatalogueOffersTheShippedEditorToEveryActivityButTheFinal) {
    cLauncherDispatchers dispatchers;
    // The tests work on a deep copy, apart from the node held by the settings.
    dispatchers.SetLauncherDispatchersXML(cCustomize().GetDispatchersXml().cloneNode(true));
    for (const char* kind : {"Initial_Activity", "Activity", "External_Process"}) {
        const auto offered = dispatchers.GetLauncherDispatchersAsCollection(QLatin1String(kind));
        ASSERT_EQ(offered.size(), 1) << kind;
        EXPECT_EQ(offered.first().GetExeName(), QStringLiteral("NoteEditor")) << kind;
        EXPECT_EQ(offered.first().GetFunction(), 0) << "needs no server";
    }
    EXPECT_TRUE(dispatchers.GetLauncherDispatchersAsCollection(QStringLiteral("FinalActivity")).isEmpty());
    EXPECT_TRUE(dispatchers.ExistLauncherDispatcher(QStringLiteral("Note"), QStringLiteral("Text")));
    EXPECT_FALSE(dispatchers.ExistLauncherDispatcher(QStringLiteral("A"), QStringLiteral("B")));
}
