/*
 * Drives the condition wizard through its grid and buttons and checks the script it leaves behind.
 * The fixture's open() passes attribute ids and the current script to the dialog, queues the
 * user's actions, runs the dialog and takes the new script only if it was not cancelled. Since the
 * fixture keeps that script, consecutive calls within one test continue from the same text. The
 * helper functions find the grid, fill its cells by keyboard or mouse and read its pick lists.
 */
#include "TestSupport.h"

#include "editors/conditions/frmWizardCondition.h"
#include "platform/ThreeD.h"
#include "platform/controls/DataTable.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

// The ids go through XML, the form LoadXml takes, and CDATA lets an id hold characters such as &
// or < without escaping. Order is kept as given, which lets a test see that the dialog sorts.
ProcessAttributes attributes(const QStringList& ids) {
    QString xml = QStringLiteral("<Attributes>");
    for (const QString& id : ids) xml += QStringLiteral("<Attribute><AtrId><![CDATA[%1]]></AtrId></Attribute>").arg(id);
    xml += QStringLiteral("</Attributes>");
    ProcessAttributes list;
    list.LoadXml(parseXmlElement(xml));
    return list;
}

platform::DataTable* grid(QDialog& d) { return control<platform::DataTable>(d, "dtConditions"); }
void click(QDialog& d, const char* button) { control<SSCommand>(d, button)->click(); }

// Opens the cell's editor as the user does (F2) and types; Enter commits.
void type(QDialog& d, int row, int col, const QString& text) {
    platform::DataTable* g = grid(d);
    g->setCurrentCell(row, col);
    QTest::keyClick(g, Qt::Key_F2);
    QWidget* editor = g->activeEditor();
    // A failed ASSERT returns from this helper only, so the calling test carries on with its next
    // step.
    ASSERT_NE(editor, nullptr) << row << "," << col;
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}

// Opens a choice cell and picks the entry with that text.
void choose(QDialog& d, int row, int col, const QString& entry) {
    platform::DataTable* g = grid(d);
    g->setCurrentCell(row, col);
    QTest::keyClick(g, Qt::Key_F2);
    auto* combo = qobject_cast<QComboBox*>(g->activeEditor());
    ASSERT_NE(combo, nullptr) << row << "," << col;
    // findText gives -1 when the entry is missing, which the next check catches before it could
    // clear the selection.
    const int index = combo->findText(entry);
    ASSERT_GE(index, 0) << entry.toStdString();
    combo->setCurrentIndex(index);
    QTest::keyClick(combo, Qt::Key_Return);
}

void tick(QDialog& d, int row) {
    platform::DataTable* g = grid(d);
    // Mouse events of a scrolling view belong to its viewport, so the click is sent there, at the
    // centre of the numeric cell.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->cellRect(row, frmWizardCondition::ColNumeric).center());
}

QStringList choices(QDialog& d, int col) {
    // The pick list is one tab-separated string. Skipping empty parts makes an empty list come out
    // with no entries instead of one blank entry.
    return grid(d)->columnPickList(col).split(QLatin1Char('\t'), Qt::SkipEmptyParts);
}

class WizardCondition : public ProcyraTest {
protected:
    // Opens the wizard the way the condition editors' wizard button does.
    bool open(const QStringList& ids, const std::function<void(QDialog&)>& user) {
        frmWizardCondition wizard;
        wizard.oAttributes = attributes(ids);
        wizard.NewScript = script;
        // The actions are queued first because runModal does not return until the dialog has
        // ended.
        driver->answerModal(user);
        ui().runModal(wizard);
        // A cancelled dialog may hold a changed NewScript; it is dropped here, so the fixture's
        // script stays as it was.
        if (!wizard.Cancelado()) script = wizard.NewScript;
        return !wizard.Cancelado();
    }
    QString script = QStringLiteral("Function EvalCondition\r\n\tEvalCondition=True\r\nEnd Function");
};

}  // namespace

TEST_F(WizardCondition, TheUserBuildsAConditionRowByRowAndOkWritesTheScript) {
    const bool accepted = open({"Type", "Amount", "Level"}, [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral(" Condition Wizard"));
        EXPECT_EQ(grid(d)->heading(4), QStringLiteral("Eval Numeric"));
        // The ids were passed as Type, Amount, Level, so this order comes from the wizard and not
        // from the input.
        EXPECT_EQ(choices(d, 1), (QStringList{"Amount", "Level", "Type"})) << "ids sorted";
        click(d, "cmdNew");
        choose(d, 0, 1, QStringLiteral("Amount"));
        choose(d, 0, 2, QStringLiteral(">="));
        type(d, 0, 3, QStringLiteral("1\"00"));  // the quote is dropped as it is typed
        tick(d, 0);

        // The Insert key adds a row just as cmdNew does, and a row after the first starts with
        // AND.
        grid(d)->setFocus();
        QTest::keyClick(grid(d), Qt::Key_Insert);
        EXPECT_EQ(grid(d)->text(1, 0), QStringLiteral("AND"));
        choose(d, 1, 0, QStringLiteral("OR"));
        choose(d, 1, 1, QStringLiteral("Type"));
        choose(d, 1, 2, QStringLiteral("<>"));
        type(d, 1, 3, QStringLiteral("X Y"));
        click(d, "cmdOk");
    });
    EXPECT_TRUE(accepted);
    // Only the first row was ticked as numeric, so only it gets cLng. The typed 1"00 has become
    // 100, and OR stands before the second row's condition.
    EXPECT_EQ(script, QStringLiteral("Function EvalCondition\r\nIf cLng(DidaDezor(\"Amount\")) >= cLng(\"100\") OR "
                                     "DidaDezor(\"Type\") <> \"X Y\" Then\r\n\tEvalCondition=TRUE\r\nElse\r\n"
                                     "\tEvalCondition=FALSE\r\nEnd If\r\nEnd Function"));
    EXPECT_EQ(driver->messages().size(), 0);
}

TEST_F(WizardCondition, IncompleteRowsComeBeforeNonNumericValuesAndKeepTheDialogOpen) {
    const QString before = script;
    const bool accepted = open({"A"}, [&](QDialog& d) {
        click(d, "cmdNew");
        choose(d, 0, 1, QStringLiteral("A"));
        choose(d, 0, 2, QStringLiteral("="));
        tick(d, 0);  // numeric with an empty value
        click(d, "cmdNew");
        choose(d, 1, 1, QStringLiteral("A"));  // no comparison

        // The answer is queued before the click because the message appears while the click is
        // still being handled.
        driver->answerMessage(MsgResult::Ok);
        click(d, "cmdOk");
        ASSERT_EQ(driver->messages().size(), 1);
        EXPECT_TRUE(driver->messages().back().message.text.startsWith(QStringLiteral("Every condition needs")));
        EXPECT_EQ(driver->messages().back().message.title, QStringLiteral(" Condition Wizard"));
        // Row 0 is also at fault, numeric with an empty value, yet row 1 is the one selected:
        // completeness is checked over the rows before numeric values are.
        EXPECT_TRUE(grid(d)->isRowSelected(1));
        EXPECT_TRUE(d.isVisible());

        choose(d, 1, 2, QStringLiteral("="));
        driver->answerMessage(MsgResult::Ok);
        click(d, "cmdOk");
        // With both rows complete, the numeric check is reached and points to row 0.
        EXPECT_TRUE(driver->messages().back().message.text.startsWith(QStringLiteral("The value of a numeric")));
        EXPECT_TRUE(grid(d)->isRowSelected(0));

        // The blanks around 12 do not stop it from counting as a number, and they are kept in the
        // script. Row 1 shows that an empty value is accepted when the row is not numeric.
        type(d, 0, 3, QStringLiteral(" 12 "));
        click(d, "cmdOk");
    });
    EXPECT_TRUE(accepted);
    EXPECT_NE(script, before);
    EXPECT_TRUE(
        script.contains(QStringLiteral("If cLng(DidaDezor(\"A\")) = cLng(\" 12 \") AND DidaDezor(\"A\") = \"\" Then")))
        << script.toStdString();
}

TEST_F(WizardCondition, CancelAndAnEmptyGridLeaveTheScriptAsItWas) {
    const QString before = script;
    EXPECT_FALSE(open({"A"}, [&](QDialog& d) {
        click(d, "cmdNew");
        choose(d, 0, 1, QStringLiteral("A"));
        click(d, "cmdCancel");
    }));
    EXPECT_EQ(script, before);
    // OK on a grid without rows counts as accepted, but the incoming script is kept instead of
    // being replaced by an empty condition.
    EXPECT_TRUE(open({}, [&](QDialog& d) {
        EXPECT_TRUE(choices(d, 1).isEmpty()) << "no attributes, no choices";
        click(d, "cmdOk");
    }));
    EXPECT_EQ(script, before);
}

TEST_F(WizardCondition, TheFirstOperatorCannotBeEditedAndDeletingEmptiesTheLastOnesOperator) {
    open({"A", "B"}, [&](QDialog& d) {
        click(d, "cmdNew");
        click(d, "cmdNew");
        click(d, "cmdNew");
        grid(d)->setCurrentCell(0, 0);
        QTest::keyClick(grid(d), Qt::Key_F2);
        EXPECT_EQ(grid(d)->activeEditor(), nullptr) << "row 0's operator is not editable";
        // The operators are now empty, AND, OR. Deleting row 0 leaves AND, OR; deleting the new
        // row 0 leaves the OR row alone, and its operator is then emptied.
        choose(d, 2, 0, QStringLiteral("OR"));

        click(d, "cmdDelete");  // nothing selected: nothing deleted
        EXPECT_EQ(grid(d)->rowCount(), 3);
        grid(d)->selectRow(0);
        grid(d)->setFocus();
        QTest::keyClick(grid(d), Qt::Key_Delete);
        EXPECT_EQ(grid(d)->rowCount(), 2);
        EXPECT_EQ(grid(d)->text(0, 0), QStringLiteral("AND")) << "a row moved up keeps its operator";
        grid(d)->selectRow(0);
        click(d, "cmdDelete");
        EXPECT_EQ(grid(d)->rowCount(), 1);
        EXPECT_EQ(grid(d)->text(0, 0), QString());
        click(d, "cmdCancel");
    });
}

TEST_F(WizardCondition, EveryChoiceCellOpensItsListRightUnderTheCell) {
    open({"Type", "Amount"}, [&](QDialog& d) {
        // Away from the screen's corner, dialog and screen coordinates differ, so a list placed
        // with the wrong ones would show up below.
        d.move(200, 150);
        click(d, "cmdNew");
        click(d, "cmdNew");
        const struct {
            int row;
            int col;
        } cells[] = {{0, frmWizardCondition::ColAttribute},
                     {0, frmWizardCondition::ColEvalType},
                     {1, frmWizardCondition::ColLogic}};
        for (const auto& c : cells) {
            SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
            platform::DataTable* g = grid(d);
            g->setCurrentCell(c.row, c.col);
            QTest::keyClick(g, Qt::Key_F2);
            auto* combo = qobject_cast<QComboBox*>(g->activeEditor());
            ASSERT_NE(combo, nullptr);
            // Pending layout and show events must run before the editor's width and height are
            // used to aim the click.
            QCoreApplication::processEvents();
            // Four pixels in from the right edge is where the combo box has its arrow.
            QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(combo->width() - 4, combo->height() / 2));
            QCoreApplication::processEvents();
            // The view sits inside a separate popup window, and that window's position is what
            // counts.
            QWidget* list = combo->view()->window();
            ASSERT_TRUE(list->isVisible());
            EXPECT_EQ(list->geometry().topLeft(), combo->mapToGlobal(QPoint(0, combo->height())));
            EXPECT_GE(list->width(), combo->width());
            combo->hidePopup();
            // Escape closes the cell editor, so the next cell starts without one open.
            QTest::keyClick(combo, Qt::Key_Escape);
        }
        click(d, "cmdCancel");
    });
}
