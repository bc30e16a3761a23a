// Pattern files are outside input: what the browser and the preview refuse, and why.

#include "TestSupport.h"

#include "platform/diagram/DiagramClip.h"
#include "platform/diagram/ThumbNet.h"

#include <QFile>

class PatternFilesTest : public ProcyraTest {};

TEST_F(PatternFilesTest, OnlyANetOfKnownEntityAndLinkTypesWithinTheClipboardLimitsIsRead) {
    const QByteArray good =
        "<Net><NetId>1</NetId><Description><![CDATA[Billing]]></Description><Entities>"
        "<Entity><EntityId>1</EntityId><Type>State</Type><OutLinks>"
        "<Link><LinkId>1</LinkId><Type>Common_Link</Type></Link></OutLinks></Entity>"
        "</Entities></Net>";
    const XmlNode net = PatternFiles::readPatternNet(writeFile(QStringLiteral("good.qmt"), good));
    EXPECT_EQ(net.name(), QStringLiteral("Net"));
    EXPECT_EQ(PatternFiles::patternName(net, QStringLiteral("/x/good.qmt")), QStringLiteral("Billing"));

    // All but the last case are refused for what they hold. The unknown link sits in an entity of
    // type State, which the good file shows to be accepted, so the link alone must cause that
    // refusal. The last case is well-formed, but its MaxBytes spaces and 11 bytes of tags put it
    // over the limit.
    const struct {
        const char* name;
        QByteArray content;
        // Part of the message to look for. The empty one matches any message, so for text that is
        // not XML the number and the path are what count.
        const char* reason;
    } refused[] = {
        {"not XML", "<Net><Entities>", ""},
        {"another root", "<BPDefinition/>", "no net"},
        {"unknown entity type", "<Net><Entities><Entity><Type>Spaceship</Type></Entity></Entities></Net>", "unknown"},
        {"unknown link type",
         "<Net><Entities><Entity><Type>State</Type><OutLinks><Link><Type>Wormhole</Type></Link></OutLinks>"
         "</Entity></Entities></Net>",
         "unknown"},
        {"too large", "<Net>" + QByteArray(DiagramClip::MaxBytes, ' ') + "</Net>", "too large"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        const QString path = writeFile(QStringLiteral("bad.qmt"), r.content);
        try {
            PatternFiles::readPatternNet(path);
            // Reached only when nothing was thrown. It does not end the test, so the remaining
            // cases still run.
            ADD_FAILURE() << "read";
        } catch (const Failure& f) {
            EXPECT_EQ(f.number, FailureNo::XmlError);
            EXPECT_TRUE(f.description.contains(path));
            EXPECT_TRUE(f.description.contains(QLatin1String(r.reason))) << f.description.toStdString();
        }
    }
    // A missing file has its own failure number, so callers can tell it from one with bad content.
    try {
        PatternFiles::readPatternNet(root.filePath(QStringLiteral("missing.qmt")));
        ADD_FAILURE() << "read";
    } catch (const Failure& f) {
        EXPECT_EQ(f.number, FailureNo::FileNotFound);
    }
}
