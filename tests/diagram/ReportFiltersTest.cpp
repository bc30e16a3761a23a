/*
 * Checks how cDocument prunes and replaces the ReportsFilter part of its XML definition. Each test
 * loads an in-memory document text whose filter mixes references that exist in the net list and
 * the business process with references that do not. It then calls VerifyReportsData or
 * UpdateReportsFilter and reads the result back through GetReportFilters. The ids that survive
 * show which entry was dropped, so the expected lists depend directly on the numbers in the
 * document text.
 */
#include "TestSupport.h"

#include "document/cDocument.h"
#include "platform/cCustomize.h"
#include "platform/processmodel/BusinessProcess.h"

#include <QRegularExpression>

namespace {

// A document with one activity (1), one state (4), one profile "P1" and the nets 1 and 2.
const char* kDocument = R"(<?xml version="1.0" encoding="UTF-8"?><BPDefinition>
<Properties><FileName><![CDATA[Reports]]></FileName>
<EntitiesPatternPath><![CDATA[%1/Entities/Petri]]></EntitiesPatternPath><NetPatternPath><![CDATA[%1/Net]]></NetPatternPath>
<BehaviorPatternPath><![CDATA[%1/Behavior]]></BehaviorPatternPath><Version><![CDATA[2001.104]]></Version></Properties>
<Languages><Language><LanguageId><![CDATA[English]]></LanguageId><Default>1</Default></Language></Languages>
<Panels><Panel><PanelId><![CDATA[frmDocumentation]]></PanelId><State>1</State></Panel>
<Panel><PanelId><![CDATA[frmTasks]]></PanelId><State>1</State></Panel><Panel><PanelId><![CDATA[frmTrees]]></PanelId><State>1</State></Panel></Panels>
<ReportsFilter><ReportFilter><ReportId>1</ReportId><Description><![CDATA[R]]></Description>
<Nets>
 <Net><NetId>1</NetId><Order>1</Order><Entities>
  <Entity><EntityId>10</EntityId><BPEntityId>1</BPEntityId><Type>Activity</Type><Order>1</Order></Entity>
  <Entity><EntityId>11</EntityId><BPEntityId>9</BPEntityId><Type>Activity</Type><Order>2</Order></Entity>
  <Entity><EntityId>12</EntityId><BPEntityId>9</BPEntityId><Type>Note</Type><Order>3</Order></Entity>
  <Entity><EntityId>13</EntityId><BPEntityId>4</BPEntityId><Type>State</Type><Order>4</Order></Entity>
  <Entity><EntityId>14</EntityId><BPEntityId>5</BPEntityId><Type>State</Type><Order>5</Order></Entity>
 </Entities></Net>
 <Net><NetId>7</NetId><Order>2</Order><Entities/></Net>
</Nets>
<Profiles><Profile><PfrId><![CDATA[Gone]]></PfrId></Profile><Profile><PfrId><![CDATA[P1]]></PfrId></Profile></Profiles>
</ReportFilter></ReportsFilter>
<DovediREVaraz><LastNetId>2</LastNetId><Nets><Net><NetId>1</NetId><NetParentId>0</NetParentId><Documentation><Languages/></Documentation></Net><Net><NetId>2</NetId><NetParentId>1</NetParentId></Net></Nets></DovediREVaraz>
<DazuvaBPEngine><BusinessProcess><Properties><Description><Languages/></Description></Properties>
 <Activities><Activity><ActId>1</ActId></Activity></Activities>
 <States><State><SttId>4</SttId></State></States>
 <Profiles><Profile><PrfId><![CDATA[P1]]></PrfId></Profile></Profiles>
</BusinessProcess></DazuvaBPEngine></BPDefinition>)";

}  // namespace

class ReportFilters : public ProcyraTest {
protected:
    // Uses EXPECT_TRUE because ASSERT_TRUE returns without a value and does not compile in a
    // function with a result. The caller therefore gets a document even when the load failed.
    std::unique_ptr<cDocument> load() {
        auto doc = std::make_unique<cDocument>();
        doc->DocKey = QStringLiteral("K|1");
        // QString::arg fills every occurrence of the lowest marker, so this one call puts the
        // templates folder into all three pattern paths.
        const QString text = QString::fromUtf8(kDocument).arg(cCustomize().GetTemplatesFolder());
        EXPECT_TRUE(doc->DocLoad(1, QString(), text));
        return doc;
    }
};

// Entity 11 points to activity 9 and entity 14 to state 5, neither of which is in the model, so
// both go. Entity 12 also points to 9 but has the type Note, and it stays. Net 7 and profile
// "Gone" have no counterpart and leave as well.
TEST_F(ReportFilters, PruningDropsMissingProfilesNetsAndModelObjectsButKeepsOtherTypes) {
    auto loaded = load();
    cDocument& doc = *loaded;
    doc.VerifyReportsData();
    const XmlNode filter = doc.GetReportFilters().child(QStringLiteral("ReportFilter"));
    QStringList profiles, nets, entities;
    for (const XmlNode& p : filter.child(QStringLiteral("Profiles")).elements()) profiles << p.text();
    for (const XmlNode& n : filter.child(QStringLiteral("Nets")).elements())
        nets << n.child(QStringLiteral("NetId")).text();
    for (const XmlNode& e : filter.selectNodes(QStringLiteral("Nets/Net/Entities/Entity")))
        entities << e.child(QStringLiteral("EntityId")).text();
    EXPECT_EQ(profiles, QStringList{QStringLiteral("P1")});
    EXPECT_EQ(nets, QStringList{QStringLiteral("1")});
    EXPECT_EQ(entities, QStringList({QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("13")}));
    // Pruning is not an edit: it must leave the changed flag alone, or checking the filters would
    // make an untouched document look unsaved.
    EXPECT_FALSE(doc.IsChanged());
}

TEST_F(ReportFilters, UpdatePutsACopyLastAndMarksTheDocumentChanged) {
    auto loaded = load();
    cDocument& doc = *loaded;
    const XmlDocument& dom = doc.Definition();
    // A deep clone is edited, so the document's own filter keeps ReportId 1 until
    // UpdateReportsFilter takes over the copy.
    XmlNode edited = doc.GetReportFilters().cloneNode(true);
    edited.child(QStringLiteral("ReportFilter")).child(QStringLiteral("ReportId")).setText(QStringLiteral("2"));
    doc.UpdateReportsFilter(edited);
    // In the loaded text the filter stands before the nets and the model, so finding it last shows
    // that it was put in anew. The count of one below shows that the old element was removed.
    EXPECT_EQ(dom.documentElement().lastChild().name(), QStringLiteral("ReportsFilter"));
    EXPECT_EQ(doc.GetReportFilters().selectText(QStringLiteral("ReportFilter/ReportId")), QStringLiteral("2"));
    EXPECT_EQ(dom.selectNodes(QStringLiteral("/BPDefinition/ReportsFilter")).size(), 1);
    EXPECT_TRUE(doc.IsChanged());
}

// The save prunes the filters (VerifyReportsData); a filter without its Profiles or Nets list
// selects nothing of that kind, and the other list is still pruned.
TEST_F(ReportFilters, AFilterWithoutProfilesOrNetsCountsThemAsEmpty) {
    const QString text = QString::fromUtf8(kDocument).arg(cCustomize().GetTemplatesFolder());
    // The dot stops at the line end here, which is enough because the filter's profiles stand on
    // one line. The model's own list is spelled PrfId instead of PfrId and does not match.
    const QString noProfiles =
        QString(text).remove(QRegularExpression(QStringLiteral("<Profiles><Profile><PfrId>.*</Profiles>\\n")));
    // This list spans several lines, so the dot has to match line breaks too. The greedy match
    // still ends at the filter's list, because the closing tag of the document's net list is not
    // followed by a line break.
    const QString noNets = QString(text).remove(QRegularExpression(QStringLiteral("<Nets>\\n <Net>.*</Nets>\\n"),
                                                                   QRegularExpression::DotMatchesEverythingOption));
    // A pattern that matched nothing would return the full text, and the loop would then test an
    // ordinary document without noticing.
    ASSERT_NE(noProfiles, text);
    ASSERT_NE(noNets, text);
    for (const QString& document : {noProfiles, noNets}) {
        SCOPED_TRACE(document == noProfiles ? "without Profiles" : "without Nets");
        cDocument doc;
        doc.DocKey = QStringLiteral("K|1");
        ASSERT_TRUE(doc.DocLoad(1, QString(), document));
        EXPECT_NO_THROW(doc.VerifyReportsData());
        const XmlNode filter = doc.GetReportFilters().child(QStringLiteral("ReportFilter"));
        // The list that is present shrinks from two entries to one: "Gone" leaves the profiles and
        // net 7 leaves the nets.
        EXPECT_EQ(filter.selectNodes(QStringLiteral("Profiles/Profile")).size(), document == noProfiles ? 0 : 1);
        EXPECT_EQ(filter.selectNodes(QStringLiteral("Nets/Net")).size(), document == noNets ? 0 : 1);
        // Pruning must not create the missing Profiles element; it stays absent rather than
        // becoming an empty list.
        EXPECT_TRUE(filter.child(QStringLiteral("Profiles")).isNull() == (document == noProfiles));
    }
}

// Two entries that share a graphic id: the one whose model object is gone leaves, not the first
// entry with that id.
TEST_F(ReportFilters, PruningRemovesTheWalkedEntityNotTheFirstWithItsGraphicId) {
    // Turns entity 11 into a second entry with the graphic id 10, one pointing to activity 1 and
    // the other to the missing activity 9.
    const QString text =
        QString::fromUtf8(kDocument)
            .arg(cCustomize().GetTemplatesFolder())
            .replace(QStringLiteral("<EntityId>11</EntityId>"), QStringLiteral("<EntityId>10</EntityId>"));
    cDocument doc;
    doc.DocKey = QStringLiteral("K|1");
    ASSERT_TRUE(doc.DocLoad(1, QString(), text));
    doc.VerifyReportsData();
    QStringList kept;
    for (const XmlNode& e : doc.GetReportFilters().selectNodes(QStringLiteral("ReportFilter/Nets/Net/Entities/Entity")))
        kept << e.child(QStringLiteral("EntityId")).text() + QLatin1Char('/') +
                    e.child(QStringLiteral("BPEntityId")).text();
    // Both ids are printed because the graphic id alone cannot tell the twins apart. Removing by
    // graphic id would take out 10/1 and leave 10/9 behind.
    EXPECT_EQ(kept, QStringList({QStringLiteral("10/1"), QStringLiteral("12/9"), QStringLiteral("13/4")}));
}
