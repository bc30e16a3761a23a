// The events and extended-property tabs as a user drives them inside a host dialog: conditions
// and dispatchers added to an activity's working copy through the real buttons, the selector
// and the fake plug-in editor; the copy handed back, saved, and read again from the file.

#include "TestSupport.h"

#include "document/cDocument.h"
#include "editors/events/EventsTab.h"
#include "editors/extprops/ExtendedPropertiesTab.h"
#include "platform/ThreeD.h"
#include "platform/cCustomize.h"
#include "platform/controls/DataTable.h"
#include "platform/controls/TreeViewX.h"
#include "platform/plugins/cFormEngine.h"
#include "platform/processmodel/BusinessProcess.h"

#include "server/Synchronizer.h"

#include <QDir>
#include <QFile>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include "ProcyraPaths.h"

namespace {

// Both entries name the fake plug-in and differ in type, interface and Functions. The Mail entry
// is row 0 of the selector and the Publish entry, with interface Server, is row 1; the tests
// choose by these positions. The Path text tells the fake plug-in how to behave.
const char* DispatcherCatalogue =
    "<Dispatchers>"
    "<Dispatcher><Type><![CDATA[Mail]]></Type><InterfaceType><![CDATA[Smtp]]></InterfaceType>"
    "<Description><![CDATA[Send a mail]]></Description><ExeName>Fake</ExeName><Path>accept</Path>"
    "<Functions>0</Functions></Dispatcher>"
    "<Dispatcher><Type><![CDATA[Publish]]></Type><InterfaceType><![CDATA[Server]]></InterfaceType>"
    "<Description><![CDATA[Publish]]></Description><ExeName>Fake</ExeName><Path>accept</Path>"
    "<Functions>1</Functions></Dispatcher>"
    "</Dispatchers>";

// The entry lists Activity among its entities, the same word TestHost passes to the properties
// tab. The word "accept" occurs once, which lets the crash test swap it with a plain text
// replacement.
const char* PropertyCatalogue =
    "<ExtendedProperties>"
    "<ExtendedProperty><Type><![CDATA[Note]]></Type><InterfaceType><![CDATA[Text]]></InterfaceType>"
    "<Description><![CDATA[A note]]></Description><ExeName>Fake</ExeName><Path>accept</Path>"
    "<Entities><Entity>Activity</Entity><Entity>Initial_Activity</Entity></Entities></ExtendedProperty>"
    "</ExtendedProperties>";

class ConnectedServer : public OfflineSynchronizer {
public:
    // The answer comes from a plain flag that a test can flip while the host is open, so no
    // network is involved.
    bool IsConnected() const override { return connected; }
    bool connected = false;
};

// The host a dialog gives the two tabs: a working copy of one activity of the document.
class TestHost : public QDialog {
public:
    // The callbacks given to the tabs hold references to the document and its process, so the
    // document must outlive the host. The working copy is loaded before the tabs are filled,
    // because filling them reads through those callbacks.
    TestHost(cDocument& doc, qint32 actId, Synchronizer* server) : doc_(doc) {
        setObjectName(QStringLiteral("frmEditActivity"));
        setWindowTitle(QStringLiteral("Activity Properties"));
        // The deep clone separates the copy from the document's own nodes. Without it, edits in
        // the tabs would show in the document before handBack().
        working.LoadXml(doc.GetBusinessProcess().GetActivities().Item(actId).GetXml().cloneNode(true));
        BusinessProcess& bp = doc.GetBusinessProcess();
        auto* tabs = new QTabWidget(this);
        // The tab gets functions instead of values, so each call reads the state of that moment
        // and not a snapshot taken when the host was built.
        EventsTab::Host events{[this] { return working; },
                               [&doc] { return doc.Definition().documentElement().child("Languages"); },
                               [&bp] { return bp.GetAttributes(); },
                               [&bp] {
                                   QStringList names;
                                   for (const ProcessProfile& p : bp.GetProfiles().GetList()) names << p.GetName();
                                   return names;
                               },
                               server,
                               {}};
        eventsTab = new EventsTab(events, tabs);
        ExtendedPropertiesTab::Host props{QStringLiteral("frmEditActivity"), QStringLiteral("Activity"),
                                          [this] { return working.GetExtPropValues(); },
                                          [&bp] {
                                              QStringList ids;
                                              for (const ProcessAttribute& a : bp.GetAttributes().GetList())
                                                  ids << a.GetAtrId();
                                              return ids;
                                          },
                                          [&doc] { return doc.Definition().documentElement().child("Languages"); }};
        propertiesTab = new ExtendedPropertiesTab(props, tabs);
        tabs->addTab(eventsTab, QStringLiteral("Events"));
        tabs->addTab(propertiesTab, QStringLiteral("Extended Properties"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(tabs);
        resize(700, 400);
        // Filling comes last, when both tabs exist. It also gives the events tree its first
        // selection, on which the tests rely right after construction.
        eventsTab->Load();
        propertiesTab->FillExtendedProperties();
    }
    // What the dialog's OK does with the copy.
    bool handBack() {
        // Starting from false means an Update that never sets the flag counts as a failure.
        bool ok = false;
        doc_.GetBusinessProcess().GetActivities().Update(working, &ok);
        doc_.MarkChanged();
        return ok;
    }

    // Public so that a test can look at the copy directly and compare it with the document, which
    // must not change until handBack().
    ProcessActivity working;
    EventsTab* eventsTab = nullptr;
    ExtendedPropertiesTab* propertiesTab = nullptr;

private:
    cDocument& doc_;
};

// The search covers all levels and takes the first exact match, so a text that occurs twice in the
// tree would reach the first node only.
void clickNode(platform::TreeViewX* tree, const QString& text) {
    const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchRecursive | Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    // The item must be scrolled into view first; otherwise its rectangle can lie outside the
    // viewport and the click would miss it.
    tree->scrollToItem(found.first());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.first()).center());
}

void clickButton(SSCommand* button) {
    // A mouse click on a disabled button is silently lost, so the state is checked first and the
    // failure names the button.
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

class EventsRoad : public ProcyraTest {
protected:
    void SetUp() override {
        // The base set-up runs first, as the temporary root folder used below belongs to that
        // class.
        ProcyraTest::SetUp();
        const QString plugins = root.path() + QStringLiteral("/plugins");
        QDir().mkpath(plugins);
        // The copy is named Fake because both catalogues give that as their ExeName.
        ASSERT_TRUE(QFile::copy(QStringLiteral(PROCYRA_FAKE_PLUGIN), plugins + QStringLiteral("/Fake")));
        cFormEngine::SetPlugInFolderForTests(plugins);
        // The catalogues are put in the settings before a host is created, so the selectors have
        // entries to offer.
        SettingsBackend::instance().setXmlValue(QStringLiteral("DispatchersXml"),
                                                parseXmlElement(QString::fromLatin1(DispatcherCatalogue)));
        SettingsBackend::instance().setXmlValue(QStringLiteral("ExtendedPropertiesXml"),
                                                parseXmlElement(QString::fromLatin1(PropertyCatalogue)));
        QFile sample(QStringLiteral(PROCYRA_SHARE_DIR "/../examples/sample.qmf"));
        ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
        // Kept unmodified, since the final-activity test builds its own file from these bytes and
        // not from the ordinary variant.
        original = sample.readAll();
        // The sample's only activity is an initial one; the tests want an ordinary activity.
        QByteArray ordinary = original;
        ordinary.replace("<Kind><![CDATA[I]]></Kind>", "<Kind><![CDATA[N]]></Kind>");
        load(ordinary);
    }
    void load(const QByteArray& content) {
        // The path is kept in the fixture so that a test can save the document and read the same
        // file again.
        path = QDir::cleanPath(writeFile(QStringLiteral("order.qmf"), content));
        ASSERT_TRUE(doc.DocLoad(1, path, QString()));
    }
    void TearDown() override {
        // The plug-in folder is set through a static function and would otherwise carry over into
        // tests that run later in the same process.
        cFormEngine::SetPlugInFolderForTests(QString());
        ProcyraTest::TearDown();
    }
    // Lists the visible buttons in a fixed order and marks disabled ones, as in
    // "cmdEditCondition(off)". The host has to be shown first, because a widget in a hidden window
    // does not count as visible.
    QStringList buttonsShown(EventsTab* tab) const {
        QStringList shown;
        for (SSCommand* b : {tab->cmdNewCondition, tab->cmdEditCondition, tab->cmdDeleteCondition,
                             tab->cmdNewDispatcher, tab->cmdEditDispatcher, tab->cmdDeleteDispatcher})
            if (b->isVisible()) shown << b->objectName() + (b->isEnabled() ? QString() : QStringLiteral("(off)"));
        return shown;
    }

    QByteArray original;
    QString path;
    cDocument doc;
    ConnectedServer server;
};

}  // namespace

TEST_F(EventsRoad, AConditionADispatcherAndAPropertyAddedInTheTabsAreSavedAndReadBack) {
    TestHost host(doc, 1, &server);
    host.show();
    EventsTab* tab = host.eventsTab;
    ASSERT_EQ(tab->TreeEvents->selectedNode().text(), QStringLiteral("OnStart")) << "the first event is selected";
    // With no condition yet, only adding is possible; the other two buttons are shown but
    // disabled.
    EXPECT_EQ(buttonsShown(tab), (QStringList{"cmdNewCondition", "cmdEditCondition(off)", "cmdDeleteCondition(off)"}));

    clickButton(tab->cmdNewCondition);
    ASSERT_EQ(tab->dtDetails->rowCount(), 1);
    EXPECT_EQ(tab->dtDetails->text(0, 0), QStringLiteral("1"));
    EXPECT_EQ(buttonsShown(tab), (QStringList{"cmdNewCondition", "cmdEditCondition", "cmdDeleteCondition"}));

    // The new condition's node, then a dispatcher through the selector and the editor.
    clickNode(tab->TreeEvents, tab->TreeEvents->selectedNode().firstChild().text());
    // The tag joins the event name and the condition's id, here 1. On a condition node the buttons
    // switch from conditions to dispatchers.
    ASSERT_EQ(tab->TreeEvents->selectedNode().tag(), QStringLiteral("OnStart/1"));
    EXPECT_EQ(buttonsShown(tab),
              (QStringList{"cmdNewDispatcher", "cmdEditDispatcher(off)", "cmdDeleteDispatcher(off)"}));
    driver->answerModal([](QDialog& selector) {
        auto* grid = control<platform::DataTable>(selector, "dtDispatchers");
        ASSERT_EQ(grid->rowCount(), 2) << "both entries apply to every kind of activity";
        EXPECT_EQ(grid->text(0, 0), QStringLiteral("Mail"));
        // OK is pressed without picking a row, so this also shows that the first entry, Mail, is
        // taken by default.
        QTest::mouseClick(control<SSCommand>(selector, "cmdOk"), Qt::LeftButton);
    });
    clickButton(tab->cmdNewDispatcher);
    ASSERT_EQ(tab->dtDetails->rowCount(), 1);
    EXPECT_EQ(tab->dtDetails->text(0, 2), QStringLiteral("Mail"));
    // The suffix does not come from the catalogue; it shows that the description went through the
    // fake editor and back into the row.
    EXPECT_EQ(tab->dtDetails->text(0, 4), QStringLiteral("Send a mail (edited)"));
    EXPECT_TRUE(tab->ExistDispatchers());

    // An extended property on the other tab.
    auto* tabs = host.findChild<QTabWidget*>();
    // The tab is changed by a click on its header, so the button on the second page is visible
    // when clickButton checks it.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    ASSERT_EQ(tabs->currentWidget(), host.propertiesTab);
    driver->answerModal([](QDialog& selector) {
        ASSERT_EQ(control<platform::DataTable>(selector, "dtExtProp")->rowCount(), 1);
        // Return in the grid accepts the selected entry, the keyboard counterpart of the OK button
        // used for the dispatcher.
        QTest::keyClick(control<platform::DataTable>(selector, "dtExtProp"), Qt::Key_Return);
    });
    clickButton(host.propertiesTab->cmdNewExtProp);
    ASSERT_EQ(host.propertiesTab->dtExtendedProperties->rowCount(), 1);
    EXPECT_EQ(host.propertiesTab->dtExtendedProperties->text(0, 2), QStringLiteral("A note (edited)"));

    // Nothing reaches the document before the hand-back.
    EXPECT_TRUE(doc.GetBusinessProcess()
                    .GetActivities()
                    .Item(1)
                    .GetEvents()
                    .Item(QStringLiteral("OnStart"))
                    .GetConditions()
                    .GetList()
                    .isEmpty());
    // The order matters: the hand-back puts the copy into the document, and only then does saving
    // write it to the file.
    ASSERT_TRUE(host.handBack());
    ASSERT_TRUE(doc.DocSave(false));

    // A second document loaded from the path holds only what reached the file, so nothing left in
    // the first one's memory can make these checks pass.
    cDocument reread;
    ASSERT_TRUE(reread.DocLoad(2, path, QString()));
    const ProcessActivity activity = reread.GetBusinessProcess().GetActivities().Item(1);
    const QList<DispatcherCondition> conditions =
        activity.GetEvents().Item(QStringLiteral("OnStart")).GetConditions().GetList();
    ASSERT_EQ(conditions.size(), 1);
    // The file gives line ends back as XML reads them: LF.
    EXPECT_EQ(conditions[0].GetScript().replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
              QStringLiteral("Function EvalCondition\n\tEvalCondition=True\nEnd Function"));
    const QList<ActivityDispatcher> dispatchers = conditions[0].GetDispatchers().GetList();
    ASSERT_EQ(dispatchers.size(), 1);
    EXPECT_EQ(dispatchers[0].GetType(), QStringLiteral("Mail"));
    EXPECT_EQ(dispatchers[0].GetInterfaceType(), QStringLiteral("Smtp"));
    EXPECT_EQ(dispatchers[0].GetDescription(), QStringLiteral("Send a mail (edited)"));
    // Mode 0 is what the fake editor leaves for a new dispatcher; after an edit the next test
    // finds 1.
    EXPECT_EQ(dispatchers[0].GetDataNode().child("Mode").text(), QStringLiteral("0"));
    EXPECT_EQ(dispatchers[0].GetTemplateNode().name(), QStringLiteral("FakeTemplate"));
    const QList<ExtPropValue> values = activity.GetExtPropValueList();
    ASSERT_EQ(values.size(), 1);
    EXPECT_EQ(values[0].GetType(), QStringLiteral("Note"));
    EXPECT_EQ(values[0].GetDescription(), QStringLiteral("A note (edited)"));
    EXPECT_EQ(values[0].GetDataNode().name(), QStringLiteral("FakeValue"));
}

TEST_F(EventsRoad, EditAndDeleteChangeOnlyTheWorkingCopyAndFollowTheAnswers) {
    TestHost host(doc, 1, &server);
    host.show();
    EventsTab* tab = host.eventsTab;
    clickButton(tab->cmdNewCondition);
    clickButton(tab->cmdNewCondition);
    ASSERT_EQ(tab->dtDetails->rowCount(), 2);
    EXPECT_EQ(tab->dtDetails->text(1, 0), QStringLiteral("2"));

    // Delete answered No keeps the condition; Yes removes it, its node and its row.
    tab->dtDetails->setCurrentCell(0, 0);
    tab->dtDetails->selectRow(0);
    driver->answerMessage(MsgResult::No);
    clickButton(tab->cmdDeleteCondition);
    EXPECT_EQ(tab->dtDetails->rowCount(), 2);
    driver->answerMessage(MsgResult::Yes);
    // The second attempt uses the Delete key, which asks the same question as the button.
    QTest::keyClick(tab->dtDetails, Qt::Key_Delete);
    ASSERT_EQ(tab->dtDetails->rowCount(), 1);
    // Ids are not renumbered: with condition 1 gone, the remaining row still shows 2.
    EXPECT_EQ(tab->dtDetails->text(0, 0), QStringLiteral("2"));
    const QList<DispatcherCondition> left =
        host.working.GetEvents().Item(QStringLiteral("OnStart")).GetConditions().GetList();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].GetId(), 2);
    EXPECT_EQ(tab->TreeEvents->selectedNode().childCount(), 1);

    // A dispatcher, then an edit: the editor's answer replaces the description of that row.
    clickNode(tab->TreeEvents, tab->TreeEvents->selectedNode().firstChild().text());
    driver->answerModal([](QDialog& selector) { control<SSCommand>(selector, "cmdOk")->click(); });
    clickButton(tab->cmdNewDispatcher);
    ASSERT_EQ(tab->dtDetails->rowCount(), 1);
    tab->dtDetails->setCurrentCell(0, 4);
    tab->dtDetails->selectRow(0);
    clickButton(tab->cmdEditDispatcher);
    // The editor was given the stored description, not the catalogue's, so its suffix now appears
    // twice.
    EXPECT_EQ(tab->dtDetails->text(0, 4), QStringLiteral("Send a mail (edited) (edited)"));
    // Item(2) looks up by id; the list holds a single condition at this point. Mode 1 shows that
    // the editor was opened for an existing dispatcher.
    EXPECT_EQ(host.working.GetEvents()
                  .Item(QStringLiteral("OnStart"))
                  .GetConditions()
                  .Item(2)
                  .GetDispatchers()
                  .Item(1)
                  .GetDataNode()
                  .child("Mode")
                  .text(),
              QStringLiteral("1"));

    // The catalogue lost the entry: the dispatcher stays and the user is told.
    SettingsBackend::instance().setXmlValue(QStringLiteral("DispatchersXml"),
                                            parseXmlElement(QStringLiteral("<Dispatchers/>")));
    driver->answerMessage(MsgResult::Ok);
    clickButton(tab->cmdEditDispatcher);
    EXPECT_EQ(driver->messages().back().message.text, tab->MsgErrorNotExistEditorDispatcher);
    EXPECT_EQ(driver->messages().back().message.icon, MsgIcon::Information);

    // Deleting needs no catalogue entry, so a dispatcher whose editor is gone can still be
    // removed.
    driver->answerMessage(MsgResult::Yes);
    clickButton(tab->cmdDeleteDispatcher);
    EXPECT_EQ(tab->dtDetails->rowCount(), 0);
    EXPECT_FALSE(tab->ExistDispatchers());
    EXPECT_EQ(buttonsShown(tab),
              (QStringList{"cmdNewDispatcher", "cmdEditDispatcher(off)", "cmdDeleteDispatcher(off)"}));
    EXPECT_TRUE(doc.GetBusinessProcess()
                    .GetActivities()
                    .Item(1)
                    .GetEvents()
                    .Item(QStringLiteral("OnStart"))
                    .GetConditions()
                    .GetList()
                    .isEmpty())
        << "the document keeps what it had until the hand-back";
}

TEST_F(EventsRoad, AServerDispatcherNeedsAConnectionAndNeverGetsThePassword) {
    TestHost host(doc, 1, &server);
    host.show();
    EventsTab* tab = host.eventsTab;
    clickButton(tab->cmdNewCondition);
    clickNode(tab->TreeEvents, tab->TreeEvents->selectedNode().firstChild().text());
    // Row 1 is the Publish entry, whose interface type is Server.
    auto chooseServerEntry = [](QDialog& selector) {
        control<platform::DataTable>(selector, "dtDispatchers")->selectRow(1);
        control<SSCommand>(selector, "cmdOk")->click();
    };

    // Both answers are queued before the click, because the selector and the refusal message both
    // appear while it is being handled.
    driver->answerModal(chooseServerEntry);
    driver->answerMessage(MsgResult::Ok);
    clickButton(tab->cmdNewDispatcher);
    EXPECT_EQ(driver->messages().back().message.text,
              QStringLiteral("Can't Launch this Dispatcher. Connect to Server First."));
    EXPECT_EQ(tab->dtDetails->rowCount(), 0);

    // The tab was built while the flag was false, so the next attempt succeeds only because the
    // connection is asked for each time.
    server.connected = true;
    server.SetUrl(QStringLiteral("https://bpm.example.org"));
    server.SetUser(QStringLiteral("ana"));
    server.SetPassword(QStringLiteral("s3cret"));
    driver->answerModal(chooseServerEntry);
    clickButton(tab->cmdNewDispatcher);
    EXPECT_EQ(tab->dtDetails->rowCount(), 1);
    // The fake plug-in leaves the session it received in this file, which shows what actually
    // crossed to the other program.
    QFile sent(cCustomize().GetPlugInDataPath() + QStringLiteral("/last-session.xml"));
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
    const QByteArray session = sent.readAll();
    // Finding the address and the user proves that the file holds the session; without these two
    // checks an empty file would also pass the password check.
    EXPECT_TRUE(session.contains("https://bpm.example.org"));
    EXPECT_TRUE(session.contains("ana"));
    EXPECT_FALSE(session.contains("s3cret"));
}

TEST_F(EventsRoad, AnEditorThatCrashesChangesNothingAndSaysSo) {
    // Replacing the path text makes the same catalogue entry start a plug-in that crashes.
    SettingsBackend::instance().setXmlValue(
        QStringLiteral("ExtendedPropertiesXml"),
        parseXmlElement(
            QString::fromLatin1(PropertyCatalogue).replace(QStringLiteral("accept"), QStringLiteral("crash"))));
    TestHost host(doc, 1, &server);
    host.show();
    // The events page is in front at first, and clickButton requires a visible button.
    host.findChild<QTabWidget*>()->setCurrentWidget(host.propertiesTab);
    driver->answerModal([](QDialog& selector) { control<SSCommand>(selector, "cmdOk")->click(); });
    driver->answerMessage(MsgResult::Ok);
    clickButton(host.propertiesTab->cmdNewExtProp);
    EXPECT_EQ(host.propertiesTab->dtExtendedProperties->rowCount(), 0);
    EXPECT_TRUE(host.working.GetExtPropValueList().isEmpty());
    EXPECT_TRUE(driver->messages().back().message.text.contains(QStringLiteral("stopped unexpectedly")));
    // After the crash the host must accept input again, so the user can go on working or close it.
    EXPECT_TRUE(host.isEnabled());
}

TEST_F(EventsRoad, AFinalActivityShowsItsEventsButNoButtons) {
    cDocument finalDoc;
    // A final activity carries the attribute "ActividadFinal" first.
    QByteArray final = original;
    final.replace("<ActivityAttributes/>",
                  "<ActivityAttributes><AtrId><![CDATA[ActividadFinal]]></AtrId></ActivityAttributes>");
    path = QDir::cleanPath(writeFile(QStringLiteral("final.qmf"), final));
    ASSERT_TRUE(finalDoc.DocLoad(3, path, QString()));
    TestHost host(finalDoc, 1, &server);
    host.show();
    // The replacement does nothing if the sample lacks that exact empty element, so this stops the
    // test before it judges an ordinary activity.
    ASSERT_EQ(host.working.GetAttributes().value(0), QStringLiteral("ActividadFinal"));
    // The three event nodes are still listed for viewing, while the empty list below means no
    // button is shown, not even a disabled one.
    EXPECT_EQ(host.eventsTab->TreeEvents->root().childCount(), 3);
    EXPECT_EQ(buttonsShown(host.eventsTab), QStringList());
}
