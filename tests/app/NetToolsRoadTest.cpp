// The Root Net and Parent Net tools as the user meets them: enabled only while a net other than
// the root net is shown, whatever brought that net up; a net command with nowhere to go, or a
// move to a net that fails, leaves the document on the net it shows, and the user's next edit
// reaches the net and the saved file.

#include "DiagramRoad.h"

#include "docwindow/frmDocument.h"
#include "docwindow/frmTrees.h"
#include "platform/ThreeD.h"
#include "platform/controls/TreeView.h"

#include <QFile>

#include <functional>
#include <ostream>

class NetToolsRoadTest : public DiagramRoadTest {
protected:
    QString samplePath() const { return root.filePath(QStringLiteral("docs/Sample.qmf")); }

    // Whether the two net tools are enabled, as "RootNet ParentNet".
    QString netTools() const {
        const auto state = [&](const char* id) {
            return tool(QLatin1String(id)).enabled() ? QStringLiteral("on") : QStringLiteral("off");
        };
        return state("ID_RootNet") + u' ' + state("ID_ParentNet");
    }

    DiagramNode* node(const QString& key) const { return diagram().Nodes().Find(key); }

    // Enters the subnet of the sample's refined activity "Check order" by a double-click.
    void enterCheckOrder() {
        DiagramNode* checkOrder = node(QStringLiteral("K|4"));
        ASSERT_NE(checkOrder, nullptr);
        ASSERT_EQ(checkOrder->Tag(), NetFormat::RefinedActivity);
        doubleClick(checkOrder);
        ASSERT_EQ(doc().CurrentNetId(), 2);
    }

    // Drags the node down by about dy twips; its top on the diagram afterwards.
    double dragDown(const QString& key, double dy) {
        const DiagramNode* n = node(key);
        EXPECT_NE(n, nullptr);
        if (!n) return 0;
        const QPoint from = centre(n);
        drag(from, from + QPoint(0, int(dy / 15)));
        return node(key)->Top();
    }
    // The top of the node's entity in the net on display.
    QString netTop(const QString& key) const { return entityOf(node(key)).selectText(QStringLiteral("Graphic/Top")); }

    // The top of an entity of a net in the file at path.
    static QString savedTop(const QString& path, int netId, int entityId) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        XmlDocument dom;
        EXPECT_TRUE(dom.loadText(QString::fromUtf8(file.readAll())));
        return dom
            .selectSingleNode(
                QStringLiteral(
                    "/BPDefinition/DovediREVaraz/Nets/Net[NetId=%1]/Entities/Entity[EntityId=%2]/Graphic/Top")
                    .arg(netId)
                    .arg(entityId))
            .text();
    }

    // The key of the net the nets tree marks (bold) as shown.
    QString markedNet() const {
        for (platform::TreeNode n = view().Window()->treesPanel()->netsTree().root().firstChild(); n.isValid();
             n = n.nextInTreeOrder())
            if (n.bold()) return n.key();
        return {};
    }

    // What the user sees of the net on display, and its history.
    struct Shown {
        qint32 net = 0;
        QStringList nodes;
        QString caption;
        QString marked;
        QString tools;
        QList<qint16> history;
        qint16 position = 0;
        bool operator==(const Shown&) const = default;
    };
    Shown shown() const {
        return {doc().CurrentNetId(), nodeKeys(diagram()), view().Window()->PanelNet->Caption(),
                markedNet(),          netTools(),          doc().UndoFiles(),
                doc().UndoPosition()};
    }
};

// ---- every road that brings a root net on show leaves both net tools off --------------------

struct OpenRoad {
    const char* name;
    std::function<void(class NetToolsOpenTest&)> open;
};
void PrintTo(const OpenRoad& road, std::ostream* out) { *out << road.name; }

class NetToolsOpenTest : public NetToolsRoadTest, public ::testing::WithParamInterface<OpenRoad> {
public:
    using NetToolsRoadTest::click;
    using NetToolsRoadTest::closeActive;
    using NetToolsRoadTest::start;
    using NetToolsRoadTest::startWithSample;
    using NetToolsRoadTest::writeDocument;
    cApplication& application() const { return app(); }
};

TEST_P(NetToolsOpenTest, TheNetToolsAreOffOnTheRootNetAndOnOnASubnet) {
    GetParam().open(*this);
    QCoreApplication::processEvents();
    ASSERT_EQ(app().Documents.Count(), 1);
    ASSERT_EQ(doc().CurrentNetId(), doc().RootNetId());
    EXPECT_EQ(netTools(), QStringLiteral("off off"));

    enterCheckOrder();
    EXPECT_EQ(netTools(), QStringLiteral("on on"));
    // Undo and redo on the subnet leave it shown, and the tools with it.
    const double top = dragDown(QStringLiteral("K|3"), 600);
    undo();
    EXPECT_EQ(netTools(), QStringLiteral("on on"));
    redo();
    EXPECT_EQ(node(QStringLiteral("K|3"))->Top(), top);
    EXPECT_EQ(netTools(), QStringLiteral("on on"));

    // Back on the root net by either tool, the tools go off again.
    click(QStringLiteral("ID_ParentNet"));
    EXPECT_EQ(doc().CurrentNetId(), doc().RootNetId());
    EXPECT_EQ(netTools(), QStringLiteral("off off"));
    enterCheckOrder();
    click(QStringLiteral("ID_RootNet"));
    EXPECT_EQ(doc().CurrentNetId(), doc().RootNetId());
    EXPECT_EQ(netTools(), QStringLiteral("off off"));
    EXPECT_TRUE(driver->messages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Roads, NetToolsOpenTest,
                         ::testing::Values(OpenRoad{"TheOpenTool", [](NetToolsOpenTest& t) { t.startWithSample(); }},
                                           OpenRoad{"TheCommandLine",
                                                    [](NetToolsOpenTest& t) {
                                                        t.start(t.writeDocument(QStringLiteral("docs/Sample.qmf")));
                                                    }},
                                           OpenRoad{"ARecentFile",
                                                    [](NetToolsOpenTest& t) {
                                                        t.startWithSample();
                                                        t.closeActive();
                                                        ASSERT_EQ(t.application().Documents.Count(), 0);
                                                        t.click(QStringLiteral("ID_MRU1"));
                                                    }}),
                         [](const ::testing::TestParamInfo<OpenRoad>& info) { return std::string(info.param.name); });

TEST_F(NetToolsRoadTest, TheNetToolsFollowTheWindowOnShowItsCloseAndANewProcess) {
    startWithSample();
    cDocument& sample = doc();
    enterCheckOrder();
    ASSERT_EQ(netTools(), QStringLiteral("on on"));

    // A second document on its root net, then back to the sample's window through the Window menu.
    openThroughDialog(writeDocument(QStringLiteral("docs/other.qmf")));
    QCoreApplication::processEvents();
    ASSERT_EQ(app().Documents.Count(), 2);
    ASSERT_NE(&doc(), &sample);
    EXPECT_EQ(netTools(), QStringLiteral("off off"));
    click(sample.Caption());
    QCoreApplication::processEvents();
    ASSERT_EQ(&doc(), &sample);
    EXPECT_EQ(netTools(), QStringLiteral("on on"));

    EXPECT_TRUE(driver->messages().isEmpty());

    // The sample closed (its save question answered No): the other document, on its root net,
    // is what is left.
    closeActive();
    QCoreApplication::processEvents();
    ASSERT_EQ(app().Documents.Count(), 1);
    EXPECT_EQ(netTools(), QStringLiteral("off off"));

    // A new process shows its root net.
    answerNewProcess();
    click(QStringLiteral("ID_New"));
    QCoreApplication::processEvents();
    ASSERT_EQ(app().Documents.Count(), 2);
    EXPECT_EQ(netTools(), QStringLiteral("off off"));
    EXPECT_EQ(driver->messages().size(), 1);
}

// ---- a net command on the root net: nowhere to go, nothing done ------------------------------

class NetCommandOnRootTest : public NetToolsRoadTest, public ::testing::WithParamInterface<const char*> {};

// Given through the dispatcher (a menu or a key reaches it whatever the tool's state), the
// command changes nothing, and the user's next drag is in the saved file.
TEST_P(NetCommandOnRootTest, LeavesTheNetShownAndTheNextDragIsSaved) {
    startWithSample();
    ASSERT_EQ(savedTop(samplePath(), 1, 10), QStringLiteral("2700"));  // "Pack goods"
    const Shown before = shown();

    app().oToolMain_ToolClick(&tool(QLatin1String(GetParam())));
    QCoreApplication::processEvents();
    EXPECT_TRUE(driver->messages().isEmpty());
    ASSERT_FALSE(doc().CurrentNet().isNull());
    EXPECT_EQ(shown(), before);

    const double top = dragDown(QStringLiteral("K|10"), 1500);
    ASSERT_GT(top, 2700);
    EXPECT_EQ(netTop(QStringLiteral("K|10")), QString::number(top));
    click(QStringLiteral("ID_Save"));
    EXPECT_TRUE(driver->messages().isEmpty());
    EXPECT_FALSE(doc().IsChanged());
    EXPECT_EQ(savedTop(samplePath(), 1, 10), QString::number(top));
}

INSTANTIATE_TEST_SUITE_P(Commands, NetCommandOnRootTest, ::testing::Values("ID_ParentNet", "ID_RootNet"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(3);
                         });

// ---- a move to a net that cannot be shown -----------------------------------------------------

// Either a net the move needs is gone from the tree after the document was opened (opening
// refuses a file whose nets miss one): the refined activity's subnet, or the subnet's parent; or
// the net is there but its drawing fails half way (a handler of the drawing's caption fails once,
// as any step of a drawing may).
struct FailedMove {
    const char* name;
    bool inSubnet;        // the move starts on the subnet of "Check order"
    const char* damaged;  // the element made to name net 9, which the document lacks; none: the drawing fails
    std::function<void(class FailedMoveTest&)> move;
};
void PrintTo(const FailedMove& row, std::ostream* out) { *out << row.name; }

class FailedMoveTest : public NetToolsRoadTest, public ::testing::WithParamInterface<FailedMove> {
public:
    void clickTool(const char* id) { click(QLatin1String(id)); }
    void doubleClickNode(const char* key) { doubleClick(node(QLatin1String(key))); }

protected:
    // What the user is told when the move fails.
    QString spoil(const FailedMove& row) {
        if (row.damaged) {
            XmlNode damaged = doc().Definition().selectSingleNode(QLatin1String(row.damaged));
            EXPECT_FALSE(damaged.isNull());
            damaged.setText(QStringLiteral("9"));
            return QStringLiteral("has no net 9");
        }
        doc().handle(&cDocument::netCaptionChanged, &failing_, QStringLiteral("FailedMoveTest"),
                     [this](const QString&) {
                         if (std::exchange(armed_, false))
                             throw Failure(FailureNo::OutOfMemory, QStringLiteral("The drawing ran out of memory"));
                     });
        return QStringLiteral("ran out of memory");
    }

    QObject failing_;
    bool armed_ = true;
};

// The move says why and leaves the document on the net it showed, with its window, its tools
// and its history; the next edit reaches the net, and Undo still goes back over the one before.
TEST_P(FailedMoveTest, LeavesTheDocumentOnTheNetItShowed) {
    const FailedMove& row = GetParam();
    startWithSample();
    if (row.inSubnet) enterCheckOrder();
    const QString first = row.inSubnet ? QStringLiteral("K|3") : QStringLiteral("K|10");
    const QString firstTop = netTop(first);
    dragDown(first, 600);
    ASSERT_NE(netTop(first), firstTop);
    const QString said = spoil(row);
    const Shown before = shown();
    ASSERT_TRUE(tool(QStringLiteral("ID_Undo")).enabled());

    driver->answerMessage(MsgResult::Ok);
    row.move(*this);
    EXPECT_FALSE(armed_ && !row.damaged);
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_TRUE(driver->messages().first().message.text.contains(said))
        << driver->messages().first().message.text.toStdString();
    ASSERT_FALSE(doc().CurrentNet().isNull());
    EXPECT_EQ(shown(), before);

    const QString second = row.inSubnet ? QStringLiteral("K|5") : QStringLiteral("K|9");
    const double top = dragDown(second, 600);
    EXPECT_EQ(netTop(second), QString::number(top));
    undo();
    undo();
    EXPECT_EQ(netTop(first), firstTop);
    EXPECT_EQ(driver->messages().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, FailedMoveTest,
    ::testing::Values(
        FailedMove{"IntoAMissingSubnet", false, "//Nets/Net[NetId=1]/Entities/Entity[EntityId=4]/SubNetId",
                   [](FailedMoveTest& t) { t.doubleClickNode("K|4"); }},
        FailedMove{"ByTheParentNetToolToAMissingParent", true, "//Nets/Net[NetId=2]/NetParentId",
                   [](FailedMoveTest& t) { t.clickTool("ID_ParentNet"); }},
        FailedMove{"ByABorderEntityToAMissingParent", true, "//Nets/Net[NetId=2]/NetParentId",
                   [](FailedMoveTest& t) { t.doubleClickNode("K|2"); }},
        FailedMove{"IntoASubnetWhoseDrawingFails", false, nullptr, [](FailedMoveTest& t) { t.doubleClickNode("K|4"); }},
        FailedMove{"ByTheParentNetToolToANetWhoseDrawingFails", true, nullptr,
                   [](FailedMoveTest& t) { t.clickTool("ID_ParentNet"); }},
        FailedMove{"ByABorderEntityToANetWhoseDrawingFails", true, nullptr,
                   [](FailedMoveTest& t) { t.doubleClickNode("K|2"); }}),
    [](const ::testing::TestParamInfo<FailedMove>& info) { return std::string(info.param.name); });

// Root Net or Parent Net given on the root net through the dispatcher starts no new history: the
// drag made before it is still undone by the next Undo.
TEST_P(NetCommandOnRootTest, KeepsTheHistorySoTheDragBeforeIsUndone) {
    startWithSample();
    const QString before = netTop(QStringLiteral("K|10"));
    const double top = dragDown(QStringLiteral("K|10"), 1500);
    ASSERT_NE(QString::number(top), before);

    app().oToolMain_ToolClick(&tool(QLatin1String(GetParam())));
    QCoreApplication::processEvents();
    EXPECT_TRUE(driver->messages().isEmpty());
    ASSERT_TRUE(tool(QStringLiteral("ID_Undo")).enabled());
    undo();
    EXPECT_EQ(netTop(QStringLiteral("K|10")), before);
    redo();
    EXPECT_EQ(netTop(QStringLiteral("K|10")), QString::number(top));
}
