// The texts of conditions on the links of the diagram, as the user draws, copies, pastes, undoes
// and redoes linked entities: every link that carries a state's condition shows that condition's
// text, found through the net's kept index, which stays what a fresh read of the net gives.

#include "DiagramRoad.h"

#include "platform/diagram/EntityIndex.h"
#include "platform/diagram/NetElements.h"
#include "platform/processmodel/ProcessState.h"

class ConditionTextsRoadTest : public DiagramRoadTest {
protected:
    // Each link of the diagram as "origin>destination key: text", in the diagram's order.
    QStringList linkTexts() {
        QStringList out;
        for (DiagramNode* n : diagram().Nodes())
            for (DiagramLink* l : n->OutLinks())
                out << QStringLiteral("%1>%2 %3: %4").arg(n->Key(), l->Dst()->Key(), l->Key(), l->Text());
        return out;
    }

    // The text of the condition a link of the net carries, from the state's own conditions; none
    // when it carries none.
    QString conditionText(const XmlNode& link) {
        const qint32 sttId = NetElements::idOr(link, QStringLiteral("SttId"), 0);
        const qint32 conditionId = NetElements::idOr(link, QStringLiteral("ConditionId"), 0);
        if (sttId == 0) return {};
        const ProcessState state = doc().GetBusinessProcess().GetStates().Item(sttId);
        if (state.isNull()) return QStringLiteral("(no state %1)").arg(sttId);
        for (StateCondition condition : state.GetConditionList())
            if (condition.GetId() == conditionId) return NetElements::defaultText(condition.GetDescriptionNode());
        return QStringLiteral("(no condition %1/%2)").arg(sttId).arg(conditionId);
    }

    // Every link shows what a whole drawing of the net shows, every link that carries a condition
    // that condition's text, and the kept index of the net is what a fresh read gives. The number
    // of links that show a condition.
    int expectConditionsShown(const std::string& when) {
        const XmlNode net = doc().CurrentNet();
        DiagramControl whole;
        qint32 flag = 0;
        NetManager().LoadDiagram(whole, net, nullptr, flag);
        QStringList wholeTexts;
        for (DiagramNode* n : whole.Nodes())
            for (DiagramLink* l : n->OutLinks())
                wholeTexts << QStringLiteral("%1>%2 %3: %4").arg(n->Key(), l->Dst()->Key(), l->Key(), l->Text());
        EXPECT_EQ(linkTexts(), wholeTexts) << when;

        int shown = 0;
        for (DiagramNode* n : diagram().Nodes())
            for (DiagramLink* l : n->OutLinks()) {
                const XmlNode link = NetElements::findLink(entityOf(n), NetFormat::keyId(l->Key()));
                EXPECT_FALSE(link.isNull()) << when << ": " << l->Key().toStdString();
                const QString expected = conditionText(link);
                EXPECT_EQ(l->Text(), expected)
                    << when << ": " << n->Key().toStdString() << " " << l->Key().toStdString();
                if (!expected.isEmpty()) ++shown;
            }
        // The net holds the texts it shows: each link's own copy of its condition's texts.
        const XmlNode entities = net.child(QStringLiteral("Entities"));
        for (const XmlNode& e : entities.children(QStringLiteral("Entity")))
            for (const XmlNode& l : NetElements::linksOf(e))
                EXPECT_EQ(NetElements::defaultText(l.child(QStringLiteral("Languages"))), conditionText(l))
                    << when << ": a link of " << e.selectText(QStringLiteral("EntityId")).toStdString();
        EXPECT_EQ(EntityIndex::of(entities).describe(), EntityIndex(entities).describe()) << when;
        EXPECT_TRUE(isConsistent(doc())) << when;
        return shown;
    }
};

// A state linked twice to one activity and once to another: the two links into the first share
// its condition. Copied with its links and pasted twice, each copy's links show the conditions
// of the copy's own state; undo and redo show again what each state of the history shows.
TEST_F(ConditionTextsRoadTest, PastedLinkedEntitiesShowTheirConditionsThroughUndoAndRedo) {
    newProcess();
    DiagramNode* state = draw(QStringLiteral("ID_State"), 3000, 3000);
    DiagramNode* activity = draw(QStringLiteral("ID_Activity"), 7500, 2400);
    DiagramNode* other = draw(QStringLiteral("ID_Activity"), 7500, 5400);
    ASSERT_TRUE(state && activity && other);
    drag(rim(state), centre(activity));
    drag(rim(state), centre(other));
    drag(at(state->Left() + 40, state->Top() + state->Height() * 2 / 3), centre(activity));
    ASSERT_EQ(netLinks(), (QStringList{link(state, activity), link(state, other), link(state, activity)}));
    EXPECT_EQ(expectConditionsShown("drawn"), 3);

    // A rubber band round all three takes the three links with them.
    drag(at(1000, 1000), at(12000, 8000));
    ASSERT_EQ(diagram().SelNodes().Count(), 3);
    control(Qt::Key_C);

    QList<QStringList> history{linkTexts()};
    QString copiedStateKey, copiedActivityKey;
    for (int paste = 1; paste <= 2; ++paste) {
        const std::string when = "paste " + std::to_string(paste);
        control(Qt::Key_V);
        ASSERT_EQ(diagram().SelNodes().Count(), 3) << when;
        ASSERT_EQ(diagram().SelLinks().Count(), 3) << when;
        EXPECT_EQ(expectConditionsShown(when), 3 * (paste + 1));
        // The copy's links carry the copy's state, not the original's.
        for (DiagramLink* l : diagram().SelLinks()) {
            EXPECT_FALSE(l->Text().isEmpty()) << when;
            const XmlNode pasted = NetElements::findLink(entityOf(l->Org()), NetFormat::keyId(l->Key()));
            EXPECT_EQ(pasted.selectText(QStringLiteral("SttId")),
                      entityOf(l->Org()).selectText(QStringLiteral("SttId")))
                << when;
        }
        history << linkTexts();
        for (DiagramLink* l : diagram().SelLinks()) {
            copiedStateKey = l->Org()->Key();
            copiedActivityKey = l->Dst()->Key();
        }
    }
    for (int back = 1; back >= 0; --back) {
        undo();
        EXPECT_EQ(linkTexts(), history[back]) << "undo to " << back;
        expectConditionsShown("undo to " + std::to_string(back));
    }
    for (int again = 1; again <= 2; ++again) {
        redo();
        EXPECT_EQ(linkTexts(), history[again]) << "redo to " << again;
        expectConditionsShown("redo to " + std::to_string(again));
    }

    // A link drawn after the redo between the second copy's state and one of its activities
    // shares their condition and shows its text.
    DiagramNode* copiedState = diagram().Nodes().Find(copiedStateKey);
    DiagramNode* copiedActivity = diagram().Nodes().Find(copiedActivityKey);
    ASSERT_TRUE(copiedState && copiedActivity);
    diagram().ClearSelection();
    const int before = copiedState->OutLinks().Count();
    drag(at(copiedState->Left() + 40, copiedState->Top() + copiedState->Height() / 2), centre(copiedActivity));
    ASSERT_EQ(copiedState->OutLinks().Count(), before + 1);
    EXPECT_FALSE(copiedState->OutLinks().Item(before + 1)->Text().isEmpty());
    EXPECT_EQ(expectConditionsShown("linked after the redo"), 10);

    saveAndReload(QStringLiteral("Conditions.qmf"));
    EXPECT_TRUE(driver->messages().isEmpty());
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}
