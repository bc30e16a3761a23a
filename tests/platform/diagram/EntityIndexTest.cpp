// The kept index of a net's entities: through any edit of the document it answers exactly as an
// index read afresh from the tree.

#include "TestSupport.h"

#include "base/UiServices.h"
#include "platform/diagram/EntityIndex.h"
#include "platform/diagram/NetElements.h"
#include "platform/diagram/NetFormat.h"
#include "platform/diagram/NetManager.h"

#include <random>

namespace {
const QString kFolder = QStringLiteral("Entities/Petri");

class YesUi : public QtUiServices {
public:
    MsgResult message(const MessageRequest&) override { return MsgResult::Yes; }
};
}  // namespace

class EntityIndexTest : public ProcyraTest {
protected:
    void SetUp() override {
        ProcyraTest::SetUp();
        previous = setUi(std::make_unique<YesUi>());
        ASSERT_TRUE(doc.loadText(QStringLiteral(
            "<BPDefinition><Languages>"
            "<Language><LanguageId><![CDATA[en]]></LanguageId><Default>1</Default></Language>"
            "</Languages><DovediREVaraz><LastNetId>0</LastNetId><Nets/></DovediREVaraz></BPDefinition>")));
        nets = doc.selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/Nets"));
    }
    void TearDown() override {
        setUi(std::move(previous));
        ProcyraTest::TearDown();
    }

    XmlNode languages() const { return doc.selectSingleNode(QStringLiteral("/BPDefinition/Languages")).cloneNode(); }

    XmlNode addNet(qint32 id) {
        NetManager nm;
        XmlNode net = nm.CreateNet(QStringLiteral("Net"), id);
        NetElements::setPlainId(net, QStringLiteral("NetParentId"), 0);
        XmlNode appended = nets.appendChild(net);
        nm.AddEntity(appended, 0, 0, NetFormat::TitleEntity, kFolder, languages(), 0, 0);
        return appended;
    }

    // The kept index and one read now, side by side.
    static void expectKept(const XmlNode& entities, int step) {
        ASSERT_EQ(EntityIndex::of(entities).describe(), EntityIndex(entities).describe()) << "after step " << step;
    }

    std::unique_ptr<UiServices> previous;
    XmlDocument doc;
    XmlNode nets;
};

TEST_F(EntityIndexTest, AnswersWhatTheTreeHolds) {
    XmlNode net = addNet(1);
    NetManager nm;
    nm.AddEntity(net, 100, 100, NetFormat::Activity, kFolder, languages(), 0, 0);  // 2
    nm.AddEntity(net, 200, 100, NetFormat::State, kFolder, languages(), 0, 0);     // 3
    nm.AddEntity(net, 300, 100, NetFormat::State, kFolder, languages(), 0, 0);     // 4
    nm.addLink(net, 2, 3, kFolder);
    nm.addLink(net, 4, 3, kFolder);
    XmlNode entities = net.child(QStringLiteral("Entities"));
    const QList<XmlNode> list = entities.children(QStringLiteral("Entity"));
    NetElements::setPlain(list[1], QStringLiteral("ActId"), QStringLiteral("7"));
    NetElements::setPlain(list[3], QStringLiteral("ActId"), QStringLiteral("7"));
    NetElements::setPlain(list[2], QStringLiteral("SttId"), QStringLiteral("07"));  // not a decimal form
    // A copy of the last entity placed first: it is now the first entity of id 4.
    XmlNode copy = list[3].cloneNode(true);
    entities.insertBefore(copy, list[0]);

    const EntityIndex& index = EntityIndex::of(entities);
    ASSERT_NE(index.first(4), nullptr);
    EXPECT_EQ(index.first(4)->node, entities.firstChild().raw());
    EXPECT_EQ(index.withId(4).size(), 2u);
    EXPECT_EQ(index.first(9), nullptr);
    const auto carriers = index.carrying(EntityIndex::ActIdSlot, 7);
    ASSERT_EQ(carriers.size(), 3u);
    EXPECT_EQ(carriers[0]->node, entities.firstChild().raw());
    EXPECT_EQ(carriers[1]->node, list[1].raw());
    EXPECT_TRUE(index.carrying(EntityIndex::SttIdSlot, 7).empty());
    const auto reaching = index.reaching(3);  // from 2, then from both entities of id 4
    ASSERT_EQ(reaching.size(), 3u);
    EXPECT_EQ(reaching[0].first->node, entities.firstChild().raw());
    EXPECT_EQ(reaching[1].first->id, 2);
    EXPECT_EQ(index.highestEntityId(), 4);
    EXPECT_EQ(index.highestLinkId(), 2);
    EXPECT_TRUE(index.holdsDecimal(2));
    // The links that carry a condition: its state's id and its own, each read as a link's ids are.
    const QList<XmlNode> links = NetElements::linksOf(list[3]);  // 4 -> 3, the copy's too
    NetElements::setPlain(links[0], QStringLiteral("SttId"), QStringLiteral(" 5"));
    NetElements::setPlain(links[0], QStringLiteral("ConditionId"), QStringLiteral("2"));
    const auto conditions = EntityIndex::of(entities).carryingCondition(5, 2);
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_EQ(conditions[0].first->node, list[3].raw());
    EXPECT_EQ(conditions[0].first->links[size_t(conditions[0].second)].node, links[0].raw());
    EXPECT_EQ(conditions[0].first->links[size_t(conditions[0].second)].id, 2);
    EXPECT_TRUE(EntityIndex::of(entities).carryingCondition(5, 1).empty());
    EXPECT_EQ(EntityIndex::of(entities).carryingCondition(0, 0).size(), 2u);  // the first link and the copy's
    NetElements::setPlain(list[1], QStringLiteral("EntityId"), QStringLiteral(" 2"));
    EXPECT_FALSE(EntityIndex::of(entities).holdsDecimal(2));
    EXPECT_EQ(NetElements::findEntity(net, 2), list[1]);

    // The refined activity of a net: the first entity whose first SubNetId holds it. A SubNetId
    // the index does not read as a plain number (a blank, none at all) is told, not guessed.
    EXPECT_TRUE(EntityIndex::of(entities).subNetsPlain());
    EXPECT_EQ(EntityIndex::of(entities).refining(0), nullptr);  // every other entity holds 0
    NetElements::setPlain(list[2], QStringLiteral("SubNetId"), QStringLiteral("6"));
    NetElements::setPlain(list[3], QStringLiteral("SubNetId"), QStringLiteral("6"));
    ASSERT_NE(EntityIndex::of(entities).refining(6), nullptr);
    EXPECT_EQ(EntityIndex::of(entities).refining(6)->node, list[2].raw());
    EXPECT_EQ(EntityIndex::of(entities).refining(5), nullptr);
    NetElements::setPlain(list[1], QStringLiteral("SubNetId"), QStringLiteral(" 6"));
    EXPECT_FALSE(EntityIndex::of(entities).subNetsPlain());
    NetElements::setPlain(list[1], QStringLiteral("SubNetId"), QStringLiteral("0"));
    XmlNode three = list[2];
    three.removeChild(three.child(QStringLiteral("SubNetId")));
    EXPECT_FALSE(EntityIndex::of(entities).subNetsPlain());
    three.appendElementText(QStringLiteral("SubNetId"), QStringLiteral("0"));
    EXPECT_TRUE(EntityIndex::of(entities).subNetsPlain());
    EXPECT_EQ(EntityIndex::of(entities).refining(6)->node, list[3].raw());

    // The border entities that stand for an entity of the parent net: those whose Type reads
    // InputEntity or OutputEntity, by their first EntityParentId. A Type the index does not read
    // as the tree does (not one text node, or none) is told, not guessed.
    EXPECT_TRUE(EntityIndex::of(entities).typesPlain());
    EXPECT_TRUE(EntityIndex::of(entities).bordersStandingFor(0).empty());  // no border entity yet
    list[1].child(QStringLiteral("Type")).setCData(NetFormat::OutputEntity);
    NetElements::setPlain(list[1], QStringLiteral("EntityParentId"), QStringLiteral("9"));
    NetElements::setPlain(list[3], QStringLiteral("Type"), NetFormat::InputEntity);
    NetElements::setPlain(list[3], QStringLiteral("EntityParentId"), QStringLiteral("9"));
    NetElements::setPlain(list[2], QStringLiteral("EntityParentId"), QStringLiteral("9"));  // a state
    auto standing = EntityIndex::of(entities).bordersStandingFor(9);
    ASSERT_EQ(standing.size(), 2u);
    EXPECT_EQ(standing[0]->node, list[1].raw());
    EXPECT_EQ(standing[1]->node, list[3].raw());
    NetElements::setPlain(list[3], QStringLiteral("Type"), QStringLiteral("inputentity"));
    EXPECT_EQ(EntityIndex::of(entities).bordersStandingFor(9).size(), 1u);
    XmlNode type = list[3].child(QStringLiteral("Type"));
    type.removeAllChildren();
    type.appendText(QStringLiteral("Input"));
    type.appendCData(QStringLiteral("Entity"));
    EXPECT_FALSE(EntityIndex::of(entities).typesPlain());
    NetElements::setPlain(list[3], QStringLiteral("Type"), NetFormat::InputEntity);
    EXPECT_TRUE(EntityIndex::of(entities).typesPlain());
    XmlNode two = list[1];
    two.removeChild(two.child(QStringLiteral("Type")));
    EXPECT_FALSE(EntityIndex::of(entities).typesPlain());
    standing = EntityIndex::of(entities).bordersStandingFor(9);
    ASSERT_EQ(standing.size(), 1u);
    EXPECT_EQ(standing[0]->node, list[3].raw());
}

// Random edits of every kind the nets see: drawing, linking, deleting, pasting, moving, ids
// and link ends written in place, links and whole OutLinks added and taken, what an undo step
// does (parts of the tree replaced behind the layer's back), the Entities element replaced.
TEST_F(EntityIndexTest, KeptThroughRandomEditsAnswersAsOneReadAfresh) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        XmlNode net = addNet(qint32(seed));
        NetManager nm;
        std::mt19937 random(seed);
        const auto pick = [&](int n) { return int(random() % unsigned(n)); };
        const QStringList types{NetFormat::Activity, NetFormat::State, NetFormat::Subprocess};
        const QStringList idTexts{QStringLiteral("0"),  QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("07"),
                                  QStringLiteral(" 4"), QStringLiteral("x"), QStringLiteral("-2")};
        const QStringList idNames{QStringLiteral("ActId"),    QStringLiteral("SttId"),
                                  QStringLiteral("SubProId"), QStringLiteral("EntityId"),
                                  QStringLiteral("SubNetId"), QStringLiteral("EntityParentId")};
        const QStringList typeTexts{NetFormat::InputEntity, NetFormat::OutputEntity, NetFormat::State,
                                    QStringLiteral(" InputEntity")};
        for (int i = 0; i < 6; ++i) nm.AddEntity(net, 100 * i, 100, types[i % 3], kFolder, languages(), 0, 0);
        EntityIndex::of(net.child(QStringLiteral("Entities")));
        for (int step = 0; step < 300; ++step) {
            XmlNode entities = net.child(QStringLiteral("Entities"));
            const QList<XmlNode> list =
                entities.isNull() ? QList<XmlNode>() : entities.children(QStringLiteral("Entity"));
            XmlNode any = list.isEmpty() ? XmlNode() : list[pick(int(list.size()))];
            const auto anyId = [&] {
                return NetElements::idOr(list[pick(int(list.size()))], QStringLiteral("EntityId"), 0);
            };
            const auto anyLink = [&]() -> XmlNode {
                const QList<XmlNode> links = any.isNull() ? QList<XmlNode>() : NetElements::linksOf(any);
                return links.isEmpty() ? XmlNode() : links[pick(int(links.size()))];
            };
            switch (pick(17)) {
            case 0:
            case 1:
                nm.AddEntity(net, pick(9000), pick(9000), types[pick(3)], kFolder, languages(), 0, 0);
                break;
            case 2:
            case 3:
                if (list.size() > 1) {
                    const qint32 from = anyId(), to = anyId();
                    if (from != to && !NetElements::findEntity(net, from).isNull() &&
                        !NetElements::findEntity(net, to).isNull())
                        nm.addLink(net, from, to, kFolder);
                }
                break;
            case 4:
                if (!list.isEmpty()) nm.removeEntities(nets, net, {anyId(), anyId()});
                break;
            case 5:  // a paste of a copy, at the end or before another entity
                if (!any.isNull()) {
                    XmlNode copy = any.cloneNode(true);
                    if (pick(2))
                        entities.appendChild(copy);
                    else
                        entities.insertBefore(copy, list[pick(int(list.size()))]);
                }
                break;
            case 6:  // moved among the others
                if (!any.isNull()) {
                    XmlNode moved = entities.removeChild(any);
                    const XmlNode before = list[pick(int(list.size()))];
                    if (before == any)
                        entities.appendChild(moved);
                    else
                        entities.insertBefore(moved, before);
                }
                break;
            case 7:
            case 8:
                if (!any.isNull())
                    NetElements::setPlain(any, idNames[pick(int(idNames.size()))], idTexts[pick(int(idTexts.size()))]);
                break;
            case 9:
                if (XmlNode link = anyLink(); !link.isNull())
                    NetElements::setPlain(link, QStringLiteral("EntityDstId"),
                                          pick(4) ? QString::number(anyId()) : idTexts[pick(int(idTexts.size()))]);
                break;
            case 10:
                if (XmlNode link = anyLink(); !link.isNull()) link.parent().removeChild(link);
                break;
            case 11:  // a second OutLinks (the first one counts), or the first one gone
                if (!any.isNull()) {
                    if (pick(2))
                        any.appendElement("OutLinks")
                            .appendChild(any.child(QStringLiteral("OutLinks")).cloneNode(true));
                    else if (!any.child(QStringLiteral("OutLinks")).isNull())
                        any.removeChild(any.child(QStringLiteral("OutLinks")));
                }
                break;
            case 12:  // an undo step: parts replaced by copies where the layer cannot place them
                if (!any.isNull()) {
                    pugi::xml_node old = any.raw();
                    old.parent().insert_copy_before(old, old);
                    old.parent().remove_child(old);
                    doc.noteEdit();
                }
                break;
            case 13:  // the Entities element replaced by a copy
                if (!entities.isNull() && pick(3) == 0) {
                    XmlNode copy = entities.cloneNode(true);
                    net.replaceChild(copy, entities);
                }
                break;
            case 14:  // an edit below an entity that changes nothing the index holds
                if (!any.isNull()) NetElements::setPlain(any, QStringLiteral("Mark"), QString::number(step));
                break;
            case 16:  // the Type written in place: as text, as CDATA, or in two pieces
                if (!any.isNull()) {
                    const QString text = typeTexts[pick(int(typeTexts.size()))];
                    NetElements::setPlain(any, QStringLiteral("Type"), text);
                    XmlNode type = any.child(QStringLiteral("Type"));
                    if (pick(2)) {
                        type.setCData(text);
                    } else if (pick(3) == 0) {
                        type.removeAllChildren();
                        type.appendText(text.left(3));
                        type.appendCData(text.mid(3));
                    }
                }
                break;
            case 15:  // the condition a link carries written in place
                if (XmlNode link = anyLink(); !link.isNull())
                    NetElements::setPlain(link, pick(2) ? QStringLiteral("SttId") : QStringLiteral("ConditionId"),
                                          idTexts[pick(int(idTexts.size()))]);
                break;
            default:
                break;
            }
            if (pick(3) == 0) continue;  // several edits before the next look
            entities = net.child(QStringLiteral("Entities"));
            if (!entities.isNull()) expectKept(entities, step);
        }
    }
}
