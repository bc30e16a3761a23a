// The report-filter collection and its records: live views out, deep copies in, ids compared as
// numbers, the next id, and the failures of missing and bad records.

#include "TestSupport.h"

#include "reports/cReportsFilter.h"

namespace {

class ReportFiltersTest : public ProcyraTest {
protected:
    void SetUp() override {
        ProcyraTest::SetUp();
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
    EXPECT_EQ(filters.GetNextReportId(), 8);
    cReportFilter sales = filters.GetReport(3);
    sales.SetReportDescription(QStringLiteral("Sales 2026"));
    EXPECT_EQ(filters.GetReportsFiltersXML().selectText(QStringLiteral("ReportFilter/Description")),
              QStringLiteral("Sales 2026"));
    std::optional<cReportNet> net = sales.oNets.GetNet(1);
    ASSERT_TRUE(net);
    EXPECT_EQ(net->oEntities.GetEntityByGraphicId(10)->GetType(), QStringLiteral("Activity"));

    cReportFilter added;
    added.Create();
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
    newNet.oEntities.AddEntity(entity);
    added.oNets.AddNet(newNet);
    cReportProfile profile;
    profile.Create();
    profile.SetProfileId(QStringLiteral("Boss"));
    added.oProfiles.AddProfile(profile);
    filters.AddReport(added);
    added.SetReportDescription(QStringLiteral("changed afterwards"));
    EXPECT_EQ(ids(), QStringList({QStringLiteral("3"), QStringLiteral("7"), QStringLiteral("8")}));
    const cReportFilter stored = filters.GetReport(8);
    EXPECT_EQ(stored.GetReportDescription(), QStringLiteral("New"));
    EXPECT_TRUE(stored.GetReportFilterXML().sameDocument(dom.documentElement()));
    EXPECT_EQ(stored.oNets.GetNet(2)->oEntities.GetEntitiesAsCollection().size(), 1);
    EXPECT_EQ(stored.oProfiles.GetProfilesAsCollection().first().GetProfileId(), QStringLiteral("Boss"));

    filters.RemoveReport(7);
    EXPECT_EQ(filters.GetNextReportId(), 9);
    filters.RemoveReport(8);
    EXPECT_EQ(filters.GetNextReportId(), 4);
    EXPECT_FALSE(filters.ExistReport(8));
}

TEST_F(ReportFiltersTest, ProfilesWithApostrophesAndEntitiesAreRemovedExactly) {
    cReportFilter sales = filters.GetReport(3);
    sales.oProfiles.RemoveProfile(QStringLiteral("Clerk"));  // not the same id
    EXPECT_EQ(sales.oProfiles.GetProfilesAsCollection().size(), 1);
    sales.oProfiles.RemoveProfile(QStringLiteral("Clerk's"));
    EXPECT_TRUE(sales.oProfiles.GetProfilesAsCollection().isEmpty());
    cReportNet net = *sales.oNets.GetNet(1);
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
    copy.SetReportFilterXML(filters.GetReport(3).GetReportFilterXML().cloneNode(true));
    copy.SetReportDescription(QStringLiteral("Replaced"));
    filters.ReplaceReport(3, copy);
    EXPECT_EQ(ids(), QStringList({QStringLiteral("3"), QStringLiteral("7")}));
    EXPECT_EQ(filters.GetReport(3).GetReportDescription(), QStringLiteral("Replaced"));

    const Failure absent = failureOf([&] { filters.GetReport(42); });
    EXPECT_EQ(absent.number, FailureNo::ObjectNotSet);
    EXPECT_TRUE(absent.source.contains(QStringLiteral(" cReportFilter.MakeCollections() ")));
    EXPECT_TRUE(absent.source.endsWith(QStringLiteral(" cReportsFilter.GetReport() ")));

    filters.GetReport(7).GetReportFilterXML().child("ReportId").setText(QStringLiteral("x"));
    EXPECT_EQ(failureOf([&] { filters.GetNextReportId(); }).number, FailureNo::TypeMismatch);
    filters.GetReportsFiltersXML().lastChild().child("ReportId").setText(QStringLiteral("2147483647"));
    EXPECT_EQ(failureOf([&] { filters.GetNextReportId(); }).number, FailureNo::Overflow);

    filters.RemoveAllReports();
    EXPECT_FALSE(filters.GetReportsFiltersXML().hasChildNodes());
    EXPECT_EQ(filters.GetNextReportId(), 1);
    cReportsFilter none;
    EXPECT_EQ(failureOf([&] { none.GetNextReportId(); }).number, FailureNo::ObjectNotSet);
}
