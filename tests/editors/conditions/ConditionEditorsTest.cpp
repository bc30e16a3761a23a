/*
 * Drives the state and dispatcher condition editors as a user would and checks what reaches the
 * conditions they were opened on. The fixture holds three state conditions; editState opens one of
 * them by id, runs the queued actions and tells whether the dialog was accepted. An accepted edit
 * shows up in the fixture's own conditions, and a cancelled one must leave their XML as it was. A
 * nested window or message is answered by queueing the answer before the click that opens it. The
 * script window and the wizard are reached through the editor's buttons.
 */
#include "TestSupport.h"

#include "editors/conditions/frmCodeScript.h"
#include "editors/conditions/frmEditCondition.h"
#include "editors/conditions/frmEditDispCondition.h"
#include "editors/conditions/frmWizardCondition.h"
#include "platform/ThreeD.h"
#include "platform/cCustomize.h"

#include <QTest>

namespace {

// Spanish is the second entry, so index 1 in a language combo picks it, and it is not the default.
const QString Languages = QStringLiteral(
    "<Languages><Language><LanguageId><![CDATA[English]]></LanguageId><Default>1</Default></Language>"
    "<Language><LanguageId><![CDATA[Spanish]]></LanguageId><Default>0</Default></Language></Languages>");

// mono is raw XML, a run of AtrId elements, or empty for none. The numbers are filled in first,
// the id in both of its places, so id 2 is described as "Approved 2". The script and mono then go
// in together in the last call, so a percent sign inside the script is not taken for a marker.
QString stateCondition(int id, int percentage, const QString& script, const QString& mono = {}) {
    return QStringLiteral(
               "<Condition><ConditionId>%1</ConditionId><TargetType>L</TargetType><ActId>7</ActId>"
               "<Script><![CDATA[%3]]></Script><Description><Languages><Language><LanguageId><![CDATA[English]]>"
               "</LanguageId><Description><![CDATA[Approved %1]]></Description><Default>1</Default></Language>"
               "</Languages></Description><MonoInstanceAttributes>%4</MonoInstanceAttributes>"
               "<Simulation><ExecutionPercentage>%2</ExecutionPercentage></Simulation></Condition>")
        .arg(id)
        .arg(percentage)
        .arg(script, mono);
}

// Amount has a description in both languages. The second id has a space on either side and no
// description, which shows where an id is trimmed and where it is kept as stored.
ProcessAttributes attributes() {
    ProcessAttributes list;
    list.LoadXml(parseXmlElement(QStringLiteral(
        "<Attributes><Attribute><AtrId><![CDATA[Amount]]></AtrId><Description><Languages><Language><LanguageId>"
        "<![CDATA[English]]></LanguageId><Description><![CDATA[Order amount]]></Description><Default>1</Default>"
        "</Language><Language><LanguageId><![CDATA[Spanish]]></LanguageId><Description><![CDATA[Importe]]>"
        "</Description><Default>0</Default></Language></Languages></Description></Attribute>"
        "<Attribute><AtrId><![CDATA[ Type ]]></AtrId></Attribute></Attributes>")));
    return list;
}

// Compiles without error, so a test that starts from it can blame a refused OK on what it changed.
const QString GoodScript = QStringLiteral("Function EvalCondition\r\n\tEvalCondition=True\r\nEnd Function");

void click(QDialog& d, const char* button) { control<SSCommand>(d, button)->click(); }
platform::RichTextBox* script(QDialog& d) { return control<platform::RichTextBox>(d, "rtfScript"); }
platform::TabControl* ssTab(QDialog& d) { return control<platform::TabControl>(d, "ssTabProperties"); }

class ConditionEditors : public ProcyraTest {
protected:
    void SetUp() override {
        ProcyraTest::SetUp();
        // The percentages are 30, 40 and 10, which leaves 20 of the 100 free. Condition 2 is the
        // one that starts with a mono-instance attribute, Amount.
        conditions.LoadXml(parseXmlElement(QStringLiteral("<Conditions>") + stateCondition(1, 30, GoodScript) +
                                           stateCondition(2, 40, GoodScript, QStringLiteral("<AtrId>Amount</AtrId>")) +
                                           stateCondition(3, 10, GoodScript) + QStringLiteral("</Conditions>")));
    }

    // Opens the state condition editor on condition id as the state editor's grid does.
    bool editState(qint32 id, const std::function<void(QDialog&)>& user) {
        frmEditCondition dialog;
        dialog.OperationIsNew = false;
        dialog.oLanguages = parseXmlElement(Languages);
        dialog.oAttributes = attributes();
        // The dialog works on the same conditions, not on a separate copy: what OK writes is read
        // back from the fixture's member afterwards.
        dialog.oConditions = conditions;
        dialog.setConditionId(id);
        driver->answerModal(user);
        ui().runModal(dialog);
        // True means the dialog was closed without being cancelled.
        return !dialog.Cancelado();
    }

    StateConditions conditions;
};

}  // namespace

TEST_F(ConditionEditors, AWrongScriptIsReportedAndRefusedUntilItIsCorrected) {
    const bool accepted = editState(3, [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral(" Condition Properties"));
        EXPECT_EQ(script(d)->text(), GoodScript);
        script(d)->setText(
            QStringLiteral("Function EvalCondition\r\nIf DidaDezor(\"Amount\") > \"5\"\r\n"
                           "EvalCondition = True\r\nEnd If\r\nEnd Function"));
        driver->answerMessage(MsgResult::Ok);
        click(d, "cmdCheckSyntax");
        const MessageRequest report = driver->messages().back().message;
        EXPECT_EQ(report.text,
                  QStringLiteral("The script has an error:\rError.\r\nNumber: 1017\r\nDesc: Expected 'Then'"
                                 "\r\nColumn: 29\r\nLine: 2\r\nText: If DidaDezor(\"Amount\") > \"5\"\r\n"
                                 "Source: Script compilation error"));
        EXPECT_EQ(report.icon, MsgIcon::Information);
        EXPECT_EQ(report.title, d.windowTitle());

        // OK compiles the script too and reports the error in a message of its own, so it needs an
        // answer as well.
        driver->answerMessage(MsgResult::Ok);
        click(d, "cmdOk");
        EXPECT_TRUE(d.isVisible()) << "OK refuses a script that does not compile";

        // The box counts a line break as one character.
        const QString lines = script(d)->text().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // The search starts at a line break to skip the name in the first line. Here it gives 51,
        // the end of the If line: 22 characters, a break, then 28 more. With \r\n counted as two
        // characters it would give 53, which lies inside the next line.
        script(d)->setSelStart(lines.indexOf(QStringLiteral("\nEvalCondition")));
        script(d)->setFocus();
        QTest::keyClicks(script(d), QStringLiteral(" Then"));
        driver->answerMessage(MsgResult::Ok);
        click(d, "cmdCheckSyntax");
        EXPECT_EQ(driver->messages().back().message.text, QStringLiteral("Script Ok!"));
        // The description is typed in Spanish as well.
        control<platform::ComboBox>(d, "cmbDescriptionLanguages")->setListIndex(1);
        auto* description = control<platform::RichTextBox>(d, "rtfDescription");
        // The condition has no Spanish text, so the box is empty after the switch and the English
        // text must not show through.
        EXPECT_EQ(description->text(), QString());
        description->setFocus();
        QTest::keyClicks(description, QStringLiteral("Aprobado"));
        click(d, "cmdOk");
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(conditions.Item(3).GetDescription(QStringLiteral("Spanish")), QStringLiteral("Aprobado"));
    // Typing in Spanish must not spill into the text that was on show before.
    EXPECT_EQ(conditions.Item(3).GetDescription(QStringLiteral("English")), QStringLiteral("Approved 3"));
    EXPECT_EQ(conditions.Item(3).GetScript(),
              QStringLiteral("Function EvalCondition\r\nIf DidaDezor(\"Amount\") > \"5\" Then\r\n"
                             "EvalCondition = True\r\nEnd If\r\nEnd Function"));
}

// The script, the description and the percentage are changed, one from each kind of control, and
// the whole XML is compared so that a change written too early would be seen.
TEST_F(ConditionEditors, CancelLeavesTheConditionsExactlyAsTheyWere) {
    const QString before = conditions.GetXml().xml();
    EXPECT_FALSE(editState(2, [&](QDialog& d) {
        script(d)->setText(QStringLiteral("x = 1"));
        control<platform::RichTextBox>(d, "rtfDescription")->setText(QStringLiteral("changed"));
        control<platform::NumericBox>(d, "pvExecute")->setValue(5);
        click(d, "cmdCancel");
    }));
    EXPECT_EQ(conditions.GetXml().xml(), before);
}

TEST_F(ConditionEditors, ThePercentagesOfTheStatesConditionsMayNotPassOneHundred) {
    // The others hold 30 and 10; condition 2 may take 60 but not 61.
    editState(2, [&](QDialog& d) {
        // The stored 40 belongs to the condition being edited and must not count against it: 100
        // less 30 and 10 leaves 60. With 61 the sum would be 101, so OK shows a message and the
        // dialog stays open.
        auto* percentage = control<platform::NumericBox>(d, "pvExecute");
        EXPECT_EQ(percentage->value(), 40);
        percentage->setValue(61);
        driver->answerMessage(MsgResult::Ok);
        click(d, "cmdOk");
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(driver->messages().back().message.text.endsWith(QStringLiteral("Percentage left: 60")));
        percentage->setValue(60);
        // Exactly 100 is allowed, so this OK raises no message and none is queued.
        click(d, "cmdOk");
    });
    EXPECT_EQ(conditions.Item(2).GetExecutionPercentage(), 60);
}

TEST_F(ConditionEditors, MonoInstanceAttributesAreAddedOnceAndRemoved) {
    editState(2, [&](QDialog& d) {
        auto* all = control<platform::DataTable>(d, "dtAtrMonoInstance");
        auto* chosen = control<platform::DataTable>(d, "dtAtrMonoInstanceSelected");
        EXPECT_EQ(all->rowCount(), 2);
        EXPECT_EQ(chosen->rowCount(), 1);
        all->setRowSelected(0, true);
        all->setRowSelected(1, true);
        // Both rows are selected but Amount is already chosen, so the first click adds " Type "
        // alone and the second adds nothing.
        click(d, "cmdAdd");
        click(d, "cmdAdd");
        EXPECT_EQ(chosen->rowCount(), 2) << "Amount was there already";
        // Row 0 is Amount, the one that was there first. Removing it leaves the added id, which is
        // stored with its spaces.
        chosen->selectRow(0);
        click(d, "cmdRemove");
        click(d, "cmdOk");
    });
    EXPECT_EQ(conditions.Item(2).GetMonoInstanceAttributes(), QStringList{QStringLiteral(" Type ")});
}

TEST_F(ConditionEditors, TheAttributePanelPutsTheMacroAtTheCaretAndShowsDescriptionsByLanguage) {
    editState(1, [&](QDialog& d) {
        auto* grid = control<platform::DataTable>(d, "dtAttributes");
        EXPECT_EQ(grid->text(0, 1), QStringLiteral("Order amount"));
        // This combo changes the language of the grid's description column, here from "Order
        // amount" to "Importe".
        control<platform::ComboBox>(d, "cmbAttributesLanguages")->setListIndex(1);
        EXPECT_EQ(grid->text(0, 1), QStringLiteral("Importe"));

        script(d)->setText(QStringLiteral("x = "));
        script(d)->setSelStart(4);
        click(d, "cmdAddMacroAttribute");  // no current row: nothing
        EXPECT_EQ(script(d)->text(), QStringLiteral("x = "));
        // Row 1 is the id with spaces. The macro holds it trimmed but has a space of its own on
        // either side, so after "x = " two spaces come before DidaDezor.
        grid->setCurrentCell(1, 0);
        click(d, "cmdAddMacroAttribute");
        EXPECT_EQ(script(d)->text(), QStringLiteral("x =  DidaDezor(\"Type\") "));

        // The panel is open when the dialog starts, so one click on this button hides it.
        click(d, "cmdAttributes");
        EXPECT_FALSE(grid->isVisible());
        click(d, "cmdCancel");
    });
}

TEST_F(ConditionEditors, TheScriptWindowAndTheWizardReplaceTheScript) {
    editState(1, [&](QDialog& d) {
        // The answer is queued before the click on the expand button, which does not return until
        // the script window has closed.
        driver->answerModal([&](QDialog& window) {
            EXPECT_EQ(window.windowTitle(), QStringLiteral(" Script Code - Approved 1"));
            script(window)->setText(QStringLiteral("Function EvalCondition\r\nEvalCondition = False\r\nEnd Function"));
            click(window, "cmdOk");
        });
        click(d, "cmdExpandCode");
        EXPECT_EQ(script(d)->text(), QStringLiteral("Function EvalCondition\r\nEvalCondition = False\r\nEnd Function"));

        // A cancelled wizard must leave the script alone, so the text from the script window is
        // still there and is what OK stores.
        driver->answerModal([&](QDialog& wizard) { click(wizard, "cmdCancel"); });
        click(d, "cmdWizard");
        EXPECT_TRUE(script(d)->text().contains(QStringLiteral("False")));
        click(d, "cmdOk");
    });
    EXPECT_TRUE(conditions.Item(1).GetScript().contains(QStringLiteral("EvalCondition = False")));
}

// The same pattern as editState, written out because this dialog works on another kind of list.
// The stored script starts out broken and the description without languages.
TEST_F(ConditionEditors, TheDispatcherEditorHandsBackTheConditionWithItsDispatchers) {
    DispatcherConditions list;
    list.LoadXml(parseXmlElement(QStringLiteral(
        "<DispatchersConditions><DispatcherCondition><ConditionId>4</ConditionId><Description><Languages/>"
        "</Description><Script><![CDATA[x = (]]></Script><Dispatchers><Dispatcher><DispatcherId>1</DispatcherId>"
        "</Dispatcher></Dispatchers></DispatcherCondition></DispatchersConditions>")));
    frmEditDispCondition dialog;
    dialog.oLanguages = parseXmlElement(Languages);
    dialog.oAttributes = attributes();
    dialog.oConditions = list;
    dialog.setConditionId(4);
    driver->answerModal([&](QDialog& d) {
        EXPECT_EQ(control<QLineEdit>(d, "txtId")->text(), QStringLiteral("4"));
        // The first OK is refused with a message, although the user has changed nothing: the
        // stored script is checked as well as a typed one.
        driver->answerMessage(MsgResult::Ok);
        click(d, "cmdOk");
        EXPECT_TRUE(d.isVisible()) << "the stored script does not compile";
        script(d)->setText(GoodScript);
        driver->answerMessage(MsgResult::Ok);
        click(d, "cmdCheckSyntax");
        EXPECT_NE(driver->messages().back().message.title, d.windowTitle()) << "titled with the application's title";
        click(d, "cmdOk");
    });
    ui().runModal(dialog);
    EXPECT_FALSE(dialog.Cancelado());
    EXPECT_EQ(dialog.ConditionId(), 4);
    // The list handed to the dialog shows the new script, and the dispatcher it held must have
    // survived the edit.
    EXPECT_EQ(list.Item(4).GetScript(), GoodScript);
    EXPECT_EQ(list.Item(4).GetDispatchers().Count(), 1);
    EXPECT_EQ(list.Item(4).GetDescription(QStringLiteral("Spanish")), QString()) << "languages merged in";
}

// No condition has the id 99. The dialog still opens, but OK is disabled, so Cancel is the way out
// and the conditions stay as they were.
TEST_F(ConditionEditors, AnIdTheStateDoesNotHoldGivesNothingToHandBack) {
    const QString before = conditions.GetXml().xml();
    EXPECT_FALSE(editState(99, [&](QDialog& d) {
        EXPECT_FALSE(control<SSCommand>(d, "cmdOk")->isEnabled());
        click(d, "cmdCancel");
    }));
    EXPECT_EQ(conditions.GetXml().xml(), before);
}

// Both drags are made of a press on the source grid, moves and a release over the target, sent to
// the viewports, because that is where these views get their mouse events.
TEST_F(ConditionEditors, RowsAreDraggedOnlyWhereTheyBelong) {
    editState(2, [&](QDialog& d) {
        auto* attributesGrid = control<platform::DataTable>(d, "dtAttributes");
        auto* all = control<platform::DataTable>(d, "dtAtrMonoInstance");
        auto* chosen = control<platform::DataTable>(d, "dtAtrMonoInstanceSelected");
        auto* box = script(d);
        box->setText(QStringLiteral("x = "));
        // The caret stands after "x = " while the drop happens near the top left corner of the
        // box. The text must go in at the caret, not under the mouse.
        box->setSelStart(4);

        // An attribute pulled onto the script goes in at the caret, wherever it is dropped.
        ssTab(d)->setSelectedTab(QStringLiteral("EvalCode"));
        // The cell's place is taken after the tab is selected, so that it is measured on the page
        // that is showing.
        const QPoint row1 = attributesGrid->cellRect(1, 0).center();
        QTest::mousePress(attributesGrid->viewport(), Qt::LeftButton, {}, row1);
        QTest::mouseMove(box->viewport(), box->viewport()->rect().topLeft() + QPoint(2, 2));
        QTest::mouseRelease(box->viewport(), Qt::LeftButton, {}, box->viewport()->rect().topLeft() + QPoint(2, 2));
        EXPECT_EQ(box->text(), QStringLiteral("x =  DidaDezor(\"Type\") "));

        // A mono-instance row pulled onto the right grid is added there.
        ssTab(d)->setSelectedTab(QStringLiteral("MonoInstance"));
        all->selectRow(1);
        const QPoint left = all->cellRect(1, 0).center();
        QTest::mousePress(all->viewport(), Qt::LeftButton, {}, left);
        // The first move stays inside the source grid, then the pointer goes over to the right
        // one, as a real drag would.
        QTest::mouseMove(all->viewport(), left + QPoint(5, 0));
        QTest::mouseMove(chosen->viewport(), chosen->viewport()->rect().center());
        QTest::mouseRelease(chosen->viewport(), Qt::LeftButton, {}, chosen->viewport()->rect().center());
        // Amount was there already, so the dropped row becomes the second, with its spaces kept.
        EXPECT_EQ(chosen->rowCount(), 2);
        EXPECT_EQ(chosen->text(1, 0), QStringLiteral(" Type "));
        EXPECT_EQ(all->rowCount(), 2) << "the left grid keeps its rows";
        click(d, "cmdCancel");
    });
}

TEST_F(ConditionEditors, TheDialogsSpeakTheInterfaceLanguage) {
    // The language is set before the dialog is created, so that its title, captions and headings
    // are made in Spanish.
    cCustomize().SetCurrentLanguage(QStringLiteral("Spanish"));
    editState(1, [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral(" Propiedades de la condición"));
        EXPECT_EQ(control<SSCommand>(d, "cmdCancel")->Caption(), QStringLiteral("&Cancelar"));
        EXPECT_EQ(ssTab(d)->tab(QStringLiteral("Simulation")).caption(), QStringLiteral("Simulación"));
        EXPECT_EQ(control<platform::DataTable>(d, "dtAtrMonoInstanceSelected")->heading(0),
                  QStringLiteral("Id del atributo"));
        // The wizard and the script window are opened from the Spanish dialog and must follow the
        // same language. Each is queued just before the click that opens it.
        driver->answerModal([&](QDialog& wizard) {
            EXPECT_EQ(wizard.windowTitle(), QStringLiteral(" Asistente de condiciones"));
            EXPECT_EQ(control<platform::DataTable>(wizard, "dtConditions")->heading(2), QStringLiteral("Comparación"));
            click(wizard, "cmdCancel");
        });
        click(d, "cmdWizard");
        driver->answerModal([&](QDialog& window) {
            // The fixed part of the title is translated, but "Approved 1" is the condition's own
            // text and stays in the language it was written in.
            EXPECT_EQ(window.windowTitle(), QStringLiteral(" Código del script - Approved 1"));
            click(window, "cmdOk");
        });
        click(d, "cmdExpandCode");
        click(d, "cmdCancel");
    });
}
