/*
 * Runs NetManager and NetElements against a small XML document held in memory and reads the
 * results back from its elements. The fixture loads a document with an empty Nets element, and its
 * helpers add nets, entities, links and subnets to that live tree, so a later lookup sees what an
 * earlier step wrote. A net has to exist before its entities and both ends of a link before the
 * link. Deletion tests queue the user's answers in the driver before the call and compare the
 * texts asked afterwards. The last tests cover pattern files and lookups after changes made
 * outside the manager.
 */
#include "TestSupport.h"

#include "platform/XmlTemplates.h"
#include "platform/cCustomize.h"
#include "platform/diagram/NetElements.h"
#include "platform/diagram/NetFormat.h"
#include "platform/diagram/NetManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The path passes through QLatin1String, so it has to be a plain Latin-1 literal; it is evaluated
// relative to n.
QString text(const XmlNode& n, const char* path) { return n.selectText(QLatin1String(path)); }

// Relative to the templates folder: the test of the shipped patterns joins it to
// GetTemplatesFolder() to find the files.
const QString kFolder = QStringLiteral("Entities/Petri");

}  // namespace

// A document with an empty graph part, the way a new document starts.
class NetManagerTest : public ProcyraTest {
protected:
    // The base class is set up first. A fatal failure in here keeps the test body from running, so
    // no test starts with a null nets node.
    void SetUp() override {
        ProcyraTest::SetUp();
        ASSERT_TRUE(doc.loadText(QStringLiteral(
            "<BPDefinition><Languages>"
            "<Language><LanguageId><![CDATA[en]]></LanguageId><Default>1</Default></Language>"
            "</Languages><DovediREVaraz><LastNetId>0</LastNetId><Nets/></DovediREVaraz></BPDefinition>")));
        // Points into doc rather than at a copy, so whatever is appended here shows up in
        // doc.xml() and in queries on the document.
        nets = doc.selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/Nets"));
    }

    // Hands out a clone, so nothing a call does to its argument can reach the document's own
    // language list.
    XmlNode languages() const { return doc.selectSingleNode(QStringLiteral("/BPDefinition/Languages")).cloneNode(); }

    // A net of the document, made as the document core makes one.
    XmlNode addNet(qint32 id, qint32 parent, const QString& title = {}) {
        // The net is created on its own, given its parent id and only then appended; from there on
        // the handle that appendChild returned is used, because that one belongs to the document.
        NetManager nm;
        XmlNode net = nm.CreateNet(QStringLiteral("Net"), id);
        NetElements::setPlainId(net, QStringLiteral("NetParentId"), parent);
        XmlNode appended = nets.appendChild(net);
        // The title is the first entity of each net made here and takes id 1, so the first entity
        // a test adds to the net gets id 2.
        nm.AddEntity(appended, 0, 0, NetFormat::TitleEntity, kFolder, languages(), 0, 0);
        // SetTitleText takes the text wrapped as an Entity with Languages. The title is put into
        // that XML as it stands, so it must not contain markup characters.
        if (!title.isEmpty()) {
            XmlNode t = parseXmlElement(QStringLiteral("<Entity><Languages><Language><LanguageId>en</LanguageId>"
                                                       "<Description>%1</Description><Default>1</Default>"
                                                       "</Language></Languages></Entity>")
                                            .arg(title));
            nm.SetTitleText(appended, t);
        }
        return appended;
    }

    // Reads the new id back from the net's counter right after the insertion. A parent other than
    // 0 is for border entities and is the id of an entity in the net above, not in this one.
    qint32 add(XmlNode& net, const QString& type, qint32 parent = 0) {
        NetManager nm;
        nm.AddEntity(net, 100, 200, type, kFolder, languages(), 0, parent);
        return nm.GetLastEntityId(net);
    }

    // Returns the LinkId, which is unique within the net only; to find the link again a test also
    // needs the id of its source entity.
    qint32 link(XmlNode& net, qint32 from, qint32 to) {
        NetManager nm;
        return NetElements::idOf(nm.addLink(net, from, to, kFolder), QStringLiteral("LinkId"));
    }

    // A refined activity in net with its subnet, as drawing one leaves them.
    qint32 refined(XmlNode& net, qint32 subnetId, XmlNode* subnet = nullptr) {
        // Ties the two nets together from both sides: the new net's NetParentId names this net,
        // and the activity's SubNetId names the new net. The subnetId must not be in use in the
        // document yet.
        const qint32 id = add(net, NetFormat::RefinedActivity);
        XmlNode s = addNet(subnetId, NetElements::idOf(net, QStringLiteral("NetId")), QStringLiteral("Sub"));
        NetManager().SetEntitySubNetId(net, NetFormat::makeKey(id), NetFormat::RefinedActivity, subnetId);
        if (subnet) *subnet = s;
        return id;
    }

    // Gives each question its own text, so askedTexts() shows which one came and in what order.
    // Each call builds a new manager, which knows nothing of refusals given to an earlier one.
    NetManager asking() {
        NetManager nm;
        nm.MsgRemoveEntitiesByRelated(QStringLiteral("related?"));
        nm.MsgRemoveEntityByRelatedButAsk(QStringLiteral("borders?"));
        nm.MsgRemoveEntityByRelatedToRefined(QStringLiteral("subnet?"));
        nm.MsgRemoveLink(QStringLiteral("link?"));
        return nm;
    }

    // The list grows over the whole test, so a later expectation includes the earlier questions
    // unless the test clears driver->asked.
    QStringList askedTexts() const {
        QStringList t;
        for (const AskedRequest& r : driver->messages()) t << r.message.text;
        return t;
    }

    bool hasEntity(const XmlNode& net, qint32 id) const { return !NetElements::findEntity(net, id).isNull(); }

    XmlDocument doc;
    // Set in SetUp() to the Nets element inside doc, which has to outlive it.
    XmlNode nets;
};

TEST_F(NetManagerTest, ANewRootNetHasTheFormatsChildrenAndATitleEntityWithId1) {
    XmlNode net = addNet(1, 0, QStringLiteral("Sales"));

    // Comparing lists fixes the order of the children as well as their names, so moving an element
    // in the net pattern fails here.
    EXPECT_EQ(childNames(net), (QStringList{"NetId", "NetParentId", "Description", "Properties", "LastEntityId",
                                            "LastLinkId", "Documentation", "ExtendedDocumentation", "Entities"}));
    EXPECT_EQ(text(net, "NetId"), QStringLiteral("1"));
    EXPECT_EQ(text(net, "NetParentId"), QStringLiteral("0"));
    EXPECT_EQ(text(net, "Description"), QStringLiteral("Sales"));
    EXPECT_FALSE(net.selectSingleNode(QStringLiteral("Documentation/Languages")).isNull());
    // The extended documentation is a copy of the template "ExtDoc".
    EXPECT_EQ(net.child(QStringLiteral("ExtendedDocumentation")).elements().first().xml(),
              XmlTemplates().GetTemplate(QStringLiteral("ExtDoc")).xml());
    // The readers find it both as a number and as text.
    EXPECT_EQ(nets.selectSingleNode(QStringLiteral("Net[NetParentId=0]")), net);
    EXPECT_EQ(nets.selectSingleNode(QStringLiteral("Net[NetId='1']")), net);

    // Entity[1] selects by position, not by id: the title has to be the first entity in the net as
    // well as the one with id 1.
    const XmlNode title = nets.selectSingleNode(QStringLiteral("Net/Entities/Entity[1]"));
    EXPECT_EQ(childNames(title), (QStringList{"EntityId", "Type", "EntityParentId", "Mark", "SubNetId", "ActId",
                                              "SttId", "SubProId", "Languages", "Properties", "Documentation",
                                              "ExtendedDocumentation", "Graphic", "OutLinks"}));
    EXPECT_EQ(text(title, "EntityId"), QStringLiteral("1"));
    EXPECT_EQ(text(title, "Type"), QStringLiteral("TitleEntity"));
    EXPECT_EQ(text(title, "Mark"), QStringLiteral("0"));
    EXPECT_EQ(title.selectNodes(QStringLiteral("Languages/Language")).size(), 1);
    EXPECT_EQ(text(title, "Languages/Language[Default=1]/Description"), QStringLiteral("Sales"));
    // An entity holds its texts twice, directly under Languages and under Properties/Description.
    // The two copies must be identical here, down to the serialized XML.
    EXPECT_EQ(title.child(QStringLiteral("Languages")).xml(),
              title.selectSingleNode(QStringLiteral("Properties/Description/Languages")).xml());
    EXPECT_EQ(text(title, "Graphic/Left"), QStringLiteral("0"));
}

// The title holds id 1, so the two entities get 2 and 3. Deleting 3 does not lower the counter,
// and the next entity becomes 4 rather than a second 3, which matters because links and border
// entities refer to entities by id.
TEST_F(NetManagerTest, EntityIdsOnlyGrowAndAreNeverReusedInANet) {
    XmlNode net = addNet(1, 0);
    const qint32 a = add(net, NetFormat::Activity);
    const qint32 b = add(net, NetFormat::State);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
    // The state has no links, so no answer has to be queued for this deletion.
    asking().removeEntities(nets, net, {b});
    EXPECT_EQ(add(net, NetFormat::State), 4);

    // A net written without the counters continues after the highest id in use.
    XmlNode old = addNet(2, 0);
    add(old, NetFormat::Activity);
    // As a file holds it: the entity comes into the net with its id (ids never change in place).
    XmlNode entities = old.child(QStringLiteral("Entities"));
    // The entity is taken out, renumbered while detached and put back, because a change of id
    // inside the net is not a case the lookup has to follow.
    XmlNode entity = entities.removeChild(NetElements::findEntity(old, 2));
    NetElements::setPlain(entity, QStringLiteral("EntityId"), QStringLiteral("7"));
    entities.appendChild(entity);
    // Without the counter the last id comes from the entities themselves: the net holds 1 and 7,
    // so 7 is reported.
    old.removeChild(old.child(QStringLiteral("LastEntityId")));
    EXPECT_EQ(NetManager().GetLastEntityId(old), 7);
    // Adding an entity writes the missing counter back, now with the id just given out, 8.
    EXPECT_EQ(add(old, NetFormat::Note), 8);
    EXPECT_EQ(text(old, "LastEntityId"), QStringLiteral("8"));

    // Ids stay 16-bit.
    NetElements::setPlain(net, QStringLiteral("LastEntityId"), QStringLiteral("32767"));
    // The next id would be 32767 + 1 = 32768, one more than a signed 16-bit number holds, so the
    // call must fail instead of wrapping round.
    const Failure f = failureOf([&] { add(net, NetFormat::Note); });
    EXPECT_EQ(f.number, FailureNo::Overflow);
    // The failure's source carries a trace of method names, each set off by spaces; the test looks
    // for the method that was called from outside.
    EXPECT_TRUE(f.source.contains(QLatin1String(" NetManager.AddEntity() ")));
}

// The language list passed in decides which entries the entity gets, their order and which is the
// default; the pattern only supplies captions. Spanish has a caption of its own, French has none
// and falls back to the default one.
TEST_F(NetManagerTest, ANewEntityHasItsTextInEveryDocumentLanguage) {
    XmlNode net = addNet(1, 0);
    const XmlNode langs = parseXmlElement(
        QStringLiteral("<Languages><Language><LanguageId>English</LanguageId><Default>0</Default></Language>"
                       "<Language><LanguageId>Spanish</LanguageId><Default>1</Default></Language>"
                       "<Language><LanguageId>French</LanguageId><Default>0</Default></Language></Languages>"));
    NetManager nm;
    nm.AddEntity(net, 10, 20, NetFormat::Activity, kFolder, langs, 0, 0);
    // The id is taken from the net's counter, which after an insertion holds the id of the new
    // entity.
    const XmlNode e = nm.GetEntityNode(net, nm.GetLastEntityId(net), NetFormat::Activity);

    const QList<XmlNode> entries = e.selectNodes(QStringLiteral("Languages/Language"));
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(text(entries[0], "Description"), QStringLiteral("Activity"));
    EXPECT_EQ(text(entries[1], "Description"), QStringLiteral("Actividad"));
    EXPECT_EQ(text(entries[1], "Default"), QStringLiteral("1"));
    EXPECT_EQ(text(entries[2], "Description"), QStringLiteral("Activity"));  // the pattern's default caption
    // Checks the node kind, not only the text: language ids and captions have to be stored as
    // CDATA sections.
    EXPECT_EQ(entries[0].child(QStringLiteral("LanguageId")).firstChild().kind(), XmlNode::Kind::CData);
    EXPECT_EQ(entries[0].child(QStringLiteral("Description")).firstChild().kind(), XmlNode::Kind::CData);
    EXPECT_EQ(e.child(QStringLiteral("Languages")).xml(),
              e.selectSingleNode(QStringLiteral("Properties/Description/Languages")).xml());
    EXPECT_EQ(text(e, "Graphic/Left"), QStringLiteral("10"));
    EXPECT_EQ(text(e, "Graphic/Top"), QStringLiteral("20"));
    EXPECT_EQ(text(e, "Graphic/FillColor"), QStringLiteral("80FFFF"));
}

// A border entity in a subnet stands for an entity of the parent net. Its EntityParentId holds
// that entity's id, and its SttId is copied over from the state, here 5.
TEST_F(NetManagerTest, ABorderEntityCarriesItsParentAndTheProcessIdsItIsGiven) {
    XmlNode root = addNet(1, 0);
    const qint32 state = add(root, NetFormat::State);
    NetManager nm;
    // The last argument is the SttId. The value 5 is read back from the state further down and has
    // to arrive in the border entity.
    nm.SetEntityProcessIds(root, NetFormat::State, NetFormat::makeKey(state), -1, -1, 5);
    XmlNode subnet;
    refined(root, 2, &subnet);

    // The last argument is the state's id in root. Ids are counted per net, so the same number may
    // also occur in the subnet with another meaning.
    nm.AddEntity(subnet, 1600, 800, NetFormat::InputEntity, kFolder, languages(), 0, state);
    const qint32 id = nm.GetLastEntityId(subnet);
    const qint32 actBefore = nm.GetEntityActId(subnet, id, NetFormat::InputEntity);
    nm.SetEntityProcessIds(subnet, NetFormat::InputEntity, NetFormat::makeKey(id), 0, -1,
                           nm.GetEntitySttId(root, state, NetFormat::State));

    const XmlNode b = nm.GetEntityNode(subnet, id, NetFormat::InputEntity);
    // The parent id comes back both as the result and through the reference; starting at -1 proves
    // that the reference was really written.
    qint32 parent = -1;
    EXPECT_EQ(nm.GetEntityParentId(subnet, id, NetFormat::InputEntity, parent), state);
    EXPECT_EQ(parent, state);
    EXPECT_EQ(text(b, "SttId"), QStringLiteral("5"));
    EXPECT_EQ(text(b, "SubProId"), QStringLiteral("0"));
    EXPECT_EQ(nm.GetEntityActId(subnet, id, NetFormat::InputEntity), actBefore);
    EXPECT_EQ(text(b, "Graphic/Left"), QStringLiteral("1600"));
    EXPECT_EQ(text(b, "Graphic/Top"), QStringLiteral("800"));
    // The query of the definition upkeep finds it.
    XPathVars vars{{QStringLiteral("s"), QStringLiteral("5")}};
    // The value is bound to $s instead of being written into the query text, and the result must
    // be the same node as b, not just an equal one.
    EXPECT_EQ(subnet.selectSingleNode(QStringLiteral("Entities/Entity[SttId=$s and Type='InputEntity']"), vars), b);
}

// Goes through three kinds of stored value: readable ones in several spellings, an unreadable one
// and a missing one. The last two must both end in the same default as a new net.
TEST_F(NetManagerTest, LookGettersGiveTheStoredValueOrTheDefault) {
    XmlNode net = addNet(1, 0);
    NetManager nm;
    EXPECT_EQ(nm.GetNetBackColor(net), 0xFFFFFF);
    EXPECT_EQ(nm.GetNetGridColor(net), 0xC0C0C0);
    EXPECT_EQ(nm.GetNetGridSize(net), 120.0);
    EXPECT_EQ(nm.GetNetGridStyle(net), 0);
    EXPECT_EQ(nm.GetNetZoom(net), 100);
    EXPECT_FALSE(nm.GetNetSnapToGrid(net));
    EXPECT_TRUE(nm.GetNetShowGrid(net));
    EXPECT_EQ(nm.GetShowTexts(net), 2);

    XmlNode props = net.child(QStringLiteral("Properties"));
    // Colours are stored as hexadecimal text without leading zeros: FFFF reads as 0x00FFFF, which
    // is 65535.
    NetElements::setPlain(props, QStringLiteral("BackColor"), QStringLiteral("FFFF"));
    NetElements::setPlain(props, QStringLiteral("GridColor"), QStringLiteral("not a colour"));
    // A decimal comma has to be read like a point, giving 7.5 whatever the locale that wrote the
    // file.
    NetElements::setPlain(props, QStringLiteral("GridSize"), QStringLiteral("7,5"));
    NetElements::setPlain(props, QStringLiteral("ShowGrid"), QStringLiteral("False"));
    // Flags come in more than one spelling: "False" must read as false and "-1" as true.
    NetElements::setPlain(props, QStringLiteral("SnapToGrid"), QStringLiteral("-1"));
    props.removeChild(props.child(QStringLiteral("ZoomLevel")));
    EXPECT_EQ(nm.GetNetBackColor(net), 65535);
    EXPECT_EQ(nm.GetNetGridColor(net), 0xC0C0C0);
    EXPECT_EQ(nm.GetNetGridSize(net), 7.5);
    EXPECT_FALSE(nm.GetNetShowGrid(net));
    EXPECT_TRUE(nm.GetNetSnapToGrid(net));
    EXPECT_EQ(nm.GetNetZoom(net), 100);

    // Sets the flag on the entities themselves, the title included. GetShowTexts() gives a number
    // rather than a yes or no: 2 for a new net and 1 once the texts are switched off.
    nm.setShowTexts(net, false);
    EXPECT_EQ(nm.GetShowTexts(net), 1);
    qint32 shown = -1;
    nm.GetEntityShowText(net, 1, NetFormat::TitleEntity, shown);
    EXPECT_EQ(shown, 0);
    nm.setShowTexts(net, true);
    nm.GetEntityShowText(net, 1, NetFormat::TitleEntity, shown);
    EXPECT_EQ(shown, 1);

    // This net is never appended to the document. PreparePatternNet() must undo what ties it to
    // its old place: the parent id goes from 4 to 0 and the zoom from 50 back to 100.
    XmlNode pattern = nm.CreateNet(QStringLiteral("Net"), 1);
    NetElements::setPlain(pattern, QStringLiteral("NetParentId"), QStringLiteral("4"));
    NetElements::setPlain(pattern.child(QStringLiteral("Properties")), QStringLiteral("ZoomLevel"),
                          QStringLiteral("50"));
    nm.PreparePatternNet(pattern, 0);
    EXPECT_EQ(nm.GetNetParentId(pattern), 0);
    EXPECT_EQ(nm.GetNetZoom(pattern), 100);
}

TEST_F(NetManagerTest, RewritingValuesLeavesTheDocumentTheSameSize) {
    XmlNode net = addNet(1, 0);
    const qint32 a = add(net, NetFormat::Activity);
    NetManager nm;
    // Every text node the document holds, removed ones included.
    auto textNodes = [&] { return doc.documentNode().raw().select_nodes("//text()").size(); };
    // The first round of writes comes before the count, so text nodes created on a first write are
    // not taken for growth. The empty type is accepted here; the key alone is enough to find the
    // entity.
    nm.SetEntityProcessIds(net, {}, NetFormat::makeKey(a), 1, 1, 1);
    nm.setShowTexts(net, true);
    const size_t before = textNodes();
    // Runs 48 rounds, i from 2 to 49, with the ids new each time and the text flag alternating. If
    // each write left its old text node behind, the count would rise with every round.
    for (int i = 2; i < 50; ++i) {
        nm.SetEntityProcessIds(net, {}, NetFormat::makeKey(a), i, i, i);
        nm.setShowTexts(net, i % 2);
    }
    // Replaced values are not kept aside in the document (every write-back rewrites them).
    EXPECT_EQ(textNodes(), before);
}

TEST_F(NetManagerTest, LookupsFailWithTheirNumberAndTraceAndBuildNoQueryFromValues) {
    XmlNode net = addNet(1, 0);
    NetManager nm;
    // The net holds only its title entity, id 1, so 99 cannot be found.
    const Failure missing = failureOf([&] { nm.GetEntityNode(net, 99, NetFormat::Activity); });
    EXPECT_EQ(missing.number, FailureNo::ObjectNotSet);
    EXPECT_TRUE(missing.source.contains(QLatin1String(" NetManager.GetEntityNode() ")));

    // The key carries quotes that would change the meaning of a query if its text were pasted into
    // one. It must be turned down as not being a number.
    const Failure badKey = failureOf([&] { nm.SetEntitySubNetId(net, QStringLiteral("K|1' or '1'='1"), {}, 3); });
    EXPECT_EQ(badKey.number, FailureNo::TypeMismatch);
    EXPECT_TRUE(badKey.source.contains(QLatin1String(" NetManager.SetEntitySubNetId() ")));
    // The title is the only entity here; its SubNetId still being 0 shows that the refused call
    // did not write the 3.
    EXPECT_EQ(text(net, "Entities/Entity/SubNetId"), QStringLiteral("0"));

    // A NetId that is not a number is a type mismatch, while a null net node counts as an object
    // that is not set; callers can tell the two apart by number.
    NetElements::setPlain(net, QStringLiteral("NetId"), QStringLiteral("x"));
    EXPECT_EQ(failureOf([&] { nm.GetNetId(net); }).number, FailureNo::TypeMismatch);
    EXPECT_EQ(failureOf([&] { nm.GetNetName(XmlNode()); }).number, FailureNo::ObjectNotSet);
}

// The getters must hand out the elements of the document itself, not copies. The test appends a
// Mark with a different letter to the documentation of an entity, a net and a link, then looks for
// all three in the serialized document.
TEST_F(NetManagerTest, LiveDocumentationElementsLandChangesInTheDocument) {
    XmlNode net = addNet(1, 0);
    const qint32 a = add(net, NetFormat::Activity);
    const qint32 b = add(net, NetFormat::State);
    const qint32 l = link(net, a, b);
    NetManager nm;

    // An entity of an older document without documentation gets an empty one.
    XmlNode entity = nm.GetEntityNode(net, a, {});
    entity.removeChild(entity.child(QStringLiteral("Documentation")));
    entity.removeChild(entity.child(QStringLiteral("ExtendedDocumentation")));
    XmlNode docu;
    // Missing documentation is created in the entity by the getter, so reading it changes the
    // document. Missing extended documentation is not created; the next call reports it as null.
    nm.GetEntityDocumentation(net, a, {}, docu);
    // Starts as a real element, so the null check below shows that the getter cleared the
    // reference and did not merely leave it alone.
    XmlNode ext = parseXmlElement(QStringLiteral("<x/>"));
    nm.GetEntityExtendedDocumentation(net, a, {}, ext);
    EXPECT_TRUE(ext.isNull());
    docu.child(QStringLiteral("Languages")).appendElementCData(QStringLiteral("Mark"), QStringLiteral("e"));

    XmlNode netDoc = nm.GetNetDocumentation(net);
    netDoc.child(QStringLiteral("Languages")).appendElementCData(QStringLiteral("Mark"), QStringLiteral("n"));
    EXPECT_FALSE(nm.GetNetExtendedDocumentation(net).isNull());

    XmlNode linkDoc;
    // A link is addressed through its source entity and its own id, because it is stored in that
    // entity's OutLinks.
    nm.GetLinkDocumentation(net, a, NetFormat::Activity, l, NetFormat::CommonLink, linkDoc);
    linkDoc.child(QStringLiteral("Languages")).appendElementCData(QStringLiteral("Mark"), QStringLiteral("l"));
    XmlNode linkExt;
    nm.GetLinkExtendedDocumentation(net, a, NetFormat::Activity, l, NetFormat::CommonLink, linkExt);
    EXPECT_FALSE(linkExt.isNull());
    qint32 shown = -1;
    nm.GetLinkShowText(net, a, NetFormat::Activity, l, NetFormat::CommonLink, shown);
    EXPECT_EQ(shown, 1);
    QString label;
    nm.GetEntityLabel(net, b, {}, label);
    EXPECT_EQ(label, QStringLiteral("State"));

    const QString xml = doc.xml();
    // The search string needs Mark right after the opening Languages tag, so it also shows that
    // each Languages element was empty before the append.
    EXPECT_TRUE(xml.contains(QLatin1String("<Documentation><Languages><Mark><![CDATA[e]]>")));
    EXPECT_TRUE(xml.contains(QLatin1String("<Documentation><Languages><Mark><![CDATA[n]]>")));
    EXPECT_TRUE(xml.contains(QLatin1String("<Documentation><Languages><Mark><![CDATA[l]]>")));
    // The only link of the net is l, so l + 1 does not exist, and the call has to fail rather than
    // leave the previous value in shown.
    EXPECT_EQ(failureOf([&] { nm.GetLinkShowText(net, a, {}, l + 1, {}, shown); }).number, FailureNo::ObjectNotSet);
}

// Link ids are counted over the whole net and not per source entity: the link out of the state
// gets 1 and the one out of the activity gets 2.
TEST_F(NetManagerTest, LinksTakeNewIdsInTheirNetAndStartWithoutCondition) {
    XmlNode net = addNet(1, 0);
    const qint32 s = add(net, NetFormat::State);
    const qint32 a = add(net, NetFormat::Activity);
    EXPECT_EQ(link(net, s, a), 1);
    EXPECT_EQ(link(net, a, s), 2);
    // The link lies under its source entity and names only its target, in EntityDstId; the source
    // follows from where it is stored.
    const XmlNode l = NetElements::findLink(NetElements::findEntity(net, s), 1);
    EXPECT_EQ(childNames(l), (QStringList{"LinkId", "EntityDstId", "Type", "SttId", "ConditionId", "Languages",
                                          "Documentation", "ExtendedDocumentation", "Graphic"}));
    EXPECT_EQ(text(l, "EntityDstId"), QString::number(a));
    EXPECT_EQ(text(l, "Type"), QStringLiteral("Common_Link"));
    EXPECT_EQ(text(l, "SttId"), QStringLiteral("0"));
    EXPECT_EQ(text(l, "ConditionId"), QStringLiteral("0"));
    EXPECT_EQ(text(net, "LastLinkId"), QStringLiteral("2"));
    // The fourth ancestor of a link is its net.
    EXPECT_EQ(l.parent().parent().parent().parent(), net);
    // The target must exist in the net when the link is made; 99 does not.
    EXPECT_EQ(failureOf([&] { NetManager().addLink(net, s, 99, kFolder); }).number, FailureNo::ObjectNotSet);
}

// A condition is identified by the pair SttId and ConditionId. Two links in different nets get the
// pair 5 and 3, and a third link out of the same state gets none, so one text update must reach
// exactly two links.
TEST_F(NetManagerTest, ConditionIdsAndTextsReachEveryLinkThatCarriesTheCondition) {
    XmlNode root = addNet(1, 0);
    const qint32 s = add(root, NetFormat::State);
    const qint32 a = add(root, NetFormat::Activity);
    const qint32 l1 = link(root, s, a);
    XmlNode subnet;
    const qint32 r = refined(root, 2, &subnet);
    const qint32 l2 = link(root, s, r);
    const qint32 in = add(subnet, NetFormat::InputEntity, s);
    const qint32 inner = add(subnet, NetFormat::Activity);
    const qint32 l3 = link(subnet, in, inner);

    NetManager nm;
    nm.SetLinkConditionIds(root, NetFormat::State, NetFormat::makeKey(s), NetFormat::makeKey(l1), NetFormat::CommonLink,
                           5, 3);
    nm.SetLinkConditionIds(subnet, NetFormat::InputEntity, NetFormat::makeKey(in), NetFormat::makeKey(l3),
                           NetFormat::CommonLink, 5, 3);
    const XmlNode description = parseXmlElement(
        QStringLiteral("<Description><Languages><Language><LanguageId>en</LanguageId><Description>ok</Description>"
                       "<Default>1</Default></Language></Languages></Description>"));
    // Starts from root but also reaches the subnet; the result counts the links changed, here l1
    // in root and l3 in the subnet.
    EXPECT_EQ(nm.setLinkConditionTexts(nets, root, description, 5, 3), 2);

    XPathVars vars{{QStringLiteral("t"), QStringLiteral("5")}, {QStringLiteral("c"), QStringLiteral("3")}};
    const QList<XmlNode> found =
        nets.selectNodes(QStringLiteral("Net/Entities/Entity/OutLinks/Link[SttId=$t and ConditionId=$c]"), vars);
    ASSERT_EQ(found.size(), 2);
    for (const XmlNode& f : found) EXPECT_EQ(text(f, "Languages/Language/Description"), QStringLiteral("ok"));
    // The link l2 leaves the same state but carries no condition ids, so its Languages element
    // must still be empty.
    const XmlNode other = NetElements::findLink(NetElements::findEntity(root, s), l2);
    EXPECT_FALSE(other.child(QStringLiteral("Languages")).hasChildNodes());
    EXPECT_EQ(failureOf([&] {
                  nm.SetLinkConditionIds(root, {}, NetFormat::makeKey(s), NetFormat::makeKey(99), {}, 1, 1);
              }).number,
              FailureNo::ObjectNotSet);
}

// Renaming spreads in three ways: the entity's two text copies, the subnet of a refined activity
// with its title, and the border entities that stand for a renamed state.
TEST_F(NetManagerTest, TextsFollowTheEntityIntoItsSubnetAndItsBorderEntities) {
    XmlNode root = addNet(1, 0, QStringLiteral("Main"));
    const qint32 s = add(root, NetFormat::State);
    XmlNode subnet;
    const qint32 r = refined(root, 2, &subnet);
    link(root, s, r);
    const qint32 border = add(subnet, NetFormat::InputEntity, s);
    // Kept as a clone, since a handle into the document would change along with the entity and
    // make the later comparison meaningless.
    const XmlNode before = NetElements::findEntity(subnet, border).child(QStringLiteral("Languages")).cloneNode();
    // Border entities are the system's: the text command leaves them alone.
    const qint32 rootBorder = add(root, NetFormat::OutputEntity);

    const XmlNode renamed = parseXmlElement(
        QStringLiteral("<Entity><Languages><Language><LanguageId>en</LanguageId><Description>Approval</Description>"
                       "<Default>1</Default></Language></Languages></Entity>"));
    NetManager nm;
    // The border entity is passed in on purpose along with the other two; it has to be skipped
    // without stopping the rest.
    nm.setEntitiesText(nets, root, {r, s, rootBorder}, renamed);

    for (qint32 id : {r, s}) {
        const XmlNode e = NetElements::findEntity(root, id);
        EXPECT_EQ(text(e, "Languages/Language/Description"), QStringLiteral("Approval"));
        EXPECT_EQ(text(e, "Properties/Description/Languages/Language/Description"), QStringLiteral("Approval"));
    }
    // The subnet is named after its refined activity, title included.
    EXPECT_EQ(nm.GetNetName(subnet), QStringLiteral("Approval"));
    EXPECT_EQ(text(NetElements::findEntity(subnet, 1), "Languages/Language/Description"), QStringLiteral("Approval"));
    // The border entity standing for the state shows its new name; its own texts stay.
    const XmlNode b = NetElements::findEntity(subnet, border);
    // Here the two text copies part: the one under Properties shows the name of the state in the
    // parent net, while the entity's own Languages keep the caption it was created with.
    EXPECT_EQ(text(b, "Properties/Description/Languages/Language/Description"), QStringLiteral("Approval"));
    EXPECT_EQ(b.child(QStringLiteral("Languages")).xml(), before.xml());
    // The comparison text was taken from an InputEntity, so this also relies on both border types
    // starting with the same Languages content.
    EXPECT_EQ(NetElements::findEntity(root, rootBorder).child(QStringLiteral("Languages")).xml(), before.xml());
    // The title of root was not among the ids, so its name has to stay. The call below includes id
    // 1, and that renames the net itself.
    EXPECT_EQ(nm.GetNetName(root), QStringLiteral("Main"));

    nm.setEntitiesText(nets, root, {1}, renamed);
    EXPECT_EQ(nm.GetNetName(root), QStringLiteral("Approval"));
}

// The net already holds ids 1 and 2, so the imported copies get 3 and 4 whatever id the source
// had. The texts are fitted to the target languages: German is dropped, English is kept and
// Spanish is added.
TEST_F(NetManagerTest, ImportedEntitiesAndLinksTakeNewIdsAndTheDocumentsLanguages) {
    XmlNode net = addNet(1, 0);
    add(net, NetFormat::State);
    const XmlNode source = parseXmlElement(QStringLiteral(
        "<Entity><EntityId>12</EntityId><Type>Activity</Type><EntityParentId>4</EntityParentId><Mark>2</Mark>"
        "<SubNetId>3</SubNetId><ActId>7</ActId><SttId>0</SttId><SubProId>0</SubProId>"
        "<Languages><Language><LanguageId>de</LanguageId><Description>Pruefen</Description><Default>0</Default>"
        "</Language><Language><LanguageId>en</LanguageId><Description>Check</Description><Default>1</Default>"
        "</Language></Languages><Documentation><Languages><Language><LanguageId>en</LanguageId>"
        "<Description>doc</Description><Default>1</Default></Language></Languages></Documentation>"
        "<Graphic><Left>300</Left></Graphic>"
        "<OutLinks><Link><LinkId>9</LinkId><EntityDstId>13</EntityDstId><Type>Common_Link</Type><SttId>5</SttId>"
        "<ConditionId>2</ConditionId><Languages><Language><LanguageId>en</LanguageId><Description>cond</Description>"
        "<Default>1</Default></Language></Languages></Link></OutLinks></Entity>"));
    const XmlNode langs = parseXmlElement(
        QStringLiteral("<Languages><Language><LanguageId>en</LanguageId><Default>1</Default></Language>"
                       "<Language><LanguageId>es</LanguageId><Default>0</Default></Language></Languages>"));
    NetManager nm;
    // The last argument true asks for a copy cut off from its origin: parent, mark, subnet and
    // activity ids all go to 0. With false, further down, ActId keeps its 7.
    const XmlNode pasted = nm.importEntity(net, source, NetFormat::Activity, kFolder, langs, true);
    EXPECT_EQ(text(pasted, "EntityId"), QStringLiteral("3"));
    for (const char* id : {"EntityParentId", "Mark", "SubNetId", "ActId"})
        EXPECT_EQ(text(pasted, id), QStringLiteral("0")) << id;
    // Links never come along with the entity, since their targets are ids of the source net; they
    // are brought in separately by importLink() with the new ids.
    EXPECT_TRUE(NetElements::linksOf(pasted).isEmpty());
    const QList<XmlNode> entries = pasted.selectNodes(QStringLiteral("Languages/Language"));
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(text(entries[0], "LanguageId") + text(entries[0], "Description") + text(entries[0], "Default"),
              QStringLiteral("enCheck1"));
    // Spanish is absent from the source, so it gets the text of the source's default language,
    // "Check", and not that of its first entry, "Pruefen". The Default flag is taken from the
    // target list.
    EXPECT_EQ(text(entries[1], "LanguageId") + text(entries[1], "Description") + text(entries[1], "Default"),
              QStringLiteral("esCheck0"));
    EXPECT_EQ(pasted.child(QStringLiteral("Languages")).xml(),
              pasted.selectSingleNode(QStringLiteral("Properties/Description/Languages")).xml());
    EXPECT_EQ(text(pasted, "Documentation/Languages/Language/Description"), QStringLiteral("doc"));
    EXPECT_EQ(text(pasted, "Graphic/Left"), QStringLiteral("300"));
    EXPECT_EQ(text(source, "EntityId"), QStringLiteral("12"));  // the source is untouched

    const XmlNode kept = nm.importEntity(net, source, NetFormat::Activity, kFolder, langs, false);
    EXPECT_EQ(text(kept, "EntityId"), QStringLiteral("4"));
    EXPECT_EQ(text(kept, "ActId"), QStringLiteral("7"));

    const XmlNode sourceLink = source.selectSingleNode(QStringLiteral("OutLinks/Link"));
    const XmlNode plain = nm.importLink(net, 3, 4, sourceLink, kFolder, true);
    // Reads four single-digit fields in a row: link 1, target 4, SttId 0, ConditionId 0. The true
    // passed above drops the condition and its text.
    EXPECT_EQ(text(plain, "LinkId") + text(plain, "EntityDstId") + text(plain, "SttId") + text(plain, "ConditionId"),
              QStringLiteral("1400"));
    EXPECT_FALSE(plain.child(QStringLiteral("Languages")).hasChildNodes());
    const XmlNode conditioned = nm.importLink(net, 4, 3, sourceLink, kFolder, false);
    // Read the same way, this is link 2 to target 3 with SttId 5 and ConditionId 2: with false the
    // condition and its text are taken over.
    EXPECT_EQ(text(conditioned, "LinkId") + text(conditioned, "EntityDstId") + text(conditioned, "SttId") +
                  text(conditioned, "ConditionId"),
              QStringLiteral("2352"));
    EXPECT_EQ(text(conditioned, "Languages/Language/Description"), QStringLiteral("cond"));

    EXPECT_EQ(failureOf([&] { nm.importEntity(net, source, QStringLiteral("Unknown"), kFolder, langs, true); }).number,
              FailureNo::InvalidArgument);
}

// ---- deletions ------------------------------------------------------------------------------

TEST_F(NetManagerTest, AnUnlinkedEntityGoesWithoutAQuestionAndTheTitleNeverGoes) {
    XmlNode net = addNet(1, 0);
    const qint32 a = add(net, NetFormat::Note);
    NetManager nm = asking();
    // The title's id may be in the list and is simply passed over; the result names only the
    // entities that really went.
    EXPECT_EQ(nm.removeEntities(nets, net, {1, a}), QList<qint32>{a});
    EXPECT_TRUE(driver->messages().isEmpty());
    EXPECT_TRUE(hasEntity(net, 1));
    EXPECT_FALSE(hasEntity(net, a));
    // Starts as true, so the false expected below proves that the call wrote the reference.
    bool deleted = true;
    nm.GetNetsDeleted(deleted);
    EXPECT_FALSE(deleted);
}

// A link leaving the deleted entities, one reaching them, or one between others only: the
// question comes for the first two, and each link that touches them goes with them.
TEST_F(NetManagerTest, TheQuestionComesForALinkLeavingOrReachingTheDeletedEntitiesOnly) {
    struct Case {
        const char* name;
        bool outgoing, incoming;
    };
    for (const Case& c : {Case{"leaving", true, false}, Case{"reaching", false, true}, Case{"neither", false, false}}) {
        SCOPED_TRACE(c.name);
        // All three rounds share one driver, so the questions of the last round are cleared before
        // they are compared.
        driver->asked.clear();
        XmlNode net = addNet(1, 0);
        const qint32 s = add(net, NetFormat::State);
        const qint32 a = add(net, NetFormat::Activity);
        const qint32 b = add(net, NetFormat::Activity);
        const qint32 gone = add(net, NetFormat::State);
        link(net, s, a);  // between entities that stay
        if (c.outgoing) link(net, gone, b);
        if (c.incoming) link(net, a, gone);
        // A link is enough for the question whichever way it runs; an answer is queued only for
        // the rounds in which the question must come.
        const bool linked = c.outgoing || c.incoming;
        if (linked) driver->answerMessage(MsgResult::Yes);
        EXPECT_EQ(asking().removeEntities(nets, net, {gone}), QList<qint32>{gone});
        EXPECT_EQ(askedTexts(), linked ? QStringList{"related?"} : QStringList());
        EXPECT_FALSE(hasEntity(net, gone));
        // The link from s to a touches nothing that is deleted, so it must survive in all three
        // rounds.
        EXPECT_EQ(NetElements::linksOf(NetElements::findEntity(net, s)).size(), 1);
        // In the round "reaching" this entity had a link to the deleted one; it stays itself but
        // must lose that link.
        EXPECT_TRUE(NetElements::linksOf(NetElements::findEntity(net, a)).isEmpty());
        // Takes the net out again, so the next round can reuse net id 1 without two nets answering
        // to it.
        nets.removeChild(net);
    }
}

// Of the three links, s to a and a to s touch the entity to be deleted and s to b does not. A No
// must leave the document exactly as it was; a Yes must leave only s to b.
TEST_F(NetManagerTest, LinkedEntitiesGoOnlyWhenTheUserAgreesAndTakeEveryLinkToThem) {
    XmlNode net = addNet(1, 0);
    const qint32 s = add(net, NetFormat::State);
    const qint32 a = add(net, NetFormat::Activity);
    const qint32 b = add(net, NetFormat::Activity);
    link(net, s, a);
    link(net, s, b);
    link(net, a, s);
    const QString untouched = doc.xml();

    // One answer serves two calls: the second call on the same manager must remember the refusal
    // and not ask.
    driver->answerMessage(MsgResult::No);
    NetManager refusing = asking();
    EXPECT_TRUE(refusing.removeEntities(nets, net, {a}).isEmpty());
    // The same key press does not ask again about what the user kept (current node, then selection).
    EXPECT_TRUE(refusing.removeEntities(nets, net, {a}).isEmpty());
    EXPECT_EQ(doc.xml(), untouched);
    ASSERT_EQ(askedTexts(), QStringList{"related?"});
    EXPECT_EQ(driver->messages().first().message.buttons, MsgButtons::YesNo);
    EXPECT_EQ(driver->messages().first().message.defaultButton, 1);

    driver->answerMessage(MsgResult::Yes);
    // Works on a new manager, which does not know of the refusal, so the question comes a second
    // time and now gets a Yes.
    EXPECT_EQ(asking().removeEntities(nets, net, {a}), QList<qint32>{a});
    EXPECT_FALSE(hasEntity(net, a));
    const XmlNode state = NetElements::findEntity(net, s);
    ASSERT_EQ(NetElements::linksOf(state).size(), 1);
    EXPECT_EQ(text(NetElements::linksOf(state).first(), "EntityDstId"), QString::number(b));
}

// Nets 1, 2 and 3 form a chain through their refined activities, and net 4 stands apart. Deleting
// the activity in net 1 must take net 2 and, through it, net 3, but only after a Yes.
TEST_F(NetManagerTest, ARefinedActivityTakesItsSubnetTreeOnlyWithConsent) {
    XmlNode root = addNet(1, 0);
    XmlNode subnet;
    const qint32 r = refined(root, 2, &subnet);
    XmlNode deeper;
    refined(subnet, 3, &deeper);
    addNet(4, 0);  // another root-level net that must stay

    driver->answerMessage(MsgResult::No);
    NetManager keep = asking();
    EXPECT_TRUE(keep.removeEntities(nets, root, {r}).isEmpty());
    // The activity has no links, so the question about links does not come and the one about the
    // subnet is the first.
    EXPECT_EQ(askedTexts(), QStringList{"subnet?"});
    EXPECT_EQ(nets.children(QStringLiteral("Net")).size(), 4);
    bool deleted = true;
    keep.GetNetsDeleted(deleted);
    EXPECT_FALSE(deleted);

    driver->answerMessage(MsgResult::Yes);
    NetManager nm = asking();
    EXPECT_EQ(nm.removeEntities(nets, root, {r}), QList<qint32>{r});
    QList<qint32> left;
    for (const XmlNode& n : nets.children(QStringLiteral("Net"))) left << NetElements::idOf(n, QStringLiteral("NetId"));
    // Net 3 goes although it hangs below net 2 and not directly below the deleted activity; a
    // single Yes is queued for the whole tree.
    EXPECT_EQ(left, (QList<qint32>{1, 4}));
    nm.GetNetsDeleted(deleted);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(hasEntity(root, r));
}

// A No to the border question keeps the entity it asked about, with its links and its border
// entities; a Yes takes the border entities, and those that stand for them further down.
TEST_F(NetManagerTest, BorderEntitiesThatStandForADeletedEntityGoWhenTheUserSaysSo) {
    // Builds a chain over three nets: the border entity in net 2 stands for s, and deepBorder in
    // net 3 stands for that border entity. Deleting s has to follow the chain down to its end.
    XmlNode root = addNet(1, 0);
    const qint32 s = add(root, NetFormat::State);
    XmlNode subnet;
    const qint32 r = refined(root, 2, &subnet);
    link(root, s, r);
    const qint32 border = add(subnet, NetFormat::InputEntity, s);
    const qint32 inner = add(subnet, NetFormat::Activity);
    link(subnet, border, inner);
    // The border entity stands for an entity of the net above a further subnet too.
    XmlNode deeper;
    const qint32 r2 = refined(subnet, 3, &deeper);
    link(subnet, border, r2);
    const qint32 deepBorder = add(deeper, NetFormat::InputEntity, border);
    const QString untouched = doc.xml();

    // The Yes answers the question about links, the No the one about border entities. Nothing may
    // be deleted between the two, or the document could not be unchanged after the No.
    driver->answerMessage(MsgResult::Yes).answerMessage(MsgResult::No);
    NetManager refusing = asking();
    EXPECT_TRUE(refusing.removeEntities(nets, root, {s}).isEmpty());
    EXPECT_EQ(askedTexts(), (QStringList{"related?", "borders?"}));
    EXPECT_EQ(doc.xml(), untouched);
    // The manager's record of the removal must be empty too; otherwise a caller would act on
    // entities that are still there.
    EXPECT_TRUE(refusing.removal().entities.isEmpty());
    EXPECT_TRUE(refusing.removeEntities(nets, root, {s}).isEmpty());  // not asked again
    EXPECT_EQ(driver->messages().size(), 2);

    driver->answerMessage(MsgResult::Yes).answerMessage(MsgResult::Yes);
    EXPECT_EQ(asking().removeEntities(nets, root, {s}), QList<qint32>{s});
    EXPECT_FALSE(hasEntity(root, s));
    EXPECT_TRUE(NetElements::linksOf(NetElements::findEntity(root, r)).isEmpty());
    EXPECT_FALSE(hasEntity(subnet, border));
    // Only what stands for the deleted state goes. The activity linked from the border entity
    // stays and just loses that link.
    EXPECT_TRUE(hasEntity(subnet, inner));
    EXPECT_TRUE(NetElements::linksOf(NetElements::findEntity(subnet, r2)).isEmpty());
    EXPECT_FALSE(hasEntity(deeper, deepBorder));
}

// Several entities, some stood for by border entities: a No to the border question keeps those
// and lets the others go. A refined activity kept that way keeps its subnet, and the entities
// that its subnet's border entities stand for stay too.
TEST_F(NetManagerTest, ANoToTheBorderQuestionKeepsWhatItAskedAboutAndTheRestGoes) {
    // Three entities are to go, x, a and r2. The border entity forR2 stands for r2, so the No
    // keeps r2; with it stays its subnet, net 3, whose border entity forX stands for x, and so x
    // is kept as well. Only a is left to delete.
    XmlNode root = addNet(1, 0);
    XmlNode subnet, inner;
    const qint32 r = refined(root, 2, &subnet);
    const qint32 r2 = refined(root, 3, &inner);  // linked into r, its own subnet stood for by x
    const qint32 x = add(root, NetFormat::State);
    const qint32 a = add(root, NetFormat::Activity);  // linked, stood for by nothing
    const qint32 s = add(root, NetFormat::State);
    link(root, r2, r);
    link(root, x, r2);
    link(root, a, s);
    const qint32 forR2 = add(subnet, NetFormat::InputEntity, r2);
    const qint32 forX = add(inner, NetFormat::InputEntity, x);

    // Links, r2's subnet, border entities: Yes, Yes, No.
    driver->answerMessage(MsgResult::Yes).answerMessage(MsgResult::Yes).answerMessage(MsgResult::No);
    NetManager nm = asking();
    EXPECT_EQ(nm.removeEntities(nets, root, {x, a, r2}), QList<qint32>{a});
    EXPECT_EQ(askedTexts(), (QStringList{"related?", "subnet?", "borders?"}));
    // Must come back false although the user agreed to lose the subnet, because r2 was kept and
    // net 3 with it.
    bool deleted = true;
    nm.GetNetsDeleted(deleted);
    EXPECT_FALSE(deleted);
    EXPECT_FALSE(hasEntity(root, a));
    EXPECT_TRUE(NetElements::linksOf(NetElements::findEntity(root, s)).isEmpty());
    for (const qint32 kept : {r, r2, x, s}) EXPECT_TRUE(hasEntity(root, kept)) << kept;
    // The links from x to r2 and from r2 to r join kept entities, so the Yes to the question about
    // links must not remove them.
    EXPECT_EQ(NetElements::linksOf(NetElements::findEntity(root, x)).size(), 1);
    EXPECT_EQ(NetElements::linksOf(NetElements::findEntity(root, r2)).size(), 1);
    EXPECT_FALSE(NetElements::findNet(nets, 3).isNull());
    EXPECT_TRUE(hasEntity(subnet, forR2));
    EXPECT_TRUE(hasEntity(inner, forX));
}

// A border entity goes with the link of the parent net it stands for, never alone; one that
// stands for no link (an older file's) can be deleted.
TEST_F(NetManagerTest, ABorderEntityIsNotDeletedAloneWhileItsLinkRemains) {
    XmlNode root = addNet(1, 0);
    XmlNode subnet;
    const qint32 r = refined(root, 2, &subnet);
    const qint32 s = add(root, NetFormat::State);
    const qint32 t = add(root, NetFormat::State);
    link(root, s, r);
    link(root, r, t);
    // An InputEntity stands for a link into the refined activity and an OutputEntity for a link
    // out of it. The first two match the links s to r and r to t, so both must be refused.
    const qint32 in = add(subnet, NetFormat::InputEntity, s);
    const qint32 out = add(subnet, NetFormat::OutputEntity, t);
    const qint32 inner = add(subnet, NetFormat::Activity);
    link(subnet, in, inner);
    link(subnet, inner, out);
    const qint32 wrongWay = add(subnet, NetFormat::OutputEntity, s);  // s has no link out of r
    const qint32 gone = add(subnet, NetFormat::InputEntity, 99);      // its entity is gone
    link(subnet, gone, inner);

    driver->answerMessage(MsgResult::Yes);
    // The result leaves out in and out. The other three go after one question about their links,
    // and no border question comes.
    EXPECT_EQ(asking().removeEntities(nets, subnet, {in, out, inner, wrongWay, gone}),
              (QList<qint32>{inner, wrongWay, gone}));
    EXPECT_EQ(askedTexts(), QStringList{"related?"});
    EXPECT_TRUE(hasEntity(subnet, in));
    EXPECT_TRUE(hasEntity(subnet, out));
    // The kept border entity still loses its link, because the target of that link was deleted.
    EXPECT_TRUE(NetElements::linksOf(NetElements::findEntity(subnet, in)).isEmpty());
    EXPECT_FALSE(hasEntity(subnet, wrongWay));
    EXPECT_FALSE(hasEntity(subnet, gone));
}

// The deletion reads the Type of every entity of the subnets as the tree reads it, in whatever
// form the file holds it: a border entity written in parts or as CDATA is one, a Type that only
// resembles one is not; a refined activity's Type in CDATA still opens its subnet.
TEST_F(NetManagerTest, TypesInAnyFormAreReadAsTheTreeReadsThem) {
    XmlNode root = addNet(1, 0);
    const qint32 s = add(root, NetFormat::State);
    XmlNode subnet;
    const qint32 r = refined(root, 2, &subnet);
    link(root, s, r);
    // Each Type's content in turn (text pieces; a piece in brackets is CDATA), whether it reads as
    // a border entity's.
    const struct {
        // Each row gives the pieces of one Type text. The pieces are joined before the comparison,
        // so "Input" followed by CDATA "Entity" counts as a border type, while a leading blank or
        // lower case does not.
        QStringList pieces;
        bool border;
    } cases[] = {{{"InputEntity"}, true},
                 {{"[InputEntity]"}, true},
                 {{"Input", "[Entity]"}, true},
                 {{"[Output]", "Entity"}, true},
                 {{" InputEntity"}, false},
                 {{"inputentity"}, false},
                 {{}, false}};
    const auto writeType = [](XmlNode entity, const QStringList& pieces) {
        XmlNode type = entity.child(QStringLiteral("Type"));
        type.removeAllChildren();
        // For "[Entity]", 8 characters long, mid(1, 6) cuts off the brackets and leaves "Entity"
        // for the CDATA section.
        for (const QString& p : pieces)
            p.startsWith(QLatin1Char('[')) ? type.appendCData(p.mid(1, p.size() - 2)) : type.appendText(p);
    };
    QList<qint32> borders;
    for (const auto& c : cases) {
        // Each entity is first made as a proper InputEntity for s, and then only its Type content
        // is rewritten; so the rows differ in nothing but the form of that text.
        borders << add(subnet, NetFormat::InputEntity, s);
        writeType(NetElements::findEntity(subnet, borders.last()), c.pieces);
    }
    writeType(NetElements::findEntity(root, r), {QStringLiteral("[Refined_Activity]")});
    // The refined activity in CDATA is still the one the first border entity's link comes through:
    // deleting that entity alone is refused.
    EXPECT_TRUE(asking().removeEntities(nets, subnet, {borders.first()}).isEmpty());
    EXPECT_TRUE(hasEntity(subnet, borders.first()));

    driver->answerMessage(MsgResult::Yes).answerMessage(MsgResult::Yes);
    EXPECT_EQ(asking().removeEntities(nets, root, {s}), QList<qint32>{s});
    // The refused deletion above must have asked nothing, since only the two questions of this
    // call are in the list.
    EXPECT_EQ(askedTexts(), (QStringList{"related?", "borders?"}));
    // Rows that read as a border type must be gone and the others still there, although all seven
    // entities name s as their parent.
    for (qsizetype i = 0; i < borders.size(); ++i)
        EXPECT_EQ(hasEntity(subnet, borders[i]), !cases[i].border)
            << cases[i].pieces.join(QLatin1Char('|')).toStdString();
}

// Two links run from s into the refined activity and two input entities stand for s. They depend
// on at least one such link being left, not on one particular link, so they all go with the second
// removal.
TEST_F(NetManagerTest, ALinkIntoARefinedActivityTakesItsBorderEntityWhenItWasTheLastOne) {
    XmlNode root = addNet(1, 0);
    const qint32 s = add(root, NetFormat::State);
    XmlNode subnet;
    const qint32 r = refined(root, 2, &subnet);
    const qint32 first = link(root, s, r);
    const qint32 second = link(root, s, r);
    const qint32 b1 = add(subnet, NetFormat::InputEntity, s);
    const qint32 b2 = add(subnet, NetFormat::InputEntity, s);
    const qint32 out = add(subnet, NetFormat::OutputEntity, s);  // stands for s the other way round

    // After a No the call returns false and both links must still be there.
    driver->answerMessage(MsgResult::No);
    EXPECT_FALSE(asking().removeLink(nets, root, s, first));
    EXPECT_EQ(NetElements::linksOf(NetElements::findEntity(root, s)).size(), 2);

    driver->answerMessage(MsgResult::Yes);
    EXPECT_TRUE(asking().removeLink(nets, root, s, first));
    EXPECT_TRUE(hasEntity(subnet, b1));  // the second link still needs them

    driver->answerMessage(MsgResult::Yes);
    EXPECT_TRUE(asking().removeLink(nets, root, s, second));
    EXPECT_FALSE(hasEntity(subnet, b1));
    EXPECT_FALSE(hasEntity(subnet, b2));
    // An OutputEntity stands for links out of the refined activity, so losing the links into it
    // does not concern it.
    EXPECT_TRUE(hasEntity(subnet, out));
    // Exactly one question per existing link: the border entities that went with the last one were
    // removed without asking.
    EXPECT_EQ(askedTexts(), (QStringList{"link?", "link?", "link?"}));

    EXPECT_FALSE(asking().removeLink(nets, root, s, 99));  // nothing to ask about
}

// ---- patterns -------------------------------------------------------------------------------

TEST_F(NetManagerTest, PatternFoldersOutsideTheTemplatesFolderAreNeverRead) {
    // A pattern planted outside the templates folder, named by the document.
    const QString outside = writeFile(QStringLiteral("elsewhere/Activity.xml"),
                                      "<Entity><Type>Activity</Type><Languages><Language><LanguageId>en</LanguageId>"
                                      "<Description>PLANTED</Description><Default>1</Default></Language></Languages>"
                                      "</Entity>");
    XmlNode net = addNet(1, 0);
    NetManager nm;
    // Tries an absolute path, a relative one that climbs out and no folder at all. In each case
    // the entity must carry the built-in caption "Activity", never the text "PLANTED".
    for (const QString& folder : {QFileInfo(outside).absolutePath(), QStringLiteral("../../elsewhere"), QString()}) {
        nm.AddEntity(net, 0, 0, NetFormat::Activity, folder, languages(), 0, 0);
        EXPECT_EQ(text(nm.GetEntityNode(net, nm.GetLastEntityId(net), {}), "Languages/Language/Description"),
                  QStringLiteral("Activity"))
            << folder.toStdString();
    }
    // Type names are checked before any file name is made from them.
    const Failure f = failureOf([&] { nm.AddEntity(net, 0, 0, QStringLiteral("../Activity"), kFolder, {}, 0, 0); });
    // The type name with a path in it fails with the same number as an unknown type does in the
    // import test.
    EXPECT_EQ(f.number, FailureNo::InvalidArgument);
}

TEST_F(NetManagerTest, TheUsersOwnPatternsAreUsedAndABrokenOneIsReported) {
    const QString folder = QDir(cCustomize().GetTemplatesFolder()).filePath(QStringLiteral("Entities/Mine"));
    QDir().mkpath(folder);
    auto write = [&](const QString& name, const QByteArray& content) {
        // The file is flushed and closed when f goes out of scope, so its content is on disk
        // before the manager reads it. A failing assertion in here leaves only the lambda, not the
        // test.
        QFile f(QDir(folder).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    };
    // A pattern of an older kind: no ids, no Mark, no Graphic.
    write(QStringLiteral("State.xml"),
          "<Entity><Type>State</Type><Languages><Language><LanguageId>en</LanguageId>"
          "<Description>Mine</Description><Default>1</Default></Language></Languages>"
          "</Entity>");
    // Broken in two different ways: this file never closes its root element, and the next one is
    // well-formed but has the wrong root element. Both must be reported and not quietly replaced
    // by a built-in pattern.
    write(QStringLiteral("Note.xml"), "<Entity><Type>Note</Type>");
    write(QStringLiteral("Subprocess.xml"), "<Link/>");

    XmlNode net = addNet(1, 0);
    NetManager nm;
    // The folder is written with a backslash, as a document may hold it, and must still lead to
    // Entities/Mine.
    nm.AddEntity(net, 5, 5, NetFormat::State, QStringLiteral("Entities\\Mine"), languages(), 0, 0);
    const XmlNode e = nm.GetEntityNode(net, nm.GetLastEntityId(net), {});
    EXPECT_EQ(text(e, "Languages/Language/Description"), QStringLiteral("Mine"));
    // What an older pattern lacks has to be filled in when the entity is made, since other
    // operations read and write these children.
    for (const char* child : {"EntityParentId", "Mark", "SubNetId", "ActId", "SttId", "SubProId", "OutLinks"})
        EXPECT_FALSE(e.child(QLatin1String(child)).isNull()) << child;
    EXPECT_EQ(text(e, "Mark"), QStringLiteral("0"));

    for (const QString& type : {NetFormat::Note, NetFormat::Subprocess}) {
        const Failure f = failureOf([&] { nm.AddEntity(net, 0, 0, type, QStringLiteral("Entities/Mine"), {}, 0, 0); });
        EXPECT_EQ(f.number, FailureNo::XmlError) << type.toStdString();
        // The message must name the file, so that users can tell which of their patterns is
        // broken.
        EXPECT_TRUE(f.description.contains(type + QStringLiteral(".xml"))) << f.description.toStdString();
    }
    // A type the folder lacks comes from the built-in patterns.
    nm.AddEntity(net, 0, 0, NetFormat::Activity, QStringLiteral("Entities/Mine"), languages(), 0, 0);
    EXPECT_EQ(text(nm.GetEntityNode(net, nm.GetLastEntityId(net), {}), "Type"), QStringLiteral("Activity"));
}

TEST_F(NetManagerTest, TheShippedPatternsCoverEveryTypeAndAgreeWithTheDefaults) {
    const QString folder = QDir(cCustomize().GetTemplatesFolder()).filePath(kFolder);
    // Takes the type list from the code and expects a file named after each type; a new type
    // without its pattern file fails here.
    for (const QString& type : NetFormat::entityTypes()) {
        XmlDocument pattern;
        ASSERT_TRUE(pattern.loadFile(QDir(folder).filePath(type + QStringLiteral(".xml")))) << type.toStdString();
        EXPECT_EQ(pattern.documentElement().name(), QStringLiteral("Entity"));
        EXPECT_EQ(pattern.documentElement().selectText(QStringLiteral("Type")), type);
        EXPECT_FALSE(pattern.documentElement().selectSingleNode(QStringLiteral("Graphic/Shape")).isNull());
    }
    XmlDocument link;
    ASSERT_TRUE(link.loadFile(QDir(folder).filePath(QStringLiteral("Common_Link.xml"))));
    EXPECT_EQ(link.documentElement().selectText(QStringLiteral("Type")), QStringLiteral("Common_Link"));
    EXPECT_TRUE(QFileInfo(QDir(cCustomize().GetTemplatesFolder()).filePath(QStringLiteral("Behavior"))).isDir());

    // A net without Properties reads as the shipped net pattern.
    XmlDocument net;
    ASSERT_TRUE(net.loadFile(QDir(cCustomize().GetTemplatesFolder()).filePath(QStringLiteral("Net/Net.xml"))));
    // Without Properties the getters can only give the defaults built into the code. They are
    // compared with the shipped Net.xml one by one, so changing a default in one place means
    // changing it in the other.
    XmlNode bare = parseXmlElement(QStringLiteral("<Net><NetId>1</NetId></Net>"));
    NetManager nm;
    const XmlNode shipped = net.documentElement();
    EXPECT_EQ(nm.GetNetBackColor(bare), nm.GetNetBackColor(shipped));
    EXPECT_EQ(nm.GetNetGridColor(bare), nm.GetNetGridColor(shipped));
    EXPECT_EQ(nm.GetNetGridSize(bare), nm.GetNetGridSize(shipped));
    EXPECT_EQ(nm.GetNetGridStyle(bare), nm.GetNetGridStyle(shipped));
    EXPECT_EQ(nm.GetNetZoom(bare), nm.GetNetZoom(shipped));
    EXPECT_EQ(nm.GetNetSnapToGrid(bare), nm.GetNetSnapToGrid(shipped));
    EXPECT_EQ(nm.GetNetShowGrid(bare), nm.GetNetShowGrid(shipped));
    EXPECT_EQ(nm.GetShowTexts(bare), nm.GetShowTexts(shipped));
}

// Entities are found by id through an index of the net; elements added, removed or replaced by
// other code than the net manager's are seen all the same.
TEST_F(NetManagerTest, EntitiesAndIdsAreFoundAlsoAfterOthersChangedTheNet) {
    XmlNode net = addNet(1, 0);
    const qint32 a = add(net, NetFormat::Activity);
    const qint32 b = add(net, NetFormat::State);
    const qint32 first = link(net, a, b);
    EXPECT_EQ(NetElements::idOf(NetElements::findEntity(net, b), QStringLiteral("EntityId")), b);

    // An entity appended behind the net manager's back, with a higher id than the counter knows.
    XmlNode foreign = parseXmlElement(
        QStringLiteral("<Entity><EntityId>40</EntityId><Type>Note</Type><OutLinks><Link><LinkId>90</LinkId>"
                       "<EntityDstId>2</EntityDstId></Link></OutLinks></Entity>"));
    // Appended directly, so LastEntityId still says 3 while an entity 40 and a link 90 are in the
    // net.
    net.child("Entities").appendChild(foreign);
    EXPECT_FALSE(NetElements::findEntity(net, 40).isNull());
    // The next id lies above both the counter and the highest id in use: with 3 and 40 it is 41,
    // and for links 90 leads to 91. Trusting the counter alone would sooner or later give out an
    // id twice.
    EXPECT_EQ(NetElements::nextEntityId(net), 41);
    EXPECT_EQ(NetElements::nextLinkId(net), 91);

    // Removed: no longer found, and the highest id in use goes back down.
    net.child("Entities").removeChild(NetElements::findEntity(net, 40));
    EXPECT_TRUE(NetElements::findEntity(net, 40).isNull());
    // Both counters are set by hand to the values from before the foreign entity; 4 and first + 1
    // then come out only if 40 and 90 are no longer counted.
    NetElements::setPlainId(net, QStringLiteral("LastEntityId"), 3);
    NetElements::setPlainId(net, QStringLiteral("LastLinkId"), first);
    EXPECT_EQ(NetElements::nextEntityId(net), 4);
    EXPECT_EQ(NetElements::nextLinkId(net), first + 1);

    // A copy of the document has an index of its own.
    XmlDocument copy = doc.clone();
    // The entity is removed from the original alone. It must disappear there and still be found in
    // the clone, which shows that a lookup in one document is not answered from the other's index.
    XmlNode copied = NetElements::findNet(copy.selectSingleNode(QStringLiteral("//Nets")), 1);
    net.child("Entities").removeChild(NetElements::findEntity(net, a));
    EXPECT_TRUE(NetElements::findEntity(net, a).isNull());
    EXPECT_FALSE(NetElements::findEntity(copied, a).isNull());
}
