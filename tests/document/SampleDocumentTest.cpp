/*
 * Checks that the shipped sample document is consistent in itself and a good model to copy. Each
 * test loads it from disk and compares its two halves: the nets with their entities and links,
 * read as XML, and the process with its activities, states and conditions, read through
 * GetBusinessProcess. The halves refer to each other by numeric ids, so most checks take an id
 * from the drawing and look it up on the other side. The links are also put to the drawing rules,
 * and the condition scripts to the syntax check.
 */
#include "DocumentTestSupport.h"

#include "ConsistencyCheck.h"
#include "editors/conditions/ConditionScripts.h"
#include "nets/cGraphicRestriction.h"
#include "platform/diagram/NetFormat.h"
#include "platform/processmodel/ProcessModel.h"
#include "platform/rtf/Rtf.h"
#include "platform/script/ScriptControl.h"
#include "ProcyraPaths.h"

#include <QTextDocument>

namespace {
// The pieces are joined by the compiler, so PROCYRA_SHARE_DIR has to be a string literal.
const QString SamplePath = QStringLiteral(PROCYRA_SHARE_DIR "/../examples/sample.qmf");

// Text that is empty or not a number gives 0, which the callers take as no reference.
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
            // A non-zero id is a reference and must be found in the process; with 0 the entity
            // refers to no activity and the check is skipped. The same holds for the ids below.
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
                // A refined entity points to another net, and that net must name the current one
                // as its parent, so the reference holds in both directions.
                const XmlNode refined = dom.selectSingleNode(QStringLiteral("//Nets/Net[NetId=$id]"),
                                                             {{QStringLiteral("id"), double(subNet)}});
                ASSERT_TRUE(refined);
                EXPECT_EQ(number(refined, "NetParentId"), number(net, "NetId"));
            }
            for (const XmlNode& link : entity.selectNodes(QStringLiteral("OutLinks/Link"))) {
                const double dst = link.child(QStringLiteral("EntityDstId")).text().toDouble();
                // The search starts at this net's Entities, so a link to an entity of another net
                // fails even if the id exists there.
                EXPECT_TRUE(
                    entities.selectSingleNode(QStringLiteral("Entity[EntityId=$id]"), {{QStringLiteral("id"), dst}}));
            }
        }
    }
    // The loop above checks only what it meets; this makes sure that the sample still shows each
    // of these kinds.
    for (const char* needed : {"Initial_Activity", "Activity", "State", "Subprocess", "Refined_Activity",
                               "FinalActivity", "InputEntity", "OutputEntity"})
        EXPECT_TRUE(types.contains(QLatin1String(needed))) << needed;
    EXPECT_EQ(dom.selectNodes(QStringLiteral("//Nets/Net")).size(), 2);
    // An entity without a Mark does not match this test, so only a Mark other than 0 is reported.
    EXPECT_TRUE(dom.selectNodes(QStringLiteral("//Entity[Mark!='0']")).isEmpty());
}

// A newcomer copies the sample's links: each one must be a link the diagram lets the user draw,
// asked of the rules as a drawn link asks them (the net holding every other link).
TEST_F(DocumentTest, EveryLinkOfTheSampleIsOneTheUserCouldDraw) {
    cDocument doc;
    ASSERT_TRUE(doc.DocLoad(1, SamplePath, QString()));
    const auto describe = [](const XmlNode& entity) {
        // The arg call with three texts fills the places in one pass, so a percent sign in a
        // description is not taken for a place.
        return QStringLiteral("%1 \"%2\" (%3)")
            .arg(entity.child(QStringLiteral("EntityId")).text(),
                 entity.selectText(QStringLiteral("Languages/Language[Default='1']/Description")),
                 entity.child(QStringLiteral("Type")).text());
    };
    QStringList refused;
    int links = 0;
    for (const XmlNode& net : doc.Definition().selectNodes(QStringLiteral("/BPDefinition/DovediREVaraz/Nets/Net"))) {
        for (const XmlNode& link : net.selectNodes(QStringLiteral("Entities/Entity/OutLinks/Link"))) {
            ++links;
            // A Link sits in OutLinks, which sits in its Entity, hence two steps up to the origin.
            const XmlNode origin = link.parent().parent();
            const int org = number(origin, "EntityId"), dst = number(link, "EntityDstId");
            const XmlNode destination = net.selectSingleNode(QStringLiteral("Entities/Entity[EntityId=$id]"),
                                                             {{QStringLiteral("id"), double(dst)}});
            ASSERT_FALSE(destination.isNull());
            const QString orgType = origin.child(QStringLiteral("Type")).text();
            const QString dstType = destination.child(QStringLiteral("Type")).text();
            // The net as it was before this link was drawn.
            XmlNode before = net.cloneNode(true);
            // The link is taken out of a copy of the net. Left in, it would be judged beside
            // itself, and removing it from the loaded document would change the net for the links
            // that follow.
            XmlNode drawn = before.selectSingleNode(
                QStringLiteral("Entities/Entity[EntityId=$o]/OutLinks/Link[LinkId=$l]"),
                {{QStringLiteral("o"), double(org)}, {QStringLiteral("l"), double(number(link, "LinkId"))}});
            drawn.parent().removeChild(drawn);
            cGraphicRestriction rules;
            // The pair of types is tried first; the net with its other links is consulted only if
            // that pair is allowed.
            if (!rules.ValidateLink(orgType, dstType) ||
                !rules.ValidateLinkInOut(before, NetFormat::makeKey(org), NetFormat::makeKey(dst), orgType, dstType))
                refused << QStringLiteral("net %1: %2 -> %3")
                               .arg(net.child(QStringLiteral("NetId")).text(), describe(origin), describe(destination));
        }
    }
    // Without enough links the empty list of refusals would prove nothing.
    EXPECT_GT(links, 10);
    EXPECT_EQ(refused.join(QLatin1Char('\n')).toStdString(), "");
    // What drawing these links records, the process definition holds. The save works the member
    // lists out again from the drawing, which leaves a subprocess's own state out of them.
    QStringList disagreements = consistencyDisagreements(doc);
    // This one kind of disagreement is expected after a save, so it is taken out and all others
    // still fail the test.
    disagreements.removeIf([](const QString& d) { return d.contains(QLatin1String("does not list its own state")); });
    EXPECT_EQ(disagreements.join(QLatin1Char('\n')).toStdString(), "");
}

// Besides its drawing the sample shows what a user writes into a process: documentation of the
// net and of some of its steps, conditions that say what they ask with a script the condition
// editor accepts, each shown on the link that carries it, and a note.
TEST_F(DocumentTest, TheSampleHoldsDocumentationConditionsAndANote) {
    cDocument doc;
    ASSERT_TRUE(doc.DocLoad(1, SamplePath, QString()));
    const auto english = [](const XmlNode& holder) {
        return holder.selectText(QStringLiteral("Languages/Language[LanguageId='English']/Description"));
    };
    // The documentation is stored as RTF, which can be a long string and still show no words. It
    // is therefore read into a text document, and only the visible text counts.
    const auto plain = [&](const XmlNode& documentation) {
        QTextDocument text;
        platform::rtf::read(english(documentation), text);
        return text.toPlainText().trimmed();
    };
    const XmlNode root =
        doc.Definition().selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/Nets/Net[NetId=1]"));
    EXPECT_FALSE(plain(root.child(QStringLiteral("Documentation"))).isEmpty());
    QStringList documented, notes;
    for (const XmlNode& entity : root.selectNodes(QStringLiteral("Entities/Entity"))) {
        if (!plain(entity.child(QStringLiteral("Documentation"))).isEmpty()) documented << english(entity);
        if (entity.child(QStringLiteral("Type")).text() == NetFormat::Note) notes << english(entity);
    }
    EXPECT_FALSE(documented.isEmpty());
    ASSERT_EQ(notes.size(), 1);
    EXPECT_FALSE(notes.first().isEmpty());

    ScriptControl checker;
    QStringList described;
    for (const ProcessState& state : doc.GetBusinessProcess().GetStates().GetList())
        for (const StateCondition& condition : state.GetConditionList()) {
            const QString description = condition.GetDescription(QStringLiteral("English"));
            // A condition without an English description is passed over, so neither its script nor
            // its link is checked.
            if (description.isEmpty()) continue;
            described << description;
            SCOPED_TRACE(description.toStdString());
            QString report;
            EXPECT_TRUE(ConditionScripts::CheckSyntax(checker, condition.GetScript(), report)) << report.toStdString();
            // A condition is identified by its state together with its own id, so both have to
            // match on the link.
            const XmlNode link = doc.Definition().selectSingleNode(
                QStringLiteral("//Nets/Net/Entities/Entity/OutLinks/Link[SttId=$s and ConditionId=$c]"),
                {{QStringLiteral("s"), double(state.GetId())}, {QStringLiteral("c"), double(condition.GetId())}});
            ASSERT_FALSE(link.isNull());
            EXPECT_EQ(english(link), description);
        }
    // If every condition had been passed over, the loop would have checked nothing; this makes
    // that case fail.
    EXPECT_FALSE(described.isEmpty());
}
