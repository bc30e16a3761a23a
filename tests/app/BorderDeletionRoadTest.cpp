// Deleting on the sample where border entities are involved, as the user does it: an entity that a
// subnet shows as a border entity, deleted with every answer to the questions and by every way
// to delete; the border entities themselves, inside the subnet; and several entities of which one
// is kept. Whatever was answered, the Save tool then writes without a word what the window shows,
// the file opens again, and every border entity stands for a link of its parent net.

#include "DiagramRoad.h"
#include "ProcyraPaths.h"

#include <QMenu>
#include <QToolBar>

#include <cstring>

namespace {
// The sample: the root net (1) holds "Check order" (K|4), refined by net 2. "Order received"
// (K|3) is linked into it and stands as the input entity K|2 of net 2; "Order checked" (K|5) is
// linked out of it and stands as the output entity K|6.
const QString CheckOrder = QStringLiteral("K|4");
const QString OrderReceived = QStringLiteral("K|3");
const QString OrderChecked = QStringLiteral("K|5");
const QString PackGoods = QStringLiteral("K|10");
const QString GoodsShipped = QStringLiteral("K|11");
const QString InputBorder = QStringLiteral("K|2");
const QString OutputBorder = QStringLiteral("K|6");
const QString CheckStock = QStringLiteral("K|3");  // in net 2

enum class Way { DeleteKey, DeleteTool, MenuDelete, Cut };

const char* nameOf(Way way) {
    switch (way) {
    case Way::DeleteKey:
        return "Delete key";
    case Way::DeleteTool:
        return "Delete tool";
    case Way::MenuDelete:
        return "context menu's Delete";
    case Way::Cut:
        return "Cut";
    }
    return "";
}

// A list as one text, for the failure messages.
std::string listed(const QStringList& items) { return items.join(QStringLiteral("; ")).toStdString(); }

QString id(const XmlNode& element, const char* child) { return element.selectText(QLatin1String(child)); }

QList<XmlNode> entitiesOf(const XmlNode& net) {
    if (net.isNull()) return {};
    return net.child(QStringLiteral("Entities")).children(QStringLiteral("Entity"));
}

XmlNode netOf(const XmlDocument& file, qint32 netId) {
    return file.selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/Nets/Net[NetId=$n]"),
                                 {{QStringLiteral("n"), double(netId)}});
}

// What a net holds as the diagram shows it: its entities' keys and its links as
// "origin>destination", sorted.
QStringList heldBy(const XmlNode& net) {
    QStringList held;
    for (const XmlNode& e : entitiesOf(net)) {
        held << QStringLiteral("K|") + id(e, "EntityId");
        for (const XmlNode& l : e.child(QStringLiteral("OutLinks")).children(QStringLiteral("Link")))
            held << QStringLiteral("K|%1>K|%2").arg(id(e, "EntityId"), id(l, "EntityDstId"));
    }
    held.sort();
    return held;
}

QStringList shownBy(DiagramControl& diagram) {
    QStringList shown = nodeKeys(diagram);
    for (DiagramLink* l : diagram.allLinks()) shown << l->Org()->Key() + u'>' + l->Dst()->Key();
    shown.sort();
    return shown;
}

// Every border entity that stands for no link of its parent net into or out of the refined
// activity of its subnet, and every such link without its border entity.
QStringList borderFaults(const XmlDocument& file) {
    QStringList faults;
    const XmlNode nets = file.selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/Nets"));
    QHash<QString, XmlNode> byId;
    for (const XmlNode& net : nets.children(QStringLiteral("Net"))) byId.insert(id(net, "NetId"), net);
    // The borders of a net, as "Type:EntityParentId".
    const auto borders = [&](const QString& netId) {
        QStringList found;
        for (const XmlNode& e : entitiesOf(byId.value(netId))) {
            const QString type = id(e, "Type");
            if (type == NetFormat::InputEntity || type == NetFormat::OutputEntity)
                found << type + u':' + id(e, "EntityParentId");
        }
        return found;
    };
    // What the links of each net ask of the subnets, and what the subnets hold.
    for (auto it = byId.cbegin(); it != byId.cend(); ++it) {
        QHash<QString, XmlNode> entities;
        for (const XmlNode& e : entitiesOf(*it)) entities.insert(id(e, "EntityId"), e);
        QStringList wanted;  // per subnet, as "subnet|Type:EntityParentId"
        QStringList subnets;
        for (const XmlNode& e : entitiesOf(*it)) {
            if (id(e, "Type") == NetFormat::RefinedActivity) subnets << id(e, "SubNetId");
            for (const XmlNode& l : e.child(QStringLiteral("OutLinks")).children(QStringLiteral("Link"))) {
                const XmlNode dst = entities.value(id(l, "EntityDstId"));
                if (id(e, "Type") == NetFormat::RefinedActivity)
                    wanted << id(e, "SubNetId") + u'|' + NetFormat::OutputEntity + u':' + id(l, "EntityDstId");
                if (!dst.isNull() && id(dst, "Type") == NetFormat::RefinedActivity)
                    wanted << id(dst, "SubNetId") + u'|' + NetFormat::InputEntity + u':' + id(e, "EntityId");
            }
        }
        for (const QString& w : std::as_const(wanted)) {
            const QString subnet = w.section(u'|', 0, 0);
            if (!borders(subnet).contains(w.section(u'|', 1)))
                faults << QStringLiteral("net %1 has no border %2").arg(subnet, w.section(u'|', 1));
        }
        for (const QString& subnet : std::as_const(subnets))
            for (const QString& b : borders(subnet))
                if (!wanted.contains(subnet + u'|' + b))
                    faults << QStringLiteral("the border %1 of net %2 stands for no link of net %3")
                                  .arg(b, subnet, it.key());
    }
    // Border entities in a net that no refined activity refines.
    for (auto it = byId.cbegin(); it != byId.cend(); ++it) {
        const XmlNode parent = byId.value(id(*it, "NetParentId"));
        bool refined = false;
        for (const XmlNode& e : entitiesOf(parent))
            refined |= id(e, "Type") == NetFormat::RefinedActivity && id(e, "SubNetId") == it.key();
        if (!refined && !borders(it.key()).isEmpty())
            faults << QStringLiteral("net %1 has borders and no refined activity").arg(it.key());
    }
    faults.sort();
    return faults;
}
}  // namespace

class BorderDeletionRoadTest : public DiagramRoadTest {
protected:
    // A fresh copy of the sample, opened through the Open tool (the program started first).
    void openSample(int copy) {
        path = writeDocument(QStringLiteral("docs/Sample%1.qmf").arg(copy));
        if (copy == 0)
            startWithFile(path);
        else
            openThroughDialog(path);
        ASSERT_EQ(doc().CurrentNetId(), 1);
    }

    DiagramNode* node(const QString& key) const { return diagram().Nodes().Find(key); }
    void clickOn(const QString& key) { clickAt(centre(node(key))); }
    void ctrlClickOn(const QString& key) {
        QTest::mouseClick(surface(), Qt::LeftButton, Qt::ControlModifier, centre(node(key)));
        QCoreApplication::processEvents();
    }

    // A click on the tool's button of the main toolbar.
    void pressToolButton(const QString& toolId) const {
        QToolBar* bar = app().oToolMain->band(QStringLiteral("Standard")).toolBar();
        ASSERT_NE(bar, nullptr);
        QWidget* button = bar->widgetForAction(tool(toolId).action());
        ASSERT_NE(button, nullptr) << toolId.toStdString();
        ASSERT_TRUE(button->isVisible()) << toolId.toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        QCoreApplication::processEvents();
    }

    // Deletes the selection that way; the context menu pops up over the node of that key.
    void deleteSelection(Way way, const QString& under) {
        switch (way) {
        case Way::DeleteKey:
            key(Qt::Key_Delete);
            break;
        case Way::DeleteTool:
            pressToolButton(QStringLiteral("ID_Delete"));
            break;
        case Way::MenuDelete:
            ASSERT_TRUE(fromContextMenu(centre(node(under)), "ID_Delete"));
            break;
        case Way::Cut:
            pressToolButton(QStringLiteral("ID_Cut"));
            break;
        }
    }

    QStringList askedSince(qsizetype from) const {
        QStringList texts;
        for (const AskedRequest& r : driver->asked.mid(from)) texts << r.message.text;
        return texts;
    }

    // The Save tool: no box; the file holds what the window shows of the net on display, opens
    // again with the nets the document holds, and its border entities agree with their links.
    void saveAndCheck() {
        const qsizetype asked = driver->asked.size();
        pressToolButton(QStringLiteral("ID_Save"));
        EXPECT_EQ(listed(askedSince(asked)), "");
        EXPECT_FALSE(doc().IsChanged());
        XmlDocument saved;
        ASSERT_TRUE(saved.loadFile(path));
        EXPECT_EQ(listed(heldBy(netOf(saved, doc().CurrentNetId()))), listed(shownBy(diagram())));
        EXPECT_EQ(listed(borderFaults(saved)), "");
        cDocument reloaded;
        ASSERT_TRUE(reloaded.DocLoad(7, path, QString()));
        EXPECT_EQ(netsXml(reloaded), netsXml(doc()));
    }

    QString path;
};

// The sample's own file agrees with the check the tests make of saved files.
TEST_F(BorderDeletionRoadTest, TheSampleHasABorderEntityForEachLinkOfItsRefinedActivity) {
    XmlDocument sample;
    ASSERT_TRUE(sample.loadFile(QStringLiteral(PROCYRA_SHARE_DIR "/../examples/sample.qmf")));
    EXPECT_EQ(listed(borderFaults(sample)), "");
    // The check sees both kinds of fault.
    XmlNode subnet = netOf(sample, 2);
    XmlNode entities = subnet.child(QStringLiteral("Entities"));
    for (const XmlNode& e : entitiesOf(subnet))
        if (id(e, "EntityId") == QLatin1String("6")) entities.removeChild(e);
    XmlNode input =
        sample.selectSingleNode(QStringLiteral("//Net[NetId=2]/Entities/Entity[EntityId=2]/EntityParentId"));
    input.setText(QStringLiteral("99"));
    EXPECT_EQ(listed(borderFaults(sample)),
              listed(QStringList{QStringLiteral("net 2 has no border InputEntity:3"),
                                 QStringLiteral("net 2 has no border OutputEntity:5"),
                                 QStringLiteral("the border InputEntity:99 of net 2 stands for "
                                                "no link of net 1")}));
}

// An entity that a subnet shows as a border entity, deleted by each way with each set of answers:
// a No keeps what was asked about, the entity with its links and its border entity; a Yes to
// both takes them all. Either way the Save tool writes the document as the window shows it.
TEST_F(BorderDeletionRoadTest, AnEntityShownInASubnetIsDeletedWithItsBorderOrKeptWithIt) {
    enum class Answers { YesThenNo, YesToAll, NoToTheFirst };
    const struct {
        const char* name;
        QString key;
        QString border;  // its border entity in net 2
    } entities[] = {{"Order checked", OrderChecked, OutputBorder}, {"Order received", OrderReceived, InputBorder}};
    int copy = 0;
    for (const auto& entity : entities)
        for (const Way way : {Way::DeleteKey, Way::DeleteTool, Way::MenuDelete, Way::Cut})
            for (const Answers answers : {Answers::YesThenNo, Answers::YesToAll, Answers::NoToTheFirst}) {
                const char* answered = answers == Answers::YesThenNo  ? "Yes then No"
                                       : answers == Answers::YesToAll ? "Yes to all"
                                                                      : "No to the first";
                SCOPED_TRACE(std::string(entity.name) + ", " + nameOf(way) + ", " + answered);
                if (copy > 0) closeActive();
                openSample(copy++);
                const QStringList subnetBefore = heldBy(netOf(doc().Definition(), 2));
                const QStringList shownBefore = shownBy(diagram());
                const ModelCounts countsBefore = counts();
                const qint16 position = doc().UndoPosition();

                clickOn(entity.key);
                // The click has the panel give the entity its documentation element.
                const QString netsBefore = netsXml(doc());
                const qsizetype asked = driver->asked.size();
                QStringList questions{doc().MsgRemoveEntitiesByRelated};
                if (answers == Answers::NoToTheFirst) {
                    driver->answerMessage(MsgResult::No);
                } else {
                    questions << doc().MsgRemoveEntityByRelatedButAsk;
                    driver->answerMessage(MsgResult::Yes)
                        .answerMessage(answers == Answers::YesToAll ? MsgResult::Yes : MsgResult::No);
                }
                deleteSelection(way, entity.key);
                EXPECT_EQ(driver->pendingAnswers(), 0);
                EXPECT_EQ(listed(askedSince(asked)), listed(questions));

                const bool gone = answers == Answers::YesToAll;
                EXPECT_EQ(node(entity.key) == nullptr, gone);
                EXPECT_EQ(netHasEntity(NetFormat::keyId(entity.key)), !gone);
                const XmlNode subnet = netOf(doc().Definition(), 2);
                bool borderThere = false;
                for (const XmlNode& e : entitiesOf(subnet))
                    borderThere |= QStringLiteral("K|") + id(e, "EntityId") == entity.border;
                EXPECT_EQ(borderThere, !gone);
                if (gone) {
                    EXPECT_NE(counts(), countsBefore);
                    EXPECT_EQ(doc().UndoPosition(), position + 1);
                    EXPECT_TRUE(doc().IsChanged());
                    // One step: Undo brings the entity, its links and its border entity back,
                    // Redo takes them again.
                    const QStringList shownAfter = shownBy(diagram());
                    pressToolButton(QStringLiteral("ID_Undo"));
                    EXPECT_EQ(listed(shownBy(diagram())), listed(shownBefore));
                    EXPECT_EQ(listed(heldBy(netOf(doc().Definition(), 2))), listed(subnetBefore));
                    EXPECT_EQ(counts(), countsBefore);
                    pressToolButton(QStringLiteral("ID_Redo"));
                    EXPECT_EQ(listed(shownBy(diagram())), listed(shownAfter));
                } else {
                    // Nothing removed: the document and the window as they were.
                    EXPECT_EQ(listed(shownBy(diagram())), listed(shownBefore));
                    EXPECT_EQ(netsXml(doc()), netsBefore);
                    EXPECT_EQ(counts(), countsBefore);
                }
                saveAndCheck();
            }
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

// Inside the subnet of "Check order": a border entity selected, alone or with the rest, stays
// whatever way deletes it, as long as the link of the root net it stands for remains; the rest
// goes. The Save tool then writes it without a word.
TEST_F(BorderDeletionRoadTest, ABorderEntityStaysInItsSubnetWhileItsLinkRemains) {
    const struct {
        const char* name;
        QStringList selected;  // the last one clicked is the current node
        QStringList gone;      // entities of net 2 that go; a question is asked for them
    } selections[] = {
        {"input entity", {InputBorder}, {}},
        {"output entity", {OutputBorder}, {}},
        {"both and Check stock", {InputBorder, CheckStock, OutputBorder}, {CheckStock}},
    };
    int copy = 0;
    for (const auto& selection : selections)
        for (const Way way : {Way::DeleteKey, Way::DeleteTool, Way::MenuDelete}) {
            SCOPED_TRACE(std::string(selection.name) + ", " + nameOf(way));
            if (copy > 0) closeActive();
            openSample(copy++);
            doubleClick(node(CheckOrder));
            ASSERT_EQ(doc().CurrentNetId(), 2);
            const QStringList shownBefore = shownBy(diagram());

            clickOn(selection.selected.first());
            for (const QString& key : selection.selected.mid(1)) ctrlClickOn(key);
            const qsizetype asked = driver->asked.size();
            if (!selection.gone.isEmpty()) driver->answerMessage(MsgResult::Yes);
            deleteSelection(way, selection.selected.last());
            EXPECT_EQ(driver->pendingAnswers(), 0);
            EXPECT_EQ(listed(askedSince(asked)),
                      listed(selection.gone.isEmpty() ? QStringList() : QStringList{doc().MsgRemoveEntitiesByRelated}));
            EXPECT_NE(node(InputBorder), nullptr);
            EXPECT_NE(node(OutputBorder), nullptr);
            for (const QString& key : selection.gone) EXPECT_EQ(node(key), nullptr) << key.toStdString();
            if (selection.gone.isEmpty()) {
                EXPECT_EQ(listed(shownBy(diagram())), listed(shownBefore));
            }
            saveAndCheck();
        }
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

// "Order checked", "Pack goods" and "Goods shipped" selected, "Order checked" current: Yes to its
// links, No to its border entity, Yes to the links of the other two. Those two go, "Order checked"
// stays with its links and its border entity, and one Undo brings the two back; after Redo the
// Save tool writes it.
TEST_F(BorderDeletionRoadTest, OfSeveralSelectedTheOneKeptAtTheBorderQuestionStaysAndTheOthersGo) {
    openSample(0);
    const QStringList shownBefore = shownBy(diagram());
    const QString subnetBefore = netOf(doc().Definition(), 2).xml();
    const ModelCounts countsBefore = counts();
    const qint16 position = doc().UndoPosition();

    clickOn(PackGoods);
    ctrlClickOn(GoodsShipped);
    ctrlClickOn(OrderChecked);
    ASSERT_EQ(diagram().SelNodes().Count(), 3);
    const qsizetype asked = driver->asked.size();
    driver->answerMessage(MsgResult::Yes).answerMessage(MsgResult::No).answerMessage(MsgResult::Yes);
    key(Qt::Key_Delete);
    EXPECT_EQ(driver->pendingAnswers(), 0);
    EXPECT_EQ(listed(askedSince(asked)),
              listed(QStringList{doc().MsgRemoveEntitiesByRelated, doc().MsgRemoveEntityByRelatedButAsk,
                                 doc().MsgRemoveEntitiesByRelated}));
    EXPECT_EQ(node(PackGoods), nullptr);
    EXPECT_EQ(node(GoodsShipped), nullptr);
    ASSERT_NE(node(OrderChecked), nullptr);
    const QStringList links = netLinks();
    EXPECT_TRUE(links.contains(QStringLiteral("4>5")) && links.contains(QStringLiteral("5>7")))
        << links.join(u' ').toStdString();
    EXPECT_EQ(netOf(doc().Definition(), 2).xml(), subnetBefore);
    EXPECT_EQ(counts().activities, countsBefore.activities - 1);
    EXPECT_EQ(counts().states, countsBefore.states - 1);
    EXPECT_EQ(doc().UndoPosition(), position + 1);

    const QStringList shownAfter = shownBy(diagram());
    pressToolButton(QStringLiteral("ID_Undo"));
    EXPECT_EQ(listed(shownBy(diagram())), listed(shownBefore));
    EXPECT_EQ(counts(), countsBefore);
    EXPECT_EQ(doc().UndoPosition(), position);
    pressToolButton(QStringLiteral("ID_Redo"));
    EXPECT_EQ(listed(shownBy(diagram())), listed(shownAfter));
    saveAndCheck();
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

// A border entity that stands for no link, as an older version could save one, is deleted like
// any entity; the Save tool then writes a file without it.
TEST_F(BorderDeletionRoadTest, ABorderEntityThatStandsForNoLinkCanBeDeleted) {
    QString text = QString::fromUtf8(sampleBytes());
    // A second input entity in net 2, standing for an entity the root net no longer holds.
    const qsizetype net2 = text.indexOf(QLatin1String("<NetId>2</NetId>"));
    const qsizetype from = text.indexOf(QLatin1String("<Entity><EntityId>2</EntityId>"), net2);
    const qsizetype to = text.indexOf(QLatin1String("</Entity>"), from) + int(strlen("</Entity>"));
    ASSERT_GT(net2, 0);
    ASSERT_GT(from, net2);
    QString stray = text.mid(from, to - from);
    stray.replace(QLatin1String("<EntityId>2</EntityId>"), QLatin1String("<EntityId>7</EntityId>"))
        .replace(QLatin1String("<EntityParentId>3</EntityParentId>"),
                 QLatin1String("<EntityParentId>99</EntityParentId>"))
        .replace(QLatin1String("<Top>1380</Top>"), QLatin1String("<Top>4000</Top>"));
    stray.replace(stray.indexOf(QLatin1String("<OutLinks>")), stray.size() - stray.indexOf(QLatin1String("<OutLinks>")),
                  QLatin1String("<OutLinks/></Entity>"));
    text.insert(to, stray);
    text.replace(text.indexOf(QLatin1String("<LastEntityId>6</LastEntityId>"), net2),
                 int(strlen("<LastEntityId>6</LastEntityId>")), QLatin1String("<LastEntityId>7</LastEntityId>"));
    path = writeFile(QStringLiteral("docs/Older.qmf"), text.toUtf8());
    startWithFile(path);
    doubleClick(node(CheckOrder));
    ASSERT_EQ(doc().CurrentNetId(), 2);
    const QString strayKey = QStringLiteral("K|7");
    ASSERT_NE(node(strayKey), nullptr);

    clickOn(strayKey);
    ctrlClickOn(InputBorder);
    key(Qt::Key_Delete);
    EXPECT_EQ(node(strayKey), nullptr);
    EXPECT_NE(node(InputBorder), nullptr);
    saveAndCheck();  // the file holds net 2 as the window shows it
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

// Duplicate takes what Copy takes. A border entity alone gives nothing to paste: nothing is
// pasted, no step is taken and the clipboard keeps what the user copied before. Among others it
// is left out and the others are duplicated.
TEST_F(BorderDeletionRoadTest, DuplicateTakesOnlyWhatCopyTakes) {
    openSample(0);
    doubleClick(node(CheckOrder));
    ASSERT_EQ(doc().CurrentNetId(), 2);
    clickOn(CheckStock);
    control(Qt::Key_C);
    const QMap<QString, QByteArray> copied = driver->clipboard;
    ASSERT_FALSE(copied.isEmpty());
    const QStringList shownBefore = shownBy(diagram());
    const ModelCounts countsBefore = counts();
    const qint16 position = doc().UndoPosition();

    for (const bool byMenu : {true, false}) {
        SCOPED_TRACE(byMenu ? "context menu" : "Duplicate tool");
        clickOn(OutputBorder);
        if (byMenu)
            ASSERT_TRUE(fromContextMenu(centre(node(OutputBorder)), "ID_Duplicate"));
        else
            click(QStringLiteral("ID_Duplicate"));
        EXPECT_EQ(listed(shownBy(diagram())), listed(shownBefore));
        EXPECT_EQ(counts(), countsBefore);
        EXPECT_EQ(driver->clipboard, copied);
        EXPECT_EQ(doc().UndoPosition(), position);
    }

    // The border entity among others: only the activity is duplicated, once, as one step.
    clickOn(OutputBorder);
    ctrlClickOn(CheckStock);
    ASSERT_TRUE(fromContextMenu(centre(node(CheckStock)), "ID_Duplicate"));
    QStringList added = nodeKeys(diagram());
    for (const QString& key : shownBefore) added.removeAll(key);
    ASSERT_EQ(added.size(), 1) << listed(added);
    EXPECT_EQ(node(added.first())->Tag(), NetFormat::Activity);
    EXPECT_EQ(counts().activities, countsBefore.activities + 1);
    EXPECT_TRUE(driver->clipboard.isEmpty());
    EXPECT_EQ(doc().UndoPosition(), position + 1);
    saveAndCheck();
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

// A deletion that takes nothing (every question answered No, a border entity whose link remains,
// the title) is no step: Undo and Redo stay as they were, and the step undone before is redone.
TEST_F(BorderDeletionRoadTest, ADeletionThatTakesNothingLeavesUndoAndRedoAsTheyWere) {
    const struct {
        const char* name;
        bool inSubnet;
        QString selected;
        int questions;  // each answered No
    } rows[] = {
        {"Check order, No to its question", false, CheckOrder, 1},
        {"Order checked, No to its question", false, OrderChecked, 1},
        {"the title", false, QStringLiteral("K|1"), 0},
        {"the output entity", true, OutputBorder, 0},
    };
    int copy = 0;
    for (const auto& row : rows)
        for (const Way way : {Way::DeleteKey, Way::DeleteTool, Way::MenuDelete, Way::Cut}) {
            SCOPED_TRACE(std::string(row.name) + ", " + nameOf(way));
            if (copy > 0) closeActive();
            openSample(copy++);
            if (row.inSubnet) doubleClick(node(CheckOrder));
            // A drag and its undo: Redo is offered.
            const QString moved = row.inSubnet ? CheckStock : PackGoods;
            const double top = node(moved)->Top();
            drag(centre(node(moved)), centre(node(moved)) + QPoint(0, 40));
            const double movedTop = node(moved)->Top();
            ASSERT_NE(movedTop, top);
            pressToolButton(QStringLiteral("ID_Undo"));
            ASSERT_EQ(node(moved)->Top(), top);
            const QList<qint16> history = doc().UndoFiles();
            const qint16 position = doc().UndoPosition();
            const bool undoOn = tool(QStringLiteral("ID_Undo")).enabled();
            ASSERT_TRUE(tool(QStringLiteral("ID_Redo")).enabled());

            clickOn(row.selected);
            for (int i = 0; i < row.questions; ++i) driver->answerMessage(MsgResult::No);
            deleteSelection(way, row.selected);
            EXPECT_EQ(driver->pendingAnswers(), 0);
            EXPECT_NE(node(row.selected), nullptr);
            EXPECT_EQ(doc().UndoFiles(), history);
            EXPECT_EQ(doc().UndoPosition(), position);
            EXPECT_EQ(tool(QStringLiteral("ID_Undo")).enabled(), undoOn);
            ASSERT_TRUE(tool(QStringLiteral("ID_Redo")).enabled());

            pressToolButton(QStringLiteral("ID_Redo"));
            EXPECT_EQ(node(moved)->Top(), movedTop);
            saveAndCheck();
        }
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}
