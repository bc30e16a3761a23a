/*
 * Checks how loading a document treats its version and fills in what is lacking. The tests build
 * XML text, often with a chosen Version element, queue answers for the expected message boxes on
 * the shared driver, and only then call DocLoad, because the boxes come up inside that call. An
 * older document is upgraded after a Yes, a newer one is refused, and a current one gets its
 * missing parts without a question. Results are read from the DOM behind Definition, from the
 * boxes the driver recorded and, where a path was given, from the bytes of the file.
 */
#include "DocumentTestSupport.h"

namespace {
// An empty text still gives a Version element, which is a different case from having none: the
// empty one counts as older, the absent one as current.
QString versionElement(const QString& text) {
    return QStringLiteral("<Version><![CDATA[") + text + QStringLiteral("]]></Version>");
}
}  // namespace

TEST_F(DocumentTest, ADocumentWithoutVersionLoadsAsCurrentWithoutAQuestion) {
    cDocument doc;
    ASSERT_TRUE(doc.DocLoad(1, QString(), documentText(QString())));
    EXPECT_TRUE(driver->asked.isEmpty());
    const XmlNode properties = doc.Definition().selectSingleNode(QStringLiteral("/BPDefinition/Properties"));
    // Version, then the VersionBis that the completions add.
    EXPECT_EQ(properties.child(QStringLiteral("Version")).xml(),
              QStringLiteral("<Version><![CDATA[2001.104]]></Version>"));
    EXPECT_EQ(properties.lastChild().name(), QStringLiteral("VersionBis"));
    EXPECT_EQ(properties.lastChild().text(), QStringLiteral("4.5.00.000"));
    // The load itself added the version parts, and such additions must not count as an edit.
    EXPECT_FALSE(doc.IsChanged());
}

TEST_F(DocumentTest, VersionsAreComparedAsNumbersWithoutPoints) {
    enum Outcome { Current, Older, Newer };
    const struct {
        const char* version;
        Outcome outcome;
    } cases[] = {
        {"2001.104", Current}, {"  2001.104  ", Current}, {"200.1104", Current},
        {"2001.103", Older},   {"2001.10", Older},        {"", Older},
        {"abc", Older},        {"2001.1040", Newer},      {"2001.104.0", Newer},
        {"4.5.00.000", Newer}, {"2 001.104", Current},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // The driver serves all the rounds, so the boxes of the previous case are cleared before
        // this one is counted.
        driver->asked.clear();
        // Only the cases that raise a box get an answer. No declines the upgrade and Ok just
        // closes the refusal, so neither an older nor a newer document loads here.
        if (c.outcome == Older) driver->answerMessage(MsgResult::No);
        if (c.outcome == Newer) driver->answerMessage(MsgResult::Ok);
        cDocument doc;
        const bool loaded = doc.DocLoad(1, QString(), documentText(versionElement(QLatin1String(c.version))));
        EXPECT_EQ(loaded, c.outcome == Current);
        if (c.outcome == Current) {
            EXPECT_TRUE(driver->asked.isEmpty());
        } else {
            ASSERT_EQ(driver->asked.size(), 1);
            const MessageRequest m = driver->asked[0].message;
            EXPECT_EQ(m.buttons, c.outcome == Older ? MsgButtons::YesNo : MsgButtons::Ok);
            EXPECT_EQ(m.icon, c.outcome == Older ? MsgIcon::Question : MsgIcon::Information);
        }
    }
}

TEST_F(DocumentTest, ANewerDocumentIsRefusedNamingItsVersionAndNothingIsWritten) {
    // Without its point this is 2002104, above 2001104, hence newer. The blanks at both ends show
    // how the message quotes it: the trailing one is gone there and a single one stands before the
    // number.
    const QString text = documentText(versionElement(QStringLiteral(" 2002.104 ")));
    const QString path = writeDocument(QStringLiteral("Order.qmf"), text);
    driver->answerMessage(MsgResult::Ok);
    cDocument doc;
    EXPECT_FALSE(doc.DocLoad(1, path, QString()));
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_EQ(driver->messages()[0].message.text.toStdString(),
              QString(doc.MsgDocUpdateVersionGreater + QStringLiteral(" 2002.104")).toStdString());
    EXPECT_TRUE(doc.MsgDocUpdateVersionGreater.endsWith(QStringLiteral("Document version:")));
    EXPECT_EQ(readAll(path), text.toUtf8());
}

TEST_F(DocumentTest, AnOlderDocumentIsUpgradedOnlyAfterYes) {
    // An older document without ReportsFilter and Resources.
    QString text = documentText(versionElement(QStringLiteral("2001.100")));
    text.remove(QStringLiteral("<ReportsFilter/>"));
    // Puts one old Resources with content in the place of both containers, so the upgrade has
    // something to drop and something to add.
    text.replace(QStringLiteral("<Resources/><ResourceStructures/>"),
                 QStringLiteral("<Resources><Resource/></Resources>"));
    const QString path = writeDocument(QStringLiteral("Order.qmf"), text);

    driver->answerMessage(MsgResult::No);
    // Declining comes first and on the same file: the unchanged bytes also prove that the second
    // load starts from the old version again.
    cDocument declined;
    EXPECT_FALSE(declined.DocLoad(1, path, QString()));
    EXPECT_EQ(readAll(path), text.toUtf8());

    driver->answerMessage(MsgResult::Yes);
    cDocument doc;
    ASSERT_TRUE(doc.DocLoad(1, path, QString()));
    const XmlDocument& dom = doc.Definition();
    EXPECT_EQ(dom.selectSingleNode(QStringLiteral("/BPDefinition/Properties/Version")).text(),
              QStringLiteral("2001.104"));
    EXPECT_EQ(dom.documentElement().lastChild().name(), QStringLiteral("ReportsFilter"));
    const XmlNode process = dom.selectSingleNode(QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess"));
    // The old resources are dropped; the process ends with the new containers.
    const QList<XmlNode> parts = process.elements();
    ASSERT_GE(parts.size(), 2);
    EXPECT_EQ(parts[parts.size() - 2].xml(), QStringLiteral("<Resources/>"));
    EXPECT_EQ(parts.back().xml(), QStringLiteral("<ResourceStructures/>"));
    // A single Resources rules out that the new container was added beside the old one.
    EXPECT_EQ(process.children(QStringLiteral("Resources")).size(), 1);
    // Not a change of the user's: closing asks nothing.
    EXPECT_FALSE(doc.IsChanged());
    // Even after a Yes the upgrade stays in memory; loading writes nothing back to the file.
    EXPECT_EQ(readAll(path), text.toUtf8());
}

TEST_F(DocumentTest, CompletionsAddWhatACurrentDocumentLacksAndLeaveACompleteOneAlone) {
    // The replacements match the literal text of documentText(), line breaks and indentation
    // included. The longer pattern ends with the start of another Net, so the link lands in the
    // last entity of a net that has one after it. If that layout changes, replace finds nothing
    // and the checks on the link fail.
    QString text = documentText();
    // A link without documentation and an attribute missing three parts.
    text.replace(QStringLiteral("<OutLinks/></Entity>\n        </Entities>\n      </Net>\n      <Net>"),
                 QStringLiteral("<OutLinks><Link><EntityDstId>1</EntityDstId></Link></OutLinks></Entity>\n        "
                                "</Entities>\n      </Net>\n      <Net>"));
    text.replace(QStringLiteral("<Attributes/>"),
                 QStringLiteral("<Attributes><Attribute><AtrId>A</AtrId></Attribute></Attributes>"));
    cDocument doc;
    ASSERT_TRUE(doc.DocLoad(1, QString(), text));
    const XmlDocument& dom = doc.Definition();
    const XmlNode link = dom.selectSingleNode(QStringLiteral("//OutLinks/Link"));
    EXPECT_EQ(link.lastChild().name(), QStringLiteral("ExtendedDocumentation"));
    EXPECT_EQ(link.lastChild().child(QStringLiteral("Item")).child(QStringLiteral("Name")).text(),
              QStringLiteral("Notes"));
    const XmlNode attribute = dom.selectSingleNode(QStringLiteral("//Attributes/Attribute"));
    QStringList names;
    for (const XmlNode& e : attribute.elements()) names << e.name();
    // The missing parts are appended in this order after what the attribute already has, so AtrId
    // stays first.
    EXPECT_EQ(names, (QStringList{"AtrId", "ExtendedDocumentation", "AtrDataType", "VisibleFilterInbox"}));
    EXPECT_EQ(attribute.child(QStringLiteral("AtrDataType")).text(), QStringLiteral("0"));
    EXPECT_EQ(attribute.child(QStringLiteral("VisibleFilterInbox")).text(), QStringLiteral("1"));

    // Loading the completed document again changes nothing more.
    const QString completed = doc.GetDocumentAsXML();
    // Completion has to be idempotent: a part added a second time would show as a difference
    // between the two texts.
    cDocument again;
    ASSERT_TRUE(again.DocLoad(1, QString(), completed));
    EXPECT_EQ(again.GetDocumentAsXML(), completed);
}

namespace {
// A process with one activity (its dispatcher, its empty analysis), a state without simulation
// and one condition.
QString withModel(QString text, bool processDocumentation) {
    text.replace(
        QStringLiteral("<Activities/><States/>"),
        QStringLiteral("<Activities>"
                       "<Activity><ActId>1</ActId><DeepView/><Simulation><Priority>7</Priority></Simulation>"
                       "<Events><Event><DispatchersConditions><DispatcherCondition><Dispatchers><Dispatcher><Id>D</"
                       "Id></Dispatcher>"
                       "</Dispatchers></DispatcherCondition></DispatchersConditions></Event></Events></Activity>"
                       "<Activity><ActId>2</ActId><Priority>5</Priority></Activity>"
                       "</Activities>"
                       "<States><State><SttId>1</SttId><Conditions><Condition><ConditionId>1</ConditionId>"
                       "<Simulation><ExecutionPercentage>40</ExecutionPercentage></Simulation></Condition></"
                       "Conditions></State></States>"));
    // Without this element the document counts as lacking the process documentation, which decides
    // what happens to the condition percentages.
    if (!processDocumentation)
        text.replace(
            QStringLiteral(
                "<Properties><Description><Languages/></Description></Properties>\n      <ExtendedDocumentation/>"),
            QStringLiteral("<Properties><Description><Languages/></Description></Properties>"));
    return text;
}

QString at(const XmlDocument& dom, const char* path) { return dom.selectSingleNode(QLatin1String(path)).xml(); }
}  // namespace

TEST_F(DocumentTest, ACurrentDocumentGetsTheModelDefaultsItLacks) {
    for (const bool processDocumentation : {true, false}) {
        SCOPED_TRACE(processDocumentation);
        cDocument doc;
        ASSERT_TRUE(doc.DocLoad(1, QString(), withModel(documentText(), processDocumentation)));
        EXPECT_TRUE(driver->asked.isEmpty());
        const XmlDocument& dom = doc.Definition();
        EXPECT_EQ(at(dom, "//Dispatcher/ExtraProperties"),
                  QStringLiteral("<ExtraProperties><ExecutionEngine/></ExtraProperties>"));
        // The empty analysis is replaced in place, the missing one appended; the simulation stays.
        const XmlNode first = dom.selectSingleNode(QStringLiteral("//Activities/Activity[ActId=1]"));
        // Index 1 is the place right after ActId, where withModel put the empty DeepView; an
        // appended replacement would come later.
        EXPECT_EQ(first.elements()[1].name(), QStringLiteral("DeepView"));
        EXPECT_TRUE(first.elements()[1].hasChildNodes());
        EXPECT_EQ(first.child(QStringLiteral("Simulation")).xml(),
                  QStringLiteral("<Simulation><Priority>7</Priority></Simulation>"));
        // The 7 belongs to the Simulation and is not the activity's own Priority, which is missing
        // and gets the default 3. The second activity has its own 5 and keeps it.
        EXPECT_EQ(first.child(QStringLiteral("Priority")).text(), QStringLiteral("3"));
        const XmlNode second = dom.selectSingleNode(QStringLiteral("//Activities/Activity[ActId=2]"));
        EXPECT_TRUE(second.child(QStringLiteral("DeepView")).hasChildNodes());
        EXPECT_EQ(second.child(QStringLiteral("Priority")).text(), QStringLiteral("5"));
        EXPECT_TRUE(dom.selectSingleNode(QStringLiteral("//States/State/Simulation")).hasChildNodes());
        // Conditions go to 0 % only in a document that lacked the process documentation.
        EXPECT_EQ(dom.selectSingleNode(QStringLiteral("//Condition/Simulation/ExecutionPercentage")).text(),
                  processDocumentation ? QStringLiteral("40") : QStringLiteral("0"));
    }
}

TEST_F(DocumentTest, AnOlderDocumentGetsFreshSimulationDataEverywhere) {
    driver->answerMessage(MsgResult::Yes);
    cDocument doc;
    // 2000.1 gives 20001, so the document is older and the queued Yes lets the upgrade run.
    ASSERT_TRUE(doc.DocLoad(1, QString(), withModel(documentText(versionElement(QStringLiteral("2000.1"))), false)));
    const XmlDocument& dom = doc.Definition();
    const XmlNode first = dom.selectSingleNode(QStringLiteral("//Activities/Activity[ActId=1]"));
    EXPECT_EQ(first.children(QStringLiteral("Simulation")).size(), 1);
    // The activity came with a Simulation of priority 7; a single element with 1 means it was
    // replaced, not added to.
    EXPECT_EQ(first.child(QStringLiteral("Simulation")).child(QStringLiteral("Priority")).text(), QStringLiteral("1"));
    EXPECT_EQ(dom.selectNodes(QStringLiteral("//Activities/Activity[ActId=2]/Simulation")).size(), 1);
    // Older documents: a second Simulation is appended to every condition, C1 and C4a do not run.
    EXPECT_EQ(dom.selectNodes(QStringLiteral("//Condition/Simulation")).size(), 2);
    // The first match in document order is the original Simulation, so its 40 survives although
    // the process documentation was missing; a current document in that state gets 0.
    EXPECT_EQ(dom.selectSingleNode(QStringLiteral("//Condition/Simulation/ExecutionPercentage")).text(),
              QStringLiteral("40"));
    EXPECT_FALSE(dom.selectSingleNode(QStringLiteral("//Dispatcher/ExtraProperties")));
    EXPECT_EQ(dom.selectSingleNode(QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess")).lastChild().name(),
              QStringLiteral("ExtendedDocumentation"));
}

TEST_F(DocumentTest, AnUnreadableExtDocTemplateStopsEveryLoadWithAReport) {
    QFile broken(cCustomize().GetTemplatesFolder() + QStringLiteral("/ExtDoc.xml"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // An Item without its end tag is not well-formed XML, so the template cannot be parsed.
    // Closing the file flushes the text to disk before DocLoad reads it.
    broken.write("<Item>");
    broken.close();
    driver->answerMessage(MsgResult::Ok);
    cDocument doc;
    EXPECT_FALSE(doc.DocLoad(1, QString(), documentText()));
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_TRUE(driver->messages()[0].message.text.contains(
        QStringLiteral("The document could not be updated. The operation is cancelled.")));
}

// A version split into parts ("8" and "2000.1") is older; once upgraded it reads as the current
// version, so the saved document opens again.
TEST_F(DocumentTest, AnUpgradedVersionInSeveralPartsReadsAsTheCurrentOne) {
    // Every part has to go when the version is rewritten. Were only the 8 overwritten, the text
    // would read 2001.1042000.1, which without points is 200110420001 and would be refused as
    // newer.
    for (const char* version : {"<Version>8<![CDATA[2000.1]]></Version>", "<Version><OutLinks/>00.104</Version>"}) {
        SCOPED_TRACE(version);
        const QString path = writeDocument(QStringLiteral("Parts.qmf"), documentText(QLatin1String(version)));
        driver->answerMessage(MsgResult::Yes);
        cDocument doc;
        ASSERT_TRUE(doc.DocLoad(1, path, QString()));
        EXPECT_EQ(doc.Definition().selectSingleNode(QStringLiteral("/BPDefinition/Properties/Version")).text(),
                  QStringLiteral("2001.104"));
    }
}
