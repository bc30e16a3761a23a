// The report-filter collection and its records: live views out, deep copies in, ids compared as
// numbers, the next id, and the failures of missing and bad records.

#include "TestSupport.h"

#include "reports/cReportsFilter.h"

namespace {

// The fixture parses a small document and binds the collection to its ReportsFilter element, so a
// change made through a record can be checked in dom as well as through the collection. Sales (3)
// has a net, an entity and a profile, while Stock (7) has empty lists. The id of Stock is padded
// with blanks to show that ids are read as numbers.
class ReportFiltersTest : public ProcyraTest {
protected:
    void SetUp() override {
        ProcyraTest::SetUp();
        // ASSERT_TRUE leaves SetUp when the text does not parse, so the collection is not bound to
        // an absent element and the test body does not run.
        ASSERT_TRUE(dom.loadText(QStringLiteral(
            "<BPDefinition><ReportsFilter>"
            "<ReportFilter><ReportId>3</ReportId><Description><![CDATA[Sales]]></Description>"
            "<Nets><Net><Entities><Entity><EntityId>10</EntityId><BPEntityId>1</BPEntityId><Type>Activity</Type>"
            "<Order>1</Order></Entity></Entities><Order>1</Order><NetId>1</NetId></Net></Nets>"
            "<Profiles><Profile><PfrId><![CDATA[Clerk's]]></PfrId></Profile></Profiles></ReportFilter>"
            "<ReportFilter><ReportId> 7 </ReportId><Description>Stock</Description><Nets/><Profiles/></ReportFilter>"
            "</ReportsFilter></BPDefinition>")));
        filters.SetReportFiltersXML(dom.documentElement().child("ReportsFilter"));
    }
    // Ids pass through GetReportId and back to text, so " 7 " comes out as "7". The list follows
    // the order of the collection, which lets the tests check places as well as contents.
    QStringList ids() const {
        QStringList out;
        for (const cReportFilter& r : filters.GetReportsAsCollection()) out << QString::number(r.GetReportId());
        return out;
    }
    XmlDocument dom;
    cReportsFilter filters;
};

}  // namespace

TEST_F(ReportFiltersTest, RecordsHandedOutAreLiveAndRecordsHandedInAreCopies) {
    EXPECT_EQ(ids(), QStringList({QStringLiteral("3"), QStringLiteral("7")}));
    // The highest id present is 7, so the next one is 8.
    EXPECT_EQ(filters.GetNextReportId(), 8);
    // The record is returned by value but still refers to the element in the document, so the
    // setter below changes dom without the record being handed back.
    cReportFilter sales = filters.GetReport(3);
    sales.SetReportDescription(QStringLiteral("Sales 2026"));
    EXPECT_EQ(filters.GetReportsFiltersXML().selectText(QStringLiteral("ReportFilter/Description")),
              QStringLiteral("Sales 2026"));
    // A net is looked up as an optional, so its presence is asserted before it is dereferenced.
    std::optional<cReportNet> net = sales.oNets.GetNet(1);
    ASSERT_TRUE(net);
    // The key here is EntityId 10. The same entity has BPEntityId 1, which is a separate number.
    EXPECT_EQ(net->oEntities.GetEntityByGraphicId(10)->GetType(), QStringLiteral("Activity"));

    cReportFilter added;
    added.Create();
    // The id must be set before AddReport, because the collection stores the record as it stands
    // at that moment. With 3 and 7 present it becomes 8.
    added.SetReportId(filters.GetNextReportId());
    added.SetReportDescription(QStringLiteral("New"));
    cReportNet newNet;
    newNet.Create();
    newNet.SetNetId(2);
    cReportEntity entity;
    entity.Create();
    entity.SetEntityId(5);
    entity.SetBPEntityId(4);
    entity.SetType(QStringLiteral("State"));
    // The record is built from the inside out: the entity goes into the net before the net goes
    // into the filter, and the filter is added last. The stored copy then holds the whole tree, as
    // the checks on net 2 and profile Boss confirm.
    newNet.oEntities.AddEntity(entity);
    added.oNets.AddNet(newNet);
    cReportProfile profile;
    profile.Create();
    profile.SetProfileId(QStringLiteral("Boss"));
    added.oProfiles.AddProfile(profile);
    filters.AddReport(added);
    // This edit reaches the caller's record but not the stored one, which still reads "New" below.
    added.SetReportDescription(QStringLiteral("changed afterwards"));
    EXPECT_EQ(ids(), QStringList({QStringLiteral("3"), QStringLiteral("7"), QStringLiteral("8")}));
    const cReportFilter stored = filters.GetReport(8);
    EXPECT_EQ(stored.GetReportDescription(), QStringLiteral("New"));
    // The record was created outside dom, so this shows that the stored copy belongs to the
    // collection's own document.
    EXPECT_TRUE(stored.GetReportFilterXML().sameDocument(dom.documentElement()));
    EXPECT_EQ(stored.oNets.GetNet(2)->oEntities.GetEntitiesAsCollection().size(), 1);
    EXPECT_EQ(stored.oProfiles.GetProfilesAsCollection().first().GetProfileId(), QStringLiteral("Boss"));

    // Removing 7 leaves 3 and 8, so the next id is 9 and the gap is not filled. Removing 8 as well
    // leaves 3, so the next id falls to 4: ids at the top of the range can be given out again
    // after a removal.
    filters.RemoveReport(7);
    EXPECT_EQ(filters.GetNextReportId(), 9);
    filters.RemoveReport(8);
    EXPECT_EQ(filters.GetNextReportId(), 4);
    EXPECT_FALSE(filters.ExistReport(8));
}

TEST_F(ReportFiltersTest, ProfilesWithApostrophesAndEntitiesAreRemovedExactly) {
    cReportFilter sales = filters.GetReport(3);
    // "Clerk" is the beginning of "Clerk's", so a prefix match would wrongly empty the list here.
    sales.oProfiles.RemoveProfile(QStringLiteral("Clerk"));  // not the same id
    EXPECT_EQ(sales.oProfiles.GetProfilesAsCollection().size(), 1);
    sales.oProfiles.RemoveProfile(QStringLiteral("Clerk's"));
    EXPECT_TRUE(sales.oProfiles.GetProfilesAsCollection().isEmpty());
    cReportNet net = *sales.oNets.GetNet(1);
    // No entity has the id 99, and the removal is silent: the list keeps its one entity and
    // nothing is thrown.
    net.oEntities.RemoveEntityByGraphicId(99);
    EXPECT_EQ(net.oEntities.GetEntitiesAsCollection().size(), 1);
    net.oEntities.RemoveEntityByGraphicId(10);
    EXPECT_TRUE(net.oEntities.GetEntitiesAsCollection().isEmpty());
    sales.oNets.RemoveNet(1);
    EXPECT_FALSE(sales.oNets.ExistNet(1));
}

TEST_F(ReportFiltersTest, IdsAndEdgeCasesOfTheCollection) {
    // Replacing keeps the place; an absent id appends.
    cReportFilter copy;
    // The deep clone detaches the copy from the stored record. Without it, the new description
    // would be written straight into the collection and ReplaceReport would prove nothing.
    copy.SetReportFilterXML(filters.GetReport(3).GetReportFilterXML().cloneNode(true));
    copy.SetReportDescription(QStringLiteral("Replaced"));
    filters.ReplaceReport(3, copy);
    EXPECT_EQ(ids(), QStringList({QStringLiteral("3"), QStringLiteral("7")}));
    EXPECT_EQ(filters.GetReport(3).GetReportDescription(), QStringLiteral("Replaced"));

    const Failure absent = failureOf([&] { filters.GetReport(42); });
    EXPECT_EQ(absent.number, FailureNo::ObjectNotSet);
    // The source text grows from the inside out: the inner method's name is already in it when
    // GetReport puts its own at the end. The checks therefore use contains for the inner name and
    // endsWith for the outer one.
    EXPECT_TRUE(absent.source.contains(QStringLiteral(" cReportFilter.MakeCollections() ")));
    EXPECT_TRUE(absent.source.endsWith(QStringLiteral(" cReportsFilter.GetReport() ")));

    // The element is live, so this makes the id of report 7 unreadable as a number.
    // GetNextReportId then fails with a type mismatch instead of passing over the record.
    filters.GetReport(7).GetReportFilterXML().child("ReportId").setText(QStringLiteral("x"));
    EXPECT_EQ(failureOf([&] { filters.GetNextReportId(); }).number, FailureNo::TypeMismatch);
    // Report 7 is still the last child because the replacement kept the order. Its "x" gives way
    // to the largest signed 32-bit value, and adding one to that does not fit, hence the overflow.
    filters.GetReportsFiltersXML().lastChild().child("ReportId").setText(QStringLiteral("2147483647"));
    EXPECT_EQ(failureOf([&] { filters.GetNextReportId(); }).number, FailureNo::Overflow);

    filters.RemoveAllReports();
    EXPECT_FALSE(filters.GetReportsFiltersXML().hasChildNodes());
    // An empty list starts numbering at 1. That differs from a collection bound to no element,
    // which fails below with ObjectNotSet.
    EXPECT_EQ(filters.GetNextReportId(), 1);
    cReportsFilter none;
    EXPECT_EQ(failureOf([&] { none.GetNextReportId(); }).number, FailureNo::ObjectNotSet);
}

namespace {

// One filter whose lists also hold text, a comment and an element of another name, two entities
// sharing a process id and two profiles that differ only in letter case.
class ReportListsTest : public ProcyraTest {
public:  // the table's cases reach the fixture through a reference
    void SetUp() override {
        ProcyraTest::SetUp();
        load();
    }
    void load() {
        // A new document discards what an earlier case changed. The filter still refers to the old
        // tree at this point, so it has to be bound again after parsing.
        dom = XmlDocument();
        ASSERT_TRUE(dom.loadText(QStringLiteral(
            "<ReportFilter><ReportId>3</ReportId><Description>Sales</Description>"
            "<Nets>\n <!-- chosen -->"
            "<Net><Entities>\n <!-- chosen -->"
            "<Entity><EntityId>10</EntityId><BPEntityId>1</BPEntityId><Type>Activity</Type><Order>1</Order></Entity>"
            "<Entity><EntityId>11</EntityId><BPEntityId>5</BPEntityId><Type>State</Type><Order>2</Order></Entity>"
            "<Entity><EntityId>x</EntityId><BPEntityId>7</BPEntityId><Type>State</Type><Order>3</Order></Entity>"
            "<Entity><EntityId>12</EntityId><BPEntityId>1</BPEntityId><Type>Subprocess</Type><Order>4</Order></Entity>"
            "<Other><EntityId>13</EntityId><BPEntityId>9</BPEntityId></Other>"
            "</Entities><Order>1</Order><NetId>1</NetId></Net>"
            "<Other/><Net><Entities/><Order>2</Order><NetId>2</NetId></Net></Nets>"
            "<Profiles>\n<Profile><PfrId><![CDATA[Clerk's]]></PfrId></Profile><!-- x -->"
            "<Profile><PfrId>clerk's</PfrId></Profile><Profile><PfrId>007</PfrId></Profile></Profiles>"
            "</ReportFilter>")));
        filter.SetReportFilterXML(dom.documentElement());
    }
    // Net 1 must exist, since the optional is dereferenced unchecked. The list returned refers to
    // the elements in dom, so edits made through one call are visible through the next.
    cReportEntities entities() const { return filter.oNets.GetNet(1)->oEntities; }
    // The id is read as raw text instead of through GetEntityId, so that the entity whose id is
    // "x" can be listed too.
    static QString ids(const cReportEntities& list) {
        QStringList out;
        for (const cReportEntity& e : list.GetEntitiesAsCollection()) out << e.GetEntityXML().child("EntityId").text();
        return out.join(u',');
    }
    QString profiles() const {
        QStringList out;
        for (const cReportProfile& p : filter.oProfiles.GetProfilesAsCollection()) out << p.GetProfileId();
        return out.join(u',');
    }
    static QString yes(bool b) { return b ? QStringLiteral("yes") : QStringLiteral("no"); }

    XmlDocument dom;
    cReportFilter filter;
};

}  // namespace

TEST_F(ReportListsTest, LookupsAndRemovalsByKeyTakeTheFirstMatchAndNeverFail) {
    struct Case {
        const char* name;
        // The fixture is passed in instead of being captured, so the table is built once while
        // each case works on the document loaded just before it runs. Several answers are joined
        // into one string, such as "yesnono", to keep the comparison to a single value.
        std::function<QString(ReportListsTest&)> run;
        QString expected;
    };
    const Case cases[] = {
        {"an entity is found by its diagram id only",
         [](ReportListsTest& t) -> QString {
             const cReportEntities l = t.entities();
             // 10 is an EntityId. 1 occurs as a BPEntityId but not as an EntityId, and 13 sits in
             // an element named Other, which does not count as an entity.
             return yes(l.ExistEntity(10)) + yes(l.ExistEntity(1)) + yes(l.ExistEntity(13));
         },
         "yesnono"},
        {"a process id is found whatever the entity's type",
         [](ReportListsTest& t) -> QString {
             const cReportEntities l = t.entities();
             // 7 belongs to the entity whose EntityId is "x", so matching by process id does not
             // depend on a readable diagram id. 10 is a diagram id and 9 sits in Other, so both
             // give no.
             return yes(l.ExistBPEntity(1)) + yes(l.ExistBPEntity(5)) + yes(l.ExistBPEntity(7)) +
                    yes(l.ExistBPEntity(10)) + yes(l.ExistBPEntity(9));
         },
         "yesyesyesnono"},
        {"by process id: the first entity of two, live",
         [](ReportListsTest& t) -> QString {
             // Entities 10 and 12 share process id 1, and the first in document order wins. The
             // new order 40 is read back through a second list to show that the write reached the
             // document.
             std::optional<cReportEntity> e = t.entities().GetEntityByProcessId(1);
             e->SetOrder(40);
             return QString::number(e->GetEntityId()) + u' ' +
                    t.entities().GetEntityByGraphicId(10)->GetEntityXML().child("Order").text();
         },
         "10 40"},
        {"by process id: an id nobody has gives nothing",
         [](ReportListsTest& t) -> QString { return yes(t.entities().GetEntityByProcessId(99).has_value()); }, "no"},
        {"removing by process id takes only the first",
         [](ReportListsTest& t) -> QString {
             cReportEntities l = t.entities();
             // Entity 12 still has process id 1 afterwards, so ExistBPEntity keeps answering yes.
             // One call is not enough to clear an id that several entities share.
             l.RemoveEntityByProcessId(1);
             return ids(l) + u' ' + yes(l.ExistBPEntity(1));
         },
         "11,x,12 yes"},
        {"removing an id nobody has changes nothing",
         [](ReportListsTest& t) -> QString {
             cReportEntities l = t.entities();
             l.RemoveEntityByProcessId(99);
             l.RemoveEntityByGraphicId(99);
             return ids(l);
         },
         "10,11,x,12"},
        {"removing all entities leaves an empty Entities element",
         [](ReportListsTest& t) -> QString {
             cReportEntities l = t.entities();
             l.RemoveAllEntities();
             const XmlNode list = t.dom.documentElement().child("Nets").child("Net").child("Entities");
             // The first answer compares nodes: the list is still bound to the same Entities
             // element, now without its text and comment. The expected string ends in a blank
             // because no ids follow it.
             return yes(l.GetEntitiesXML() == list) + yes(list.hasChildNodes()) + u' ' + ids(l);
         },
         "yesno "},
        {"a list bound afresh works on that element",
         [](ReportListsTest& t) -> QString {
             cReportEntities l;
             // An unbound list answers a lookup with false instead of failing. This has to be
             // recorded before SetEntitiesXML binds it.
             const bool before = l.GetEntitiesXML().isNull() && !l.ExistEntity(10);
             l.SetEntitiesXML(t.entities().GetEntitiesXML());
             l.RemoveEntityByGraphicId(11);
             return yes(before) + u' ' + ids(t.entities());
         },
         "yes 10,x,12"},
        {"removing all nets takes the other nodes too",
         [](ReportListsTest& t) -> QString {
             t.filter.oNets.RemoveAllNets();
             const XmlNode nets = t.filter.oNets.GetReportNetsXML();
             return yes(nets == t.dom.documentElement().child("Nets")) + yes(nets.hasChildNodes()) +
                    yes(t.filter.oNets.ExistNet(1));
         },
         "yesnono"},
        {"a nets list bound afresh works on that element",
         [](ReportListsTest& t) -> QString {
             cReportNets nets;
             nets.SetReportNetsXML(t.filter.oNets.GetReportNetsXML());
             nets.RemoveNet(1);
             return yes(t.filter.oNets.ExistNet(1)) + yes(t.filter.oNets.ExistNet(2));
         },
         "noyes"},
        {"profile ids are compared exactly, apostrophes included",
         [](ReportListsTest& t) -> QString {
             const cReportProfiles p = t.filter.oProfiles;
             // "7" does not match "007", so profile ids are compared as text and not as numbers,
             // unlike report ids. The last value contains quotes and is likewise taken as plain
             // text that equals no id.
             return yes(p.ExistProfile(QStringLiteral("Clerk's"))) + yes(p.ExistProfile(QStringLiteral("clerk's"))) +
                    yes(p.ExistProfile(QStringLiteral("CLERK'S"))) + yes(p.ExistProfile(QStringLiteral("7"))) +
                    yes(p.ExistProfile(QStringLiteral("007"))) + yes(p.ExistProfile(QStringLiteral("' or '1'='1")));
         },
         "yesyesnonoyesno"},
        {"removing all profiles takes the other nodes too",
         [](ReportListsTest& t) -> QString {
             t.filter.oProfiles.RemoveAllProfiles();
             const XmlNode list = t.filter.oProfiles.GetReportProfilesXML();
             return yes(list == t.dom.documentElement().child("Profiles")) + yes(list.hasChildNodes()) + t.profiles();
         },
         "yesno"},
        {"a profiles list bound afresh works on that element",
         [](ReportListsTest& t) -> QString {
             cReportProfiles p;
             const bool before = p.GetReportProfilesXML().isNull() && !p.ExistProfile(QStringLiteral("007"));
             p.SetReportProfilesXML(t.filter.oProfiles.GetReportProfilesXML());
             // The two ids that differ in letter case are separate profiles, so "Clerk's" stays.
             p.RemoveProfile(QStringLiteral("clerk's"));
             return yes(before) + u' ' + t.profiles();
         },
         "yes Clerk's,007"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Many cases edit the document, so it is loaded again before each run; otherwise one
        // case's removals would change the next one's result.
        load();
        EXPECT_EQ(c.run(*this), c.expected);
    }
}

TEST_F(ReportListsTest, SetTypeAndSetEntityTypeWriteAlikeAndFailuresCarryTheirTrace) {
    cReportEntity a, b;
    a.Create();
    b.Create();
    a.SetType(QStringLiteral("State"));
    b.SetEntityType(QStringLiteral("State"));
    EXPECT_EQ(a.GetEntityXML().xml(), b.GetEntityXML().xml());
    EXPECT_EQ(childNames(a.GetEntityXML()), QStringList({QStringLiteral("EntityId"), QStringLiteral("BPEntityId"),
                                                         QStringLiteral("Type"), QStringLiteral("Order")}));

    // An entity without its BPEntityId cannot be read, set or matched; its neighbours still can.
    cReportEntities list = entities();
    // The lookup goes by EntityId, so entity 11 can still be found after its BPEntityId is gone,
    // which the failing setter below relies on.
    list.GetEntityByGraphicId(11)->GetEntityXML().removeChild(
        list.GetEntityByGraphicId(11)->GetEntityXML().child("BPEntityId"));
    EXPECT_TRUE(list.ExistBPEntity(1));
    // The search for 5 has to pass entity 11, which held that value until now, and it ends in
    // false instead of a failure.
    EXPECT_FALSE(list.ExistBPEntity(5));
    // The setter does not create the absent element again. It fails, and its own name closes the
    // trace.
    const Failure missing = failureOf([&] { list.GetEntityByGraphicId(11)->SetBPEntityId(5); });
    EXPECT_EQ(missing.number, FailureNo::ObjectNotSet);
    EXPECT_TRUE(missing.source.endsWith(QStringLiteral(" cReportEntity.SetBPEntityId() ")));

    // Create was not called, so the record has no element to copy. The refused add leaves the list
    // as it was, as the last check shows.
    cReportEntity unbound;
    const Failure add = failureOf([&] { list.AddEntity(unbound); });
    EXPECT_EQ(add.number, FailureNo::ObjectNotSet);
    EXPECT_TRUE(add.source.endsWith(QStringLiteral(" cReportEntities.AddEntity() ")));
    EXPECT_EQ(ids(list), QStringLiteral("10,11,x,12"));
}
