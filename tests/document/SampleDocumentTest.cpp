#include "DocumentTestSupport.h"

#include "platform/processmodel/ProcessModel.h"
#include "ProcyraPaths.h"

namespace {
const QString SamplePath = QStringLiteral(PROCYRA_SHARE_DIR "/../examples/sample.qmf");

int number(const XmlNode& element, const char* child) { return element.child(QLatin1String(child)).text().toInt(); }
}  // namespace

TEST_F(DocumentTest, TheShippedSampleOpensWithoutQuestionsAndItsDrawingMatchesItsProcess) {
    cDocument doc;
    ASSERT_TRUE(doc.DocLoad(1, SamplePath, QString()));
    EXPECT_TRUE(driver->asked.isEmpty());
    const XmlDocument& dom = doc.Definition();
    BusinessProcess& process = doc.GetBusinessProcess();
    EXPECT_EQ(process.GetName(), QStringLiteral("Order handling"));

    QStringList types;
    for (const XmlNode& net : dom.selectNodes(QStringLiteral("/BPDefinition/DovediREVaraz/Nets/Net"))) {
        const XmlNode entities = net.child(QStringLiteral("Entities"));
        for (const XmlNode& entity : entities.children(QStringLiteral("Entity"))) {
            const QString type = entity.child(QStringLiteral("Type")).text();
            types << type;
            SCOPED_TRACE(type.toStdString());
            if (const int act = number(entity, "ActId")) {
                EXPECT_FALSE(process.GetActivities().Item(act).isNull());
            }
            if (const int stt = number(entity, "SttId")) {
                EXPECT_FALSE(process.GetStates().Item(stt).isNull());
            }
            if (const int sub = number(entity, "SubProId")) {
                EXPECT_FALSE(process.GetSubprocesses().Item(sub).isNull());
            }
            if (const int subNet = number(entity, "SubNetId")) {
                const XmlNode refined = dom.selectSingleNode(QStringLiteral("//Nets/Net[NetId=$id]"),
                                                             {{QStringLiteral("id"), double(subNet)}});
                ASSERT_TRUE(refined);
                EXPECT_EQ(number(refined, "NetParentId"), number(net, "NetId"));
            }
            for (const XmlNode& link : entity.selectNodes(QStringLiteral("OutLinks/Link"))) {
                const double dst = link.child(QStringLiteral("EntityDstId")).text().toDouble();
                EXPECT_TRUE(
                    entities.selectSingleNode(QStringLiteral("Entity[EntityId=$id]"), {{QStringLiteral("id"), dst}}));
            }
        }
    }
    for (const char* needed : {"Initial_Activity", "Activity", "State", "Subprocess", "Refined_Activity",
                               "FinalActivity", "InputEntity", "OutputEntity"})
        EXPECT_TRUE(types.contains(QLatin1String(needed))) << needed;
    EXPECT_EQ(dom.selectNodes(QStringLiteral("//Nets/Net")).size(), 2);
    EXPECT_TRUE(dom.selectNodes(QStringLiteral("//Entity[Mark!='0']")).isEmpty());
}
