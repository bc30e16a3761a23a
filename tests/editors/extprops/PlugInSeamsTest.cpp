// The plug-in editors behind the tree panel's seams: the menu-functions editor the settings name,
// run only while connected, and the attribute dialog's extended-property catalogue and editors.

#include "TestSupport.h"

#include "editors/extprops/PlugInSeams.h"
#include "platform/ThreeD.h"
#include "platform/cCustomize.h"
#include "platform/controls/DataTable.h"
#include "platform/plugins/cFormEngine.h"
#include "server/Synchronizer.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Stands in for the server client with a fixed address and user. The public flag lets a test
// switch between connected and offline without building a new object.
class Server : public OfflineSynchronizer {
public:
    bool IsConnected() const override { return connected; }
    QString GetUrl() const override { return QStringLiteral("https://bpm.example"); }
    QString GetUser() const override { return QStringLiteral("ann"); }
    bool connected = true;
};

class PlugInSeamsTest : public ProcyraTest {
protected:
    void SetUp() override {
        ProcyraTest::SetUp();
        const QString plugins = root.path() + QStringLiteral("/plugins");
        QDir().mkpath(plugins);
        // The same program is installed under two names. With the same path, Fake is accepted and
        // FakeNoCheck fails its check, so the file name alone decides which behaviour a test gets.
        for (const char* name : {"Fake", "FakeNoCheck"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(PROCYRA_FAKE_PLUGIN), plugins + u'/' + QLatin1String(name)));
        cFormEngine::SetPlugInFolderForTests(plugins);
        // Both entries share the interface type and the editor and differ in their entity: Mask is
        // for Attribute, Note for Activity. Only Mask may show up in the attribute dialog.
        SettingsBackend::instance().setXmlValue(
            QStringLiteral("ExtendedPropertiesXml"),
            parseXmlElement(QStringLiteral(
                "<ExtendedProperties><ExtendedProperty><Type>Mask</Type><InterfaceType>Text</InterfaceType>"
                "<Description>Input mask</Description><ExeName>Fake</ExeName><Path>accept</Path>"
                "<Entities><Entity>Attribute</Entity></Entities></ExtendedProperty>"
                "<ExtendedProperty><Type>Note</Type><InterfaceType>Text</InterfaceType>"
                "<Description>A note</Description><ExeName>Fake</ExeName><Path>accept</Path>"
                "<Entities><Entity>Activity</Entity></Entities></ExtendedProperty></ExtendedProperties>")));
    }
    void TearDown() override {
        cFormEngine::SetPlugInFolderForTests(QString());
        ProcyraTest::TearDown();
    }
    // Stores the two settings that choose the menu-functions editor. They stay in force until the
    // next call, so a test must set them before each run that needs other values.
    static void functionsEditor(const QString& exeName, const QString& path) {
        SettingsBackend::instance().setValue(QStringLiteral("FunctionsEditorExeName"), exeName);
        SettingsBackend::instance().setValue(QStringLiteral("FunctionsEditorPath"), path);
    }
    // The definition goes out with an empty Functions element, so any function found in the answer
    // must have come from the editor.
    static MenuFunctionsRequest request() {
        MenuFunctionsRequest r;
        r.definition = parseXmlElement(QStringLiteral("<FreeDefinition><Functions/></FreeDefinition>"));
        r.attributes = parseXmlElement(QStringLiteral("<Attributes><AtrId><![CDATA[Amount]]></AtrId></Attributes>"));
        r.description = QStringLiteral("Tools");
        r.documentType = QStringLiteral("Claims");
        r.caption = QStringLiteral("Trees");
        return r;
    }
    // An empty result means that no session file could be read. The tests take this as proof that
    // no edit started, which holds only if an older file was removed first.
    QString lastSession() const {
        QFile f(cCustomize().GetPlugInDataPath() + QStringLiteral("/last-session.xml"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    Server server;
};

}  // namespace

TEST_F(PlugInSeamsTest, TheFunctionsEditorAnswersAsTheTreePanelExpects) {
    using Result = MenuFunctionsAnswer::Result;
    // One row per outcome. The connection and the two settings are the inputs, and the name
    // appears in the failure output through SCOPED_TRACE.
    struct Case {
        const char* name;
        bool connected;
        QString exeName, path;
        Result expected;
    };
    // The offline row names a working editor on purpose, so its result can come only from the
    // connection. The last row must stay the accepted one, because the code after the loop reuses
    // its settings.
    const Case cases[] = {
        {"offline: no editor is started", false, QStringLiteral("Fake"), QStringLiteral("functions"),
         Result::NotConnected},
        {"no editor installed", true, QString(), QString(), Result::NotLoaded},
        {"the editor's check fails", true, QStringLiteral("FakeNoCheck"), QStringLiteral("functions"),
         Result::NotLoaded},
        {"the user cancels", true, QStringLiteral("Fake"), QStringLiteral("cancel"), Result::Cancelled},
        {"the user accepts", true, QStringLiteral("Fake"), QStringLiteral("functions"), Result::Accepted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A session left by a row that did start an edit would otherwise make a later row look as
        // if it had started one too. Removing the file keeps the rows independent of their order.
        QFile::remove(cCustomize().GetPlugInDataPath() + QStringLiteral("/last-session.xml"));
        server.connected = c.connected;
        functionsEditor(c.exeName, c.path);
        // MenuFunctions returns a callable bound to the server, and the second pair of parentheses
        // runs it with the request.
        const MenuFunctionsAnswer answer = PlugInSeams::MenuFunctions(&server)(request());
        EXPECT_EQ(answer.result, c.expected);
        // Functions are present exactly when the result is Accepted; a cancelled edit gives none,
        // just like an editor that never started.
        EXPECT_EQ(answer.functions.isNull(), c.expected != Result::Accepted);
        // Cancelled is left out because the editor did run in that case, so a session may exist.
        if (c.expected == Result::NotConnected || c.expected == Result::NotLoaded) {
            EXPECT_TRUE(lastSession().isEmpty()) << "no edit was started";
        }
    }
    // The accepted answer: the functions element out of the definition the editor gave back;
    // the request carried the server's address and user, never a password.
    const MenuFunctionsAnswer answer = PlugInSeams::MenuFunctions(&server)(request());
    // This second call relies on what the loop's last row left behind: a connected server and the
    // settings Fake and functions.
    ASSERT_FALSE(answer.functions.isNull());
    EXPECT_EQ(answer.functions.name(), QStringLiteral("Functions"));
    // The path starts at the Functions element, so the answer is that element itself and not the
    // FreeDefinition around it.
    EXPECT_EQ(answer.functions.selectText(QStringLiteral("Function/Description")), QStringLiteral("Print"));
    const QString session = lastSession();
    EXPECT_TRUE(session.contains(QStringLiteral("https://bpm.example")));
    // CDATA and plain text mean the same in XML, so either way of writing the user is accepted.
    EXPECT_TRUE(session.contains(QStringLiteral("<ServerUser><![CDATA[ann]]></ServerUser>")) ||
                session.contains(QStringLiteral("<ServerUser>ann</ServerUser>")));
    // The search ignores case and covers the whole session text, so it also catches the word
    // inside a longer element or attribute name.
    EXPECT_FALSE(session.contains(QStringLiteral("Password"), Qt::CaseInsensitive));
    EXPECT_TRUE(session.contains(QStringLiteral("Amount")));
    EXPECT_TRUE(session.contains(QStringLiteral("<DocumentType><![CDATA[Claims]]></DocumentType>")));
    // Every outcome, including an editor that is not loaded, comes back as a result without a
    // message box; telling the user is left to the caller.
    EXPECT_TRUE(driver->messages().isEmpty());
    // Without a server client the program is never connected.
    functionsEditor(QStringLiteral("Fake"), QStringLiteral("functions"));
    // The settings name an editor that was accepted above, so only the missing server can lead to
    // this result.
    EXPECT_EQ(PlugInSeams::MenuFunctions(nullptr)(request()).result, Result::NotConnected);
}

TEST_F(PlugInSeamsTest, TheAttributeEditorChoosesFromTheCatalogueAndRunsTheEntrysEditor) {
    // Holds two callables that are used in turn: `choose` fills in an entry from the catalogue,
    // and `run` starts the editor for that entry.
    AttributeExtPropEditors editors = PlugInSeams::AttributeExtProps();
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("Attribute"));

    // The selector offers only the entries for attributes; Cancel chooses nothing.
    AttributeExtPropEditors::Entry chosen;
    driver->answerModal([](QDialog& d) {
        EXPECT_EQ(control<platform::DataTable>(d, "dtExtProp")->rowCount(), 1);
        QTest::mouseClick(control<SSCommand>(d, "cmdCancel"), Qt::LeftButton);
    });
    // The empty value list means that nothing counts as already taken, so the entity is the only
    // filter at work.
    EXPECT_FALSE(editors.choose(&owner, ExtPropValues(), chosen));
    // Return in the grid confirms without the test selecting a row, so the selector has to open
    // with its entry ready to be taken.
    driver->answerModal(
        [](QDialog& d) { QTest::keyClick(control<platform::DataTable>(d, "dtExtProp"), Qt::Key_Return); });
    ASSERT_TRUE(editors.choose(&owner, ExtPropValues(), chosen));
    EXPECT_EQ(chosen.type, QStringLiteral("Mask"));
    EXPECT_EQ(chosen.interfaceType, QStringLiteral("Text"));
    EXPECT_EQ(chosen.description, QStringLiteral("Input mask"));

    // The entry's editor, adding then editing.
    AttributeExtPropEditors::Edit edit;
    // `adding` keeps its default here, and the editor reports Mode 0 below, so a new value is what
    // a fresh Edit stands for.
    edit.entry = chosen;
    edit.description = chosen.description;
    edit.attributesList = parseXmlElement(QStringLiteral("<Attributes><AtrId><![CDATA[Amount]]></AtrId></Attributes>"));
    // The return value says whether the editor ran, and `accepted` says whether its answer should
    // be used. Callers need both, since a cancelled run is not a failed start.
    ASSERT_TRUE(editors.run(&owner, edit));
    EXPECT_TRUE(edit.accepted);
    // The fake editor appends its mark to the description it was sent: "Input mask" becomes "Input
    // mask (edited)".
    EXPECT_EQ(edit.resultDescription, QStringLiteral("Input mask (edited)"));
    EXPECT_EQ(edit.resultData.selectText(QStringLiteral("Mode")), QStringLiteral("0"));
    // One AtrId was sent in the list, and the editor reports 1 back.
    EXPECT_EQ(edit.resultData.selectText(QStringLiteral("Attributes")), QStringLiteral("1"));

    AttributeExtPropEditors::Edit again;
    again.entry = chosen;
    // Clearing the flag turns the same entry into an edit, which the editor sees as Mode 1. The
    // existing value goes along as the definition.
    again.adding = false;
    again.description = edit.resultDescription;
    again.definition =
        parseXmlElement(QStringLiteral("<ExtendedPropertyValue><Type>Mask</Type></ExtendedPropertyValue>"));
    ASSERT_TRUE(editors.run(&owner, again));
    EXPECT_TRUE(again.accepted);
    EXPECT_EQ(again.resultData.selectText(QStringLiteral("Mode")), QStringLiteral("1"));

    // An entry the catalogue no longer holds: the editor cannot be started.
    AttributeExtPropEditors::Edit gone;
    // The interface type Text does exist in the catalogue, so it is the type Gone that makes the
    // lookup fail.
    gone.entry = {QStringLiteral("Gone"), QStringLiteral("Text"), QString()};
    EXPECT_FALSE(editors.run(&owner, gone));
    EXPECT_FALSE(gone.accepted);
    // Even the failed start shows no message here, whereas the state's tab reports a missing entry
    // itself.
    EXPECT_TRUE(driver->messages().isEmpty());
}
