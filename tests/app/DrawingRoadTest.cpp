// Building a process by hand, as a user does: a tool picked on the main toolbar, clicks and
// drags on the diagram of the document window, the Delete key, the keypad zoom, double-clicks
// into a subnet and back, Ctrl+C, Ctrl+X and Ctrl+V, Ctrl+Z and Ctrl+Y. After every step the
// nets and the process definition agree (the consistency check), and the undo history holds
// the step.

#include "DiagramRoad.h"
#include "diagram/DocumentView.h"

#include "docwindow/frmDocument.h"
#include "docwindow/frmTrees.h"
#include "editors/entities/frmEditBPProperties.h"
#include "nets/PreparationKeep.h"
#include "platform/ThreeD.h"
#include "platform/controls/RichTextBox.h"
#include "platform/controls/TreeView.h"
#include "platform/diagram/DiagramUnits.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QStyle>

class DrawingRoadTest : public DiagramRoadTest {
protected:
    struct LinkedAndLone {
        DiagramNode* activity;
        DiagramNode* state;
        DiagramNode* lone;
    };
    // An activity linked to a state, and a lone state below them; a node that could not be
    // drawn is null, and then nothing is linked.
    LinkedAndLone drawLinkedAndLone() {
        LinkedAndLone drawn{draw(QStringLiteral("ID_Activity"), 1500, 3000),
                            draw(QStringLiteral("ID_State"), 6000, 3000), draw(QStringLiteral("ID_State"), 6000, 6000)};
        if (drawn.activity && drawn.state && drawn.lone) drag(rim(drawn.activity), centre(drawn.state));
        return drawn;
    }

    // A state drawn at x, y and linked from `from`; null when it could not be drawn.
    DiagramNode* drawStateLinkedFrom(DiagramNode* from, double x, double y) {
        DiagramNode* state = draw(QStringLiteral("ID_State"), x, y);
        if (state) drag(rim(from), centre(state));
        return state;
    }

    // The file's nets without their view settings, which a document without a window keeps none of.
    static QString withoutViews(const QByteArray& bytes) {
        XmlDocument parsed;
        EXPECT_TRUE(parsed.loadBytes(bytes));
        for (const XmlNode& view :
             parsed.selectNodes(QStringLiteral("/BPDefinition/DovediREVaraz/Nets/Net/Properties")))
            view.parent().removeChild(view);
        return parsed.xml();
    }
    static QByteArray bytesOf(const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    // The file at path holds what a save that works the whole process out again writes: that of
    // a document opened from it, never prepared.
    // Opened from a copy and saved there: the document's own file stays as its save left it.
    static void expectWhatAWholePreparationWrites(const QString& path) {
        const QByteArray saved = bytesOf(path);
        const QString copy = path + QStringLiteral(".again.qmf");
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(path, copy));
        cDocument reloaded;
        ASSERT_TRUE(reloaded.DocLoad(7, copy, QString()));
        reloaded.MarkChanged();
        ASSERT_TRUE(reloaded.DocSave(false));
        EXPECT_EQ(withoutViews(bytesOf(copy).replace(copy.toUtf8(), path.toUtf8())), withoutViews(saved));
    }
};

// Every entity tool: one click draws the entity into the net and the definition as one undo
// step, and the toolbar and the document are back in mouse mode.
TEST_F(DrawingRoadTest, EachToolDrawsItsEntityIntoNetAndDefinitionAsOneUndoStep) {
    newProcess();
    ASSERT_TRUE(isConsistent(doc()));
    struct Case {
        const char* tool;
        const char* type;
        int activities, states, subprocesses;  // model objects it adds
    };
    const Case cases[] = {
        {"ID_Activity", "Activity", 1, 0, 0},
        {"ID_FinalActivity", "FinalActivity", 1, 0, 0},
        {"ID_InitialActivity", "Initial_Activity", 1, 0, 0},
        {"ID_ExternalProcess", "External_Process", 1, 0, 0},
        {"ID_State", "State", 0, 1, 0},
        {"ID_Subprocess", "Subprocess", 0, 1, 1},
        {"ID_Note", "Note", 0, 0, 0},
        {"ID_FreeEntity", "FreeEntity", 0, 0, 0},
    };
    double x = 1500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        const ModelCounts before = counts();
        const QStringList keysBefore = nodeKeys(diagram());
        const qint16 position = doc().UndoPosition();
        DiagramNode* node = draw(QLatin1String(c.tool), x, 3000);
        ASSERT_NE(node, nullptr);
        x += 2400;
        const QString key = node->Key();
        EXPECT_EQ(node->Tag(), QLatin1String(c.type));
        EXPECT_TRUE(netHasEntity(NetFormat::keyId(key)));
        EXPECT_EQ(counts(), (ModelCounts{before.activities + c.activities, before.states + c.states,
                                         before.subprocesses + c.subprocesses}));
        EXPECT_TRUE(doc().IsChanged());
        EXPECT_EQ(doc().UndoPosition(), position + 1);
        EXPECT_EQ(view().PendingTool(), QStringLiteral("ID_Mouse"));
        EXPECT_FALSE(view().DrawingPending());
        EXPECT_EQ(tool(QStringLiteral("ID_Mouse")).state(), 1);
        EXPECT_EQ(tool(QLatin1String(c.tool)).state(), 0);
        EXPECT_TRUE(isConsistent(doc()));

        undo();
        EXPECT_EQ(nodeKeys(diagram()), keysBefore);
        EXPECT_FALSE(netHasEntity(NetFormat::keyId(key)));
        EXPECT_EQ(counts(), before);
        EXPECT_TRUE(isConsistent(doc()));
        redo();
        EXPECT_TRUE(nodeKeys(diagram()).contains(key));
        EXPECT_TRUE(netHasEntity(NetFormat::keyId(key)));
        EXPECT_TRUE(isConsistent(doc()));
    }
    EXPECT_TRUE(driver->messages().isEmpty());
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

TEST_F(DrawingRoadTest, WithTheLockOnTheToolStaysForTheNextClicks) {
    newProcess();
    click(QStringLiteral("ID_Lock_UnlockDrawing"));
    ASSERT_TRUE(view().DrawingLocked());
    click(QStringLiteral("ID_State"));
    const qsizetype states = counts().states;
    for (int i = 0; i < 3; ++i) {
        clickAt(at(1500 + i * 2400, 3000));
        EXPECT_TRUE(view().DrawingPending());
        EXPECT_EQ(view().PendingTool(), QStringLiteral("ID_State"));
    }
    EXPECT_EQ(counts().states, states + 3);
    EXPECT_EQ(tool(QStringLiteral("ID_State")).state(), 1);
    EXPECT_TRUE(isConsistent(doc()));

    // Released, the next entity is the last of the series.
    click(QStringLiteral("ID_Lock_UnlockDrawing"));
    EXPECT_FALSE(view().DrawingLocked());
    clickAt(at(1500, 6000));
    EXPECT_EQ(counts().states, states + 4);
    EXPECT_EQ(view().PendingTool(), QStringLiteral("ID_Mouse"));
    EXPECT_EQ(tool(QStringLiteral("ID_Mouse")).state(), 1);
    // The mouse tool draws nothing.
    const int nodes = diagram().Nodes().Count();
    clickAt(at(6000, 6000));
    EXPECT_EQ(diagram().Nodes().Count(), nodes);
}

// A frame lies behind what it is drawn over, and every profile may see it in the trace.
TEST_F(DrawingRoadTest, AFrameGoesBehindAndEveryProfileGetsItsPermission) {
    newProcess();
    ProcessProfiles profiles = doc().GetBusinessProcess().GetProfiles();
    for (const char* name : {"Clerk", "Manager"}) {
        ProcessProfile profile;
        profile.InitNew();
        profile.SetName(QLatin1String(name));
        profiles.Add(profile);
    }
    DiagramNode* activity = draw(QStringLiteral("ID_Activity"), 3000, 3000);
    ASSERT_NE(activity, nullptr);
    const QPoint over = centre(activity);
    const double ax = activity->Left() + activity->Width() / 2, ay = activity->Top() + activity->Height() / 2;
    click(QStringLiteral("ID_OrganizationalFrame"));
    clickAt(over);
    DiagramNode* frame = nullptr;
    for (DiagramNode* n : diagram().Nodes())
        if (n->Tag() == NetFormat::OrganizationalFrame) frame = n;
    ASSERT_NE(frame, nullptr);
    EXPECT_LT(frame->ZIndex(), activity->ZIndex());
    EXPECT_EQ(diagram().NodeAt(ax, ay), activity);
    const qint32 netId = doc().CurrentNetId();
    const qint32 frameId = NetFormat::keyId(frame->Key());
    ASSERT_EQ(profiles.GetList().size(), 2);
    for (const ProcessProfile& profile : profiles.GetList())
        EXPECT_TRUE(profile.GetFramePermissions().Exists(netId, frameId)) << profile.GetName().toStdString();
    EXPECT_TRUE(isConsistent(doc()));
}

// Links drawn by dragging become post-states and conditions; a link the rules refuse
// vanishes without a question and without a step of its own.
TEST_F(DrawingRoadTest, DrawnLinksEnterTheDefinitionAndRefusedOnesVanish) {
    newProcess();
    DiagramNode* activity = draw(QStringLiteral("ID_Activity"), 1500, 3000);
    DiagramNode* state = draw(QStringLiteral("ID_State"), 6000, 3000);
    DiagramNode* other = draw(QStringLiteral("ID_State"), 6000, 6000);
    DiagramNode* next = draw(QStringLiteral("ID_Activity"), 10500, 3000);
    ASSERT_TRUE(activity && state && other && next);

    struct Step {
        DiagramNode* org;
        DiagramNode* dst;
        bool stays;
    };
    const Step steps[] = {
        {activity, state, true},  // a post-state of the activity
        {state, next, true},      // a pre-state of the next activity, with its condition
        {state, other, false},    // state to state: refused
        {activity, next, false},  // activity to activity: refused
        {next, state, true},      // a second post-state of the state
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(QString(link(s.org, s.dst) + (s.stays ? " stays" : " goes")).toStdString());
        const QStringList before = netLinks();
        const qint16 position = doc().UndoPosition();
        const qsizetype drawnLinks = diagram().allLinks().size();
        drag(rim(s.org), centre(s.dst));
        EXPECT_TRUE(doc().IsChanged());
        if (s.stays) {
            EXPECT_EQ(netLinks(), before + QStringList{link(s.org, s.dst)});
            EXPECT_EQ(diagram().allLinks().size(), drawnLinks + 1);
            EXPECT_FALSE(diagram().allLinks().last()->Key().isEmpty());
            EXPECT_EQ(doc().UndoPosition(), position + 1);
        } else {
            EXPECT_EQ(netLinks(), before);
            EXPECT_EQ(diagram().allLinks().size(), drawnLinks);
            EXPECT_EQ(doc().UndoPosition(), position);
        }
        EXPECT_TRUE(isConsistent(doc()));
    }
    // The condition of the state's link into the next activity is in the definition.
    const qint32 sttId = entityOf(state).selectText(QStringLiteral("SttId")).toInt();
    const qint32 actId = entityOf(next).selectText(QStringLiteral("ActId")).toInt();
    ProcessActivity nextActivity = doc().GetBusinessProcess().GetActivities().Item(actId);
    EXPECT_FALSE(nextActivity.GetPreStates().isEmpty()) << sttId;

    undo();
    EXPECT_EQ(netLinks().size(), 2);
    EXPECT_TRUE(isConsistent(doc()));
    EXPECT_TRUE(driver->messages().isEmpty());
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

// Moving a node reaches the net and the history; undo puts it back.
TEST_F(DrawingRoadTest, AMovedNodeIsWrittenBackAndUndoable) {
    newProcess();
    DiagramNode* state = draw(QStringLiteral("ID_State"), 3000, 3000);
    ASSERT_NE(state, nullptr);
    const QString key = state->Key();
    const double left = state->Left();
    const XmlNode graphicBefore = entityOf(state).child(QStringLiteral("Graphic")).cloneNode(true);
    // A saved document: the move is what makes it changed.
    driver->answerSaveFile(root.filePath(QStringLiteral("Moved.qmf")));
    ASSERT_TRUE(doc().DocSave());
    ASSERT_FALSE(doc().IsChanged());
    const qint16 position = doc().UndoPosition();
    drag(centre(state), centre(state) + QPoint(100, 40));
    ASSERT_GT(state->Left(), left);
    EXPECT_TRUE(doc().IsChanged());
    EXPECT_EQ(doc().UndoPosition(), position + 1);
    EXPECT_NE(entityOf(state).child(QStringLiteral("Graphic")).xml(), graphicBefore.xml());
    EXPECT_TRUE(isConsistent(doc()));

    undo();
    DiagramNode* back = diagram().Nodes().Find(key);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Left(), left);
    EXPECT_EQ(entityOf(back).child(QStringLiteral("Graphic")).xml(), graphicBefore.xml());
}

// The Delete key takes the selection out of the net and the definition, asking first about
// links; a refusal keeps everything.
TEST_F(DrawingRoadTest, TheDeleteKeyRemovesFromNetAndDefinitionAfterTheQuestions) {
    newProcess();
    const auto [activity, state, lone] = drawLinkedAndLone();
    ASSERT_TRUE(activity && state && lone);
    ASSERT_EQ(netLinks().size(), 1);
    const ModelCounts before = counts();

    // A lone state goes without a question.
    clickAt(centre(lone));
    const qint32 loneId = NetFormat::keyId(lone->Key());
    const qint16 position = doc().UndoPosition();
    key(Qt::Key_Delete);
    EXPECT_FALSE(netHasEntity(loneId));
    EXPECT_EQ(counts().states, before.states - 1);
    EXPECT_EQ(doc().UndoPosition(), position + 1);
    EXPECT_TRUE(driver->messages().isEmpty());
    EXPECT_TRUE(isConsistent(doc()));

    // A linked state: the question refused keeps it; agreed, it goes with its link.
    clickAt(centre(state));
    driver->answerMessage(MsgResult::No);
    key(Qt::Key_Delete);
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_EQ(driver->messages().first().message.buttons, MsgButtons::YesNo);
    EXPECT_EQ(driver->messages().first().message.defaultButton, 1) << "Enter keeps the entity";
    EXPECT_TRUE(netHasEntity(NetFormat::keyId(state->Key())));
    EXPECT_EQ(netLinks().size(), 1);
    EXPECT_TRUE(isConsistent(doc()));
    clickAt(centre(state));
    const qint32 stateId = NetFormat::keyId(state->Key());
    driver->answerMessage(MsgResult::Yes);
    key(Qt::Key_Delete);
    EXPECT_FALSE(netHasEntity(stateId));
    EXPECT_TRUE(netLinks().isEmpty());
    EXPECT_EQ(counts().states, before.states - 2);
    EXPECT_TRUE(isConsistent(doc()));
    EXPECT_EQ(driver->pendingAnswers(), 0);

    // Undo brings the state, its link and the post-state back together.
    undo();
    EXPECT_TRUE(netHasEntity(stateId));
    EXPECT_EQ(netLinks().size(), 1);
    EXPECT_TRUE(isConsistent(doc()));

    // The toolbar's delete runs the same road.
    DiagramNode* again = diagram().Nodes().Find(NetFormat::makeKey(stateId));
    ASSERT_NE(again, nullptr);
    clickAt(centre(again));
    driver->answerMessage(MsgResult::Yes);
    click(QStringLiteral("ID_Delete"));
    EXPECT_FALSE(netHasEntity(stateId));
    EXPECT_TRUE(isConsistent(doc()));
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

// After a deletion the definition is known to agree with the nets; drawing, linking, moving
// and pasting keep that knowledge, so the next deletion looks only at what it touches; an undo
// back to a state known to agree keeps it.
TEST_F(DrawingRoadTest, TheDiagramsStepsKeepTheDefinitionKnownInStepAndSoDoesUndo) {
    newProcess();
    DiagramNode* lone = draw(QStringLiteral("ID_State"), 6000, 6000);
    ASSERT_NE(lone, nullptr);
    clickAt(centre(lone));
    key(Qt::Key_Delete);
    EXPECT_TRUE(doc().DefinitionKnownConsistent());

    DiagramNode* activity = draw(QStringLiteral("ID_Activity"), 1500, 3000);
    DiagramNode* state = draw(QStringLiteral("ID_State"), 6000, 3000);
    ASSERT_TRUE(activity && state);
    EXPECT_TRUE(doc().DefinitionKnownConsistent());
    drag(rim(activity), centre(state));
    ASSERT_EQ(netLinks().size(), 1);
    EXPECT_TRUE(doc().DefinitionKnownConsistent());
    drag(centre(state), centre(state) + QPoint(60, 30));
    EXPECT_TRUE(doc().DefinitionKnownConsistent());
    // A copy of both, with their link, pasted: still in step, as a whole pass confirms.
    drag(at(1000, 1000), at(12000, 6000));
    ASSERT_EQ(diagram().SelNodes().Count(), 2);
    control(Qt::Key_C);
    control(Qt::Key_V);
    ASSERT_EQ(netLinks().size(), 2);
    EXPECT_TRUE(doc().DefinitionKnownConsistent());
    const QString pasted = doc().Definition().xml();
    doc().RefreshBPByDelete2();
    EXPECT_EQ(doc().Definition().xml(), pasted);

    // The linked state goes with its link and the activity's post-state.
    const qint32 actId = entityOf(activity).selectText(QStringLiteral("ActId")).toInt();
    clickAt(centre(state));
    driver->answerMessage(MsgResult::Yes);
    key(Qt::Key_Delete);
    EXPECT_EQ(netLinks().size(), 1);  // the pasted copy's
    EXPECT_TRUE(doc().GetBusinessProcess().GetActivities().Item(actId).GetPostStates().isEmpty());
    EXPECT_TRUE(isConsistent(doc()));
    EXPECT_TRUE(doc().DefinitionKnownConsistent());

    undo();
    EXPECT_EQ(netLinks().size(), 2);
    EXPECT_TRUE(doc().DefinitionKnownConsistent());
    const QString undone = doc().Definition().xml();
    doc().RefreshBPByDelete2();
    EXPECT_EQ(doc().Definition().xml(), undone);
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

// An opened document whose definition agrees with its nets is known so from the open on, so
// its first deletion looks only at what it touches; one whose definition holds what the drawing
// does not show is not, and its first deletion's whole pass takes that out. Each deletion
// leaves what the whole pass leaves, and an undo back to the open knows what the open knew.
TEST_F(DrawingRoadTest, AnOpenedDocumentIsKnownInStepOnlyWhenItsDefinitionAgrees) {
    newProcess();
    const auto [activity, state, lone] = drawLinkedAndLone();
    ASSERT_TRUE(activity && state && lone);
    ASSERT_EQ(netLinks().size(), 1);
    const QString loneKey = lone->Key();
    const QString drawn = doc().Definition().xml();

    struct Case {
        const char* what;
        std::function<void(XmlDocument&)> edit;
        bool agrees;
    };
    const Case cases[] = {
        {"as drawn", [](XmlDocument&) {}, true},
        {"an activity drawn nowhere",
         [](XmlDocument& d) {
             XmlNode activities =
                 d.selectSingleNode(QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess/Activities"));
             XmlNode stray = activities.child("Activity").cloneNode(true);
             stray.child("ActId").setText(QStringLiteral("999"));
             activities.appendChild(stray);
         },
         false},
        {"a post-state whose link is gone",
         [](XmlDocument& d) {
             XmlNode link = d.selectSingleNode(
                 QStringLiteral("/BPDefinition/DovediREVaraz/Nets/Net/Entities/Entity[Type='Activity']/OutLinks/Link"));
             link.parent().removeChild(link);
         },
         false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XmlDocument file;
        ASSERT_TRUE(file.loadText(drawn));
        c.edit(file);
        openThroughDialog(writeFile(QStringLiteral("docs/Opened%1.qmf").arg(++n), file.xml().toUtf8()));
        QCoreApplication::processEvents();
        EXPECT_EQ(doc().DefinitionKnownConsistent(), c.agrees);

        DiagramNode* node = diagram().Nodes().Find(loneKey);
        ASSERT_NE(node, nullptr);
        clickAt(centre(node));
        key(Qt::Key_Delete);
        ASSERT_EQ(diagram().Nodes().Find(loneKey), nullptr);
        EXPECT_TRUE(isConsistent(doc()));
        const QString deleted = doc().Definition().xml();
        doc().RefreshBPByDelete2();
        EXPECT_EQ(doc().Definition().xml(), deleted);

        undo();
        ASSERT_NE(diagram().Nodes().Find(loneKey), nullptr);
        EXPECT_EQ(doc().DefinitionKnownConsistent(), c.agrees);
    }
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

// The keypad's +, - and * zoom within 10..999; the main keyboard's + and - do not.
TEST_F(DrawingRoadTest, TheKeypadZoomsWithinItsLimits) {
    newProcess();
    struct Case {
        int from;
        Qt::Key key;
        bool keypad;
        int to;
    };
    const Case cases[] = {
        {100, Qt::Key_Plus, true, 110},     {995, Qt::Key_Plus, true, 999},  {999, Qt::Key_Plus, true, 999},
        {100, Qt::Key_Minus, true, 90},     {15, Qt::Key_Minus, true, 10},   {10, Qt::Key_Minus, true, 10},
        {250, Qt::Key_Asterisk, true, 100}, {100, Qt::Key_Plus, false, 100}, {100, Qt::Key_Minus, false, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " key " + std::to_string(c.key) + (c.keypad ? " keypad" : ""));
        doc().ChangeZoomLevel(c.from);
        const qint16 position = doc().UndoPosition();
        key(c.key, c.keypad ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(diagram().XZoom(), c.to);
        EXPECT_EQ(diagram().YZoom(), c.to);
        if (c.keypad) {
            EXPECT_EQ(tool(QStringLiteral("ID_ZoomLevel")).text(), QString::number(c.to));
            EXPECT_EQ(doc().CurrentNet().selectText(QStringLiteral("Properties/ZoomLevel")), QString::number(c.to));
            EXPECT_EQ(doc().UndoPosition(), position + 1);
        }
    }
}

// A refined activity brings its subnet; a link into it brings the input entity there; a
// double-click goes in, one on the input entity comes back, each starting the history again.
TEST_F(DrawingRoadTest, ARefinedActivityHasItsSubnetToGoInAndOutOf) {
    newProcess();
    const qint32 rootId = doc().CurrentNetId();
    DiagramNode* state = draw(QStringLiteral("ID_State"), 1500, 3000);
    ASSERT_NE(state, nullptr);
    DiagramNode* refined = draw(QStringLiteral("ID_RefinedActivity"), 6000, 3000);
    ASSERT_NE(refined, nullptr);
    const QString refinedKey = refined->Key();  // the nodes are drawn anew with each net shown
    qint32 subNetId = 0;
    NetManager().GetSubNetId(doc().CurrentNet(), refined->Key(), NetFormat::RefinedActivity, subNetId);
    ASSERT_GT(subNetId, rootId);
    const XmlNode subnet = doc().Definition().selectSingleNode(
        QStringLiteral("/BPDefinition/DovediREVaraz/Nets/Net[NetId=$id]"), {{QStringLiteral("id"), double(subNetId)}});
    ASSERT_FALSE(subnet.isNull());
    EXPECT_EQ(subnet.selectText(QStringLiteral("NetParentId")), QString::number(rootId));
    EXPECT_EQ(subnet.selectText(QStringLiteral("Description")), refined->Text().trimmed());
    EXPECT_FALSE(undoEnabled()) << "the history starts again";
    EXPECT_TRUE(isConsistent(doc()));

    drag(rim(state), centre(refined));
    ASSERT_EQ(netLinks(), QStringList{link(state, refined)});
    EXPECT_TRUE(undoEnabled());
    EXPECT_TRUE(isConsistent(doc()));

    doubleClick(refined);
    ASSERT_EQ(doc().CurrentNetId(), subNetId);
    EXPECT_EQ(doc().NetId, subNetId);
    EXPECT_FALSE(undoEnabled());
    DiagramNode* input = nullptr;
    for (DiagramNode* n : diagram().Nodes())
        if (n->Tag() == NetFormat::InputEntity) input = n;
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(isConsistent(doc()));

    // Drawing in the subnet, then back to the parent through the input entity.
    DiagramNode* inside = draw(QStringLiteral("ID_Activity"), 6000, 6000);
    ASSERT_NE(inside, nullptr);
    drag(rim(input), centre(inside));
    EXPECT_EQ(netLinks().size(), 1);
    EXPECT_TRUE(isConsistent(doc()));
    doubleClick(input);
    EXPECT_EQ(doc().CurrentNetId(), rootId);
    EXPECT_FALSE(undoEnabled());
    EXPECT_TRUE(isConsistent(doc()));

    // Deleting the refined activity with its subnet starts the history again.
    DiagramNode* again = diagram().Nodes().Find(refinedKey);
    ASSERT_NE(again, nullptr);
    clickAt(centre(again));
    // Its link, then its subnet.
    driver->answerMessage(MsgResult::Yes).answerMessage(MsgResult::Yes);
    key(Qt::Key_Delete);
    EXPECT_TRUE(doc()
                    .Definition()
                    .selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/Nets/Net[NetId=$id]"),
                                      {{QStringLiteral("id"), double(subNetId)}})
                    .isNull());
    EXPECT_FALSE(undoEnabled());
    EXPECT_TRUE(isConsistent(doc()));
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

// A double-click on the empty diagram opens the process's own dialog. What the dialog changed is
// no step to undo: after Cancel and after OK the history starts again from the document as it
// then is, its one snapshot holding the new title. OK leaves the title's text where it stood,
// although the title sizes itself to the new text.
TEST_F(DrawingRoadTest, ADoubleClickOnTheEmptyDiagramOpensTheProcessAndStartsTheHistoryAgain) {
    newProcess();
    const auto title = [this]() -> DiagramNode* {
        for (DiagramNode* n : diagram().Nodes())
            if (n->Tag() == NetFormat::TitleEntity) return n;
        return nullptr;
    };
    ASSERT_NE(title(), nullptr);
    const QString offered = title()->Text();
    // The title moved by the user away from the corner it starts in. Its text is centred: it
    // stands about the node's centre whatever the node's width.
    drag(centre(title()), centre(title()) + QPoint(120, 90));
    ASSERT_EQ(title()->Alignment(), 7);
    const QPointF place = title()->Rect().center();
    ASSERT_GT(title()->Left(), 1000);
    ASSERT_GT(title()->Top(), 1000);
    const auto stays = [&] {
        EXPECT_NEAR(title()->Rect().center().x(), place.x(), 1.0);
        EXPECT_NEAR(title()->Rect().center().y(), place.y(), 1.0);
    };
    const QPoint empty = at(9000, 7000);
    const struct {
        const char* name;
        bool ok;
        QString text;  // the title's afterwards
    } cases[] = {{"Cancel", false, offered}, {"OK", true, QStringLiteral("Orders")}};
    double x = 2000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(draw(QStringLiteral("ID_State"), x, 4000), nullptr);
        x += 2500;
        const qsizetype nodes = diagram().Nodes().Count();
        ASSERT_TRUE(undoEnabled());
        driver->asked.clear();
        driver->answerModal([&c](QDialog& dialog) {
            ASSERT_EQ(dialog.objectName(), QStringLiteral("frmEditBPProperties"));
            auto& d = static_cast<frmEditBPProperties&>(dialog);
            d.rtfDescription->selectAll();
            QTest::keyClicks(d.rtfDescription, QStringLiteral("Orders"));
            QTest::mouseClick(c.ok ? d.cmdOk : d.cmdCancel, Qt::LeftButton);
        });
        clickAt(empty);
        QTest::mouseDClick(surface(), Qt::LeftButton, {}, empty);
        QCoreApplication::processEvents();
        ASSERT_EQ(driver->asked.size(), 1);
        EXPECT_EQ(driver->asked.at(0).kind, QStringLiteral("modal"));
        EXPECT_EQ(driver->asked.at(0).dialogName, QStringLiteral("frmEditBPProperties"));
        EXPECT_EQ(doc().UndoPosition(), 1);
        EXPECT_EQ(doc().UndoFiles().size(), 2);
        EXPECT_FALSE(undoEnabled());
        EXPECT_FALSE(tool(QStringLiteral("ID_Redo")).enabled());
        EXPECT_EQ(diagram().Nodes().Count(), nodes);
        ASSERT_NE(title(), nullptr);
        EXPECT_EQ(title()->Text(), c.text);
        stays();
        EXPECT_TRUE(isConsistent(doc()));
    }
    // The next edit is undone to the document the dialog left.
    const qsizetype nodes = diagram().Nodes().Count();
    ASSERT_NE(draw(QStringLiteral("ID_State"), 2000, 7000), nullptr);
    undo();
    EXPECT_EQ(diagram().Nodes().Count(), nodes);
    EXPECT_EQ(title()->Text(), QStringLiteral("Orders"));
    stays();
    EXPECT_FALSE(undoEnabled());
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

// Switching nets in the nets tree keeps the knowledge that the definition agrees with the nets:
// a deletion after a switch looks only at what it touches and leaves what the whole pass would.
TEST_F(DrawingRoadTest, ASwitchInTheNetsTreeKeepsTheDefinitionKnownInStep) {
    newProcess();
    const qint32 rootId = doc().CurrentNetId();
    DiagramNode* state = draw(QStringLiteral("ID_State"), 1500, 3000);
    DiagramNode* refined = draw(QStringLiteral("ID_RefinedActivity"), 6000, 3000);
    ASSERT_TRUE(state && refined);
    const QString stateKey = state->Key();
    drag(rim(state), centre(refined));
    ASSERT_EQ(netLinks().size(), 1);
    qint32 subNetId = 0;
    NetManager().GetSubNetId(doc().CurrentNet(), refined->Key(), NetFormat::RefinedActivity, subNetId);
    const QString subnetName = refined->Text().trimmed();
    DiagramNode* lone = draw(QStringLiteral("ID_State"), 6000, 6000);
    ASSERT_NE(lone, nullptr);
    clickAt(centre(lone));
    key(Qt::Key_Delete);
    ASSERT_TRUE(doc().DefinitionKnownConsistent());

    platform::TreeView& tree = DocumentView::of(doc())->Window()->treesPanel()->netsTree();
    const auto switchTo = [&](const QString& name) {
        const QList<QTreeWidgetItem*> items = tree.findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        const QPoint at = tree.visualItemRect(items.first()).center();
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, at);
    };
    // The border entity the link brought into the subnet stays: it goes with its link.
    switchTo(subnetName);
    ASSERT_EQ(doc().CurrentNetId(), subNetId);
    EXPECT_TRUE(doc().DefinitionKnownConsistent());
    DiagramNode* input = nullptr;
    for (DiagramNode* n : diagram().Nodes())
        if (n->Tag() == NetFormat::InputEntity) input = n;
    ASSERT_NE(input, nullptr);
    const QString inputKey = input->Key();
    clickAt(centre(input));
    key(Qt::Key_Delete);
    EXPECT_NE(diagram().Nodes().Find(inputKey), nullptr);
    const QString afterDeletion = doc().Definition().xml();
    doc().RefreshBPByDelete2();
    EXPECT_EQ(doc().Definition().xml(), afterDeletion);
    EXPECT_TRUE(isConsistent(doc()));

    // Back to the root net, where the linked state goes with its border entity.
    switchTo(doc()
                 .Nets()
                 .selectSingleNode(QStringLiteral("Net[NetId=$id]"), {{QStringLiteral("id"), double(rootId)}})
                 .selectText(QStringLiteral("Description"))
                 .trimmed());
    ASSERT_EQ(doc().CurrentNetId(), rootId);
    EXPECT_TRUE(doc().DefinitionKnownConsistent());
    DiagramNode* linked = diagram().Nodes().Find(stateKey);
    ASSERT_NE(linked, nullptr);
    clickAt(centre(linked));
    driver->answerMessage(MsgResult::Yes).answerMessage(MsgResult::Yes);
    key(Qt::Key_Delete);
    EXPECT_EQ(diagram().Nodes().Find(stateKey), nullptr);
    EXPECT_TRUE(doc()
                    .Nets()
                    .selectSingleNode(QStringLiteral("Net[NetId=$id]/Entities/Entity[Type='InputEntity']"),
                                      {{QStringLiteral("id"), double(subNetId)}})
                    .isNull());
    const QString afterSecond = doc().Definition().xml();
    doc().RefreshBPByDelete2();
    EXPECT_EQ(doc().Definition().xml(), afterSecond);
    EXPECT_TRUE(isConsistent(doc()));
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

// Going into a subnet and back (by double-clicks, by the parent-net tool, by the root-net tool)
// and a draw the net refuses (its ids used up) keep the knowledge that the definition agrees
// with the nets; the refused draw takes nothing back, so the tree keeps its count of edits and
// every index of it stays. The deletion after each looks only at what it touches, and its saved
// file is byte for byte the one saved after the whole pass on the same tree.
TEST_F(DrawingRoadTest, TheDeletionAfterARedrawOrARefusedDrawSavesWhatTheWholePassSaves) {
    newProcess();
    DiagramNode* refined = draw(QStringLiteral("ID_RefinedActivity"), 6000, 1500);
    DiagramNode* feeding = draw(QStringLiteral("ID_State"), 1500, 1500);
    ASSERT_TRUE(refined && feeding);
    const QString refinedKey = refined->Key();
    drag(rim(feeding), centre(refined));  // the subnet gets its input entity
    const qint32 rootId = doc().CurrentNetId();
    const QString path = root.filePath(QStringLiteral("Redrawn.qmf"));
    driver->answerSaveFile(path);
    control(Qt::Key_S);

    const auto intoSubnet = [&] {
        DiagramNode* node = diagram().Nodes().Find(refinedKey);
        ASSERT_NE(node, nullptr);
        doubleClick(node);
        ASSERT_NE(doc().CurrentNetId(), rootId);
    };
    struct Case {
        const char* what;
        std::function<void()> road;
    };
    const Case cases[] = {
        {"into the subnet and back by double-clicks",
         [&] {
             intoSubnet();
             for (DiagramNode* n : diagram().Nodes())
                 if (n->Tag() == NetFormat::InputEntity) {
                     doubleClick(n);
                     break;
                 }
         }},
        {"into the subnet, back by the parent-net tool",
         [&] {
             intoSubnet();
             click(QStringLiteral("ID_ParentNet"));
         }},
        {"into the subnet, back by the root-net tool",
         [&] {
             intoSubnet();
             click(QStringLiteral("ID_RootNet"));
         }},
        {"draws the net refuses",
         [&] {
             const quint64 edits = doc().Definition().edits();
             const qsizetype nodes = diagram().Nodes().Count();
             for (int i = 0; i < 2; ++i) {
                 driver->answerMessage(MsgResult::Ok);
                 click(QStringLiteral("ID_State"));
                 clickAt(at(9000 + i * 1800, 6000));
             }
             click(QStringLiteral("ID_Mouse"));
             EXPECT_EQ(diagram().Nodes().Count(), nodes);
             EXPECT_EQ(doc().Definition().edits(), edits) << "a refused draw took something back";
             EXPECT_EQ(driver->pendingAnswers(), 0) << "each refusal is said";
         }},
    };
    double y = 3000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An activity linked to a state, which the deletion takes with the activity's post-state;
        // a lone state deleted first, whose whole pass leaves the definition known in step.
        DiagramNode* activity = draw(QStringLiteral("ID_Activity"), 1500, y);
        DiagramNode* state = drawStateLinkedFrom(activity, 6000, y);
        DiagramNode* lone = draw(QStringLiteral("ID_State"), 10500, y);
        ASSERT_TRUE(activity && state && lone);
        y += 1500;
        const QString stateKey = state->Key();
        if (QLatin1String(c.what) == QLatin1String("draws the net refuses")) {
            // The root net's ids used up, as a net of 32,767 entities has them.
            doc().CurrentNet().child(QStringLiteral("LastEntityId")).setText(QString::number(NetFormat::MaxId));
        }
        clickAt(centre(lone));
        key(Qt::Key_Delete);
        ASSERT_TRUE(doc().DefinitionKnownConsistent());

        c.road();
        ASSERT_EQ(doc().CurrentNetId(), rootId);
        EXPECT_TRUE(doc().DefinitionKnownConsistent());
        DiagramNode* linked = diagram().Nodes().Find(stateKey);
        ASSERT_NE(linked, nullptr);
        clickAt(centre(linked));
        driver->answerMessage(MsgResult::Yes);
        key(Qt::Key_Delete);
        ASSERT_EQ(diagram().Nodes().Find(stateKey), nullptr);
        EXPECT_TRUE(isConsistent(doc()));
        control(Qt::Key_S);
        const QByteArray afterRoad = bytesOf(path);

        doc().RefreshBPByDelete2();
        doc().MarkChanged();
        control(Qt::Key_S);
        EXPECT_EQ(bytesOf(path), afterRoad);
    }
}

// Each switch in the nets tree starts a history of its own: an undo after it goes back to the
// state of the switch and no further, the same after many switches to and fro, and redo draws
// the entity again.
TEST_F(DrawingRoadTest, UndoAfterASwitchInTheNetsTreeStopsAtTheSwitch) {
    newProcess();
    const qint32 rootId = doc().CurrentNetId();
    const QString rootName = doc().CurrentNet().selectText(QStringLiteral("Description")).trimmed();
    DiagramNode* refined = draw(QStringLiteral("ID_RefinedActivity"), 6000, 3000);
    ASSERT_NE(refined, nullptr);
    const QString subnetName = refined->Text().trimmed();
    qint32 subNetId = 0;
    NetManager().GetSubNetId(doc().CurrentNet(), refined->Key(), NetFormat::RefinedActivity, subNetId);
    ASSERT_GT(subNetId, rootId);
    draw(QStringLiteral("ID_State"), 1500, 6000);

    platform::TreeView& tree = DocumentView::of(doc())->Window()->treesPanel()->netsTree();
    const auto switchTo = [&](const QString& name) {
        const QList<QTreeWidgetItem*> items = tree.findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        const QPoint at = tree.visualItemRect(items.first()).center();
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    };
    for (int round = 0; round < 4; ++round) {
        const bool toSubnet = round % 2 == 0;
        switchTo(toSubnet ? subnetName : rootName);
        ASSERT_EQ(doc().CurrentNetId(), toSubnet ? subNetId : rootId) << "round " << round;
        EXPECT_FALSE(undoEnabled()) << "round " << round;
        const QString atSwitch = doc().Definition().xml();
        const QStringList shown = nodeKeys(diagram());
        ASSERT_NE(draw(QStringLiteral("ID_State"), 3000 + 1500 * round, 7500), nullptr);
        const QStringList drawn = nodeKeys(diagram());
        shortcut(Qt::Key_Z);
        EXPECT_EQ(doc().Definition().xml(), atSwitch) << "round " << round;
        EXPECT_EQ(nodeKeys(diagram()), shown) << "round " << round;
        EXPECT_FALSE(undoEnabled()) << "no undo past the switch, round " << round;
        shortcut(Qt::Key_Y);
        EXPECT_EQ(nodeKeys(diagram()), drawn) << "round " << round;
        EXPECT_TRUE(isConsistent(doc())) << "round " << round;
    }
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
    saveAndReload(QStringLiteral("Switched.qmf"));
}

// What the user drew is what a save writes and a reload reads back.
TEST_F(DrawingRoadTest, ASavedDrawingReloadsAsDrawn) {
    newProcess();
    DiagramNode* activity = draw(QStringLiteral("ID_Activity"), 1500, 3000);
    DiagramNode* state = draw(QStringLiteral("ID_State"), 6000, 3000);
    ASSERT_TRUE(activity && state);
    drag(rim(activity), centre(state));
    drag(centre(state), centre(state) + QPoint(30, 60));
    saveAndReload(QStringLiteral("Drawn.qmf"));
}

// A save after a move writes what a save that works the whole process out again writes: the
// looks of entities and links are all that changed, and nothing the preparation reads.
TEST_F(DrawingRoadTest, ASaveAfterAMoveWritesWhatAFullPreparationWrites) {
    newProcess();
    DiagramNode* activity = draw(QStringLiteral("ID_Activity"), 1500, 3000);
    DiagramNode* state = draw(QStringLiteral("ID_State"), 6000, 3000);
    ASSERT_TRUE(activity && state);
    drag(rim(activity), centre(state));
    const QString path = root.filePath(QStringLiteral("Moved.qmf"));
    driver->answerSaveFile(path);
    control(Qt::Key_S);
    ASSERT_FALSE(doc().IsChanged());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray first = file.readAll();
    file.close();

    drag(centre(state), centre(state) + QPoint(80, 50));
    drag(centre(activity), centre(activity) + QPoint(-20, 90));
    ASSERT_TRUE(doc().IsChanged());
    control(Qt::Key_S);
    ASSERT_FALSE(doc().IsChanged());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    file.close();
    EXPECT_NE(saved, first) << "the moves reach the file";

    // A document opened from that file has never been prepared: its save works everything out.
    // Without a window it keeps no view settings of its nets, so those are left out.
    cDocument reloaded;
    ASSERT_TRUE(reloaded.DocLoad(7, path, QString()));
    reloaded.MarkChanged();
    ASSERT_TRUE(reloaded.DocSave(false));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(withoutViews(file.readAll()), withoutViews(saved));
}

// Saves after the user drew and linked, pasted or deleted each write what a save that works the
// whole process out again writes (a document opened from the file, never prepared), though each
// works out again only what its step changed.
TEST_F(DrawingRoadTest, SavesAfterDrawingPastingAndDeletingWriteWhatAFullPreparationWrites) {
    newProcess();
    DiagramNode* subprocess = draw(QStringLiteral("ID_Subprocess"), 1500, 3000);
    DiagramNode* activity = draw(QStringLiteral("ID_Activity"), 6000, 3000);
    DiagramNode* state = draw(QStringLiteral("ID_State"), 10500, 3000);
    ASSERT_TRUE(subprocess && activity && state);
    drag(rim(subprocess), centre(activity));
    drag(rim(activity), centre(state));
    const QString path = root.filePath(QStringLiteral("Steps.qmf"));
    driver->answerSaveFile(path);
    control(Qt::Key_S);
    ASSERT_FALSE(doc().IsChanged());

    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"a state drawn and linked from the activity",
         [&] { ASSERT_TRUE(drawStateLinkedFrom(activity, 10500, 7500)); }},
        {"the activity and its state copied and pasted",
         [&] {
             drag(at(4500, 1000), at(13500, 6000));
             ASSERT_EQ(diagram().SelNodes().Count(), 2);
             control(Qt::Key_C);
             control(Qt::Key_V);
         }},
        {"a linked state deleted",
         [&] {
             const qint32 stateId = NetFormat::keyId(state->Key());
             clickAt(centre(state));
             driver->answerMessage(MsgResult::Yes);
             key(Qt::Key_Delete);
             EXPECT_FALSE(netHasEntity(stateId));
         }},
    };
    for (const auto& [what, step] : steps) {
        SCOPED_TRACE(what);
        step();
        ASSERT_TRUE(doc().IsChanged());
        control(Qt::Key_S);
        ASSERT_FALSE(doc().IsChanged());
        expectWhatAWholePreparationWrites(path);
    }
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

// In a subnet whose walks cross its borders, and after each switch of nets, a save after drawing
// works out again only what changed, and writes what a save that works the whole process out
// again writes (a document opened from the file, never prepared).
TEST_F(DrawingRoadTest, SavesInASubnetAndAfterASwitchOfNetsWriteWhatAFullPreparationWrites) {
    newProcess();
    DiagramNode* subprocess = draw(QStringLiteral("ID_Subprocess"), 1500, 3000);
    DiagramNode* activity = draw(QStringLiteral("ID_Activity"), 6000, 3000);
    DiagramNode* state = draw(QStringLiteral("ID_State"), 10500, 3000);
    DiagramNode* refined = draw(QStringLiteral("ID_RefinedActivity"), 15000, 3000);
    ASSERT_TRUE(subprocess && activity && state && refined);
    drag(rim(subprocess), centre(activity));
    drag(rim(activity), centre(state));
    drag(rim(state), centre(refined));
    const QString path = root.filePath(QStringLiteral("Subnet.qmf"));
    driver->answerSaveFile(path);
    control(Qt::Key_S);
    ASSERT_FALSE(doc().IsChanged());
    const qint32 rootId = doc().CurrentNetId();
    const QString activityKey = activity->Key();  // its node is made again when the net is shown again

    const auto shortWays = [&] {
        const PreparationKeep* keep = PreparationKeep::of(doc().Definition().documentElement());
        return keep ? keep->shortWays() : -1;
    };
    DiagramNode* inner = nullptr;
    struct Step {
        const char* what;
        std::function<void()> step;
        bool shortWay = true;
    };
    const std::vector<Step> steps = {
        // A link of a border entity changes it: that save takes the whole way.
        {"into the subnet, an activity drawn and linked from its input entity",
         [&] {
             doubleClick(refined);
             ASSERT_NE(doc().CurrentNetId(), rootId);
             // The input entity that the link into the refined activity added.
             const QString input = NetFormat::makeKey(
                 doc().CurrentNet().selectText(QStringLiteral("Entities/Entity[Type='InputEntity']/EntityId")).toInt());
             ASSERT_TRUE(nodeKeys(diagram()).contains(input));
             inner = draw(QStringLiteral("ID_Activity"), 6000, 6000);
             ASSERT_TRUE(inner);
             drag(rim(diagram().Nodes().Item(input)), centre(inner));
         },
         false},
        {"in the subnet, a state drawn and linked from that activity",
         [&] { ASSERT_TRUE(drawStateLinkedFrom(inner, 10500, 6000)); }},
        {"back in the root net, a state drawn and linked from the activity",
         [&] {
             click(QStringLiteral("ID_ParentNet"));
             ASSERT_EQ(doc().CurrentNetId(), rootId);
             ASSERT_TRUE(drawStateLinkedFrom(diagram().Nodes().Item(activityKey), 10500, 7500));
         }},
    };
    int shortSaves = 0;
    for (const auto& [what, step, shortWay] : steps) {
        SCOPED_TRACE(what);
        step();
        ASSERT_TRUE(doc().IsChanged());
        control(Qt::Key_S);
        ASSERT_FALSE(doc().IsChanged());
        // The whole way makes a new keep; each short way counts on it.
        shortSaves = shortWay ? shortSaves + 1 : 0;
        EXPECT_EQ(shortWays(), shortSaves);
        expectWhatAWholePreparationWrites(path);
    }
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

// A drawing that fails half-way is reported and leaves nothing of itself: no node, no entity,
// no net, no model object.
TEST_F(DrawingRoadTest, ADrawingThatFailsLeavesNothingBehind) {
    newProcess();
    XmlNode lastNetId = doc().Definition().selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/LastNetId"));
    lastNetId.setText(QString::number(NetFormat::MaxId));  // no net id left for a subnet
    const QString nets = doc().Definition().selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/Nets")).xml();
    const QStringList keys = nodeKeys(diagram());
    const ModelCounts before = counts();
    const qint16 position = doc().UndoPosition();
    driver->answerMessage(MsgResult::Ok);  // the failure's report
    click(QStringLiteral("ID_RefinedActivity"));
    clickAt(at(3000, 3000));
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_EQ(nodeKeys(diagram()), keys);
    EXPECT_EQ(doc().Definition().selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/Nets")).xml(), nets);
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(doc().UndoPosition(), position);
    EXPECT_TRUE(isConsistent(doc()));
}

// The net tools and the grid tools of the toolbar work on the active document.
TEST_F(DrawingRoadTest, NetAndGridToolsWorkOnTheNetShown) {
    newProcess();
    const qint32 rootId = doc().CurrentNetId();
    DiagramNode* refined = draw(QStringLiteral("ID_RefinedActivity"), 3000, 3000);
    ASSERT_NE(refined, nullptr);
    doubleClick(refined);
    ASSERT_NE(doc().CurrentNetId(), rootId);
    EXPECT_TRUE(tool(QStringLiteral("ID_ParentNet")).enabled());
    draw(QStringLiteral("ID_State"), 3000, 3000);
    ASSERT_TRUE(undoEnabled());
    click(QStringLiteral("ID_ParentNet"));
    EXPECT_EQ(doc().CurrentNetId(), rootId);
    EXPECT_FALSE(undoEnabled()) << "the parent net starts a history of its own";
    EXPECT_FALSE(tool(QStringLiteral("ID_RootNet")).enabled());
    EXPECT_TRUE(isConsistent(doc()));

    // A grid style chosen from the menu shows on its tool and reaches the net.
    const qint16 position = doc().UndoPosition();
    click(QStringLiteral("ID_GridLines"));
    EXPECT_EQ(diagram().GridStyle(), 1);
    EXPECT_EQ(tool(QStringLiteral("ID_GridStyle")).tag().toInt(), 1);
    EXPECT_EQ(doc().CurrentNet().selectText(QStringLiteral("Properties/GridStyle")), QStringLiteral("1"));
    EXPECT_EQ(doc().UndoPosition(), position + 1);
    // The grid switch follows its tool.
    const bool shown = diagram().ShowGrid();
    click(QStringLiteral("ID_Grid"));
    EXPECT_EQ(diagram().ShowGrid(), !shown);
    EXPECT_EQ(doc().UndoPosition(), position + 2);
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

// ---- the clipboard ----------------------------------------------------------------------------

namespace {

QStringList selectedTags(DiagramControl& diagram) {
    QStringList tags;
    for (DiagramNode* n : diagram.SelNodes()) tags << n->Tag();
    return tags;
}

XmlNode netById(const cDocument& document, qint32 id) {
    return document.Definition().selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/Nets/Net[NetId=$id]"),
                                                  {{QStringLiteral("id"), double(id)}});
}

}  // namespace

// Ctrl+C and Ctrl+V: the pasted part gets entities of its own in the net and objects of its own
// in the definition, at the top left; twice gives two independent parts; each paste is one undo
// step, and what a save writes reloads as pasted.
TEST_F(DrawingRoadTest, CopiedPartPastesAsANewIndependentPartOfTheProcess) {
    newProcess();
    DiagramNode* activity = draw(QStringLiteral("ID_Activity"), 3000, 3000);
    DiagramNode* state = draw(QStringLiteral("ID_State"), 7500, 3000);
    ASSERT_TRUE(activity && state);
    drag(rim(activity), centre(state));
    ASSERT_EQ(netLinks(), QStringList{link(activity, state)});
    const QStringList originals = nodeKeys(diagram());
    const QString originalActId = entityOf(activity).selectText(QStringLiteral("ActId"));
    const QString originalSttId = entityOf(state).selectText(QStringLiteral("SttId"));
    const QString activityKey = activity->Key(), originalLink = link(activity, state);

    // A rubber band round both takes the link with them.
    drag(at(1000, 1000), at(12000, 6000));
    ASSERT_EQ(diagram().SelNodes().Count(), 2);
    control(Qt::Key_C);
    ASSERT_TRUE(driver->clipboard.contains(DiagramControl::ClipMimeType));

    for (int paste = 1; paste <= 2; ++paste) {
        SCOPED_TRACE(paste);
        const ModelCounts before = counts();
        const qint16 position = doc().UndoPosition();
        const qsizetype linksBefore = netLinks().size();
        control(Qt::Key_V);
        ASSERT_EQ(diagram().SelNodes().Count(), 2);
        double left = 1e9, top = 1e9;
        for (DiagramNode* n : diagram().SelNodes()) {
            EXPECT_FALSE(originals.contains(n->Key()));
            EXPECT_TRUE(netHasEntity(NetFormat::keyId(n->Key())));
            left = std::min(left, n->Left());
            top = std::min(top, n->Top());
            const XmlNode entity = entityOf(n);
            if (n->Tag() == NetFormat::Activity) {
                EXPECT_NE(entity.selectText(QStringLiteral("ActId")), originalActId);
            } else {
                EXPECT_NE(entity.selectText(QStringLiteral("SttId")), originalSttId);
            }
        }
        EXPECT_EQ(left, 0);
        EXPECT_EQ(top, 0);
        EXPECT_EQ(counts(), (ModelCounts{before.activities + 1, before.states + 1, before.subprocesses}));
        EXPECT_EQ(netLinks().size(), linksBefore + 1);
        EXPECT_EQ(doc().UndoPosition(), position + 1);
        EXPECT_TRUE(doc().IsChanged());
        EXPECT_TRUE(isConsistent(doc()));
    }
    // The copied entities are untouched.
    activity = diagram().Nodes().Find(activityKey);
    ASSERT_NE(activity, nullptr);
    EXPECT_EQ(entityOf(activity).selectText(QStringLiteral("ActId")), originalActId);
    EXPECT_TRUE(netLinks().contains(originalLink));

    const ModelCounts twice = counts();
    undo();
    EXPECT_EQ(counts().activities, twice.activities - 1);
    EXPECT_TRUE(isConsistent(doc()));
    undo();
    EXPECT_EQ(nodeKeys(diagram()), originals);
    EXPECT_EQ(netLinks(), QStringList{originalLink});
    EXPECT_TRUE(isConsistent(doc()));
    redo();
    redo();
    EXPECT_EQ(counts(), twice);
    EXPECT_EQ(netLinks().size(), 3);
    EXPECT_TRUE(isConsistent(doc()));

    saveAndReload(QStringLiteral("Pasted.qmf"));
    EXPECT_TRUE(driver->messages().isEmpty());
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

// Ctrl+X on a refined activity removes it with its subnet as the Delete key does; pasted into
// another net it gets a new, empty subnet there, named after it, in the nets tree.
TEST_F(DrawingRoadTest, ACutRefinedActivityPastesIntoAnotherNetWithANewSubnet) {
    newProcess();
    const qint32 rootId = doc().CurrentNetId();
    DiagramNode* state = draw(QStringLiteral("ID_State"), 1500, 3000);
    DiagramNode* refined = draw(QStringLiteral("ID_RefinedActivity"), 6000, 3000);
    DiagramNode* target = draw(QStringLiteral("ID_RefinedActivity"), 6000, 7500);
    ASSERT_TRUE(state && refined && target);
    drag(rim(state), centre(refined));
    qint32 cutSubNetId = 0, targetSubNetId = 0;
    NetManager().GetSubNetId(doc().CurrentNet(), refined->Key(), NetFormat::RefinedActivity, cutSubNetId);
    NetManager().GetSubNetId(doc().CurrentNet(), target->Key(), NetFormat::RefinedActivity, targetSubNetId);
    const QString caption = refined->Text().trimmed();
    const QString targetKey = target->Key();

    clickAt(centre(refined));
    driver->answerMessage(MsgResult::Yes).answerMessage(MsgResult::Yes);  // its link, its subnet
    control(Qt::Key_X);
    EXPECT_EQ(driver->pendingAnswers(), 0);
    EXPECT_TRUE(netById(doc(), cutSubNetId).isNull());
    EXPECT_TRUE(netLinks().isEmpty());
    EXPECT_TRUE(driver->clipboard.contains(DiagramControl::ClipMimeType));
    EXPECT_TRUE(isConsistent(doc()));
    // As its warning says, a subnet deleted cannot be undone: the history starts again.
    ASSERT_EQ(driver->messages().size(), 2);
    EXPECT_TRUE(driver->messages().at(1).message.text.contains(QStringLiteral("cannot be undone")))
        << driver->messages().at(1).message.text.toStdString();
    EXPECT_FALSE(undoEnabled());

    DiagramNode* again = diagram().Nodes().Find(targetKey);
    ASSERT_NE(again, nullptr);
    doubleClick(again);
    ASSERT_EQ(doc().CurrentNetId(), targetSubNetId);
    const qint16 position = doc().UndoPosition();
    control(Qt::Key_V);
    ASSERT_EQ(selectedTags(diagram()), QStringList{NetFormat::RefinedActivity});
    DiagramNode* pasted = diagram().SelNodes().Item(1);
    qint32 newSubNetId = 0;
    NetManager().GetSubNetId(doc().CurrentNet(), pasted->Key(), NetFormat::RefinedActivity, newSubNetId);
    ASSERT_GT(newSubNetId, 0);
    EXPECT_NE(newSubNetId, cutSubNetId);
    const XmlNode subnet = netById(doc(), newSubNetId);
    ASSERT_FALSE(subnet.isNull());
    EXPECT_EQ(subnet.selectText(QStringLiteral("NetParentId")), QString::number(targetSubNetId));
    EXPECT_EQ(subnet.selectText(QStringLiteral("Description")), caption);
    EXPECT_EQ(doc().UndoPosition(), position + 1);
    EXPECT_TRUE(isConsistent(doc()));

    undo();
    EXPECT_TRUE(netById(doc(), newSubNetId).isNull());
    EXPECT_TRUE(diagram().SelNodes().isEmpty());
    EXPECT_TRUE(isConsistent(doc()));
    redo();
    EXPECT_FALSE(netById(doc(), newSubNetId).isNull());
    EXPECT_TRUE(isConsistent(doc()));

    // Into the new subnet and out again: it is an ordinary one.
    DiagramNode* back = nullptr;
    for (DiagramNode* n : diagram().Nodes())
        if (n->Tag() == NetFormat::RefinedActivity) back = n;
    ASSERT_NE(back, nullptr);
    doubleClick(back);
    EXPECT_EQ(doc().CurrentNetId(), newSubNetId);
    EXPECT_NE(rootId, newSubNetId);
    EXPECT_TRUE(isConsistent(doc()));
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

// A subnet's title and border entities never travel: Copy leaves them deselected, and a
// clipboard written by another program gets neither them nor a link the rules refuse into
// the net. Duplicate empties the clipboard.
TEST_F(DrawingRoadTest, BorderEntitiesAndRefusedLinksNeverPaste) {
    newProcess();
    DiagramNode* state = draw(QStringLiteral("ID_State"), 1500, 3000);
    DiagramNode* refined = draw(QStringLiteral("ID_RefinedActivity"), 6000, 3000);
    ASSERT_TRUE(state && refined);
    drag(rim(state), centre(refined));
    doubleClick(refined);
    DiagramNode* inside = draw(QStringLiteral("ID_Activity"), 6000, 6000);
    ASSERT_NE(inside, nullptr);

    drag(at(20000, 15000), at(1000, 1000));
    ASSERT_TRUE(selectedTags(diagram()).contains(NetFormat::InputEntity));
    control(Qt::Key_C);
    EXPECT_EQ(selectedTags(diagram()), QStringList{NetFormat::Activity});
    const ModelCounts before = counts();
    const int nodes = diagram().Nodes().Count();
    click(QStringLiteral("ID_Duplicate"));
    EXPECT_EQ(diagram().Nodes().Count(), nodes + 1);
    EXPECT_EQ(counts().activities, before.activities + 1);
    EXPECT_TRUE(driver->clipboard.isEmpty());
    EXPECT_TRUE(isConsistent(doc()));

    // Another program's content: a border entity, two activities and a link between them.
    const QByteArray foreign =
        "<DiagramClip><Version>1</Version>"
        "<Node><Key>K|1</Key><Tag>InputEntity</Tag><Text>in</Text></Node>"
        "<Node><Key>K|2</Key><Tag>Activity</Tag><Text>a</Text></Node>"
        "<Node><Key>K|3</Key><Tag>Activity</Tag><Text>b</Text></Node>"
        "<Link><Org>2</Org><Dst>3</Dst><Key>K|4</Key><Tag>Common_Link</Tag></Link>"
        "<Link><Org>1</Org><Dst>2</Dst><Key>K|5</Key><Tag>Common_Link</Tag></Link>"
        "</DiagramClip>";
    driver->clipboard = {{DiagramControl::ClipMimeType, foreign}};
    const QStringList linksBefore = netLinks();
    const int nodesBefore = diagram().Nodes().Count();
    control(Qt::Key_V);
    EXPECT_EQ(selectedTags(diagram()), (QStringList{NetFormat::Activity, NetFormat::Activity}));
    EXPECT_EQ(diagram().Nodes().Count(), nodesBefore + 2);
    EXPECT_EQ(netLinks(), linksBefore);
    EXPECT_TRUE(isConsistent(doc()));

    // Nothing this program can paste: nothing changes, the net is written back all the same.
    driver->clipboard = {{DiagramControl::ClipMimeType, QByteArray("not a diagram")}};
    const QStringList keys = nodeKeys(diagram());
    const qint16 position = doc().UndoPosition();
    control(Qt::Key_V);
    EXPECT_EQ(nodeKeys(diagram()), keys);
    EXPECT_EQ(doc().UndoPosition(), position + 1);
    EXPECT_TRUE(driver->messages().isEmpty());
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

// A paste that fails half-way is reported and leaves nothing of itself.
TEST_F(DrawingRoadTest, APasteThatFailsLeavesNothingBehind) {
    newProcess();
    DiagramNode* refined = draw(QStringLiteral("ID_RefinedActivity"), 3000, 3000);
    DiagramNode* activity = draw(QStringLiteral("ID_Activity"), 7500, 3000);
    ASSERT_TRUE(refined && activity);
    drag(at(1000, 1000), at(12000, 6000));
    control(Qt::Key_C);
    XmlNode lastNetId = doc().Definition().selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/LastNetId"));
    lastNetId.setText(QString::number(NetFormat::MaxId));  // no net id left for the new subnet
    const QString nets = doc().Definition().selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/Nets")).xml();
    const QStringList keys = nodeKeys(diagram());
    const ModelCounts before = counts();
    driver->answerMessage(MsgResult::Ok);  // the failure's report
    control(Qt::Key_V);
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_EQ(nodeKeys(diagram()), keys);
    EXPECT_EQ(doc().Definition().selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/Nets")).xml(), nets);
    EXPECT_EQ(counts(), before);
    EXPECT_TRUE(isConsistent(doc()));
}

// A right click pops the context menu of what is under the pointer.
TEST_F(DrawingRoadTest, ARightClickPopsTheMenuOfWhatIsUnderThePointer) {
    newProcess();
    DiagramNode* activity = draw(QStringLiteral("ID_Activity"), 3000, 3000);
    ASSERT_NE(activity, nullptr);
    const struct {
        QPoint point;
        const char* menu;
    } cases[] = {{centre(activity), "ID_Shapes"}, {at(12000, 9000), "ID_Diagram"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        clickAt(c.point, Qt::RightButton);
        QMenu* popup = app().oToolMain->activePopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup, tool(QLatin1String(c.menu)).menu());
        popup->close();
        QCoreApplication::processEvents();
    }
}

// A pattern the navigator puts on the clipboard lands in the active document, and the
// clipboard is emptied; with no document open it stays where it is.
TEST_F(DrawingRoadTest, APatternFromTheNavigatorIsPastedIntoTheActiveDocument) {
    newProcess();
    const QByteArray pattern =
        "<DiagramClip><Version>1</Version>"
        "<Node><Key>K|1</Key><Tag>State</Tag><Text>s</Text></Node>"
        "</DiagramClip>";
    driver->clipboard = {{DiagramControl::ClipMimeType, pattern}};
    const qsizetype states = counts().states;
    app().oNotifier->RaiseInsertFromThumbnail();
    EXPECT_EQ(selectedTags(diagram()), QStringList{NetFormat::State});
    EXPECT_EQ(counts().states, states + 1);
    EXPECT_TRUE(driver->clipboard.isEmpty());
    EXPECT_TRUE(isConsistent(doc()));

    driver->answerMessage(MsgResult::No);  // not saved
    click(QStringLiteral("ID_Close"));
    ASSERT_EQ(app().Documents.Count(), 0);
    driver->clipboard = {{DiagramControl::ClipMimeType, pattern}};
    app().oNotifier->RaiseInsertFromThumbnail();
    EXPECT_EQ(driver->clipboard.value(DiagramControl::ClipMimeType), pattern);
}

namespace {
// Counts what a settled window no longer sees: shows and hides, and resizes.
struct Churn : QObject {
    int showHide = 0;
    int resizes = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show || e->type() == QEvent::Hide) ++showHide;
        if (e->type() == QEvent::Resize) ++resizes;
        return false;
    }
};
}  // namespace

// A new process in a main window of 1280 by 800 with the panels as they open, its first entity
// drawn so that its lower edge lies where the width of a scroll bar decides whether the diagram
// needs one: the drawing finishes, the scroll bars and the viewport stop changing at once, and
// the program answers the next command.
TEST_F(DrawingRoadTest, TheFirstEntityOfANewProcessLeavesTheWindowSettled) {
    newProcess();
    app().ofrmMain->setWindowState(Qt::WindowNoState);
    app().ofrmMain->resize(1280, 800);
    QCoreApplication::processEvents();
    ASSERT_TRUE(DocumentView::of(doc())->Diagram()->isVisible());
    ASSERT_EQ(diagram().ScrollY(), 0);
    ASSERT_EQ(diagram().YZoom(), 100);
    const int bar = diagram().style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &diagram());
    const double band = diagram().maximumViewportSize().height() / 2.0 + bar / 4.0;  // pixels

    // Where the tool puts an entity for a click, learnt from one drawn and taken back.
    const double probeY = 1500;
    const int nodes = diagram().Nodes().Count();  // the net's title
    DiagramNode* probe = draw(QStringLiteral("ID_Activity"), 3000, probeY);
    ASSERT_NE(probe, nullptr);
    const double below = probe->Top() + probe->Height() - probeY;  // twips from the click to the lower edge
    undo();
    ASSERT_EQ(diagram().Nodes().Count(), nodes);

    Churn churn;
    for (QWidget* w : {static_cast<QWidget*>(diagram().horizontalScrollBar()),
                       static_cast<QWidget*>(diagram().verticalScrollBar()), diagram().viewport()})
        w->installEventFilter(&churn);
    DiagramNode* node = draw(QStringLiteral("ID_Activity"), 3000, DiagramUnits::toTwips(band) - below);
    ASSERT_NE(node, nullptr);
    const double bottom = DiagramUnits::toPixels(node->Top() + node->Height());
    ASSERT_GT(bottom, diagram().maximumViewportSize().height() / 2.0);
    ASSERT_LE(bottom, diagram().maximumViewportSize().height() / 2.0 + bar / 2.0);
    EXPECT_TRUE(netHasEntity(NetFormat::keyId(node->Key())));

    // A window that has settled sees a scroll bar come once at most, and the viewport resized
    // with it.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_LE(churn.showHide, 4);
    EXPECT_LE(churn.resizes, 4);
    const int before = churn.showHide + churn.resizes;
    clock.restart();
    while (clock.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(churn.showHide + churn.resizes, before);

    // And it answers the user: the next entity is drawn, the history holds both.
    const qint16 position = doc().UndoPosition();
    ASSERT_NE(draw(QStringLiteral("ID_State"), 6000, 1500), nullptr);
    EXPECT_EQ(doc().UndoPosition(), position + 1);
    EXPECT_TRUE(isConsistent(doc()));
    EXPECT_TRUE(driver->messages().isEmpty());
}
