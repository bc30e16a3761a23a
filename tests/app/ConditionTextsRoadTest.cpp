// The texts of conditions on the links of the diagram, as the user draws linked entities, gives
// their conditions texts in the state's dialog, copies, pastes, undoes and redoes: every link that
// carries a state's condition shows that condition's text, found through the net's kept index,
// which stays what a fresh read of the net gives.

#include "DiagramRoad.h"

#include "platform/ThreeD.h"
#include "platform/controls/DataTable.h"
#include "platform/controls/RichTextBox.h"
#include "platform/controls/TabControl.h"
#include "platform/diagram/EntityIndex.h"
#include "platform/diagram/NetElements.h"
#include "platform/processmodel/ProcessState.h"

#include <QTabBar>

class ConditionTextsRoadTest : public DiagramRoadTest {
protected:
    // The state's dialog opened by a double-click on it: on its Conditions tab each row named
    // gets its text in the condition's own dialog, and OK stores them.
    void giveConditionTexts(const DiagramNode* state, const QList<std::pair<int, QString>>& texts) {
        driver->answerModal([&](QDialog& d) {
            EXPECT_EQ(d.objectName(), "frmEditState");
            QTabBar* bar = ::control<platform::TabControl>(d, "ssTabProperties")->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
            auto* grid = ::control<platform::DataTable>(d, "dtConditions");
            for (const auto& [row, text] : texts) {
                ASSERT_LT(row, grid->rowCount());
                driver->answerModal([text](QDialog& editor) {
                    EXPECT_EQ(editor.objectName(), "frmEditCondition");
                    auto* box = ::control<platform::RichTextBox>(editor, "rtfDescription");
                    box->setFocus();
                    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(box, text);
                    QTest::mouseClick(::control<SSCommand>(editor, "cmdOk"), Qt::LeftButton);
                });
                const QPoint cell = grid->cellRect(row, 0).center();
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
                EXPECT_EQ(grid->text(row, 1), text);
            }
            QTest::mouseClick(::control<SSCommand>(d, "cmdOk"), Qt::LeftButton);
        });
        doubleClick(state);
        EXPECT_EQ(driver->pendingAnswers(), 0);
    }

    // The texts the diagram's links show, sorted, the empty ones left out.
    QStringList shownTexts() {
        QStringList out;
        for (DiagramNode* n : diagram().Nodes())
            for (DiagramLink* l : n->OutLinks())
                if (!l->Text().isEmpty()) out << l->Text();
        out.sort();
        return out;
    }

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
            if (condition.GetId() == conditionId)
                return NetElements::defaultText(NetElements::languagesOf(condition.GetDescriptionNode()));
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

// A state linked twice to one activity and once to another (the two links into the first share
// its condition), the conditions given texts in the state's dialog. Copied with their links and
// pasted twice, the copies' links carry the copies' own new conditions, which hold no text yet,
// and the originals keep theirs; undo and redo show again what each step showed. A link drawn
// then shares a condition that holds a text and shows it, and texts given to a copy's conditions
// reach the copy's links alone.
TEST_F(ConditionTextsRoadTest, ConditionTextsStayOnTheirLinksThroughPasteUndoAndRedo) {
    newProcess();
    DiagramNode* state = draw(QStringLiteral("ID_State"), 3000, 3000);
    DiagramNode* activity = draw(QStringLiteral("ID_Activity"), 7500, 2400);
    DiagramNode* other = draw(QStringLiteral("ID_Activity"), 7500, 5400);
    ASSERT_TRUE(state && activity && other);
    const QString stateKey = state->Key(), activityKey = activity->Key();
    drag(rim(state), centre(activity));
    drag(rim(state), centre(other));
    drag(at(state->Left() + 40, state->Top() + state->Height() * 2 / 3), centre(activity));
    ASSERT_EQ(netLinks(), (QStringList{link(state, activity), link(state, other), link(state, activity)}));
    // A new condition takes the document's languages, which hold no text.
    EXPECT_EQ(expectConditionsShown("drawn"), 0);

    giveConditionTexts(state, {{0, QStringLiteral("Approved")}, {1, QStringLiteral("Rejected")}});
    EXPECT_EQ(expectConditionsShown("texts given"), 3);
    const QStringList given{QStringLiteral("Approved"), QStringLiteral("Approved"), QStringLiteral("Rejected")};
    EXPECT_EQ(shownTexts(), given);

    // A rubber band round all three takes the three links with them.
    state = diagram().Nodes().Find(stateKey);
    ASSERT_TRUE(state);
    drag(at(1000, 1000), at(12000, 8000));
    ASSERT_EQ(diagram().SelNodes().Count(), 3);
    control(Qt::Key_C);

    QList<QStringList> history{linkTexts()};
    QString copiedStateKey;
    for (int paste = 1; paste <= 2; ++paste) {
        const std::string when = "paste " + std::to_string(paste);
        control(Qt::Key_V);
        ASSERT_EQ(diagram().SelNodes().Count(), 3) << when;
        ASSERT_EQ(diagram().SelLinks().Count(), 3) << when;
        EXPECT_EQ(expectConditionsShown(when), 3);
        EXPECT_EQ(shownTexts(), given) << when;
        // The copy's links carry the copy's state and its conditions, not the original's.
        QSet<QString> conditions;
        for (DiagramLink* l : diagram().SelLinks()) {
            EXPECT_TRUE(l->Text().isEmpty()) << when;
            const XmlNode copied = entityOf(l->Org());
            const XmlNode pasted = NetElements::findLink(copied, NetFormat::keyId(l->Key()));
            EXPECT_EQ(pasted.selectText(QStringLiteral("SttId")), copied.selectText(QStringLiteral("SttId"))) << when;
            EXPECT_NE(copied.selectText(QStringLiteral("SttId")), entityOf(state).selectText(QStringLiteral("SttId")));
            conditions << pasted.selectText(QStringLiteral("ConditionId"));
            copiedStateKey = l->Org()->Key();
        }
        EXPECT_EQ(conditions.size(), 2) << when;
        history << linkTexts();
    }
    for (int back = 1; back >= 0; --back) {
        undo();
        EXPECT_EQ(linkTexts(), history[back]) << "undo to " << back;
        EXPECT_EQ(expectConditionsShown("undo to " + std::to_string(back)), 3);
    }
    for (int again = 1; again <= 2; ++again) {
        redo();
        EXPECT_EQ(linkTexts(), history[again]) << "redo to " << again;
        EXPECT_EQ(expectConditionsShown("redo to " + std::to_string(again)), 3);
    }

    // A third link from the original state into the first activity shares the condition that
    // reads "Approved" and shows it, as do the two links that carried it before.
    state = diagram().Nodes().Find(stateKey);
    activity = diagram().Nodes().Find(activityKey);
    ASSERT_TRUE(state && activity);
    diagram().ClearSelection();
    const int before = state->OutLinks().Count();
    drag(at(state->Left() + 40, state->Top() + state->Height() / 2), centre(activity));
    ASSERT_EQ(state->OutLinks().Count(), before + 1);
    EXPECT_EQ(state->OutLinks().Item(before + 1)->Text(), QStringLiteral("Approved"));
    EXPECT_EQ(expectConditionsShown("linked after the redo"), 4);
    const QStringList linked = linkTexts();
    undo();
    EXPECT_EQ(linkTexts(), history[2]) << "the link undone";
    EXPECT_EQ(expectConditionsShown("the link undone"), 3);
    redo();
    EXPECT_EQ(linkTexts(), linked) << "the link redone";
    EXPECT_EQ(expectConditionsShown("the link redone"), 4);

    // Texts given to the second copy's conditions reach its three links and no other.
    DiagramNode* copiedState = diagram().Nodes().Find(copiedStateKey);
    ASSERT_TRUE(copiedState);
    giveConditionTexts(copiedState, {{0, QStringLiteral("Approved again")}, {1, QStringLiteral("Rejected again")}});
    EXPECT_EQ(expectConditionsShown("texts given to a copy"), 7);
    EXPECT_EQ(shownTexts(),
              (QStringList{QStringLiteral("Approved"), QStringLiteral("Approved"), QStringLiteral("Approved"),
                           QStringLiteral("Approved again"), QStringLiteral("Approved again"),
                           QStringLiteral("Rejected"), QStringLiteral("Rejected again")}));

    saveAndReload(QStringLiteral("Conditions.qmf"));
    EXPECT_TRUE(driver->messages().isEmpty());
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}
