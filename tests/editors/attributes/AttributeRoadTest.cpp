// The attribute editor and the profile-filter editor as the user reaches them: the tree panel of
// a real document window, its tools, the dialogs' own controls; then the document, saved and
// read again.

#include "SampleDocument.h"
#include "TestSupport.h"

#include "diagram/DocumentWindow.h"
#include "docwindow/frmDocument.h"
#include "docwindow/frmTrees.h"
#include "diagram/DocumentView.h"
#include "document/cDocument.h"
#include "editors/attributes/GridData.h"
#include "editors/attributes/frmEditAttribute.h"
#include "editors/attributes/frmEditFilters.h"
#include "editors/attributes/frmEditGridData.h"
#include "platform/MaskEdit.h"
#include "platform/ThreeD.h"
#include "platform/XmlTemplates.h"
#include "platform/cCustomize.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/DataTable.h"
#include "platform/controls/TabControl.h"
#include "platform/controls/ToolBarControl.h"
#include "platform/controls/TreeViewX.h"
#include "platform/processmodel/BusinessProcess.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTest>

namespace {

void click(QDialog& d, const char* button) { control<SSCommand>(d, button)->click(); }

// Opens a cell's editor with F2 and types into it; Enter commits.
void typeInto(platform::DataTable* grid, int row, int col, const QString& text) {
    // F2 opens the editor of the current cell, so the cell has to be made current first.
    grid->setCurrentCell(row, col);
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget* editor = grid->activeEditor();
    // A failed ASSERT returns from this helper alone; the calling test goes on and will then
    // report the cell's wrong text as well.
    ASSERT_NE(editor, nullptr) << row << "," << col;
    QWidget* keys = editor;
    // An editable combo box takes its text in an inner line edit, so the keys go there. Other
    // editors get them directly.
    if (auto* combo = qobject_cast<QComboBox*>(editor); combo && combo->lineEdit()) keys = combo->lineEdit();
    QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);  // the typed text replaces the cell's
    QTest::keyClicks(keys, text);
    QTest::keyClick(keys, Qt::Key_Return);
}

// Opens a choice cell and picks the entry with that text.
void choose(platform::DataTable* grid, int row, int col, const QString& entry) {
    grid->setCurrentCell(row, col);
    QTest::keyClick(grid, Qt::Key_F2);
    auto* combo = qobject_cast<QComboBox*>(grid->activeEditor());
    ASSERT_NE(combo, nullptr) << row << "," << col;
    const int index = combo->findText(entry);
    // findText gives -1 for a missing entry, and setting that index would clear the choice instead
    // of failing.
    ASSERT_GE(index, 0) << entry.toStdString();
    combo->setCurrentIndex(index);
    // Setting the index changes just the open editor; Return commits the choice to the cell.
    QTest::keyClick(combo, Qt::Key_Return);
}

// Turns stored grid bytes into "Id=Name" strings in column order, so one comparison covers ids,
// names and order. A column without a name ends in a bare equals sign, as in "PRICE=".
QStringList gridColumns(const QByteArray& stream) {
    XmlDocument document;
    // EXPECT is used because ASSERT cannot return from a function that has a result; unreadable
    // bytes are printed and the function carries on.
    EXPECT_TRUE(document.loadBytes(stream)) << stream.toStdString();
    GridData grid;
    grid.SetDataXML(document.documentElement());
    QStringList out;
    for (const GridDataColumn& c : grid.GetColumnsAsCollection()) out << c.GetColumnId() + u'=' + c.GetColumnName();
    return out;
}

// Gives each test a document window maker, one file path and a list of open documents. A test can
// hold the document it changed and a second one read from the same file side by side; both are
// released in TearDown, before the base class cleans up.
class AttributeRoad : public ProcyraTest {
protected:
    void SetUp() override {
        ProcyraTest::SetUp();
        installDocumentWindow();
        path = root.filePath(QStringLiteral("Process1.qmf"));
    }

    void TearDown() override {
        for (auto& d : docs) d.reset();
        // Objects handed to deleteLater wait for an event loop to return to, which does not happen
        // between tests. Sending the deferred deletes by hand destroys them while the rest of the
        // fixture still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Clears the maker once the documents are gone, so a later test without this fixture does
        // not inherit it.
        cDocument::SetWindowMaker({});
        ProcyraTest::TearDown();
    }

    // The new-document template with the attribute "Amount" and the profile "Clerk", whose menu
    // holds one activity item ("0-1").
    QString sampleDocument() {
        XmlDocument dom;
        EXPECT_TRUE(dom.loadText(sampleDocumentText()));
        // The process works on the nodes of dom itself, so what is added below is already part of
        // the text returned at the end, with no step to write it back.
        BusinessProcess process;
        process.LoadXml(dom.selectSingleNode(QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess")));
        ProcessAttribute amount;
        amount.SetAtrId(QStringLiteral("Amount"));
        // The attribute gets a deep copy, so the document keeps its own Languages element.
        amount.SetLanguages(dom.selectSingleNode(QStringLiteral("/BPDefinition/Languages")).cloneNode(true));
        amount.SetDescription(QStringLiteral("English"), QStringLiteral("Order amount"));
        EXPECT_TRUE(process.GetAttributes().Add(amount));
        ProcessProfile clerk;
        clerk.InitNew();
        clerk.SetName(QStringLiteral("Clerk"));
        EXPECT_TRUE(process.GetProfiles().Add(clerk));
        // Fetched from the stored profile and not from clerk, so the item goes into the document
        // whether or not Add kept a copy.
        ProfileMenu menu = process.GetProfiles().Item(QStringLiteral("Clerk")).GetMenu();
        ProfileMenuItem item;
        item.InitNew();
        item.SetType(QStringLiteral("Activity"));
        item.SetOrder(menu.GetNewOrder());
        // The tests use this key twice: to find the node in the profile tree, and to find the menu
        // item in the document read again.
        item.SetKey(QStringLiteral("0-1"));
        EXPECT_TRUE(menu.Add(item));
        return dom.xml();
    }

    // Opens the document at path (written first from the sample when asked) in its window.
    cDocument& open(bool fresh) {
        // With fresh false the file is left alone, so the document comes from whatever the last
        // DocSave wrote to path.
        if (fresh) writeFile(QStringLiteral("Process1.qmf"), sampleDocument().toUtf8());
        auto doc = std::make_unique<cDocument>();
        // The number follows the count of documents opened so far: the first gets "K|1" and the
        // second "K|2", and the same number goes to DocLoad. A document read again thus never
        // shares a key with the one still open.
        doc->DocKey = QStringLiteral("K|%1").arg(docs.size() + 1);
        EXPECT_TRUE(doc->DocLoad(qint32(docs.size() + 1), path, QString()));
        DocumentView::required(*doc).DocShow();
        QCoreApplication::processEvents();
        docs.push_back(std::move(doc));
        // The reference stays valid when another document is opened: docs may move its pointers as
        // it grows, but the documents themselves stay where they are.
        return *docs.back();
    }

    // Follows the view and its window without checks, so the document must have been shown first,
    // as open does.
    static frmTrees& trees(cDocument& doc) { return *DocumentView::of(doc)->Window()->treesPanel(); }
    static void tool(cDocument& doc, const char* id) {
        // Triggers the tool's own action, as a click on it would. When the tool opens a dialog,
        // its answer has to be queued before this call.
        trees(doc).toolbar().tool(QLatin1String(id)).action()->trigger();
    }
    // Searches the id column of the panel's table. Callers that need the row check that it is not
    // negative before selecting it.
    static int attributeRow(cDocument& doc, const QString& id) { return trees(doc).attributesTable().search(0, id); }
    // Reads from the document's model and not from the panel; callers check isNull to learn
    // whether the attribute is there.
    static ProcessAttribute stored(cDocument& doc, const QString& id) {
        return doc.GetBusinessProcess().GetAttributes().Item(id);
    }

    // Must name the same file that open writes, or the load would not find the sample.
    QString path;
    std::vector<std::unique_ptr<cDocument>> docs;
};

}  // namespace

// A grid-valued attribute: three columns defined in the grid dialog (the id typed through its
// key filter), OK, save, open again: the stored bytes are the definition, and the editor shows
// the same columns in the same order.
TEST_F(AttributeRoad, AGridValuedAttributeIsDefinedSavedAndReadBack) {
    cDocument& doc = open(true);
    // The answers are nested as the dialogs are: this one is queued before the tool opens the
    // editor, and the inner one just before the click that opens the grid dialog.
    driver->answerModal([&](QDialog& d) {
        QTest::keyClicks(control<MaskEdit>(d, "txtAtrId"), QStringLiteral("Order Lines"));
        EXPECT_EQ(control<MaskEdit>(d, "txtAtrId")->text(), QStringLiteral("OrderLines"));
        control<platform::TabControl>(d, "ssTabProperties")->setSelectedTab(QStringLiteral("Values"));
        control<SSCheck>(d, "chkUseItForGrid")->click();
        // isHidden asks whether the button itself was hidden. isVisible would also be false
        // because of a parent that is not showing, and would mix up the two cases.
        EXPECT_FALSE(control<SSCommand>(d, "btnEditGrid")->isHidden());
        EXPECT_TRUE(control<SSCommand>(d, "cmdOpenFile")->isHidden());
        // Ticking the grid box swaps the file button for the grid button and fills in a fixed file
        // name; the stored attribute carries the same name after OK.
        EXPECT_EQ(control<QLineEdit>(d, "txtFileName")->text(), QStringLiteral("GRIDDATA"));
        driver->answerModal([&](QDialog& g) {
            auto* grid = control<platform::DataTable>(g, "dtGrid");
            EXPECT_EQ(grid->rowCount(), 0);
            auto& toolbar = *g.findChild<platform::ToolBarControl*>(QStringLiteral("oToolBarTasks"));
            for (int i = 0; i < 3; ++i) toolbar.tool(QStringLiteral("ID_NewColumn")).action()->trigger();
            ASSERT_EQ(grid->rowCount(), 3);
            // The id column drops what is neither letter nor digit and raises the case, so "a-b 1"
            // becomes "AB1". The name column keeps its text as typed.
            typeInto(grid, 0, 0, QStringLiteral("a-b 1"));
            typeInto(grid, 0, 1, QStringLiteral("Item no"));
            typeInto(grid, 1, 0, QStringLiteral("qty"));
            typeInto(grid, 1, 1, QStringLiteral("Quantity"));
            // The third column gets no name on purpose: it must be accepted and come back with an
            // empty one.
            typeInto(grid, 2, 0, QStringLiteral("price"));
            EXPECT_EQ(grid->text(0, 0), QStringLiteral("AB1"));
            EXPECT_EQ(grid->text(0, 1), QStringLiteral("Item no"));
            click(g, "btnOk");
        });
        click(d, "btnEditGrid");
        click(d, "cmdOk");
    });
    tool(doc, "ID_NewAttribute");
    // No message was raised, so both dialogs accepted their OK without a complaint.
    EXPECT_TRUE(driver->messages().isEmpty());

    ASSERT_GE(attributeRow(doc, QStringLiteral("OrderLines")), 0);
    ProcessAttribute lines = stored(doc, QStringLiteral("OrderLines"));
    ASSERT_FALSE(lines.isNull());
    EXPECT_EQ(lines.GetContentType(), QStringLiteral("grid/xml"));
    EXPECT_EQ(lines.GetFileName(), QStringLiteral("GRIDDATA"));
    // Checked here in memory and again below from the saved file with the same list, which tells a
    // fault in the editor from one in saving or loading.
    EXPECT_EQ(gridColumns(lines.GetExtendedValue()),
              (QStringList{QStringLiteral("AB1=Item no"), QStringLiteral("QTY=Quantity"), QStringLiteral("PRICE=")}));
    ASSERT_TRUE(doc.DocSave());

    cDocument& again = open(false);
    ProcessAttribute reread = stored(again, QStringLiteral("OrderLines"));
    ASSERT_FALSE(reread.isNull());
    EXPECT_EQ(gridColumns(reread.GetExtendedValue()),
              (QStringList{QStringLiteral("AB1=Item no"), QStringLiteral("QTY=Quantity"), QStringLiteral("PRICE=")}));
    // Opened again, the editor is in grid mode and its grid dialog lists the three columns.
    const int row = attributeRow(again, QStringLiteral("OrderLines"));
    // The row is used to select the attribute that the edit tool opens, so a missing one has to
    // stop the test here.
    ASSERT_GE(row, 0);
    trees(again).attributesTable().selectRow(row);
    driver->answerModal([&](QDialog& d) {
        EXPECT_EQ(control<SSCheck>(d, "chkUseItForGrid")->Value(), 1);
        EXPECT_FALSE(control<SSCommand>(d, "btnEditGrid")->isHidden());
        // In grid mode the content type is set by the editor, so its list is locked.
        EXPECT_FALSE(control<platform::ComboBox>(d, "cmbContentType")->isEnabled());
        driver->answerModal([&](QDialog& g) {
            auto* grid = control<platform::DataTable>(g, "dtGrid");
            ASSERT_EQ(grid->rowCount(), 3);
            EXPECT_EQ(grid->text(2, 0), QStringLiteral("PRICE"));
            click(g, "btnCancel");
        });
        click(d, "btnEditGrid");
        click(d, "cmdCancel");
    });
    tool(again, "ID_EditAttribute");
}

// Every change on every tab, then Cancel: the document is the same to the byte.
TEST_F(AttributeRoad, EditingAndCancellingLeavesTheDocumentAsItWas) {
    cDocument& doc = open(true);
    // The edit tool takes the selected row, so the selection comes before it.
    trees(doc).attributesTable().selectRow(attributeRow(doc, QStringLiteral("Amount")));
    // The text of the whole definition, taken after loading: a change anywhere in it would show in
    // the comparison, not just one in this attribute.
    const QString before = doc.Definition().xml();
    driver->answerModal([&](QDialog& d) {
        // The id of an existing attribute cannot be changed here; a new attribute's id field is
        // open for typing.
        EXPECT_FALSE(control<MaskEdit>(d, "txtAtrId")->isEnabled());
        EXPECT_EQ(control<MaskEdit>(d, "txtAtrId")->text(), QStringLiteral("Amount"));
        EXPECT_EQ(control<platform::RichTextBox>(d, "rtfDescription")->text(), QStringLiteral("Order amount"));
        control<platform::RichTextBox>(d, "rtfDescription")->setText(QStringLiteral("Changed"));
        control<platform::ComboBox>(d, "cmbDataType")->setListIndex(2);
        control<SSCheck>(d, "chkSaveLog")->click();
        control<platform::RichTextBox>(d, "rtfIntialValue")->setText(QStringLiteral("42"));
        control<SSCheck>(d, "chkUseItForGrid")->click();
        driver->answerModal([&](QDialog& g) {
            g.findChild<platform::ToolBarControl*>(QStringLiteral("oToolBarTasks"))
                ->tool(QStringLiteral("ID_NewColumn"))
                .action()
                ->trigger();
            typeInto(control<platform::DataTable>(g, "dtGrid"), 0, 0, QStringLiteral("X"));
            // The grid dialog is accepted while the editor round it is cancelled, so its columns
            // must stay with the editor and not reach the document.
            click(g, "btnOk");
        });
        click(d, "btnEditGrid");
        click(d, "cmdCancel");
    });
    tool(doc, "ID_EditAttribute");
    EXPECT_EQ(doc.Definition().xml(), before);
    EXPECT_EQ(stored(doc, QStringLiteral("Amount")).GetDescription(QStringLiteral("English")),
              QStringLiteral("Order amount"));
}

// OK is refused with the rule's message, on the rule's tab, and the dialog stays open with
// what was typed; once mended, OK stores the attribute.
TEST_F(AttributeRoad, ARefusedOkKeepsTheEditorOpenWithTheRulesMessage) {
    cDocument& doc = open(true);
    const int attributes = doc.GetBusinessProcess().GetAttributes().Count();
    driver->answerModal([&](QDialog& d) {
        // The callback receives a plain QDialog; the cast gives access to the editor's own message
        // text and flag.
        auto* editor = dynamic_cast<frmEditAttribute*>(&d);
        ASSERT_NE(editor, nullptr);
        auto* tabs = control<platform::TabControl>(d, "ssTabProperties");
        // Differs from the sample's Amount just in case, and is refused as a repeated id.
        QTest::keyClicks(control<MaskEdit>(d, "txtAtrId"), QStringLiteral("amount"));
        control<platform::RichTextBox>(d, "rtfIntialValue")->setText(QStringLiteral("7"));
        // Leaves the General tab, so that finding it selected afterwards proves that the refusal
        // moved there.
        tabs->setSelectedTab(QStringLiteral("Values"));
        driver->answerMessage(MsgResult::Ok);
        click(d, "cmdOkNew");
        EXPECT_EQ(driver->messages().back().message.text, editor->MsgAttributeIdExist);
        EXPECT_EQ(driver->messages().back().message.text, QStringLiteral("An attribute with this Id already exists."));
        EXPECT_EQ(tabs->selectedTab()->key(), QStringLiteral("General"));
        EXPECT_TRUE(d.isVisible());
        // The refused click was on "Ok & New", and it must not leave the request for a next editor
        // standing.
        EXPECT_FALSE(editor->MustLaunchNew);

        control<MaskEdit>(d, "txtAtrId")->setText(QStringLiteral("Total"));
        control<SSCheck>(d, "chkUseItForGrid")->click();  // a grid without columns yet
        driver->answerMessage(MsgResult::Ok);
        click(d, "cmdOk");
        EXPECT_EQ(driver->messages().back().message.text,
                  QStringLiteral("Define the columns of the grid, or clear the grid box."));
        EXPECT_EQ(tabs->selectedTab()->key(), QStringLiteral("Values"));
        EXPECT_TRUE(d.isVisible());
        // Two refusals have passed and nothing has been added; the count goes up by one after the
        // accepted OK below.
        EXPECT_EQ(doc.GetBusinessProcess().GetAttributes().Count(), attributes);

        // Clears the grid box again, which removes the need for columns. The stored attribute then
        // has no extended value.
        control<SSCheck>(d, "chkUseItForGrid")->click();
        click(d, "cmdOk");
    });
    tool(doc, "ID_NewAttribute");
    EXPECT_EQ(doc.GetBusinessProcess().GetAttributes().Count(), attributes + 1);
    // The initial value was typed before both refusals, so finding it here shows that they kept
    // the entered data.
    EXPECT_EQ(stored(doc, QStringLiteral("Total")).GetInitialValue(), QStringLiteral("7"));
    EXPECT_FALSE(stored(doc, QStringLiteral("Total")).HasExtendedValue());
}

// The filters of a menu item: two rows chosen in the grid (one value a system variable typed in
// lower case), OK, save, open again: the filters are there, the variable marked as one.
TEST_F(AttributeRoad, AProfilesFiltersAreSetSavedAndReadBack) {
    cDocument& doc = open(true);
    platform::TreeViewX& menu = trees(doc).profileTree();
    platform::TreeNode item = menu.node(QStringLiteral("0-1"));
    ASSERT_TRUE(item.isValid());
    // The filter tool works on the selected menu item, so the node is selected before the tool is
    // triggered.
    item.select();
    driver->answerModal([&](QDialog& d) {
        auto* grid = control<platform::DataTable>(d, "dtFilters");
        // The attribute list is made from the process, which has just the one attribute from the
        // sample.
        EXPECT_EQ(grid->columnPickList(frmEditFilters::ColAttribute), QStringLiteral("Amount"));
        click(d, "cmdNew");
        click(d, "cmdNew");
        ASSERT_EQ(grid->rowCount(), 2);
        choose(grid, 0, 1, QStringLiteral("Amount"));
        choose(grid, 0, 2, QStringLiteral(">="));
        typeInto(grid, 0, 3, QStringLiteral("100"));
        choose(grid, 1, 1, QStringLiteral("Amount"));
        choose(grid, 1, 2, QStringLiteral(">="));
        // The blanks are typed on purpose: " 100 " must count as equal to "100", so the OK below
        // is refused.
        typeInto(grid, 1, 3, QStringLiteral(" 100 "));
        driver->answerMessage(MsgResult::Ok);
        click(d, "cmdOk");  // two equal filters
        EXPECT_EQ(driver->messages().back().message.text,
                  QStringLiteral("Two filters have the same attribute, operator and value."));
        ASSERT_TRUE(d.isVisible());
        // The operator alone would already tell the rows apart; the value is changed as well to
        // bring in a system variable.
        choose(grid, 1, 2, QStringLiteral("<"));
        typeInto(grid, 1, 3, QStringLiteral("now"));
        click(d, "cmdOk");
    });
    tool(doc, "ID_Filters");
    ASSERT_TRUE(doc.DocSave());

    cDocument& again = open(false);
    const ProfileMenuItem reread =
        again.GetBusinessProcess().GetProfiles().Item(QStringLiteral("Clerk")).GetMenuItem(QStringLiteral("0-1"));
    const QList<ProfileFilter> filters = reread.GetFilters().GetList();
    ASSERT_EQ(filters.size(), 2);
    EXPECT_EQ(filters[0].GetAtrId(), QStringLiteral("Amount"));
    EXPECT_EQ(filters[0].GetEvalType(), QStringLiteral(">="));
    EXPECT_EQ(filters[0].GetValue(), QStringLiteral("100"));
    // Both rows were added in one session, and each must have received an id of its own.
    EXPECT_NE(filters[0].GetFilterId(), filters[1].GetFilterId());
    EXPECT_EQ(filters[1].GetEvalType(), QStringLiteral("<"));
    const XmlNode second = reread.GetFiltersXml(true).children(QStringLiteral("Filter")).value(1);
    // Nothing was ticked to mark the value: typing the name of a system variable was enough to set
    // this flag.
    EXPECT_EQ(second.child(QStringLiteral("IsSystemValue")).text(), QStringLiteral("1"));
    // The cell may complete the typed name to the list's entry.
    EXPECT_EQ(second.child(QStringLiteral("Value")).text().trimmed().toUpper(), QStringLiteral("NOW"));
}

// Cancel of the filter editor after adding rows keeps the item's filters.
TEST_F(AttributeRoad, CancellingTheFiltersKeepsTheMenuItemAsItWas) {
    cDocument& doc = open(true);
    trees(doc).profileTree().node(QStringLiteral("0-1")).select();
    // Taken after the node is selected, so the comparison covers just what the dialog did.
    const QString before = doc.Definition().xml();
    driver->answerModal([&](QDialog& d) {
        click(d, "cmdNew");
        choose(control<platform::DataTable>(d, "dtFilters"), 0, 1, QStringLiteral("Amount"));
        click(d, "cmdCancel");
    });
    tool(doc, "ID_Filters");
    EXPECT_EQ(doc.Definition().xml(), before);
}

// An attached file: kept whole under its base name, refused without a content type; opened only
// after a question and never when it would run code; "Ok & New" opens the next new attribute.
TEST_F(AttributeRoad, AnAttachedFileIsKeptWholeAndOpenedOnlyWhenSafe) {
    cDocument& doc = open(true);
    // The line ending and the control bytes would show a text conversion on the way. The blank
    // after \x02 is needed: without it the b of "bytes" would be read as part of the hex escape.
    const QByteArray bytes("order form\r\n\x01\x02 bytes");
    const QString form = writeFile(QStringLiteral("in/Order form.txt"), bytes);
    const QString script = writeFile(QStringLiteral("in/setup.sh"), QByteArray("echo no"));
    driver->answerModal([&](QDialog& d) {
        QTest::keyClicks(control<MaskEdit>(d, "txtAtrId"), QStringLiteral("Form"));
        driver->answerOpenFile(form);
        click(d, "cmdOpenFile");
        EXPECT_EQ(control<QLineEdit>(d, "txtFileName")->text(), QStringLiteral("Order form.txt"));
        // One file at a time: the open button stays disabled until the attached file is removed,
        // as the second editor shows further down.
        EXPECT_FALSE(control<SSCommand>(d, "cmdOpenFile")->isEnabled());
        driver->answerMessage(MsgResult::Ok);
        click(d, "cmdOk");
        EXPECT_EQ(driver->messages().back().message.text,
                  QStringLiteral("Choose the content type of the attached file."));
        EXPECT_TRUE(d.isVisible());
        // The first entry of the list; the stored type is compared with the first of GetMimeTypes
        // at the end.
        control<platform::ComboBox>(d, "cmbContentType")->setListIndex(0);
        // Opening asks first and writes the file into a folder of its own.
        driver->answerMessage(MsgResult::Yes);
        click(d, "cmdRunFileName");
        ASSERT_EQ(driver->openedDocuments.size(), 1);
        const QString opened = driver->openedDocuments.first();
        EXPECT_TRUE(opened.endsWith(QStringLiteral("/Order form.txt"))) << opened.toStdString();
        // What is opened is a copy in another folder, so changes made to it there do not touch the
        // file the user attached.
        EXPECT_NE(QFileInfo(opened).absolutePath(), QFileInfo(form).absolutePath());
        QFile written(opened);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), bytes);
        // Queued before "Ok & New" is clicked, because that click leads to the next editor. The id
        // field there must be empty and open for typing, with nothing carried over from the first.
        driver->answerModal([&](QDialog& next) {
            EXPECT_TRUE(control<MaskEdit>(next, "txtAtrId")->isEnabled());
            EXPECT_EQ(control<MaskEdit>(next, "txtAtrId")->text(), QString());
            QTest::keyClicks(control<MaskEdit>(next, "txtAtrId"), QStringLiteral("Setup"));
            driver->answerOpenFile(script);
            click(next, "cmdOpenFile");
            control<platform::ComboBox>(next, "cmbContentType")->setListIndex(0);
            // The answer is a plain Ok, not a Yes: for a script there is no question to agree to,
            // just the refusal. The count of opened documents stays at 1.
            driver->answerMessage(MsgResult::Ok);
            click(next, "cmdRunFileName");  // a script is never opened from here
            EXPECT_EQ(driver->messages().back().message.text,
                      QStringLiteral("The attached file 'setup.sh' is a program or a script: it is not opened from "
                                     "here."));
            EXPECT_EQ(driver->openedDocuments.size(), 1);
            // Takes the script off again, so Setup is stored with neither bytes nor file name,
            // which the last checks confirm.
            click(next, "cmdDeleteFileName");
            EXPECT_TRUE(control<SSCommand>(next, "cmdOpenFile")->isEnabled());
            click(next, "cmdOk");
        });
        click(d, "cmdOkNew");
    });
    tool(doc, "ID_NewAttribute");
    const ProcessAttribute attached = stored(doc, QStringLiteral("Form"));
    ASSERT_FALSE(attached.isNull());
    // The bytes are equal to those written at the start, control characters included.
    EXPECT_EQ(attached.GetExtendedValue(), bytes);
    EXPECT_EQ(attached.GetFileName(), QStringLiteral("Order form.txt"));
    EXPECT_EQ(attached.GetContentType(), cCustomize().GetMimeTypes().first());
    const ProcessAttribute setup = stored(doc, QStringLiteral("Setup"));
    ASSERT_FALSE(setup.isNull());
    EXPECT_FALSE(setup.HasExtendedValue());
    EXPECT_EQ(setup.GetFileName(), QString());
    // The attribute made in the second editor must also appear in the panel's table, not just in
    // the model.
    EXPECT_GE(attributeRow(doc, QStringLiteral("Setup")), 0);
}
