// Undo and redo draw again only the entities they changed. After each one the diagram must be
// what a whole drawing of the restored net gives, and the kept indexes and the model what a
// fresh read of the tree gives, through random drawing, linking, moving, deleting and pasting
// on the real diagram.

#include "DiagramRoad.h"

#include "nets/DefinitionIndex.h"
#include "platform/diagram/EntityIndex.h"
#include "platform/diagram/NetElements.h"

#include <cstring>
#include <random>

namespace {

QString font(const DiagramFont& f) {
    return QStringLiteral("%1/%2/%3%4%5").arg(f.Name).arg(f.Size).arg(f.Bold).arg(f.Italic).arg(f.Underline);
}

QString points(const QList<QPointF>& list) {
    QStringList out;
    for (const QPointF& p : list) out << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
    return out.join(u' ');
}

// What the diagram shows, node by node in the diagram's order: each node's look, the element it
// was drawn from, its links out in their order and its links in (as a set: their order follows
// the history of the drawing, as does the order of all links).
QStringList shown(DiagramControl& d) {
    QStringList out;
    out << QStringLiteral("texts %1, selected %2/%3")
               .arg(d.ShowTexts())
               .arg(d.SelNodes().Count())
               .arg(d.SelLinks().Count());
    for (DiagramNode* n : d.Nodes()) {
        out << QStringLiteral(
                   "node %1 %2 '%3' %4,%5 %6x%7 z%8 fill %9 draw %10/%11/%12 fore %13 shape %14 align %15 "
                   "auto %16 picture %17/%18 %19 font %20 flags %21%22%23%24 from %25")
                   .arg(n->Key(), n->Tag(), n->Text())
                   .arg(n->Left())
                   .arg(n->Top())
                   .arg(n->Width())
                   .arg(n->Height())
                   .arg(n->ZIndex())
                   .arg(n->FillColor())
                   .arg(n->DrawColor())
                   .arg(n->DrawWidth())
                   .arg(n->DrawStyle())
                   .arg(n->ForeColor())
                   .arg(n->Shape())
                   .arg(n->Alignment())
                   .arg(n->AutoSize())
                   .arg(n->Picture().hasContent())
                   .arg(n->PicturePosition())
                   .arg(n->Orientation())
                   .arg(font(n->Font()))
                   .arg(n->Transparent())
                   .arg(n->Hidden())
                   .arg(n->Selectable())
                   .arg(n->Sizeable())
                   .arg(quintptr(n->SourceEntity().raw().internal_object()), 0, 16);
        for (DiagramLink* l : n->OutLinks())
            out << QStringLiteral("  out %1 %2 '%3' to %4 [%5] z%6 draw %7/%8 fore %9 line %10 font %11 flags %12%13")
                       .arg(l->Key(), l->Tag(), l->Text(), l->Dst()->Key(), points(l->Points()))
                       .arg(l->ZIndex())
                       .arg(l->DrawColor())
                       .arg(l->DrawWidth())
                       .arg(l->ForeColor())
                       .arg(l->LineStyle())
                       .arg(font(l->Font()))
                       .arg(l->Hidden())
                       .arg(l->Selectable());
        QStringList in;
        for (DiagramLink* l : n->InLinks()) in << l->Org()->Key() + u'/' + l->Key();
        in.sort();
        out << QStringLiteral("  in ") + in.join(u' ');
    }
    return out;
}

}  // namespace

class UndoRedrawRoadTest : public DiagramRoadTest {
protected:
    // The diagram against a whole drawing of the net it shows, the kept indexes and the model's
    // look-ups against a fresh read.
    void expectAsWhole(const std::string& when) {
        const std::string where = when + ", the steps: " + steps_;
        const XmlNode net = doc().CurrentNet();
        DiagramControl whole;
        qint32 flag = 0;
        NetManager().LoadDiagram(whole, net, nullptr, flag);
        ASSERT_EQ(shown(diagram()), shown(whole)) << where;

        const XmlNode entities = net.child(QStringLiteral("Entities"));
        ASSERT_EQ(EntityIndex::of(entities).describe(), EntityIndex(entities).describe()) << where;
        const XmlNode process =
            doc().Definition().selectSingleNode(QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess"));
        const XmlNode activities = process.child(QStringLiteral("Activities"));
        ASSERT_TRUE(ActivitiesByState::of(activities)->contents() == ActivitiesByState(activities).contents()) << where;
        const XmlNode subprocesses = process.child(QStringLiteral("Subprocesses"));
        const auto keptSubprocesses = SubprocessesByState::of(subprocesses);
        const SubprocessesByState freshSubprocesses(subprocesses);
        ASSERT_EQ(keptSubprocesses->plain(), freshSubprocesses.plain()) << where;
        ASSERT_EQ(keptSubprocesses->firstOfState(), freshSubprocesses.firstOfState()) << where;

        BusinessProcess& model = doc().GetBusinessProcess();
        ASSERT_EQ(model.GetXml(true), process) << where;
        const auto expectFound = [&](const XmlNode& list, const char* idName, const auto& collection) {
            QSet<qint32> seen;
            for (const XmlNode& item : list.elements()) {
                const qint32 id = NetElements::idOr(item, QLatin1String(idName), -1);
                if (id < 0 || seen.contains(id)) continue;
                seen.insert(id);
                ASSERT_EQ(collection.Item(id).GetXml(true), item) << where << ": " << idName << ' ' << id;
            }
        };
        expectFound(activities, "ActId", model.GetActivities());
        expectFound(process.child(QStringLiteral("States")), "SttId", model.GetStates());
        expectFound(subprocesses, "SubProId", model.GetSubprocesses());
        ASSERT_TRUE(isConsistent(doc())) << where;
    }

    // A node of the net other than the title, at random; none when there is none.
    DiagramNode* anyNode(std::mt19937& random, const QString& tag = {}) {
        QList<DiagramNode*> nodes;
        for (DiagramNode* n : diagram().Nodes())
            if (n->Tag() != NetFormat::TitleEntity && (tag.isEmpty() || n->Tag() == tag)) nodes << n;
        return nodes.isEmpty() ? nullptr : nodes[qsizetype(random() % quint32(nodes.size()))];
    }

    // A free cell of the view, for a new node.
    std::optional<QPointF> freeCell(std::mt19937& random) {
        for (int tries = 0; tries < 20; ++tries) {
            const QRectF cell(900 + double(random() % 6) * 1800, 1500 + double(random() % 4) * 1500, 1800, 1500);
            bool free = true;
            for (DiagramNode* n : diagram().Nodes())
                free = free && !n->Rect().intersects(cell.adjusted(-300, -300, 300, 300));
            if (free) return cell.center();
        }
        return std::nullopt;
    }

    // One random step of the user's; its name.
    std::string randomStep(std::mt19937& random) {
        switch (random() % 9) {
        case 0:
        case 1: {
            const auto cell = freeCell(random);
            if (!cell) return "no room to draw";
            click(random() % 2 ? QStringLiteral("ID_State") : QStringLiteral("ID_Activity"));
            clickAt(at(cell->x(), cell->y()));
            return "draw";
        }
        case 2: {
            DiagramNode* activity = anyNode(random, NetFormat::Activity);
            DiagramNode* state = anyNode(random, NetFormat::State);
            if (!activity || !state) return "nothing to link";
            if (random() % 2)
                drag(rim(activity), centre(state));
            else
                drag(rim(state), centre(activity));
            return "link";
        }
        case 3: {
            DiagramNode* node = anyNode(random);
            if (!node) return "nothing to move";
            drag(centre(node), centre(node) + QPoint(int(random() % 90) - 45, int(random() % 70) - 35));
            return "move";
        }
        case 4: {
            DiagramNode* node = anyNode(random);
            if (!node) return "nothing to delete";
            clickAt(centre(node));
            DiagramNode* current = diagram().SelectedNode();  // the topmost node there
            if (!current || current->Tag() == NetFormat::TitleEntity) return "missed";
            if (current->OutLinks().Count() + current->InLinks().Count() > 0) driver->answerMessage(MsgResult::Yes);
            key(Qt::Key_Delete);
            return "delete";
        }
        case 5: {
            DiagramNode* node = anyNode(random);
            if (!node) return "nothing to copy";
            clickAt(centre(node));
            if (DiagramNode* other = anyNode(random); other && other != node && random() % 2) {
                QTest::mouseClick(surface(), Qt::LeftButton, Qt::ControlModifier, centre(other));
                QCoreApplication::processEvents();
            }
            control(Qt::Key_C);
            control(Qt::Key_V);
            return "paste";
        }
        case 6:
        case 7: {
            std::string done = "undo";
            for (int n = int(random() % 3); n >= 0 && undoEnabled(); --n) {
                undo();
                expectAsWhole("after an undo");
                done += '+';
            }
            return done;
        }
        default: {
            std::string done = "redo";
            for (int n = int(random() % 3); n >= 0 && tool(QStringLiteral("ID_Redo")).enabled(); --n) {
                redo();
                expectAsWhole("after a redo");
                done += '+';
            }
            return done;
        }
        }
    }

    std::string steps_;  // the steps taken so far, for the failure messages
};

// A node drawn again by an undo must be found by the element it stands for at every later
// undo and redo: deleted with its links, brought back, deleted again and brought back, then
// dragged by the mouse, that drag undone and redone, and the file saved.
TEST_F(UndoRedrawRoadTest, ANodeBroughtBackTwiceIsDraggedUndoneRedoneAndSavedWhereItWasDropped) {
    newProcess();
    DiagramNode* first = draw(QStringLiteral("ID_Activity"), 2400, 2400);
    DiagramNode* state = draw(QStringLiteral("ID_State"), 6000, 2400);
    DiagramNode* last = draw(QStringLiteral("ID_Activity"), 9600, 2400);
    ASSERT_TRUE(first && state && last);
    drag(rim(first), centre(state));
    drag(rim(state), centre(last));
    const QString into = link(first, state), out = link(state, last);
    ASSERT_TRUE(netLinks().contains(into) && netLinks().contains(out)) << netLinks().join(u' ').toStdString();
    const QString stateKey = state->Key();
    const qint32 id = NetFormat::keyId(stateKey);

    clickAt(centre(state));
    ASSERT_EQ(diagram().SelectedNode(), state);
    driver->answerMessage(MsgResult::Yes);  // it has links: the user agrees to lose them
    key(Qt::Key_Delete);
    ASSERT_FALSE(netHasEntity(id));
    for (const char* when : {"undo", "redo", "undo"}) {
        if (std::strcmp(when, "undo") == 0)
            undo();
        else
            redo();
        expectAsWhole(std::string("after the ") + when + " of the deletion");
        if (HasFatalFailure()) return;
    }
    ASSERT_TRUE(netHasEntity(id));
    DiagramNode* restored = diagram().Nodes().Find(stateKey);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->sourceElement(), entityOf(restored).raw());
    EXPECT_EQ(restored->InLinks().Count(), 1);
    EXPECT_EQ(restored->OutLinks().Count(), 1);

    const QPointF before = restored->Rect().topLeft();
    drag(centre(restored), centre(restored) + QPoint(60, 45));
    ASSERT_EQ(diagram().Nodes().Find(stateKey), restored);
    const QPointF dropped = restored->Rect().topLeft();
    ASSERT_NE(dropped, before);
    undo();
    expectAsWhole("after the undo of the drag");
    ASSERT_TRUE(diagram().Nodes().Find(stateKey));
    EXPECT_EQ(diagram().Nodes().Find(stateKey)->Rect().topLeft(), before);
    redo();
    expectAsWhole("after the redo of the drag");
    if (HasFatalFailure()) return;

    saveAndReload(QStringLiteral("Dragged.qmf"));
    XmlDocument file;
    ASSERT_TRUE(file.loadFile(root.filePath(QStringLiteral("Dragged.qmf"))));
    QStringList saved;
    for (const XmlNode& net : file.documentElement().selectNodes(QStringLiteral("//Nets/Net")))
        for (const XmlNode& e : net.child(QStringLiteral("Entities")).children(QStringLiteral("Entity"))) {
            if (e.child(QStringLiteral("EntityId")).text() != QString::number(id)) continue;
            const XmlNode look = e.child(QStringLiteral("Graphic"));
            saved << look.child(QStringLiteral("Left")).text() + u',' + look.child(QStringLiteral("Top")).text();
        }
    EXPECT_EQ(saved, QStringList{NetFormat::singleText(dropped.x()) + u',' + NetFormat::singleText(dropped.y())});
    EXPECT_TRUE(netLinks().contains(into) && netLinks().contains(out)) << netLinks().join(u' ').toStdString();
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

// An undo or a redo shows the restored net once: its documentation goes to the panel once (a long
// text costs its reading each time).
TEST_F(UndoRedrawRoadTest, AnUndoOrARedoShowsTheRestoredNetOnce) {
    newProcess();
    ASSERT_NE(draw(QStringLiteral("ID_Activity"), 2400, 2400), nullptr);
    QObject counter;
    int shown = 0;
    doc().handle(&cDocument::netShown, &counter, QStringLiteral("counter"), [&shown] { ++shown; });
    undo();
    EXPECT_EQ(shown, 1) << "the undo";
    redo();
    EXPECT_EQ(shown, 2) << "the redo";
    undo();
    EXPECT_EQ(shown, 3) << "the second undo";
}

// One random run per seed.
class UndoRedrawRoadRun : public UndoRedrawRoadTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(UndoRedrawRoadRun, UndoAndRedoShowWhatAWholeDrawingOfTheRestoredNetShows) {
    newProcess();
    std::mt19937 random(GetParam());
    for (int i = 0; i < 60 && !HasFatalFailure(); ++i) steps_ += randomStep(random) + ' ';
    // Every step taken back and done again.
    while (undoEnabled() && !HasFatalFailure()) {
        undo();
        expectAsWhole("undoing all");
    }
    while (tool(QStringLiteral("ID_Redo")).enabled() && !HasFatalFailure()) {
        redo();
        expectAsWhole("redoing all");
    }
    if (HasFatalFailure()) return;
    saveAndReload(QStringLiteral("Restored.qmf"));
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Seeds, UndoRedrawRoadRun, ::testing::Values(1u, 2u, 3u, 4u));
