/*
 * Exercises the way between a net's XML and a DiagramControl in both directions: entities and
 * links are drawn, edited on the control and written back, and the XML text or the control's nodes
 * and links are compared afterwards. The fixture holds one in-memory document, its Nets element
 * and one diagram, while its helpers use short-lived NetManager objects, so what lasts from one
 * helper call to the next sits in the XML and the control. Nodes and entities are matched by a key
 * such as K|2, made from the entity's id. The later tests turn to changesSince, which says what a
 * save still has to write, and check it against a whole write-back or a direct comparison of each
 * look.
 */
#include "TestSupport.h"

#include "platform/BackgroundFileEngine.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramGraphic.h"
#include "platform/diagram/NetElements.h"
#include "platform/diagram/NetFormat.h"
#include "platform/diagram/NetManager.h"

#include <QBuffer>
#include <QImage>

#include <functional>
#include <random>

namespace {

const QString kFolder = QStringLiteral("Entities/Petri");

QString text(const XmlNode& n, const char* path) { return n.selectText(QLatin1String(path)); }

// Builds a 3 by 2 picture with an opaque red pixel, a half-transparent blue one (alpha 128) and a
// clear background, encodes it as PNG in memory and returns the bytes as Base64, the form in which
// a Picture element holds them.
QString smallPngBase64() {
    QImage image(3, 2, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so without the fill the picture would differ from run
    // to run.
    image.fill(Qt::transparent);
    image.setPixel(0, 0, qRgba(255, 0, 0, 255));
    image.setPixel(2, 1, qRgba(0, 0, 255, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// Replaces the Graphic of an element by one with these children, in this order.
void setGraphic(XmlNode element, const QList<std::pair<QString, QString>>& values, const QString& before = {}) {
    // The old look goes first, so that the element ends up with a single Graphic.
    const XmlNode old = element.child(QStringLiteral("Graphic"));
    if (!old.isNull()) element.removeChild(old);
    XmlNode g = element.ownerDocument().createElement(QStringLiteral("Graphic"));
    // A null node as the second argument appends at the end, which suits links. Entities pass
    // OutLinks instead, because their Graphic stands directly before it and the tests compare the
    // position as part of the XML text.
    g = element.insertBefore(g, before.isEmpty() ? XmlNode() : element.child(before));
    for (const auto& [name, value] : values) {
        // The picture is stored as CDATA and the other values as plain text. The distinction
        // matters because a value held in the other kind of node counts as written otherwise and
        // would make an unchanged look differ.
        if (name == QLatin1String("Picture"))
            g.appendElementCData(name, value);
        else
            g.appendElementText(name, value);
    }
}

}  // namespace

// Shared ground for the diagram tests: a document without nets, a control without nodes, and
// helpers that add a net, draw, connect, load and save. A net added here exists in the XML alone
// until it is loaded or something is drawn from it, so a test that needs a node for the title has
// to call load first.
class NetDiagramTest : public ProcyraTest {
protected:
    void SetUp() override {
        ProcyraTest::SetUp();
        // The smallest document these tests need: one default language, from which new entities
        // take their texts, and an empty Nets element that addNet fills.
        ASSERT_TRUE(doc.loadText(QStringLiteral(
            "<BPDefinition><Languages>"
            "<Language><LanguageId><![CDATA[en]]></LanguageId><Default>1</Default></Language>"
            "</Languages><DovediREVaraz><LastNetId>0</LastNetId><Nets/></DovediREVaraz></BPDefinition>")));
        nets = doc.selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/Nets"));
        diagram = std::make_unique<DiagramControl>();
        diagram->resize(800, 600);
    }
    void TearDown() override {
        // The control is destroyed before the base class tears down its part, the reverse of the
        // order in SetUp.
        diagram.reset();
        ProcyraTest::TearDown();
    }

    // Hands out a copy, so that a callee which moves or changes the node it is given does not
    // touch the document's own Languages element.
    XmlNode languages() const { return doc.selectSingleNode(QStringLiteral("/BPDefinition/Languages")).cloneNode(); }

    // Creates a net with the given id and parent, appends it and gives it a title. The title takes
    // entity id 1, so the first entity a test draws afterwards is K|2. A parent of 0 is used for
    // the nets at the top.
    XmlNode addNet(qint32 id, qint32 parent) {
        NetManager nm;
        XmlNode net = nm.CreateNet(QStringLiteral("Net"), id);
        NetElements::setPlainId(net, QStringLiteral("NetParentId"), parent);
        // Work goes on with the node that appendChild returns, since that is the one inside the
        // document.
        XmlNode appended = nets.appendChild(net);
        nm.AddEntity(appended, 0, 0, NetFormat::TitleEntity, kFolder, languages(), 0, 0);
        return appended;
    }

    // An entity drawn with a tool: its node is the current node afterwards.
    DiagramNode* draw(XmlNode& net, const QString& type, double x, double y) {
        // The result is not looked at here. The tests judge the call by the node it leaves
        // current, which is also how the helper finds the new node to return.
        qint32 result = 0;
        NetManager().CreateEntity(net, x, y, *diagram, type, kFolder, languages(), result);
        return diagram->SelectedNode();
    }

    // Links two nodes by their keys, so both must already carry the key of an entity in the net.
    // AddLink leaves the new link current, and that is where the returned pointer comes from.
    DiagramLink* connect(XmlNode& net, DiagramNode* from, DiagramNode* to) {
        qint32 result = 0;
        NetManager().AddLink(net, from->Key(), to->Key(), *diagram, kFolder, result);
        return diagram->SelectedLink();
    }

    // The look of the net on the diagram, as drawing a net applies it.
    void applyLook(const XmlNode& net) {
        NetManager nm;
        // Saving copies settings of the control such as zoom, grid colour and grid visibility into
        // the net's Properties. A test that compares the whole net text therefore calls this
        // first, or the values of a new control could take the place of the stored ones.
        diagram->setBackColor(nm.GetNetBackColor(net));
        diagram->setGridColor(nm.GetNetGridColor(net));
        diagram->setXGrid(nm.GetNetGridSize(net));
        diagram->setYGrid(nm.GetNetGridSize(net));
        diagram->setGridStyle(nm.GetNetGridStyle(net));
        diagram->setXZoom(nm.GetNetZoom(net));
        diagram->setYZoom(nm.GetNetZoom(net));
        diagram->setSnapToGrid(nm.GetNetSnapToGrid(net));
        diagram->setShowGrid(nm.GetNetShowGrid(net));
    }

    // Draws the net on the current diagram. Tests that draw a second time replace the
    // DiagramControl beforehand, because a diagram that already held other nodes cannot tell later
    // what has changed.
    void load(const XmlNode& net) {
        qint32 flag = 0;
        NetManager().LoadDiagram(*diagram, net, nullptr, flag);
    }

    void save(XmlNode& net) { NetManager().SaveDiagram(net, *diagram, kFolder); }

    // Returns a manager with its question texts set. The tests use one manager for the calls that
    // belong to one key press, since it remembers a refusal, and take a new one for the next
    // press.
    NetManager asking() {
        NetManager nm;
        nm.MsgRemoveEntitiesByRelated(QStringLiteral("related?"));
        nm.MsgRemoveEntityByRelatedButAsk(QStringLiteral("borders?"));
        nm.MsgRemoveEntityByRelatedToRefined(QStringLiteral("subnet?"));
        nm.MsgRemoveLink(QStringLiteral("link?"));
        return nm;
    }

    XmlDocument doc;
    XmlNode nets;
    std::unique_ptr<DiagramControl> diagram;
};

// A net using every shape, border style, text alignment, picture position, orientation and
// auto-size mode, and both line styles, in the form the net manager writes.
TEST_F(NetDiagramTest, ANetDrawnAndWrittenBackUnchangedIsTheSameElement) {
    XmlNode net = addNet(1, 0);
    // These three properties are set to uncommon values, so that a load or save which fell back to
    // a default would show in the text comparison.
    NetElements::setPlain(net.child(QStringLiteral("Properties")), QStringLiteral("GridSize"), QStringLiteral("90"));
    NetElements::setPlain(net.child(QStringLiteral("Properties")), QStringLiteral("BackColor"),
                          QStringLiteral("F0FFFF"));
    NetElements::setPlain(net.child(QStringLiteral("Properties")), QStringLiteral("ZoomLevel"), QStringLiteral("75"));
    // Shapes 0 to 15 and 50 to 79 make 46 entities. The other values are picked by i modulo small
    // numbers of different size, so that each runs through its range while the combinations keep
    // changing.
    QList<int> shapes;
    for (int s = 0; s <= 15; ++s) shapes << s;
    for (int s = 50; s <= 79; ++s) shapes << s;
    const QStringList types{NetFormat::Activity,      NetFormat::State,       NetFormat::Subprocess,
                            NetFormat::Note,          NetFormat::FreeEntity,  NetFormat::RefinedActivity,
                            NetFormat::FinalActivity, NetFormat::InputEntity, NetFormat::OrganizationalFrame};
    const QString picture = smallPngBase64();
    NetManager nm;
    QList<qint32> ids;
    for (int i = 0; i < shapes.size(); ++i) {
        nm.AddEntity(net, 0, 0, types[i % types.size()], kFolder, languages(), 0, 0);
        const qint32 id = nm.GetLastEntityId(net);
        ids << id;
        // The texts must be in exactly the form the writer uses, or an unchanged net would come
        // back different. For i = 9, Left is 100 + 1 * 2000 = 2100 and Top is 100 + 1 * 1500 with
        // .5 added, so 1600.5. In the fill colour the multiplication binds before the mask: i = 1
        // gives 020406.
        QList<std::pair<QString, QString>> g{
            {"Left", QString::number(100 + (i % 8) * 2000)},
            {"Top", QString::number(100 + (i / 8) * 1500) + (i % 3 == 0 ? ".5" : "")},
            {"Width", i % 5 == 0 ? "1200.25" : "1440"},
            {"Height", "720"},
            {"Shape", QString::number(shapes[i])},
            {"Transparent", i % 7 == 0 ? "1" : "0"},
            {"FillColor", NetFormat::colorText(0x10203 * (i + 1) & 0xFFFFFF)},
            {"DrawColor", NetFormat::colorText(i * 977)},
            {"DrawWidth", i % 4 == 0 ? "3.7" : QString::number(1 + i % 5)},
            {"DrawStyle", QString::number(i % 6)},
            {"ForeColor", NetFormat::colorText(0xFF0000 >> (i % 17))},
            {"Alignment", QString::number(i % 9)},
            {"AutoSize", QString::number(i % 4)},
            {"PicturePosition", QString::number(i % 10)},
            {"Orientation", QString::number(i % 4)},
            {"Sizeable", i % 2 ? "1" : "0"},
            {"ZIndex", QString::number(50 - i)},
            {"FontName", i % 2 ? "Arial" : "Times New Roman"},
            {"FontSize", i % 3 ? "8" : "10.5"},
            {"FontBold", i % 2 ? "0" : "1"},
            {"FontItalic", i % 3 ? "0" : "1"},
            {"FontUnderline", i % 5 ? "0" : "1"},
        };
        if (i % 10 == 0) g.append({"Picture", picture});
        setGraphic(NetElements::findEntity(net, id), g, QStringLiteral("OutLinks"));
    }
    // Joins neighbours in pairs, first to second, third to fourth, which gives 23 links. Since i
    // is even here, i % 4 and (i / 2) % 2 both alternate: i = 2 gets width 1, line style 1 and
    // italics, while i = 4 gets width 2.5, line style 0 and no italics.
    for (int i = 0; i + 1 < ids.size(); i += 2) {
        XmlNode link = nm.addLink(net, ids[i], ids[i + 1], kFolder);
        QList<std::pair<QString, QString>> g{
            {"DrawColor", NetFormat::colorText(i * 4099)},
            {"DrawWidth", i % 4 ? "1" : "2.5"},
            {"ForeColor", "0000FF"},
            {"LineStyle", QString::number((i / 2) % 2)},
            {"ZIndex", QString::number(100 + i)},
            {"FontName", "Arial"},
            {"FontSize", "9"},
            {"FontBold", "0"},
            {"FontItalic", (i / 2) % 2 ? "1" : "0"},
            {"FontUnderline", "0"},
        };
        setGraphic(link, g);
        // Points is added even when it stays empty, because a link look without that element is
        // not in the written form. The number of points is i % 3, so i = 0, 2 and 4 give none, two
        // and one.
        XmlNode points = link.child(QStringLiteral("Graphic")).appendElement(QStringLiteral("Points"));
        for (int p = 0; p < i % 3; ++p) {
            XmlNode point = points.appendElement(QStringLiteral("Point"));
            point.appendElementText(QStringLiteral("X"), QString::number(500 + p * 250));
            point.appendElementText(QStringLiteral("Y"), QStringLiteral("777.5"));
        }
    }
    applyLook(net);
    // Taken after the settings have been copied to the control and before drawing, so it also
    // catches a load that writes into the net.
    const QString before = net.xml();

    load(net);
    // The 46 entities and the title.
    EXPECT_EQ(diagram->Nodes().Count(), ids.size() + 1);
    save(net);
    EXPECT_EQ(net.xml(), before);

    // Writing back again and again keeps the document as it is, also in size.
    // Every text node the document holds, removed ones included.
    auto allText = [&] { return doc.documentNode().raw().select_nodes("//text()").size(); };
    // Equal XML text would not show text nodes that pile up unseen in the document's storage, so
    // their number is compared as well.
    const size_t textNodes = allText();
    for (int i = 0; i < 3; ++i) save(net);
    EXPECT_EQ(allText(), textNodes);
    EXPECT_EQ(net.xml(), before);

    // A second round starting from what the first wrote changes nothing either.
    diagram = std::make_unique<DiagramControl>();
    applyLook(net);
    load(net);
    save(net);
    EXPECT_EQ(net.xml(), before);
}

TEST_F(NetDiagramTest, DrawingPutsEveryEntityAndLinkOnTheDiagramWithKeysTagsAndTexts) {
    XmlNode net = addNet(1, 0);
    XmlNode t =
        parseXmlElement(QStringLiteral("<E><Languages><Language><LanguageId>en</LanguageId>"
                                       "<Description>Main</Description><Default>1</Default></Language>"
                                       "</Languages></E>"));
    NetManager().SetTitleText(net, t);
    DiagramNode* state = draw(net, NetFormat::State, 1000, 500);
    DiagramNode* activity = draw(net, NetFormat::Activity, 4000, 500);
    connect(net, state, activity);
    NetManager nm;
    // This entity goes into the XML alone, at a point where the first diagram does not show it.
    // Finding it on the second diagram proves that drawing works from the net and not from earlier
    // nodes.
    nm.AddEntity(net, 1600, 800, NetFormat::InputEntity, kFolder, languages(), 0, 2);
    XmlNode border = nm.GetEntityNode(net, nm.GetLastEntityId(net), {});
    NetElements::replaceLanguages(
        border.selectSingleNode(QStringLiteral("Properties/Description")),
        parseXmlElement(QStringLiteral("<Languages><Language><LanguageId>en</LanguageId><Description>Stock"
                                       "</Description><Default>1</Default></Language></Languages>")));
    const QString stored = net.xml();

    diagram = std::make_unique<DiagramControl>();
    load(net);
    EXPECT_EQ(net.xml(), stored);  // drawing writes nothing
    // The title, the state, the activity and the input entity, with ids 1 to 4 in the order in
    // which they were added.
    ASSERT_EQ(diagram->Nodes().Count(), 4);
    DiagramNode* title = diagram->Nodes().Item(QStringLiteral("K|1"));
    EXPECT_EQ(title->Tag(), QStringLiteral("TitleEntity"));
    EXPECT_EQ(title->Text(), QStringLiteral("Main"));
    EXPECT_EQ(diagram->Nodes().Item(QStringLiteral("K|2"))->Text(), QStringLiteral("State"));
    EXPECT_EQ(diagram->Nodes().Item(QStringLiteral("K|2"))->Left(), 1000);
    EXPECT_EQ(diagram->Nodes().Item(QStringLiteral("K|4"))->Text(), QStringLiteral("Stock"));
    ASSERT_EQ(diagram->allLinks().size(), 1);
    DiagramLink* link = diagram->allLinks().first();
    // The link and the title node are both K|1: links are numbered apart from entities, so a key
    // is unique among nodes or among links but not across the two.
    EXPECT_EQ(link->Key(), QStringLiteral("K|1"));
    EXPECT_EQ(link->Tag(), QStringLiteral("Common_Link"));
    EXPECT_EQ(link->Org()->Key(), QStringLiteral("K|2"));
    EXPECT_EQ(link->Dst()->Key(), QStringLiteral("K|3"));
    // The node keeps hold of the XML element it was drawn from. Comparing the handles shows that
    // it is the very element in the net, not a copy with the same content.
    EXPECT_EQ(diagram->Nodes().Item(QStringLiteral("K|3"))->SourceEntity(), nm.GetEntityNode(net, 3, {}));
    EXPECT_TRUE(diagram->ShowTexts());
    for (DiagramNode* n : diagram->Nodes()) EXPECT_TRUE(n->Selectable());

    // Changes the setting in the net and then draws on a new control, so the value checked below
    // can only have come through the XML.
    NetManager().setShowTexts(net, false);
    diagram = std::make_unique<DiagramControl>();
    load(net);
    EXPECT_FALSE(diagram->ShowTexts());
}

TEST_F(NetDiagramTest, EntitiesWithoutAStoredLookAreDrawnWithTheirPatternLookAndNothingIsWritten) {
    XmlNode net = addNet(1, 0);
    NetManager nm;
    for (const QString& type : {NetFormat::OrganizationalFrame, NetFormat::Activity, NetFormat::State}) {
        nm.AddEntity(net, 0, 0, type, kFolder, languages(), 0, 0);
        XmlNode e = nm.GetEntityNode(net, nm.GetLastEntityId(net), {});
        // Without a Graphic the entity has neither a place nor a look, so drawing has to supply
        // both.
        e.removeChild(e.child(QStringLiteral("Graphic")));
    }
    const QString stored = net.xml();
    load(net);
    EXPECT_EQ(net.xml(), stored);
    DiagramNode* frame = diagram->Nodes().Item(QStringLiteral("K|2"));
    DiagramNode* activity = diagram->Nodes().Item(QStringLiteral("K|3"));
    DiagramNode* state = diagram->Nodes().Item(QStringLiteral("K|4"));
    EXPECT_EQ(activity->Shape(), 2);
    EXPECT_EQ(activity->FillColor(), 0x80FFFF);
    EXPECT_EQ(state->Width(), 720);
    // On a grid in the order of their ids, apart from each other; the frame behind the rest.
    EXPECT_LT(frame->Left(), activity->Left());
    EXPECT_LT(activity->Left(), state->Left());
    EXPECT_FALSE(frame->Rect().intersects(activity->Rect()));
    for (DiagramNode* n : {activity, state}) EXPECT_LT(frame->ZIndex(), n->ZIndex());

    // Drawing left the net alone, so this first save is what stores the chosen position and look.
    // The new Graphic must land directly before OutLinks, the same place where an existing one
    // stands.
    save(net);
    EXPECT_EQ(text(nm.GetEntityNode(net, 3, {}), "Graphic/Left"), NetFormat::singleText(activity->Left()));
    EXPECT_EQ(nm.GetEntityNode(net, 3, {}).child(QStringLiteral("Graphic")).nextSibling().name(),
              QStringLiteral("OutLinks"));
}

TEST_F(NetDiagramTest, ANewEntityAndANewLinkAreLeftSelectedAndCurrent) {
    XmlNode net = addNet(1, 0);
    DiagramNode* state = draw(net, NetFormat::State, 1000, 500);
    ASSERT_NE(state, nullptr);
    // The title already holds id 1 in the net although this diagram shows no node for it, so
    // numbering follows the net and not the nodes.
    EXPECT_EQ(state->Key(), QStringLiteral("K|2"));
    EXPECT_EQ(state->Tag(), QStringLiteral("State"));
    EXPECT_EQ(state->Text(), QStringLiteral("State"));
    EXPECT_EQ(state->Left(), 1000);
    EXPECT_EQ(state->Top(), 500);
    EXPECT_TRUE(state->Selected());
    DiagramNode* activity = draw(net, NetFormat::Activity, 3000, 500);
    EXPECT_EQ(activity->Key(), QStringLiteral("K|3"));
    EXPECT_GT(activity->ZIndex(), state->ZIndex());
    // The net holds the look the diagram shows.
    EXPECT_EQ(text(NetElements::findEntity(net, 3), "Graphic/ZIndex"), QString::number(activity->ZIndex()));

    // The drawn activity is still selected at this point. Clearing first means that whatever is
    // selected afterwards was selected by AddLink.
    diagram->ClearSelection();
    DiagramLink* link = connect(net, state, activity);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Key(), QStringLiteral("K|1"));
    EXPECT_EQ(link->Tag(), QStringLiteral("Common_Link"));
    ASSERT_EQ(diagram->SelLinks().Count(), 1);
    // The selection lists count from 1, as does Nodes().Item with a number.
    EXPECT_EQ(diagram->SelLinks().Item(1)->Org(), state);
    EXPECT_EQ(text(NetElements::findEntity(net, 2), "OutLinks/Link/EntityDstId"), QStringLiteral("3"));

    qint32 result = 0;
    // K|99 names no entity. The call must fail with its own name in the failure's source and must
    // leave entity 2 with the one link it had, so no half-made Link element stays behind.
    const Failure f = failureOf(
        [&] { NetManager().AddLink(net, QStringLiteral("K|2"), QStringLiteral("K|99"), *diagram, kFolder, result); });
    EXPECT_NE(f.number, 0);
    EXPECT_TRUE(f.source.contains(QLatin1String(" NetManager.AddLink() ")));
    EXPECT_EQ(NetElements::linksOf(NetElements::findEntity(net, 2)).size(), 1);
}

TEST_F(NetDiagramTest, WritingBackStoresTheLookNotTheBlinkAndSkipsWhatTheNetDoesNotHold) {
    XmlNode net = addNet(1, 0);
    DiagramNode* state = draw(net, NetFormat::State, 1000, 500);
    state->setDrawWidth(3.7);
    // The flash look overlays what is shown without becoming part of the node's own look. The
    // assertions below therefore expect the width 3.7 set before it and the colour 000000, not the
    // flash values 4 and 0000FF.
    state->setFlashLook(0, 0x0000FF, 4);
    state->setLeft(1234);
    // P|1 is not an entity key, so this node belongs to nothing in the net. Saving has to pass
    // over it, neither failing on the key nor adding an entity, which is why the entities are
    // counted beforehand.
    DiagramNode* loose = diagram->Nodes().Add(0, 0, 100, 100);
    loose->setKey(QStringLiteral("P|1"));
    diagram->setXZoom(150);
    diagram->setGridColor(0xFFFF);
    diagram->setShowGrid(false);
    const int entities = NetElements::entityList(net).size();

    SnapshotStore store;
    BackgroundFileEngine engine(store);
    NetManager nm;
    QString folder = kFolder;
    XmlNode held = net;
    // The net is handed over as a variable that the call could replace. Afterwards it must still
    // be the same element under the same parent: writing back happens in place, and handles held
    // elsewhere stay valid.
    engine.SaveNet(held, nm, *diagram, folder);
    EXPECT_EQ(held, net);
    EXPECT_EQ(held.parent(), nets);

    const XmlNode e = NetElements::findEntity(net, 2);
    EXPECT_EQ(text(e, "Graphic/Left"), QStringLiteral("1234"));
    EXPECT_EQ(text(e, "Graphic/DrawWidth"), QStringLiteral("3.7"));
    EXPECT_EQ(text(e, "Graphic/DrawStyle"), QStringLiteral("0"));
    EXPECT_EQ(text(e, "Graphic/DrawColor"), QStringLiteral("000000"));
    EXPECT_EQ(NetElements::entityList(net).size(), entities);
    EXPECT_EQ(text(net, "Properties/ZoomLevel"), QStringLiteral("150"));
    // 0xFFFF is padded to six digits, and the reader must return 65535 for it and not a negative
    // number.
    EXPECT_EQ(text(net, "Properties/GridColor"), QStringLiteral("00FFFF"));
    EXPECT_EQ(text(net, "Properties/ShowGrid"), QStringLiteral("0"));
    EXPECT_EQ(NetManager().GetNetGridColor(net), 0xFFFF);
}

TEST_F(NetDiagramTest, PastedNodesAndLinksBecomeNewEntitiesUnderNewKeys) {
    XmlNode net = addNet(1, 0);
    DiagramNode* state = draw(net, NetFormat::State, 1000, 500);
    DiagramNode* activity = draw(net, NetFormat::Activity, 3000, 500);
    connect(net, state, activity);
    // The originals get ids other than zero, 5 as SttId and 7 as ActId. A zero in the pasted
    // entities then shows that the ids were cleared, not that there was nothing to copy.
    NetManager().SetEntityProcessIds(net, {}, state->Key(), -1, -1, 5);
    NetManager().SetEntityProcessIds(net, {}, activity->Key(), -1, 7, -1);
    diagram->ClearSelection();
    // Both ends are selected along with the link, so that the pasted link has two pasted nodes to
    // run between.
    state->setSelected(true);
    activity->setSelected(true);
    diagram->allLinks().first()->setSelected(true);
    diagram->Copy(1);

    QSet<QString> keys;
    // The second round pastes the same clipboard content again. The set of keys is kept across
    // both rounds, so a second paste that reused the keys of the first would be caught.
    for (int round = 0; round < 2; ++round) {
        diagram->Paste(true);
        ASSERT_EQ(diagram->SelNodes().Count(), 2);
        qint32 result = 0;
        NetManager().PasteEntities(net, kFolder, *diagram, languages(), result);
        for (DiagramNode* n : diagram->SelNodes()) {
            EXPECT_TRUE(NetFormat::isEntityKey(n->Key())) << n->Key().toStdString();
            EXPECT_FALSE(keys.contains(n->Key()));
            keys.insert(n->Key());
            // keyId throws on a key that is not an entity key, so a pasted node left with a
            // temporary key would stop the test here.
            const XmlNode e = NetManager().GetEntityNode(net, NetFormat::keyId(n->Key()), n->Tag());
            EXPECT_EQ(text(e, "Type"), n->Tag());
            EXPECT_EQ(text(e, "Mark"), QStringLiteral("0"));
            EXPECT_EQ(text(e, "ActId"), QStringLiteral("0"));
            EXPECT_EQ(text(e, "SttId"), QStringLiteral("0"));
            EXPECT_EQ(text(e, "Graphic/Left"), NetFormat::singleText(n->Left()));
            EXPECT_EQ(n->SourceEntity(), e);
        }
        ASSERT_EQ(diagram->SelLinks().Count(), 1);
        DiagramLink* pasted = diagram->SelLinks().Item(1);
        const XmlNode org = NetManager().GetEntityNode(net, NetFormat::keyId(pasted->Org()->Key()), {});
        ASSERT_EQ(NetElements::linksOf(org).size(), 1);  // recorded once, from the node it leaves
        // The key on the diagram has to come from the LinkId recorded in the net, or a later save
        // could not find the element that belongs to the link.
        EXPECT_EQ(pasted->Key(),
                  NetFormat::makeKey(NetElements::idOf(NetElements::linksOf(org).first(), QStringLiteral("LinkId"))));
        EXPECT_EQ(text(NetElements::linksOf(org).first(), "EntityDstId"),
                  QString::number(NetFormat::keyId(pasted->Dst()->Key())));
    }
    // The title, the two originals and two copies in each of two rounds: 1 + 2 + 4 = 7.
    EXPECT_EQ(NetElements::entityList(net).size(), 7);
    EXPECT_EQ(NetManager().GetEntitySttId(net, 2, {}), 5);  // the copied entities are untouched
}

TEST_F(NetDiagramTest, APatternNetTakesTheSelectedEntitiesAndTheLinksBetweenThem) {
    XmlNode net = addNet(1, 0);
    load(net);  // the title
    DiagramNode* a = draw(net, NetFormat::Activity, 1000, 500);
    DiagramNode* b = draw(net, NetFormat::Activity, 3000, 500);
    DiagramNode* s = draw(net, NetFormat::State, 5000, 500);
    DiagramNode* in = draw(net, NetFormat::InputEntity, 100, 100);
    connect(net, a, b);
    connect(net, b, s);
    connect(net, in, a);
    NetManager().SetEntityProcessIds(net, {}, a->Key(), -1, 11, -1);
    diagram->ClearSelection();
    // Two of the selected nodes are not meant to be copied: the title, since the pattern has its
    // own, and the input entity. The state stays unselected, so the link from b to it has no end
    // in the pattern.
    for (DiagramNode* n : {a, b, in, diagram->Nodes().Item(QStringLiteral("K|1"))}) n->setSelected(true);

    NetManager nm;
    XmlNode pattern = nm.CreateNet(QStringLiteral("Net"), 1);
    nm.PreparePatternNet(pattern, 0);
    // The pattern's own title takes id 1, so the copied activities are numbered from 2.
    nm.AddEntity(pattern, 0, 0, NetFormat::TitleEntity, kFolder, languages(), 0, 0);
    qint32 result = 0;
    nm.CopySelectionToNet(pattern, kFolder, *diagram, languages(), result);

    const QList<XmlNode> entities = NetElements::entityList(pattern);
    ASSERT_EQ(entities.size(), 3);
    EXPECT_EQ(text(entities[0], "Type"), QStringLiteral("TitleEntity"));
    // Id and type are joined to check both at once. The two activities keep their relative order
    // and get the ids 2 and 3.
    EXPECT_EQ(text(entities[1], "EntityId") + text(entities[1], "Type"), QStringLiteral("2Activity"));
    EXPECT_EQ(text(entities[2], "EntityId") + text(entities[2], "Type"), QStringLiteral("3Activity"));
    EXPECT_EQ(text(entities[1], "ActId"), QStringLiteral("11"));  // a pattern keeps the ids
    EXPECT_EQ(text(entities[2], "Graphic/Left"), QStringLiteral("3000"));
    // Of the three links only the one from a to b has both ends in the pattern, so it is the only
    // one that survives.
    ASSERT_EQ(NetElements::linksOf(entities[1]).size(), 1);
    EXPECT_EQ(text(NetElements::linksOf(entities[1]).first(), "EntityDstId"), QStringLiteral("3"));
    EXPECT_TRUE(NetElements::linksOf(entities[2]).isEmpty());  // its link ends at an entity left out
    EXPECT_EQ(NetElements::entityList(net).size(), 5);         // the document is untouched
}

TEST_F(NetDiagramTest, DeletingFromTheDiagramRemovesWhatTheUserAgreedTo) {
    XmlNode net = addNet(1, 0);
    load(net);  // the title
    DiagramNode* refined = draw(net, NetFormat::RefinedActivity, 1000, 500);
    addNet(2, 1);
    // Ties the refined activity to net 2, so that deleting the activity also concerns a whole net
    // and has to be agreed to.
    NetManager().SetEntitySubNetId(net, refined->Key(), {}, 2);
    DiagramNode* activity = draw(net, NetFormat::Activity, 3000, 500);
    DiagramNode* state = draw(net, NetFormat::State, 5000, 500);
    DiagramLink* link = connect(net, activity, state);
    Q_UNUSED(link);

    // Nothing selected: nothing asked, nothing removed.
    NetManager idle = asking();
    diagram->ClearSelection();
    idle.DeleteSelectedNode(net, nets, *diagram);
    idle.DeleteSelectedNodes(net, nets, *diagram);
    // The argument order differs from that of the node methods: here the list of nets comes before
    // the net. Both are XmlNode, so the compiler does not notice when they are swapped.
    idle.DeleteSelectedLink(nets, net, *diagram);
    EXPECT_EQ(diagram->Nodes().Count(), 4);

    // The refined activity with its subnet, as the Delete key does it.
    diagram->setSelectedNode(refined);
    // The answer is queued before the call, because the question is put and answered while the
    // call runs.
    driver->answerMessage(MsgResult::Yes);
    NetManager nm = asking();
    nm.DeleteSelectedNode(net, nets, *diagram);
    // A key press first deletes the current node and then whatever is still selected. The second
    // call is made only if the first left a selection.
    if (diagram->SelNodes().Count() > 0) nm.DeleteSelectedNodes(net, nets, *diagram);
    bool deleted = false;
    // Reports through its argument whether this manager removed any net, which a caller needs to
    // know because the list of nets has then changed.
    nm.GetNetsDeleted(deleted);
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(NetElements::findNet(nets, 2).isNull());
    EXPECT_EQ(diagram->Nodes().Find(QStringLiteral("K|2")), nullptr);
    EXPECT_TRUE(NetElements::findEntity(net, 2).isNull());

    // The activity: refused once, the same key press does not ask again.
    diagram->ClearSelection();
    diagram->setSelectedNode(activity);
    // One answer is queued for two calls. The second call goes through the same manager, which
    // remembers the refusal and leaves the node alone without asking again.
    driver->answerMessage(MsgResult::No);
    NetManager refusing = asking();
    refusing.DeleteSelectedNode(net, nets, *diagram);
    refusing.DeleteSelectedNodes(net, nets, *diagram);
    EXPECT_NE(diagram->Nodes().Find(QStringLiteral("K|3")), nullptr);
    refusing.GetNetsDeleted(deleted);
    EXPECT_FALSE(deleted);

    // The link, then the activity.
    diagram->ClearSelection();
    diagram->setSelectedLink(diagram->allLinks().first());
    driver->answerMessage(MsgResult::Yes);
    asking().DeleteSelectedLink(nets, net, *diagram);
    EXPECT_TRUE(diagram->allLinks().isEmpty());
    EXPECT_TRUE(NetElements::linksOf(NetElements::findEntity(net, 3)).isEmpty());
    diagram->setSelectedNode(activity);
    // Only the link made this activity worth a question. With the link gone, from the diagram and
    // from the net, the deletion goes through without an answer being queued.
    asking().DeleteSelectedNode(net, nets, *diagram);  // no link left: no question
    EXPECT_EQ(diagram->Nodes().Find(QStringLiteral("K|3")), nullptr);
    EXPECT_TRUE(NetElements::findEntity(net, 3).isNull());

    // The title is never deleted; a node that names nothing of the net goes without a question.
    DiagramNode* loose = diagram->Nodes().Add(0, 0, 10, 10);
    diagram->SelectAll();
    asking().DeleteSelectedNodes(net, nets, *diagram);
    EXPECT_NE(diagram->Nodes().Find(QStringLiteral("K|1")), nullptr);
    // Compares pointer values only and does not look into the node, which may no longer exist.
    EXPECT_FALSE(diagram->Nodes().toList().contains(loose));
    // Three questions in all: the subnet, the refused activity and the link. Any further one would
    // mean that a call asked where it should have stayed quiet.
    EXPECT_EQ(driver->messages().size(), 3);
}

TEST_F(NetDiagramTest, TextsAndConditionsShowOnTheNodesAndLinks) {
    XmlNode net = addNet(1, 0);
    DiagramNode* state = draw(net, NetFormat::State, 1000, 500);
    DiagramNode* activity = draw(net, NetFormat::Activity, 3000, 500);
    DiagramNode* other = draw(net, NetFormat::Activity, 3000, 2500);
    DiagramLink* first = connect(net, state, activity);
    DiagramLink* second = connect(net, state, other);
    NetManager nm;
    // Both links are given the same pair of condition ids, 5 and 1. SetLinkCondition looks for
    // that pair, so the text passed once below has to reach both, although only the first link is
    // handed over.
    nm.SetLinkConditionIds(net, {}, state->Key(), first->Key(), {}, 5, 1);
    nm.SetLinkConditionIds(net, {}, state->Key(), second->Key(), {}, 5, 1);
    const XmlNode description = parseXmlElement(QStringLiteral(
        "<Description><Languages><Language><LanguageId>en</LanguageId><Description>approved</Description>"
        "<Default>1</Default></Language></Languages></Description>"));
    DiagramLink* given = first;
    nm.SetLinkCondition(nets, net, description, 5, 1, given);
    EXPECT_EQ(first->Text(), QStringLiteral("approved"));
    EXPECT_EQ(second->Text(), QStringLiteral("approved"));

    // Empties the text on the diagram alone, so that the refresh has to fetch it from the net
    // again. The activity is where the link arrives, which shows that links coming in are
    // refreshed too and not just those going out.
    first->setText(QString());
    nm.RefreshNodeLinks(net, activity);
    EXPECT_EQ(first->Text(), QStringLiteral("approved"));

    diagram->ClearSelection();
    state->setSelected(true);
    activity->setSelected(true);
    const XmlNode renamed = parseXmlElement(
        QStringLiteral("<E><Languages><Language><LanguageId>en</LanguageId><Description>Check</Description>"
                       "<Default>1</Default></Language></Languages></E>"));
    // Applies to the selected nodes, both on the diagram and in the net. The third node is of the
    // same type as one of them but not selected, so its text must stay.
    nm.SetSelectedEntitiesText(nets, net, *diagram, renamed);
    EXPECT_EQ(state->Text(), QStringLiteral("Check"));
    EXPECT_EQ(activity->Text(), QStringLiteral("Check"));
    EXPECT_EQ(other->Text(), QStringLiteral("Activity"));
    EXPECT_EQ(text(NetElements::findEntity(net, 3), "Properties/Description/Languages/Language/Description"),
              QStringLiteral("Check"));

    // Switches the texts on the diagram only. The setting stored in the net still reads 1, in
    // contrast to setShowTexts, which changes the net itself.
    nm.ShowTexts(net, *diagram, false);
    EXPECT_FALSE(diagram->ShowTexts());
    EXPECT_EQ(nm.GetShowTexts(net), 1);
}

TEST_F(NetDiagramTest, DefaultSettingsGiveBackThePatternLookAndKeepPlaceAndText) {
    XmlNode net = addNet(1, 0);
    DiagramNode* node = draw(net, NetFormat::Activity, 1000, 500);
    node->setShape(3);
    node->setFillColor(0x123456);
    node->setDrawWidth(5);
    // Place and size are set away from the drawn ones, and the text too, so the checks below can
    // tell values that were kept from values that were reset. Shape, fill and line width belong to
    // the pattern and must come back.
    node->setRect(QRectF(700, 800, 2000, 900));
    node->setText(QStringLiteral("Mine"));
    NetManager().SetNodeDefaultSettings(node, kFolder);
    EXPECT_EQ(node->Shape(), 2);
    EXPECT_EQ(node->FillColor(), 0x80FFFF);
    EXPECT_EQ(node->DrawWidth(), 1);
    EXPECT_EQ(node->Rect(), QRectF(700, 800, 2000, 900));
    EXPECT_EQ(node->Text(), QStringLiteral("Mine"));
}

// Random edit sequences through the control's API: after every write-back the net holds exactly
// what writing every node and link would have made of it (the whole write-back on a copy of the
// document taken just before), text for text.
TEST_F(NetDiagramTest, WritingBackWhatChangedGivesWhatWritingEverythingGives) {
    // The seed also serves as the net's id, so each round works on a net of its own in the same
    // document. Fixed seeds make a failure repeatable, and the trace together with the step number
    // says where it happened.
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        diagram = std::make_unique<DiagramControl>();
        XmlNode net = addNet(qint32(seed), 0);
        NetManager nm;
        QList<DiagramNode*> drawn;
        for (int i = 0; i < 8; ++i)
            drawn << draw(net, i % 2 ? NetFormat::State : NetFormat::Activity, 500 + i * 1800, 700);
        for (int i = 0; i + 1 < drawn.size(); ++i) connect(net, drawn[i], drawn[i + 1]);
        // Entities stored as other tools write them: a look of four values, and none at all.
        nm.AddEntity(net, 9000, 4000, NetFormat::Note, kFolder, languages(), 0, 0);
        nm.AddEntity(net, 9000, 6000, NetFormat::State, kFolder, languages(), 0, 0);
        const qint32 bare = nm.GetLastEntityId(net);
        // The entity added last is the last child of Entities, which is how the one without a look
        // is picked here.
        net.child("Entities").lastChild().removeChild(net.child("Entities").lastChild().child("Graphic"));
        // An entity of the net that no node shows (a node may take its key later).
        nm.AddEntity(net, 100, 9000, NetFormat::Activity, kFolder, languages(), 0, 0);
        const qint32 hidden = nm.GetLastEntityId(net);
        // Writes everything once and draws on a new control, so that the random part begins with
        // change tracking that started from a drawing of the stored net.
        save(net);
        diagram = std::make_unique<DiagramControl>();
        load(net);
        nm.AddEntity(net, 100, 9000, NetFormat::Activity, kFolder, languages(), 0, 0);  // after drawing

        std::mt19937 random(seed);
        // Takes the generator's output modulo n, giving 0 to n - 1. The sequence of mt19937 is
        // fixed by the standard, while the library's distributions may differ between platforms,
        // so this keeps a seed meaning the same numbers everywhere.
        const auto pick = [&](int n) { return int(random() % unsigned(n)); };
        const auto anyNode = [&]() -> DiagramNode* {
            const int n = diagram->Nodes().Count();
            // Item counts from 1, hence the added 1. The list of links below is an ordinary
            // container and counts from 0.
            return n ? diagram->Nodes().Item(pick(n) + 1) : nullptr;
        };
        const auto anyLink = [&]() -> DiagramLink* {
            const auto& links = diagram->allLinks();
            return links.isEmpty() ? nullptr : links[pick(int(links.size()))];
        };
        int incremental = 0;
        for (int step = 0; step < 250; ++step) {
            // Either may be null, since earlier steps can remove the last node or link. The cases
            // that use them test for that.
            DiagramNode* node = anyNode();
            DiagramLink* link = anyLink();
            // Cases 0 to 14 make an edit and 15 falls to the default. An edit may also turn out to
            // change nothing, such as a move by zero, and that must not upset the write-back
            // either.
            switch (pick(16)) {
            case 0:
                // Moves by a multiple of 15 between -300 and 300: pick(41) gives 0 to 40, less 20.
                if (node) node->setLeft(node->Left() + 15 * (pick(41) - 20));
                break;
            case 1:
                if (node) node->setRect(QRectF(node->Left(), node->Top() + 7.5, 600 + pick(3000), 300 + pick(900)));
                break;
            case 2:
                if (node) {
                    node->setFillColor(pick(0x1000000));
                    node->setShape(pick(16));
                    node->setDrawStyle(pick(6));
                    node->setDrawWidth(pick(8) / 2.0);
                }
                break;
            case 3:
                if (node) {
                    node->setFontName(pick(2) ? QStringLiteral("Arial") : QStringLiteral("Courier New"));
                    node->setFontSize(6 + pick(10) / 2.0);
                    node->setFontBold(pick(2));
                    node->setText(QStringLiteral("Text %1").arg(step));
                    node->setAutoSize(pick(4) == 0 ? 3 : 0);
                }
                break;
            case 4:
                if (node) node->ZOrder(pick(2));
                break;
            case 5:
                if (link) {
                    link->setDrawColor(pick(0x1000000));
                    link->setLineStyle(pick(2));
                    link->setFontItalic(pick(2));
                }
                break;
            case 6:
                if (link) {
                    QList<QPointF> points;
                    // Between none and three points. None clears the ones the link had, so the
                    // stored Points element has to be emptied as well.
                    for (int p = pick(4); p > 0; --p) points << QPointF(pick(9000), pick(5000) + 0.5);
                    link->setPoints(points);
                }
                break;
            case 7:
                if (link) link->ZOrder(pick(2));
                break;
            case 8: {  // a new entity with a link, as the drawing tools make them
                DiagramNode* made = draw(net, NetFormat::Activity, pick(9000), pick(5000));
                // The order of these tests matters. keyId throws on a temporary key, so the form
                // of the key is checked before it is read, and the entity is looked up because
                // AddLink fails for a key the net does not hold.
                if (node && node != made && NetFormat::isEntityKey(node->Key()) &&
                    !NetElements::findEntity(net, NetFormat::keyId(node->Key())).isNull())
                    connect(net, node, made);
                break;
            }
            case 9:
                // The title is kept. Other nodes are taken off the control without deleting their
                // entity, so the net comes to hold entities that no node shows.
                if (node && node->Key() != NetFormat::makeKey(1)) diagram->RemoveNode(node);
                break;
            case 10:
                if (link) diagram->RemoveLink(link);
                break;
            case 11: {  // a node shows an entity no node showed
                // Takes the first of the two entities whose key is free, which happens once its
                // node has been removed or renamed. The break leaves the loop after one node, so
                // that two are not added in one step.
                for (qint32 id : {bare, hidden})
                    if (!diagram->Nodes().Find(NetFormat::makeKey(id))) {
                        DiagramNode* n = diagram->Nodes().Add(pick(5000), pick(5000), 1200, 600);
                        n->setKey(NetFormat::makeKey(id));
                        break;
                    }
                break;
            }
            case 12:  // a node loses its key and gets it back, or keeps a temporary one
                if (node) {
                    const QString key = node->Key();
                    node->setKey(QStringLiteral("P|%1").arg(step));
                    // In half of the cases the old key comes back. The node then stands for its
                    // entity again, although its key has changed twice since the last write-back.
                    if (pick(2)) node->setKey(key);
                }
                break;
            case 13:  // a second diagram link naming the same Link element
                if (link) {
                    // Both links lead to the same Link element, so the one written later decides
                    // what it holds. Writing only the changed links must leave the same one on top
                    // as writing all of them in order.
                    DiagramLink* twin = diagram->AddLink(link->Org(), link->Dst());
                    twin->setKey(link->Key());
                    twin->setDrawWidth(1 + pick(4));
                }
                break;
            case 14: {
                DiagramNode* a = anyNode();
                // The link has no key, so nothing in the net can be found by it. Both ends may be
                // the same node, since they are drawn independently.
                if (node && a) diagram->AddLink(node, a)->setDrawColor(pick(100));  // a link without a key
                break;
            }
            default:
                break;  // a write-back with nothing changed
            }
            if (pick(3) == 0) continue;  // several edits before a write-back
            QList<DiagramNode*> changedNodes;
            QList<DiagramLink*> changedLinks;
            // Has to be asked before the save, which settles the changes and would leave nothing
            // to report. False means that the control cannot tell what changed.
            incremental += diagram->changesSince(net, changedNodes, changedLinks) ? 1 : 0;
            // The copy is taken before anything is written, so both ways of writing start from the
            // same text. The net is then looked up by its id in the copy, because the handle at
            // hand points into the original.
            XmlDocument reference = doc.clone();
            XmlNode referenceNet = NetElements::findNet(
                reference.selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/Nets")), qint32(seed));
            nm.writeBackWhole(referenceNet, *diagram);
            save(net);
            // Stops at the first difference, since later steps would only repeat it.
            ASSERT_EQ(net.xml(), referenceNet.xml()) << "after step " << step;
        }
        // About two thirds of the 250 steps reach a write-back. Without this count the comparison
        // would also hold if every save fell back to writing everything, and the tracking would go
        // untested.
        EXPECT_GT(incremental, 100);  // the changes were known, not written wholesale
    }
}

TEST_F(NetDiagramTest, AfterDrawingOnlyWhatChangesOrWasStoredOtherwiseIsDueForWritingBack) {
    XmlNode net = addNet(1, 0);
    DiagramNode* a = draw(net, NetFormat::Activity, 1000, 500);
    DiagramNode* b = draw(net, NetFormat::State, 4000, 500);
    connect(net, a, b);
    NetManager nm;
    nm.AddEntity(net, 7000, 500, NetFormat::Note, kFolder, languages(), 0, 0);
    save(net);
    // Two stored looks are altered behind the control's back, each in a way that drawing must
    // notice: one lacks a field, and the other holds 1000.0, which reads as 1000 but is written
    // without the fraction.
    XmlNode partial = NetElements::findEntity(net, 4).child("Graphic");
    partial.removeChild(partial.child("Shape"));  // as another tool may store it
    NetElements::setPlain(NetElements::findEntity(net, 2).child("Graphic"), QStringLiteral("Left"),
                          QStringLiteral("1000.0"));  // reads the same, written otherwise

    diagram = std::make_unique<DiagramControl>();
    load(net);
    QList<DiagramNode*> nodes;
    QList<DiagramLink*> links;
    ASSERT_TRUE(diagram->changesSince(net, nodes, links));
    QStringList due;
    for (const DiagramNode* n : nodes) due << n->Key();
    // Sorted because the order in which changes are reported is not part of what is tested.
    due.sort();
    EXPECT_EQ(due, QStringList({QStringLiteral("K|2"), QStringLiteral("K|4")}));
    EXPECT_TRUE(links.isEmpty());

    save(net);
    // The save has brought both looks into the written form, so the same question now gives an
    // empty list. The two edits below must then show up alone, one node and one link.
    ASSERT_TRUE(diagram->changesSince(net, nodes, links));
    EXPECT_TRUE(nodes.isEmpty());
    EXPECT_EQ(text(NetElements::findEntity(net, 2), "Graphic/Left"), QStringLiteral("1000"));
    diagram->Nodes().Item(QStringLiteral("K|3"))->setTop(900);
    diagram->allLinks().first()->setDrawWidth(3);
    ASSERT_TRUE(diagram->changesSince(net, nodes, links));
    ASSERT_EQ(nodes.size(), 1);
    EXPECT_EQ(nodes.first()->Key(), QStringLiteral("K|3"));
    EXPECT_EQ(links.size(), 1);

    // Another net, or a diagram that was drawn among other nodes, cannot say.
    XmlNode other = addNet(2, 1);
    EXPECT_FALSE(diagram->changesSince(other, nodes, links));
    diagram = std::make_unique<DiagramControl>();
    // A node that was there before loading did not come from the net, so the control has no sound
    // starting point and must answer false instead of giving a partial list.
    diagram->Nodes().Add(0, 0, 100, 100);
    load(other);
    EXPECT_FALSE(diagram->changesSince(other, nodes, links));
}

// Written back, a link goes into the first Link of its entity with its id: after drawing, a
// link with the id of a Link before it in its entity (drawn or not), or with no id the writer
// finds, is due; the first link of each id is not.
TEST_F(NetDiagramTest, AfterDrawingALinkIsDueWhenAnotherLinkOfItsEntityTakesItsId) {
    XmlNode net = addNet(1, 0);
    DiagramNode* a = draw(net, NetFormat::Activity, 1000, 500);
    DiagramNode* b = draw(net, NetFormat::State, 4000, 500);
    connect(net, a, b);
    save(net);
    XmlNode out = NetElements::findEntity(net, NetFormat::keyId(a->Key())).child("OutLinks");
    const XmlNode first = out.child("Link");
    const QString firstId = first.child("LinkId").text();
    const struct {
        const char* linkId;  // none: the first link's; "-": no LinkId
        const char* dst;     // none: b
    } copies[] = {
        {nullptr, nullptr}, {"7", nullptr}, {"7", nullptr},  {"8", "99"},
        {"8", nullptr},     {"-", nullptr}, {" 9", nullptr},
    };
    for (const auto& c : copies) {
        XmlNode copy = first.cloneNode(true);
        // The null test comes first, because a null linkId stands for keeping the copied id and
        // has no text to compare.
        if (c.linkId && QLatin1String(c.linkId) == QLatin1String("-"))
            copy.removeChild(copy.child("LinkId"));
        else if (c.linkId)
            copy.child("LinkId").setText(QLatin1String(c.linkId));
        // No entity has the id 99, so this Link is not drawn. It still holds the id 8 in the net
        // and comes before the drawn link with the same id.
        if (c.dst) copy.child("EntityDstId").setText(QLatin1String(c.dst));
        out.appendChild(copy);
    }
    ASSERT_EQ(out.childCount(), 8);
    // Confirms that the first copy really shares its id with the original, which the expected
    // result relies on.
    ASSERT_EQ(firstId, out.childNodes()[1].child("LinkId").text());

    diagram = std::make_unique<DiagramControl>();
    load(net);
    // Drawn: the first link, its copy, 7, 7, 8 (the 8 before it ends nowhere), no id, " 9".
    ASSERT_EQ(diagram->allLinks().size(), 7);
    QList<DiagramNode*> nodes;
    QList<DiagramLink*> links;
    ASSERT_TRUE(diagram->changesSince(net, nodes, links));
    QList<int> due;
    // Several links share a key here, so a key cannot tell them apart. Their position in the
    // diagram's list is used instead.
    for (DiagramLink* l : links) due << int(diagram->allLinks().indexOf(l));
    std::sort(due.begin(), due.end());
    // Position 1 repeats the first link's id, 3 repeats the 7 at position 2, 4 comes after the
    // undrawn 8, and 5 has no id. Positions 0, 2 and 6 are the first with their ids; the last is
    // stored as 9 with a space before it and is still found.
    EXPECT_EQ(due, QList<int>({1, 3, 4, 5}));
}

// Drawing tells, from the same reading of each look, whether writing it back would change it:
// a look is due whenever its children are not exactly what the write-back writes, whatever
// their order, and never otherwise. Each case is checked against the look compared on its own.
TEST_F(NetDiagramTest, AfterDrawingALookIsDueExactlyWhenWritingItBackWouldChangeIt) {
    XmlNode net = addNet(1, 0);
    DiagramNode* a = draw(net, NetFormat::Activity, 1000, 500);
    DiagramNode* b = draw(net, NetFormat::State, 4000, 500);
    connect(net, a, b);
    save(net);
    // Key and id are copied out now, because the node pointer becomes useless once the loop below
    // replaces the diagram.
    const QString aKey = a->Key();
    const qint32 aId = NetFormat::keyId(aKey);
    // Looks the element up again at each call, since the loop replaces Graphic elements and an old
    // handle would refer to one no longer in the net.
    const auto nodeLook = [&] { return NetElements::findEntity(net, aId).child("Graphic"); };
    const auto linkLook = [&] {
        return NetElements::findEntity(net, aId).child("OutLinks").child("Link").child("Graphic");
    };
    const auto plain = [](XmlNode g, const char* name, const char* value) {
        g.child(name).setText(QLatin1String(value));
    };
    const auto add = [](XmlNode g, const char* name, const char* value, const char* before = nullptr) {
        XmlNode made = g.ownerDocument().createElement(QLatin1String(name));
        made.appendText(QLatin1String(value));
        g.insertBefore(made, before ? g.child(before) : XmlNode());
    };
    // Each entry names a change to a stored look and says whether the look is then due. Missing
    // fields and values in another form are due. A different order, an unknown child or a further
    // field of the same name is not, because the write-back leaves those as they are.
    const struct {
        const char* name;
        bool link;  // the case changes the link's look, else the node's
        bool due;
        std::function<void(XmlNode)> change;
    } cases[] = {
        {"node as written", false, false, [](XmlNode) {}},
        {"node fields in another order", false, false,
         [](XmlNode g) {
             // Takes the field out and puts it back at the end, so just its position changes.
             XmlNode left = g.removeChild(g.child("Left"));
             g.appendChild(left);
         }},
        {"node field missing", false, true, [](XmlNode g) { g.removeChild(g.child("FontBold")); }},
        {"node value written otherwise", false, true, [&](XmlNode g) { plain(g, "ZIndex", " 1"); }},
        {"node value as CDATA", false, true, [](XmlNode g) { g.child("Shape").setCData(QStringLiteral("1")); }},
        {"node value in two parts", false, true,
         [](XmlNode g) {
             XmlNode width = g.child("Width");
             width.appendText(QStringLiteral("0"));
         }},
        {"node empty value", false, false, [&](XmlNode g) { plain(g, "FontName", ""); }},
        {"a second field of a name after the first", false, false, [&](XmlNode g) { add(g, "FillColor", "000000"); }},
        {"a field of a name before the first", false, false, [&](XmlNode g) { add(g, "DrawColor", "0000FF", "Left"); }},
        {"an unknown child", false, false, [&](XmlNode g) { add(g, "Comment", "x", "Top"); }},
        {"a picture that does not read", false, true,
         [](XmlNode g) { g.appendElementCData(QStringLiteral("Picture"), QStringLiteral("@@")); }},
        {"link as written", true, false, [](XmlNode) {}},
        {"link field missing", true, true, [](XmlNode g) { g.removeChild(g.child("LineStyle")); }},
        {"link points missing", true, true, [](XmlNode g) { g.removeChild(g.child("Points")); }},
        {"link with a point", true, false,
         [](XmlNode g) {
             XmlNode point = g.child("Points").appendElement("Point");
             point.appendElementText(QStringLiteral("X"), QStringLiteral("500"));
             point.appendElementText(QStringLiteral("Y"), QStringLiteral("777.5"));
         }},
        {"link point that does not read", true, true,
         [](XmlNode g) {
             // The point has an X but no Y and so cannot be read. The diagram shows no such point,
             // and the stored text differs from what would be written.
             g.child("Points").appendElement("Point").appendElementText(QStringLiteral("X"), QStringLiteral("5"));
         }},
        {"link point written otherwise", true, true,
         [](XmlNode g) {
             // 500.0 gives the same point as 500, but the writer uses the shorter form, so the
             // text alone makes this look due.
             XmlNode point = g.child("Points").appendElement("Point");
             point.appendElementText(QStringLiteral("X"), QStringLiteral("500.0"));
             point.appendElementText(QStringLiteral("Y"), QStringLiteral("7"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XmlNode look = c.link ? linkLook() : nodeLook();
        // A separate copy of the look in its written form, made before the change, from which the
        // net is put right at the end of the round.
        const XmlNode kept = look.cloneNode();
        c.change(look);
        diagram = std::make_unique<DiagramControl>();
        applyLook(net);
        load(net);
        QList<DiagramNode*> nodes;
        QList<DiagramLink*> links;
        ASSERT_TRUE(diagram->changesSince(net, nodes, links));
        const DiagramNode* node = diagram->Nodes().Item(aKey);
        // value(0) gives a null pointer for an empty list, so a link that was not drawn fails the
        // assertion below instead of crashing the test.
        const DiagramLink* link = node->OutLinks().toList().value(0);
        ASSERT_TRUE(link);
        // Node and link are both checked in each case, so a change to one look must not make the
        // other due.
        EXPECT_EQ(nodes.contains(node), !c.link && c.due);
        EXPECT_EQ(links.contains(link), c.link && c.due);
        // nodeStored and linkStored compare a look with the diagram on their own, without the
        // record made while drawing. Both ways have to agree, whatever the table says.
        EXPECT_EQ(nodes.contains(node), !DiagramGraphic::nodeStored(nodeLook(), *node));
        EXPECT_EQ(links.contains(link), !DiagramGraphic::linkStored(linkLook(), *link));
        // Written back, the look holds what the diagram shows.
        save(net);
        EXPECT_TRUE(DiagramGraphic::nodeStored(nodeLook(), *node));
        EXPECT_TRUE(DiagramGraphic::linkStored(linkLook(), *link));
        // Fetched anew after the save, then swapped for a clone of the kept look, so that each
        // case starts from the written form and not from what the previous case left.
        XmlNode changed = c.link ? linkLook() : nodeLook();
        XmlNode restored = kept.cloneNode();
        changed.parent().replaceChild(restored, changed);
    }
}
