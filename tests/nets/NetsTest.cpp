/*
 * Checks how a cDocument numbers, stores, finds, draws and saves its nets. Most tests turn fixture
 * nets into document text, load it, act on the document and read the result back from its XML
 * tree. Where drawing matters, a bare DiagramControl is attached and its nodes are moved, to see
 * whether the edit reaches the stored net. LoadNet picks the current net but leaves NetId alone,
 * so the tests set NetId themselves before drawing or moving to another net. Message boxes and
 * file dialogs are answered through the driver, with the answer given before the call that asks.
 */
#include "NetsTestSupport.h"

#include "platform/Notifier.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramNode.h"

namespace {
// Root "Order" (1) -> "Pack" (2) -> "Label" (3); the nets 4 to 7 were deleted. Label has its
// own look.
QString threeLevels() {
    // Label holds two activities while Order and Pack hold one each, so the node count on a
    // diagram tells which net is being shown.
    QString label = netXml(3, 2, {act(1, 5, {2}), act(2, 6)}, QStringLiteral("Label"));
    // The replacements match the text that netXml writes character for character. If the layout of
    // its Properties changes, they find nothing and Label silently keeps the common look.
    label.replace(QStringLiteral("<ShowGrid>1</ShowGrid><SnapToGrid>0</SnapToGrid><GridSize>120</GridSize>"),
                  QStringLiteral("<ShowGrid>0</ShowGrid><SnapToGrid>1</SnapToGrid><GridSize>240</GridSize>"));
    label.replace(QStringLiteral("<GridStyle>0</GridStyle>"), QStringLiteral("<GridStyle>1</GridStyle>"));
    label.replace(QStringLiteral("<ZoomLevel>100</ZoomLevel>"), QStringLiteral("<ZoomLevel>150</ZoomLevel>"));
    return netXml(1, 0, {act(1, 4)}, QStringLiteral("Order")) + netXml(2, 1, {act(1, 7)}, QStringLiteral("Pack")) +
           label;
}

// Everything the document tells the notifier, in order.
struct NotifierLog {
    Notifier notifier;
    QObject receiver;
    QStringList events;
    // The handlers capture this and append to events, so the log must stay at its address for as
    // long as the notifier can call them. Flags are written as 1 or 0, which gives entries such as
    // "navigation 1".
    NotifierLog() {
        notifier.handle(&Notifier::ChangeStatusToolsNavigationNet, &receiver, QStringLiteral("test.nav"),
                        [this](bool on) { events << QStringLiteral("navigation %1").arg(on); });
        notifier.handle(&Notifier::ZoomChange, &receiver, QStringLiteral("test.zoom"),
                        [this](qint32 zoom) { events << QStringLiteral("zoom %1").arg(zoom); });
        notifier.handle(&Notifier::DiagramShowGridStatus, &receiver, QStringLiteral("test.grid"),
                        [this](bool on) { events << QStringLiteral("grid %1").arg(on); });
        notifier.handle(&Notifier::DiagramSnapToGridStatus, &receiver, QStringLiteral("test.snap"),
                        [this](bool on) { events << QStringLiteral("snap %1").arg(on); });
        notifier.handle(&Notifier::DiagramGridSize, &receiver, QStringLiteral("test.size"),
                        [this](const QString& size) { events << QStringLiteral("size ") + size; });
        notifier.handle(&Notifier::DiagramGridStyle, &receiver, QStringLiteral("test.style"),
                        [this](qint32 style) { events << QStringLiteral("style %1").arg(style); });
    }
};
}  // namespace

// GoogleTest builds a new fixture object for each test, so log starts empty every time. It hears a
// document only after the test has set oNotifier to its notifier.
class NetStorageTest : public NetsTest {
protected:
    void TearDown() override {
        // The query is set on the class rather than on one document, so it would outlive the test.
        // The lambda that a test installs refers to local variables that are gone by now.
        cDocument::SetActiveDocumentQuery({});
        NetsTest::TearDown();
    }
    static QString text(const cDocument& doc, const QString& xpath) {
        return doc.Definition().selectSingleNode(xpath).text();
    }
    // Tests hand the returned document to AddNet or SetLastNetId and then read the outcome through
    // Definition(), so they rely on both being handles to one tree.
    static XmlDocument tree(const cDocument& doc) { return doc.Definition(); }
    NotifierLog log;
};

TEST_F(NetStorageTest, ANewDocumentStartsWithTheRootNetAsNetOneNamedAfterTheProcess) {
    cDocument doc;
    doc.DocKey = QStringLiteral("K|1");
    doc.DocCreate(1, QStringLiteral("Sales"), QString());

    EXPECT_EQ(text(doc, QStringLiteral("/BPDefinition/DovediREVaraz/LastNetId")), QStringLiteral("1"));
    const QList<XmlNode> nets = doc.Definition().selectNodes(QStringLiteral("/BPDefinition/DovediREVaraz/Nets/Net"));
    ASSERT_EQ(nets.size(), 1);
    EXPECT_EQ(nets[0].child(QStringLiteral("NetId")).text(), QStringLiteral("1"));
    EXPECT_EQ(nets[0].child(QStringLiteral("NetParentId")).text(), QStringLiteral("0"));
    EXPECT_EQ(nets[0].child(QStringLiteral("Description")).text(), QStringLiteral("Sales"));
    // The title entity and the process description hold the name in the default language only.
    const QString language = text(doc, QStringLiteral("/BPDefinition/Languages/Language[Default='1']/LanguageId"));
    for (const QString& path :
         {QStringLiteral("//Nets/Net/Entities/Entity[Type='TitleEntity']/Languages/Language"),
          QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess/Properties/Description/Languages/Language")}) {
        const QList<XmlNode> entries = doc.Definition().selectNodes(path);
        // Exactly one entry is required, as a second one would mean that the name was also written
        // for another language.
        ASSERT_EQ(entries.size(), 1) << path.toStdString();
        EXPECT_EQ(entries[0].child(QStringLiteral("LanguageId")).text(), language);
        EXPECT_EQ(entries[0].child(QStringLiteral("Description")).text(), QStringLiteral("Sales"));
        EXPECT_EQ(entries[0].child(QStringLiteral("Default")).text(), QStringLiteral("1"));
    }
    EXPECT_EQ(doc.RootNetId(), 1);
    EXPECT_EQ(doc.CurrentNetId(), 1);
    EXPECT_EQ(doc.NetId, 1);
}

// The counter stands at 7 although the highest net left is 3, so the new nets become 8 and 9 and
// the ids of deleted nets are not used again.
TEST_F(NetStorageTest, ASubnetTakesTheNextNumberEvenAfterDeletedNets) {
    auto doc = load(documentText(threeLevels(), QString(), 7));
    XmlDocument dom = tree(*doc);
    EXPECT_EQ(doc->AddNet(dom, 3, QStringLiteral("Print")), 8);
    EXPECT_EQ(doc->AddNet(dom, 3, QStringLiteral("Post")), 9);
    EXPECT_EQ(text(*doc, QStringLiteral("/BPDefinition/DovediREVaraz/LastNetId")), QStringLiteral("9"));
    const XmlNode net = doc->Definition().selectSingleNode(QStringLiteral("//Nets/Net[NetId=8]"));
    ASSERT_FALSE(net.isNull());
    EXPECT_EQ(net.child(QStringLiteral("NetParentId")).text(), QStringLiteral("3"));
    EXPECT_EQ(net.child(QStringLiteral("Description")).text(), QStringLiteral("Print"));
    // The rest comes from the net pattern.
    EXPECT_FALSE(net.selectSingleNode(QStringLiteral("Properties/ZoomLevel")).isNull());
    EXPECT_EQ(net.selectNodes(QStringLiteral("Entities/Entity")).size(), 1);
    // Only a root net names the process.
    EXPECT_TRUE(doc->Definition()
                    .selectNodes(QStringLiteral("//BusinessProcess/Properties/Description/Languages/Language"))
                    .isEmpty());
}

TEST_F(NetStorageTest, ADamagedNetCounterNeverGivesATakenOrNegativeNetId) {
    // threeLevels() holds nets 1 to 3.
    struct Case {
        int lastNetId;
        qint32 expected;
    };
    // The higher of the counter and the largest id in use decides. With nets 1 to 3, a counter of
    // 7 gives 8, while -2, 0 and 1 all lie below 3 and give 4.
    for (const Case& c : {Case{7, 8}, Case{-2, 4}, Case{1, 4}, Case{0, 4}}) {
        auto doc = load(documentText(threeLevels(), QString(), c.lastNetId));
        XmlDocument dom = tree(*doc);
        EXPECT_EQ(doc->AddNet(dom, 3, QStringLiteral("Print")), c.expected) << c.lastNetId;
        // Exactly one net with the id proves that the new net was stored and that it did not
        // double an existing one.
        EXPECT_EQ(doc->Definition().selectNodes(QStringLiteral("//Nets/Net[NetId=%1]").arg(c.expected)).size(), 1);
    }
    // A net whose id lies beyond the range takes no id away from the new ones.
    QString text = documentText(threeLevels(), QString(), 3);
    // The nets are now 1, 2 and 118030 with the counter at 3. Counting the outlier as the largest
    // id would give 118031 instead of 4.
    text.replace(QStringLiteral("<NetId>3</NetId>"), QStringLiteral("<NetId>118030</NetId>"));
    auto doc = load(text);
    XmlDocument dom = tree(*doc);
    EXPECT_EQ(doc->AddNet(dom, 1, QStringLiteral("Print")), 4);
}

TEST_F(NetStorageTest, ALanguageWithoutItsDefaultFlagIsNoDefaultForANewNet) {
    QString text = documentText(threeLevels(), QString(), 3);
    // The line break and the Panels tag in the pattern tie it to the document's own language list.
    // The nets contain Languages elements too, and those must stay as they are.
    text.replace(
        QStringLiteral("</Languages>\n  <Panels>"),
        QStringLiteral("<Language><LanguageId><![CDATA[Spanish]]></LanguageId></Language></Languages>\n  <Panels>"));
    // Guards the replacement above: had the pattern not matched, the test would pass without a
    // language that lacks its Default element.
    ASSERT_TRUE(text.contains(QStringLiteral("Spanish")));
    auto doc = load(text);
    XmlDocument dom = tree(*doc);
    EXPECT_EQ(doc->AddNet(dom, 3, QStringLiteral("Print")), 4);
    const XmlNode net = doc->Definition().selectSingleNode(QStringLiteral("//Nets/Net[NetId=4]"));
    ASSERT_FALSE(net.isNull());
    EXPECT_EQ(net.child(QStringLiteral("Description")).text(), QStringLiteral("Print"));
}

TEST_F(NetStorageTest, TheNetsAreHandedOutFoundAndCounted) {
    auto doc = load(documentText(threeLevels(), QString(), 7));
    doc->LoadNet(3);
    EXPECT_EQ(doc->CurrentNet().child(QStringLiteral("Description")).text(), QStringLiteral("Label"));
    EXPECT_EQ(doc->CurrentNetId(), 3);
    EXPECT_EQ(doc->NetId, 1);  // the caller sets it
    // An id without a net is not refused: the current net becomes null while CurrentNetId still
    // reports the id asked for. Tests below use this to get a document with no net on display.
    doc->LoadNet(42);
    EXPECT_TRUE(doc->CurrentNet().isNull());
    EXPECT_EQ(doc->CurrentNetId(), 42);

    // GetNets gives a detached copy, so renaming its first net must leave the name "Order" in the
    // document.
    XmlNode copy = doc->GetNets();
    copy.child(QStringLiteral("Net")).child(QStringLiteral("Description")).setText(QStringLiteral("Changed"));
    EXPECT_EQ(text(*doc, QStringLiteral("//Nets/Net[NetId=1]/Description")), QStringLiteral("Order"));

    // The counter of 7 wins over the largest net id, 3. Raising the counter to 12 raises the
    // result with it.
    EXPECT_EQ(cDocumentNetsAccess::CalcMaxNetId(*doc), 7);
    XmlDocument dom = tree(*doc);
    doc->SetLastNetId(dom, 12);
    EXPECT_EQ(cDocumentNetsAccess::CalcMaxNetId(*doc), 12);

    EXPECT_TRUE(doc->GetExistNets());
    // Unlike GetNets, this accessor returns the document's own node, so emptying it changes the
    // document.
    cDocumentNetsAccess::Nets(*doc).removeAllChildren();
    EXPECT_TRUE(doc->GetExistNets());  // an empty Nets element still counts
    EXPECT_FALSE(cDocument().GetExistNets());
}

TEST_F(NetStorageTest, ClearingTheMarksReachesEveryNet) {
    // The same marked entity is placed in the root net and in the subnet, so clearing just the
    // current net would leave one mark behind.
    Ent busy = act(1, 5);
    busy.mark = QStringLiteral("2");
    auto doc = load(documentText(netXml(1, 0, {busy}) + netXml(2, 1, {busy}), QString()));
    cDocumentNetsAccess::ClearMarksInEntities(*doc);
    EXPECT_EQ(busyMarks(*doc), QStringList());
}

// ---- drawing and moving between nets

TEST_F(NetStorageTest, DrawingTellsTheNotifierTheNavigationToolsTheZoomAndForTheActiveDocumentTheGrid) {
    auto doc = load(documentText(threeLevels(), QString(), 7));
    doc->oNotifier = &log.notifier;
    const cDocument* active = doc.get();
    // The lambda captures active by reference, so setting the pointer to null further down makes
    // the document inactive without installing another query.
    cDocument::SetActiveDocumentQuery([&](const cDocument& d) { return &d == active; });

    doc->LoadNet(3);
    doc->NetId = 3;
    doc->DrawNet();
    // The order is part of the check. Navigation is on because net 3 is not the root, and the
    // other values are Label's own look from threeLevels().
    EXPECT_EQ(log.events, QStringList({"navigation 1", "zoom 150", "grid 0", "snap 1", "size 240", "style 1"}));
    EXPECT_TRUE(doc->IsChanged());  // showing a net counts as a change

    log.events.clear();
    active = nullptr;
    doc->GoToRootNet();
    // The root net switches navigation off and has the common zoom of 100. An inactive document
    // sends none of the four grid events.
    EXPECT_EQ(log.events, QStringList({"navigation 0", "zoom 100"}));
}

TEST_F(NetStorageTest, ParentAndRootNetAreReachedFromTwoLevelsDown) {
    auto doc = load(documentText(threeLevels(), QString(), 7));
    doc->LoadNet(3);
    doc->NetId = 3;
    // The parent comes from the NetParentId of net 3, which is 2. Both the current net and NetId
    // must follow, although LoadNet alone does not touch NetId.
    doc->GoToParentNet();
    EXPECT_EQ(doc->CurrentNetId(), 2);
    EXPECT_EQ(doc->NetId, 2);
    EXPECT_EQ(doc->GetActualNetName(), QStringLiteral("Pack"));

    // Starts again from net 3, so that the root is reached in one step over two levels and not
    // from net 2.
    doc->LoadNet(3);
    doc->NetId = 3;
    doc->GoToRootNet();
    EXPECT_EQ(doc->CurrentNetId(), 1);
    EXPECT_EQ(doc->NetId, 1);
    EXPECT_EQ(doc->GetActualNetName(), QStringLiteral("Order"));
    // On the root net, going to the root draws it again.
    doc->GoToRootNet();
    EXPECT_EQ(doc->CurrentNetId(), 1);
}

TEST_F(NetStorageTest, TheDiagramShowsTheNetAndItsChangesReachTheNetBeforeTheMove) {
    auto doc = load(documentText(threeLevels(), QString(), 7));
    DiagramControl diagram;
    attachDiagram(*doc, &diagram);
    doc->LoadNet(3);
    doc->NetId = 3;
    doc->DrawNet();
    EXPECT_EQ(diagram.Nodes().Count(), 2);
    EXPECT_EQ(diagram.XZoom(), 150);
    EXPECT_EQ(diagram.XGrid(), 240);
    EXPECT_FALSE(diagram.ShowGrid());
    EXPECT_TRUE(diagram.SnapToGrid());

    // The first pass moves to the parent and the second to the root. Each starts by showing net 3
    // again, because the pass before it left another net on the diagram.
    for (const bool toRoot : {false, true}) {
        SCOPED_TRACE(toRoot);
        doc->LoadNet(3);
        doc->NetId = 3;
        doc->DrawNet();
        // Node keys end in the entity id, so "K|2" is entity 2. Each pass stores a different
        // position, so the value left by the first cannot satisfy the second.
        diagram.Nodes().Item(QStringLiteral("K|2"))->setLeft(toRoot ? 4321 : 1234);
        toRoot ? doc->GoToRootNet() : doc->GoToParentNet();
        EXPECT_EQ(text(*doc, QStringLiteral("//Nets/Net[NetId=3]/Entities/Entity[EntityId=2]/Graphic/Left")),
                  toRoot ? QStringLiteral("4321") : QStringLiteral("1234"));
        EXPECT_EQ(diagram.Nodes().Count(), 1);  // the net moved to is on the diagram
    }
    // The diagram is destroyed before the document, as locals go in reverse order. Removing the
    // view first keeps it from being left with a pointer to a diagram that is gone.
    attachDiagram(*doc, nullptr);
}

TEST_F(NetStorageTest, SavingTheNetWritesTheDiagramAndAddsAnUndoStep) {
    auto doc = load(documentText(threeLevels(), QString(), 7));
    DiagramControl diagram;
    attachDiagram(*doc, &diagram);
    doc->DrawNet();
    QObject receiver;
    QStringList undo;
    doc->handle(&cDocument::ActualizarUndo, &receiver, QStringLiteral("test.undo"),
                [&](bool on) { undo << QString::number(on); });
    const qint16 before = doc->UndoPosition();

    diagram.Nodes().Item(QStringLiteral("K|1"))->setLeft(777);
    doc->SaveNet();
    EXPECT_EQ(text(*doc, QStringLiteral("//Nets/Net[NetId=1]/Entities/Entity[EntityId=1]/Graphic/Left")),
              QStringLiteral("777"));
    EXPECT_EQ(doc->UndoPosition(), before + 1);
    // value(0) yields an empty string when no event arrived, so a missing event fails the
    // comparison instead of reading past the end of the list.
    EXPECT_EQ(undo.value(0), QStringLiteral("1"));

    // A net that cannot be written is reported; the history is kept and no snapshot is taken.
    const QList<qint16> files = doc->UndoFiles();
    // Net 42 does not exist, so SaveNet has no node to write the diagram into and must report it.
    doc->LoadNet(42);
    driver->answerMessage(MsgResult::Ok);
    doc->SaveNet();
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_TRUE(driver->messages().first().message.text.contains(QLatin1String("cDocument.SaveNet")));
    EXPECT_EQ(doc->UndoPosition(), before + 1);
    EXPECT_EQ(doc->UndoFiles(), files);
    attachDiagram(*doc, nullptr);
}

namespace {
// A view whose diagram cannot be written into a net while refuse is set.
class RefusingView : public DocumentView {
public:
    using DocumentView::DocumentView;
    bool refuse = false;
    // The failure is thrown before the base class is called, so a refused net has not been
    // touched. With refuse off, the view stores the net as an ordinary one does.
    void storeNet(XmlNode& net, const QString& entityPatternFolder) override {
        if (refuse) throw Failure(FailureNo::PathNotFound, QStringLiteral("The diagram cannot be written"));
        DocumentView::storeNet(net, entityPatternFolder);
    }
};
}  // namespace

// An edit that cannot be written into the net does not stay on show as done, and a save never
// reports success over an edit it left out.
TEST_F(NetStorageTest, AnEditTheNetCannotTakeLeavesTheDiagramOrStopsTheSave) {
    auto doc = load(documentText(threeLevels(), QString(), 7));
    DiagramControl diagram;
    // Any present view is removed before the special one is built, as attachDiagram would do. The
    // new view is not deleted by name: the last attachDiagram call finds it through the document
    // and deletes it.
    attachDiagram(*doc, nullptr);
    auto* view = new RefusingView(*doc, nullptr, nullptr, &diagram);
    doc->DrawNet();
    doc->InicializarVector();
    // The node is looked up on each call rather than kept, since the refused save draws the net
    // again between two readings.
    const auto left = [&] { return diagram.Nodes().Item(QStringLiteral("K|1"))->Left(); };
    // The entity's stored left, none before its look was first written.
    const auto storedLeft = [](const cDocument& d) {
        const XmlNode n = d.Definition().selectSingleNode(
            QStringLiteral("//Nets/Net[NetId=1]/Entities/Entity[EntityId=1]/Graphic/Left"));
        return n.isNull() ? QString() : n.text();
    };
    const double drawn = left();
    const QString stored = storedLeft(*doc);
    const QList<qint16> history = doc->UndoFiles();

    // The user is told, and the diagram shows the net again.
    view->refuse = true;
    // An edit of 900 that must vanish: after the refused save the diagram is back at drawn, and
    // neither the stored position nor the undo files have changed.
    diagram.Nodes().Item(QStringLiteral("K|1"))->setLeft(drawn + 900);
    driver->answerMessage(MsgResult::Ok);
    doc->SaveNet();
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_TRUE(driver->messages().first().message.text.contains(QLatin1String("cannot be written")));
    EXPECT_EQ(left(), drawn);
    EXPECT_EQ(storedLeft(*doc), stored);
    EXPECT_EQ(doc->UndoFiles(), history);
    // The view accepts nets again, so the next failure can come only from the lack of a current
    // net.
    view->refuse = false;

    // With no net on display the diagram cannot be put back: the save fails, writing nothing.
    doc->LoadNet(42);
    diagram.Nodes().Item(QStringLiteral("K|1"))->setLeft(drawn + 600);
    driver->answerMessage(MsgResult::Ok);
    doc->SaveNet();
    ASSERT_EQ(driver->messages().size(), 2);
    // The edit stays on the diagram this time, because there is no net to draw again from. DocSave
    // must therefore throw, before it creates a file, and leave the document marked as changed.
    EXPECT_EQ(left(), drawn + 600);
    const QString path = root.filePath(QStringLiteral("saved.qmf"));
    driver->answerSaveFile(path);
    EXPECT_THROW(doc->DocSave(), Failure);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(doc->IsChanged());

    // Back on its net, the save writes what the diagram shows.
    doc->LoadNet(1);
    driver->answerSaveFile(path);
    ASSERT_TRUE(doc->DocSave());
    // The file is read into a second document, so the check covers what was written to disk and
    // not what the first one holds in memory.
    auto saved = std::make_unique<cDocument>();
    ASSERT_TRUE(saved->DocLoad(2, path, QString()));
    EXPECT_EQ(storedLeft(*saved), QString::number(drawn + 600));
    // Still the two messages from the refused saves, so the successful save reported nothing.
    EXPECT_EQ(driver->messages().size(), 2);
    attachDiagram(*doc, nullptr);
}

TEST_F(NetStorageTest, AStoredLookIsPutOnTheDiagramAndAZoomThatIsNoNumberIsLeftAlone) {
    auto doc = load(documentText(threeLevels(), QString(), 7));
    DiagramControl diagram;
    attachDiagram(*doc, &diagram);
    // 80 is neither the fixture's common zoom of 100 nor Label's 150, so finding it afterwards
    // shows that the zoom was not set at all.
    diagram.setXZoom(80);
    QObject receiver;
    QStringList events;
    doc->handle(&cDocument::ActualizarShowGrid, &receiver, QStringLiteral("test.grid"),
                [&](bool on) { events << QStringLiteral("grid %1").arg(on); });
    doc->handle(&cDocument::ActualizarSnapToGrid, &receiver, QStringLiteral("test.snap"),
                [&](bool on) { events << QStringLiteral("snap %1").arg(on); });
    doc->handle(&cDocument::ActualizarGridSize, &receiver, QStringLiteral("test.size"),
                [&](const QString& size) { events << QStringLiteral("size ") + size; });

    XmlNode net = doc->Definition().selectSingleNode(QStringLiteral("//Nets/Net[NetId=3]"));
    net.selectSingleNode(QStringLiteral("Properties/ZoomLevel")).setText(QStringLiteral("big"));
    // The colour is read as hexadecimal without a prefix, so the text FF00 becomes the number
    // 0xFF00.
    net.selectSingleNode(QStringLiteral("Properties/BackColor")).setText(QStringLiteral("FF00"));
    const qint16 before = doc->UndoPosition();
    cDocumentNetsAccess::ApplyNetProperties(*doc, net);
    // These come from the document's own signals, not from the notifier. The unusable zoom does
    // not stop the remaining properties from being applied.
    EXPECT_EQ(events, QStringList({"grid 0", "snap 1", "size 240"}));
    EXPECT_EQ(diagram.XZoom(), 80);
    EXPECT_EQ(diagram.BackColor(), 0xFF00);
    EXPECT_EQ(diagram.GridStyle(), 1);
    EXPECT_EQ(doc->UndoPosition(), before);

    // A net without its look gives up the undo history instead, and the user is told so.
    net.child(QStringLiteral("Properties")).removeAllChildren();
    driver->answerMessage(MsgResult::Ok);
    cDocumentNetsAccess::ApplyNetProperties(*doc, net);
    EXPECT_EQ(doc->UndoPosition(), 0);
    ASSERT_EQ(driver->messages().size(), 1);
    // Either name is accepted, so the test does not fix which missing setting is met first.
    EXPECT_TRUE(driver->messages().first().message.text.contains(QStringLiteral("GridSize")) ||
                driver->messages().first().message.text.contains(QStringLiteral("ShowGrid")))
        << driver->messages().first().message.text.toStdString();
    attachDiagram(*doc, nullptr);
}
