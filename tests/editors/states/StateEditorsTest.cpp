// The state and subprocess editors on the user's road: a double-click on the entity in the
// diagram of a real document window opens the editor, the user edits the description in two
// languages, a condition and the simulation data, and OK hands everything to the document,
// which saves and reloads it; Cancel leaves the document as it was.

#include "ConsistencyCheck.h"
#include "TestSupport.h"

#include "base/UiServices.h"
#include "diagram/DocumentWindow.h"
#include "diagram/DocumentView.h"
#include "document/cDocument.h"
#include "editors/states/frmEditSubProcess.h"
#include "editors/states/frmGenerationMethod.h"
#include "platform/Notifier.h"
#include "platform/ThreeD.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/DataTable.h"
#include "platform/controls/NumericBox.h"
#include "platform/controls/RichTextBox.h"
#include "platform/controls/TabControl.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramNode.h"
#include "platform/processmodel/BusinessProcess.h"
#include "platform/processmodel/MultiLanguageText.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include "ProcyraPaths.h"

namespace {
// Goes into the condition that sampleWithCondition() builds; the function it defines returns True.
const QString GoodScript = QStringLiteral("Function EvalCondition\r\n\tEvalCondition=True\r\nEnd Function");

// The shipped sample with a second content language, a text on the condition of the state
// "Order received" (state 2, entity 3) that its link to "Check order" carries, and a unit of time
// on the own state of the subprocess "Shipping".
QByteArray sampleWithCondition() {
    // Opened for reading only. The tests work on a changed copy that SetUp writes into a file of
    // its own, so the shipped sample stays as it is.
    QFile sample(QStringLiteral(PROCYRA_SHARE_DIR "/../examples/sample.qmf"));
    EXPECT_TRUE(sample.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(sample.readAll());
    // Changes the first match and records a failure that shows the wanted text when there is none,
    // so a sample that has moved on is noticed here and not in some later check.
    auto replaceOnce = [&](const QString& from, const QString& to) {
        const qsizetype at = text.indexOf(from);
        EXPECT_GE(at, 0) << from.toStdString();
        text.replace(at, from.size(), to);
    };
    // The <Panels> that follows anchors the match to the document's own language list, since
    // descriptions contain Languages elements that end in the same way. Spanish is added with
    // Default 0, so English stays the default until a test changes it.
    replaceOnce(QStringLiteral("<Default>1</Default></Language></Languages><Panels>"),
                QStringLiteral("<Default>1</Default></Language><Language><LanguageId><![CDATA[Spanish]]></LanguageId>"
                               "<Default>0</Default></Language></Languages><Panels>"));
    // Has the id 1, like the condition it replaces, and a description in English only.
    const QString condition =
        QStringLiteral(
            "<Conditions><Condition><ConditionId>1</ConditionId><TargetType>R</TargetType><ActId>0</ActId>"
            "<Script><![CDATA[%1]]></Script><Description><Languages><Language><LanguageId><![CDATA[English]]>"
            "</LanguageId><Description><![CDATA[Complete]]></Description><Default>1</Default></Language>"
            "</Languages></Description><MonoInstanceAttributes/><Simulation><ExecutionPercentage>50"
            "</ExecutionPercentage></Simulation></Condition></Conditions>")
            .arg(GoodScript);
    // The sample's own condition 1 of the state, which drawing the link recorded, in full.
    const qsizetype state = text.indexOf(QStringLiteral("<State><SttId>2</SttId>"));
    // Searching from the position of state 2 finds the first Conditions block after it, not that
    // of an earlier state.
    const qsizetype conditions = text.indexOf(QStringLiteral("<Conditions>"), state);
    // The 13 is the length of the closing tag </Conditions>, so the range that is replaced
    // includes the tag; the new text brings its own.
    const qsizetype end = text.indexOf(QStringLiteral("</Conditions>"), conditions) + 13;
    EXPECT_GT(conditions, state);
    text.replace(conditions, end - conditions, condition);
    // The link to entity 4 names state 2 and condition 1. The new condition is tied to the link
    // through these two ids, so a sample drawn differently would leave the tests without the link
    // they check.
    EXPECT_TRUE(
        text.contains(QStringLiteral("<EntityDstId>4</EntityDstId><Type>Common_Link</Type><SttId>2</SttId>"
                                     "<ConditionId>1</ConditionId>")));
    // Changes the unit of time of state 13 from 0 to 3. The subprocess test expects to find that 3
    // as the chosen entry of its list.
    replaceOnce(
        QStringLiteral("<State><SttId>13</SttId><SubProId>0</SubProId><Description><Languages/></Description>"
                       "<Simulation><Quantity>0</Quantity><Load>100</Load><Cost>0</Cost><UnitTime>0</UnitTime>"),
        QStringLiteral("<State><SttId>13</SttId><SubProId>0</SubProId><Description><Languages/></Description>"
                       "<Simulation><Quantity>0</Quantity><Load>100</Load><Cost>0</Cost><UnitTime>3</UnitTime>"));
    return text.toUtf8();
}

void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
void click(QDialog& d, const char* button) { click(control<SSCommand>(d, button)); }

void type(QWidget* box, const QString& text) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
}

// Clicks the tab itself, as a user would, before the controls of its page are used. The index
// counts from 0: the tests find the conditions on page 1 and the simulation data on page 2.
void showTab(QDialog& d, int index) {
    QTabBar* bar = control<platform::TabControl>(d, "ssTabProperties")->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

// Takes the id of the entity in the drawing of net 1, which is not the id of the object in the
// model: entity 3 shows state 2, and entity 6 shows subprocess 4 with its state 13. The id is
// bound as a variable and passed as a double, the number type of XPath.
XmlNode entity(cDocument& doc, int id) {
    return doc.Definition().selectSingleNode(QStringLiteral("//Nets/Net[NetId=1]/Entities/Entity[EntityId=$id]"),
                                             {{QStringLiteral("id"), double(id)}});
}

class StateEditors : public ProcyraTest {
protected:
    // The window maker is installed before open() runs, because open() asks for the document's
    // view and shows it. Each test gets its own newly written file, so a save in one test does not
    // reach another.
    void SetUp() override {
        ProcyraTest::SetUp();
        installDocumentWindow();
        path = writeFile(QStringLiteral("Orders.qmf"), sampleWithCondition());
        doc = open();
    }

    void TearDown() override {
        doc.reset();
        // An event loop pass does not deliver deferred deletions by itself, so they are sent
        // explicitly. Widgets that the document released with deleteLater are then gone before the
        // window maker is emptied and the base class takes its part down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        cDocument::SetWindowMaker({});
        ProcyraTest::TearDown();
    }

    // Loads, shows and sizes the document, and starts listening to ActualizarUndo only afterwards.
    // Clearing undo just before that means the list holds notices about this document's editing
    // and none from loading or from a document opened earlier in the test.
    std::unique_ptr<cDocument> open() {
        auto d = std::make_unique<cDocument>();
        d->DocKey = QStringLiteral("K|1");
        d->oNotifier = &notifier;
        EXPECT_TRUE(d->DocLoad(1, path, QString()));
        DocumentView::required(*d).DocShow();
        // A fixed size and a pass through the event loop settle the layout before doubleClick()
        // works out positions from it.
        DocumentView::of(*d)->Diagram()->window()->resize(1400, 900);
        QCoreApplication::processEvents();
        undo.clear();
        d->handle(&cDocument::ActualizarUndo, &receiver, QStringLiteral("test.Undo"), [this](bool on) { undo << on; });
        return d;
    }

    // The user's double-click on the entity, as the diagram shows it.
    void doubleClick(cDocument& d, int entityId) {
        DiagramControl* diagram = DocumentView::of(d)->Diagram();
        DiagramNode* node = diagram->Nodes().Item(QStringLiteral("K|%1").arg(entityId));
        // May scroll the diagram, so it comes before ScrollX and ScrollY are read below; a
        // position worked out earlier could miss the node.
        node->EnsureVisible();
        const double x = node->Left() + node->Width() / 2, y = node->Top() + node->Height() / 2;
        // Turns the node's centre from diagram units into viewport pixels: take off the scroll
        // offset, apply the zoom in percent, divide by 15 and round to the nearest pixel. With x
        // at 3000, a scroll of 600 and a zoom of 50 this gives 2400 * 50 / 100 / 15 = 80.
        const QPoint at(int(std::lround((x - diagram->ScrollX()) * diagram->XZoom() / 100.0 / 15.0)),
                        int(std::lround((y - diagram->ScrollY()) * diagram->YZoom() / 100.0 / 15.0)));
        // The editor opens and closes again while these events are handled, so the answers for its
        // dialogs must be queued before doubleClick() is called.
        QTest::mouseClick(diagram->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(diagram->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }

    QString path;
    Notifier notifier;
    QObject receiver;
    QList<bool> undo;
    // Declared last and therefore destroyed first, before the notifier and receiver it has been
    // connected to. TearDown normally releases it earlier still.
    std::unique_ptr<cDocument> doc;
};
}  // namespace

TEST_F(StateEditors, AStateEditedOnTheDiagramIsSavedAndReadBackAfterReopening) {
    // Taken as a baseline before the edit. What the check already finds in the opened sample is no
    // fault of the editor; only a difference afterwards would be.
    const QStringList disagreements = consistencyDisagreements(*doc);
    // Two answers are queued and used in order: this one by the state editor, the next by the
    // condition editor. The second runs while this function is still inside its double-click on
    // the grid.
    driver->answerModal([&](QDialog& d) {
        EXPECT_EQ(d.objectName(), "frmEditState");
        EXPECT_EQ(d.windowTitle(), " State Properties");
        // The box shows the id of the state in the model, 2, although the entity that is
        // double-clicked is number 3.
        EXPECT_EQ(control<QLineEdit>(d, "txtId")->text(), "2");
        auto* languages = control<platform::ComboBox>(d, "cmbDescriptionLanguages");
        auto* text = control<platform::RichTextBox>(d, "rtfDescription");
        ASSERT_EQ(languages->listCount(), 2);
        EXPECT_EQ(languages->text(), "English");
        EXPECT_EQ(text->text(), "Order received");
        type(text, "Order in");
        languages->setListIndex(1);
        EXPECT_EQ(text->text(), "") << "the language the state lacked starts empty";
        type(text, "Pedido recibido");
        // Applies to the language chosen at that moment, which is Spanish, so the diagram and the
        // next opening show the Spanish text.
        click(d, "cmdSetAsDefault");

        showTab(d, 1);
        auto* grid = control<platform::DataTable>(d, "dtConditions");
        ASSERT_EQ(grid->rowCount(), 1);
        EXPECT_EQ(grid->text(0, 1), "Complete");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(0, 0).center());
        // Opens the condition editor and comes back once that has closed, so the next line already
        // reads the new description in the grid.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(0, 0).center());
        EXPECT_EQ(grid->text(0, 1), "Checked");

        showTab(d, 2);
        type(control<platform::NumericBox>(d, "pvQuantity"), "25");
        type(control<platform::NumericBox>(d, "pvLoad"), "80");
        type(control<platform::NumericBox>(d, "pvCost"), "12.5");
        control<platform::ComboBox>(d, "cmbUnitTime")->setListIndex(2);
        click(d, "cmdOk");
    });
    driver->answerModal([&](QDialog& editor) {
        EXPECT_EQ(editor.objectName(), "frmEditCondition");
        type(control<platform::RichTextBox>(editor, "rtfDescription"), "Checked");
        click(editor, "cmdOk");
    });
    doubleClick(*doc, 3);
    // No answer left over shows that both dialogs really opened; otherwise the expectations inside
    // a function that never ran would be passed over in silence.
    EXPECT_EQ(driver->pendingAnswers(), 0);
    EXPECT_TRUE(driver->messages().isEmpty());
    EXPECT_TRUE(doc->IsChanged());
    ASSERT_FALSE(undo.isEmpty());
    EXPECT_FALSE(undo.last()) << "the history starts again after the editor";
    EXPECT_EQ(consistencyDisagreements(*doc), disagreements) << "the editor adds no disagreement";

    // The net shows the new texts, the link carries the condition's text.
    const XmlNode state = entity(*doc, 3);
    EXPECT_EQ(MultiLanguageText::text(state.raw(), "English"), "Order in");
    EXPECT_EQ(MultiLanguageText::text(state.raw(), "Spanish"), "Pedido recibido");
    EXPECT_EQ(MultiLanguageText::defaultLanguage(state.raw()), "Spanish");
    // The node shows the text of the default language, which the edit moved from English to
    // Spanish.
    EXPECT_EQ(DocumentView::of(*doc)->Diagram()->Nodes().Item(QStringLiteral("K|3"))->Text(), "Pedido recibido");
    const XmlNode link = state.selectSingleNode(QStringLiteral("OutLinks/Link[EntityDstId=4]"));
    EXPECT_EQ(MultiLanguageText::text(link.raw(), "English"), "Checked");

    ASSERT_TRUE(doc->DocSave());
    // The first document and its window have to be gone before open() makes another with the same
    // DocKey. Reading everything from the file again is what shows that the values were saved and
    // not just kept in memory.
    doc.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    doc = open();
    // Looked up by the state id 2. The checks go through the model here, while those before the
    // save went through the drawing.
    const ProcessState stored = doc->GetBusinessProcess().GetStates().Item(2);
    EXPECT_EQ(stored.GetSimulation().GetQuantity(), 25);
    EXPECT_EQ(stored.GetSimulation().GetLoad(), 80);
    EXPECT_EQ(stored.GetSimulation().GetCost(), 12.5);
    EXPECT_EQ(stored.GetSimulation().GetUnitTime(), 2);
    EXPECT_EQ(stored.GetConditionList().first().GetDescription("English"), "Checked");

    driver->answerModal([&](QDialog& d) {
        EXPECT_EQ(control<platform::ComboBox>(d, "cmbDescriptionLanguages")->text(), "Spanish");
        EXPECT_EQ(control<platform::RichTextBox>(d, "rtfDescription")->text(), "Pedido recibido");
        EXPECT_EQ(control<platform::DataTable>(d, "dtConditions")->text(0, 1), "Checked");
        EXPECT_EQ(control<platform::NumericBox>(d, "pvQuantity")->value(), 25);
        EXPECT_EQ(control<platform::NumericBox>(d, "pvLoad")->value(), 80);
        // Typed as 12.5 and stored as that number; the box shows it with two decimals.
        EXPECT_EQ(control<platform::NumericBox>(d, "pvCost")->text(), "12.50");
        EXPECT_EQ(control<platform::ComboBox>(d, "cmbUnitTime")->listIndex(), 2);
        click(d, "cmdCancel");
    });
    doubleClick(*doc, 3);
    EXPECT_EQ(driver->pendingAnswers(), 0);
}

TEST_F(StateEditors, CancelLeavesTheDocumentAsItWasEvenAfterEditingACondition) {
    // The whole document as text, so a change anywhere in it would show, not just one in the state
    // being edited.
    const QString before = doc->GetDocumentAsXML();
    driver->answerModal([&](QDialog& d) {
        type(control<platform::RichTextBox>(d, "rtfDescription"), "Something else");
        showTab(d, 1);
        auto* grid = control<platform::DataTable>(d, "dtConditions");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(0, 0).center());
        const QRect cell = grid->cellRect(0, 1);
        // Three pixels inside the right edge of the description cell, where a single click is
        // enough to open the condition editor. The empty answer queue checked below confirms that
        // it did.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 3, cell.center().y()));
        showTab(d, 2);
        type(control<platform::NumericBox>(d, "pvQuantity"), "99");
        click(d, "cmdCancel");
    });
    driver->answerModal([&](QDialog& editor) {
        type(control<platform::RichTextBox>(editor, "rtfDescription"), "Changed");
        // OK here accepts the condition into the state editor's working data only. The Cancel of
        // the outer dialog has to drop that as well.
        click(editor, "cmdOk");
    });
    doubleClick(*doc, 3);
    EXPECT_EQ(driver->pendingAnswers(), 0);
    // (The click of the double-click counts as a change of its own; the document is the same.)
    EXPECT_EQ(doc->GetDocumentAsXML(), before);
}

// The model no longer holds the state when OK is pressed: the user is told, the dialog stays
// open, and nothing reaches the document.
TEST_F(StateEditors, ARefusedHandBackKeepsTheEditorOpenAndChangesNothing) {
    driver->answerModal([&](QDialog& d) {
        type(control<platform::RichTextBox>(d, "rtfDescription"), "Gone");
        // Removed while the editor is open, after it has loaded the state, so the lack can come to
        // light only when OK hands the changes back.
        ASSERT_TRUE(doc->GetBusinessProcess().GetStates().Remove(2));
        click(d, "cmdOk");
        EXPECT_TRUE(d.isVisible());
        // The refused OK left the dialog open, so Cancel is needed to end it and let doubleClick()
        // return.
        click(d, "cmdCancel");
    });
    driver->answerMessage(MsgResult::Ok);
    doubleClick(*doc, 3);
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_EQ(driver->messages()[0].message.text,
              "The changes could not be stored: the process no longer holds this entity.");
    // The text "Gone" was typed before the refusal; the old description shows that no part of the
    // edit was stored.
    EXPECT_EQ(MultiLanguageText::text(entity(*doc, 3).raw(), "English"), "Order received");
}

TEST_F(StateEditors, TheSubprocessEditorShowsTheSubprocessIdAndHandsBackBothObjects) {
    driver->answerModal([&](QDialog& d) {
        EXPECT_EQ(d.objectName(), "frmEditSubProcess");
        EXPECT_EQ(control<QLineEdit>(d, "txtId")->text(), "4");
        // The 3 that sampleWithCondition() put on state 13: the subprocess takes its simulation
        // data from its own state.
        EXPECT_EQ(control<platform::ComboBox>(d, "cmbUnitTime")->listIndex(), 3);
        type(control<platform::RichTextBox>(d, "rtfDescription"), "Dispatch");
        showTab(d, 2);
        type(control<platform::NumericBox>(d, "pvQuantity"), "7");
        click(d, "cmdOk");
    });
    doubleClick(*doc, 6);
    EXPECT_EQ(driver->pendingAnswers(), 0);
    // One OK serves two objects: the description reaches the entity of the subprocess, and the
    // quantity reaches state 13. The next check but one makes sure that subprocess 4 still names
    // that state.
    EXPECT_EQ(MultiLanguageText::text(entity(*doc, 6).raw(), "English"), "Dispatch");
    EXPECT_EQ(doc->GetBusinessProcess().GetStates().Item(13).GetSimulation().GetQuantity(), 7);
    EXPECT_EQ(doc->GetBusinessProcess().GetSubprocesses().Item(4).GetSttId(), 13);
    EXPECT_TRUE(doc->IsChanged());
}

// A subprocess whose state the model lacks: the dialog opens to be read, without OK.
TEST_F(StateEditors, AnEntityWithoutItsModelObjectOpensWithoutOk) {
    frmEditSubProcess dialog;
    BusinessProcess& process = doc->GetBusinessProcess();
    // A deep copy, so what the dialog does to its nodes cannot reach the document. The dialog is
    // filled by hand here because the sample has no entity in this condition.
    dialog.oNodos = entity(*doc, 6).cloneNode(true);
    dialog.oLanguages = doc->GetLanguagesAvailablesforDoc();
    dialog.oStates = process.GetStates();
    dialog.oSubprocesses = process.GetSubprocesses();
    dialog.setSubprocessId(4);
    // The process has no state 77, while subprocess 4 exists; one of the two objects missing is
    // enough to disable OK.
    dialog.setStateId(77);
    driver->answerModal([&](QDialog& d) {
        EXPECT_FALSE(control<SSCommand>(d, "cmdOk")->isEnabled());
        click(d, "cmdCancel");
    });
    ui().runModal(dialog);
    EXPECT_TRUE(dialog.Cancelado());
}

TEST_F(StateEditors, TheGenerationMethodDialogHasItsFourPagesAndButtonsWithoutAction) {
    frmGenerationMethod dialog;
    driver->answerModal([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), " Generation Method");
        EXPECT_EQ(control<platform::ComboBox>(d, "cmbMethods")->listCount(), 0);
        EXPECT_EQ(control<platform::TabControl>(d, "ssTabMethods")->count(), 4);
        click(d, "cmdOk");
        click(d, "cmdCancel");
        // Still visible after both clicks: neither OK nor Cancel closes this dialog.
        EXPECT_TRUE(d.isVisible());
    });
    ui().runModal(dialog);
}
