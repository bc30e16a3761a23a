// The extended-property tab on a state's working copy: what the selector offers, and how edit
// and delete follow the user's answers, the catalogue and the editor.

#include "TestSupport.h"

#include "editors/extprops/CatalogueSelector.h"
#include "editors/extprops/ExtendedPropertiesTab.h"
#include "platform/ThreeD.h"
#include "platform/cCustomize.h"
#include "platform/controls/DataTable.h"
#include "platform/plugins/cFormEngine.h"
#include "platform/processmodel/ProcessState.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The path tells the fake editor how to answer: with "cancel" the value stays as it was, with
// "accept" it comes back edited. Type also supplies the description, so Fresh becomes "Fresh
// property".
QString entry(const QString& type, const QString& exe, const QString& path, const QString& entities) {
    return QStringLiteral(
               "<ExtendedProperty><Type>%1</Type><InterfaceType>I</InterfaceType>"
               "<Description>%1 property</Description><ExeName>%2</ExeName><Path>%3</Path>"
               "<Entities>%4</Entities></ExtendedProperty>")
        .arg(type, exe, path, entities);
}

const QString StateOnly = QStringLiteral("<Entity>State</Entity>");

// Puts the tab in a real dialog over a state that already holds one value. The tab reads the
// values, the attribute ids and a further node through callbacks, so the tests can check `working`
// directly after each action.
class ExtendedPropertiesTabTest : public ProcyraTest {
protected:
    void SetUp() override {
        ProcyraTest::SetUp();
        const QString plugins = root.path() + QStringLiteral("/plugins");
        QDir().mkpath(plugins);
        // The copy fails if the source is missing or the target already exists. A fatal failure
        // here makes the framework skip the test body, which would otherwise use a null `tab`.
        ASSERT_TRUE(QFile::copy(QStringLiteral(PROCYRA_FAKE_PLUGIN), plugins + QStringLiteral("/Fake")));
        cFormEngine::SetPlugInFolderForTests(plugins);
        // The state carries "Kept" already.
        working.LoadXml(parseXmlElement(QStringLiteral(
            "<State><SttId>4</SttId><ExtendedPropertyValues><ExtendedPropertyValue><Type><![CDATA[Kept]]></Type>"
            "<InterfaceType><![CDATA[I]]></InterfaceType><Description><![CDATA[Kept value]]></Description>"
            "<DataNode><Old/></DataNode></ExtendedPropertyValue></ExtendedPropertyValues></State>")));
        host.setWindowTitle(QStringLiteral("State Properties"));
        // The host is the parent and deletes the tab, so the fixture never does. The callback
        // captures `this` and fetches the values of `working` at each call.
        tab = new ExtendedPropertiesTab(
            {QStringLiteral("frmEditState"), QStringLiteral("State"), [this] { return working.GetExtPropValues(); },
             [] {
                 return QStringList{"A1", "A2", "A3"};
             },
             [] { return XmlNode(); }},
            &host);
        (new QVBoxLayout(&host))->addWidget(tab);
        host.show();
    }
    void TearDown() override {
        // The folder is set through a static function and would carry over into later tests, so it
        // is reset here.
        cFormEngine::SetPlugInFolderForTests(QString());
        ProcyraTest::TearDown();
    }
    // May be called again in the middle of a test. Later clicks are expected to follow the new
    // catalogue without the tab being filled again.
    void catalogue(const QString& entries) {
        SettingsBackend::instance().setXmlValue(QStringLiteral("ExtendedPropertiesXml"),
                                                parseXmlElement(QStringLiteral("<ExtendedProperties>") + entries +
                                                                QStringLiteral("</ExtendedProperties>")));
    }
    // Returns what the last editor run recorded, or an empty string when the file cannot be
    // opened.
    QString lastSession() const {
        QFile f(cCustomize().GetPlugInDataPath() + QStringLiteral("/last-session.xml"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Declared before `host` because members are destroyed in reverse order: the dialog and its
    // tab go first, while the values they read still exist.
    ProcessState working;
    QDialog host;
    ExtendedPropertiesTab* tab = nullptr;
};

}  // namespace

TEST_F(ExtendedPropertiesTabTest, TheSelectorOffersOnlyWhatTheEntityMayStillTake) {
    // Each entry tests one reason: Kept is already on the state, Other names "state" in lower case
    // and Activity but not State, and Fresh passes both checks. One row of three is left.
    catalogue(entry(QStringLiteral("Kept"), QStringLiteral("Fake"), QStringLiteral("accept"), StateOnly) +
              entry(QStringLiteral("Other"), QStringLiteral("Fake"), QStringLiteral("accept"),
                    QStringLiteral("<Entity>state</Entity><Entity>Activity</Entity>")) +
              entry(QStringLiteral("Fresh"), QStringLiteral("Fake"), QStringLiteral("accept"), StateOnly));
    tab->FillExtendedProperties();
    ASSERT_EQ(tab->dtExtendedProperties->rowCount(), 1);
    EXPECT_TRUE(tab->dtExtendedProperties->isColumnHidden(3));
    // The hidden column carries the value's data as a node. It is the element inside DataNode,
    // here Old, not DataNode itself.
    EXPECT_EQ(tab->dtExtendedProperties->node(0, 3).name(), QStringLiteral("Old"));

    // The answer has to be queued before the key press, because the selector opens modally during
    // that press and the test gets control back only after it closes.
    driver->answerModal([](QDialog& d) {
        auto* grid = control<platform::DataTable>(d, "dtExtProp");
        ASSERT_EQ(grid->rowCount(), 1);
        EXPECT_EQ(grid->text(0, 0), QStringLiteral("Fresh"));
        EXPECT_TRUE(control<SSCommand>(d, "cmdOk")->isEnabled());
        control<SSCommand>(d, "cmdCancel")->click();
    });
    QTest::keyClick(tab->dtExtendedProperties, Qt::Key_Insert);
    EXPECT_EQ(tab->dtExtendedProperties->rowCount(), 1) << "a cancelled selector changes nothing";

    // Nothing left to offer: OK is off, Enter does nothing, and the selector ends cancelled.
    catalogue(entry(QStringLiteral("Kept"), QStringLiteral("Fake"), QStringLiteral("accept"), StateOnly));
    frmExtPropSelector selector;
    selector.TypeEntity = QStringLiteral("State");
    // The state already holds Kept/I, the only entry in the catalogue, so the grid starts empty.
    selector.PropsSelected = working.GetExtPropValues();
    driver->answerModal([](QDialog& d) {
        EXPECT_FALSE(control<SSCommand>(d, "cmdOk")->isEnabled());
        QTest::keyClick(control<platform::DataTable>(d, "dtExtProp"), Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
    });
    ui().runModal(selector);
    // The handler never presses Cancel, yet the outcome must read as cancelled so that a caller
    // does not go on without a chosen entry.
    EXPECT_TRUE(selector.Cancelado());
}

TEST_F(ExtendedPropertiesTabTest, EditSendsTheValueAndTakesTheAnswerOnlyWhenTheEditorAccepts) {
    catalogue(entry(QStringLiteral("Kept"), QStringLiteral("Fake"), QStringLiteral("cancel"), StateOnly));
    tab->FillExtendedProperties();
    tab->dtExtendedProperties->selectRow(0);
    QTest::keyClick(tab->dtExtendedProperties, Qt::Key_Return);
    // The path "cancel" makes the editor decline, so the stored value must keep its old
    // description.
    EXPECT_EQ(working.GetExtPropValues().Item(QStringLiteral("Kept"), QStringLiteral("I")).GetDescription(),
              QStringLiteral("Kept value"));

    XmlDocument session;
    ASSERT_TRUE(session.loadText(lastSession()));
    // The request is recorded even though the run was cancelled, which lets the test check what
    // was sent apart from what was taken back.
    const XmlNode request = session.documentElement().child("FormEngineData");
    // Mode 1 marks the edit of an existing value; adding a new one sends 0.
    EXPECT_EQ(request.child("Mode").text(), QStringLiteral("1"));
    EXPECT_EQ(request.child("Description").text(), QStringLiteral("Kept value"));
    // The whole stored value travels inside Definition, with its data still under DataNode.
    EXPECT_EQ(request.child("Definition").child("ExtendedPropertyValue").child("DataNode").child("Old").name(),
              QStringLiteral("Old"));
    EXPECT_EQ(request.child("Attributes").children("AtrId").size(), 3);
    // The ids come from the tab's callback as A1, A2, A3, so index 2 being A3 shows that their
    // order is kept.
    EXPECT_EQ(request.child("Attributes").children("AtrId")[2].text(), QStringLiteral("A3"));

    catalogue(entry(QStringLiteral("Kept"), QStringLiteral("Fake"), QStringLiteral("accept"), StateOnly));
    // No row is selected again here, so the button depends on the selection having survived the
    // cancelled edit.
    control<SSCommand>(host, "cmdEditExtProp")->click();
    // The value is still found under Kept/I: an edit replaces the description and the data node,
    // while the key stays.
    const ExtPropValue value = working.GetExtPropValues().Item(QStringLiteral("Kept"), QStringLiteral("I"));
    EXPECT_EQ(value.GetDescription(), QStringLiteral("Kept value (edited)"));
    EXPECT_EQ(value.GetDataNode().name(), QStringLiteral("FakeValue"));
    // The grid has to show the new text without another call to FillExtendedProperties.
    EXPECT_EQ(tab->dtExtendedProperties->text(0, 2), QStringLiteral("Kept value (edited)"));
    EXPECT_EQ(tab->dtExtendedProperties->text(0, 0), QStringLiteral("Kept"));

    // Its entry left the catalogue: the value stays and the user is told.
    catalogue({});
    driver->answerMessage(MsgResult::Ok);
    control<SSCommand>(host, "cmdEditExtProp")->click();
    EXPECT_EQ(driver->messages().back().message.text, tab->MsgErrorNotExistEditorExtProp);
    EXPECT_EQ(driver->messages().back().message.icon, MsgIcon::Information);
}

// The first half runs without the test storing a catalogue, since deleting a value needs no entry
// for it.
TEST_F(ExtendedPropertiesTabTest, DeleteAsksFirstAndAMissingEditorIsReportedWithoutChange) {
    tab->FillExtendedProperties();
    tab->dtExtendedProperties->selectRow(0);
    // The refusal comes first, so the same row is still there for the confirmed delete below.
    driver->answerMessage(MsgResult::No);
    QTest::keyClick(tab->dtExtendedProperties, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(tab->dtExtendedProperties->rowCount(), 1);
    EXPECT_EQ(driver->messages().back().message.buttons, MsgButtons::YesNo);
    driver->answerMessage(MsgResult::Yes);
    control<SSCommand>(host, "cmdDeleteExtProp")->click();
    EXPECT_EQ(tab->dtExtendedProperties->rowCount(), 0);
    EXPECT_TRUE(working.GetExtPropValueList().isEmpty());
    // Messages add up over the test, so the count is taken after the confirmed delete and must not
    // grow on a click with an empty grid.
    const int asked = driver->messages().size();
    control<SSCommand>(host, "cmdDeleteExtProp")->click();
    EXPECT_EQ(driver->messages().size(), asked) << "no row, no question";

    // Only Fake was copied into the plug-in folder, so the entry can be chosen but its editor
    // cannot be found.
    catalogue(entry(QStringLiteral("Fresh"), QStringLiteral("Missing"), QStringLiteral("accept"), StateOnly));
    // Both answers are queued before the click because one click leads through the selector and
    // then the error message.
    driver->answerModal([](QDialog& d) { control<SSCommand>(d, "cmdOk")->click(); });
    driver->answerMessage(MsgResult::Ok);
    control<SSCommand>(host, "cmdNewExtProp")->click();
    const MessageRequest said = driver->messages().back().message;
    EXPECT_EQ(said.icon, MsgIcon::Critical);
    EXPECT_TRUE(said.text.contains(QStringLiteral("not installed"))) << said.text.toStdString();
    // Choosing an entry adds nothing by itself. If a value were stored before the editor had run,
    // an empty one would be left behind here.
    EXPECT_TRUE(working.GetExtPropValueList().isEmpty());
    EXPECT_EQ(tab->dtExtendedProperties->rowCount(), 0);
}
