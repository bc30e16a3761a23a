// The events and extended-property tabs of the entity dialogs as the user reaches them: the
// activity, state and subprocess editors opened by a double click on the diagram, the process
// properties by their tool; values added through the tabs' own buttons, the catalogue selectors
// and a plug-in editor. OK reaches the saved file, Cancel leaves the document as it was.

#include "DiagramRoad.h"

#include "editors/activity/frmEditActivity.h"
#include "editors/entities/frmEditBPProperties.h"
#include "editors/states/StateDialog.h"
#include "platform/ThreeD.h"
#include "platform/controls/DataTable.h"
#include "platform/controls/TabControl.h"
#include "platform/controls/TreeViewX.h"
#include "platform/plugins/cFormEngine.h"

#include <QDir>
#include <QFile>
#include "ProcyraPaths.h"

namespace {
const char* Catalogues[] = {
    "<Dispatchers><Dispatcher><Type><![CDATA[Mail]]></Type><InterfaceType><![CDATA[Smtp]]></InterfaceType>"
    "<Description><![CDATA[Send a mail]]></Description><ExeName>Fake</ExeName><Path>accept</Path>"
    "<Functions>0</Functions></Dispatcher></Dispatchers>",
    "<ExtendedProperties><ExtendedProperty><Type><![CDATA[Note]]></Type><InterfaceType><![CDATA[Text]]>"
    "</InterfaceType><Description><![CDATA[A note]]></Description><ExeName>Fake</ExeName><Path>accept</Path>"
    "<Entities><Entity>Activity</Entity><Entity>State</Entity><Entity>Subprocess</Entity>"
    "<Entity>BusinessProcess</Entity></Entities></ExtendedProperty></ExtendedProperties>"};

void press(SSCommand* button) {
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}
}  // namespace

class EntityEditorsRoadTest : public DiagramRoadTest {
protected:
    void SetUp() override {
        DiagramRoadTest::SetUp();
        const QString plugins = root.path() + QStringLiteral("/plugins");
        QDir().mkpath(plugins);
        ASSERT_TRUE(QFile::copy(QStringLiteral(PROCYRA_FAKE_PLUGIN), plugins + QStringLiteral("/Fake")));
        cFormEngine::SetPlugInFolderForTests(plugins);
        SettingsBackend::instance().setXmlValue(QStringLiteral("DispatchersXml"),
                                                parseXmlElement(QString::fromLatin1(Catalogues[0])));
        SettingsBackend::instance().setXmlValue(QStringLiteral("ExtendedPropertiesXml"),
                                                parseXmlElement(QString::fromLatin1(Catalogues[1])));
    }
    void TearDown() override {
        cFormEngine::SetPlugInFolderForTests(QString());
        DiagramRoadTest::TearDown();
    }
    void openSample() {
        QFile sample(QStringLiteral(PROCYRA_SHARE_DIR "/../examples/sample.qmf"));
        ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
        path = QDir::cleanPath(writeFile(QStringLiteral("docs/Orders.qmf"), sample.readAll()));
        start();
        app().ofrmMain->activateWindow();
        QApplication::setActiveWindow(app().ofrmMain);
        openThroughDialog(path);
        QCoreApplication::processEvents();
        ASSERT_EQ(app().Documents.Count(), 1);
    }
    void saveAndReopen() {
        click(QStringLiteral("ID_Save"));
        ASSERT_FALSE(doc().IsChanged());
        closeActive();
        openThroughDialog(path);
        ASSERT_EQ(app().Documents.Count(), 1);
    }
    QString stored(const QString& xpath) const {
        return doc().Definition().documentElement().selectText(
            QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess/") + xpath);
    }
    // A note through the extended-property tab: the selector's only entry, the editor accepts.
    void addNote(platform::TabControl* tabs, SSCommand* newButton, platform::DataTable* grid) {
        tabs->setSelectedTab(QStringLiteral("ExtendedProperties"));
        const int rows = grid->rowCount();
        driver->answerModal([](QDialog& selector) {
            ASSERT_EQ(::control<platform::DataTable>(selector, "dtExtProp")->rowCount(), 1);
            QTest::keyClick(::control<platform::DataTable>(selector, "dtExtProp"), Qt::Key_Return);
        });
        press(newButton);
        ASSERT_EQ(grid->rowCount(), rows + 1);
        EXPECT_EQ(grid->text(rows, 2), QStringLiteral("A note (edited)"));
    }
    // On "Send invoice": a condition on OnStart, a dispatcher on it and a note.
    void editActivity(frmEditActivity& d) {
        d.ssTabProperties->setSelectedTab(QStringLiteral("Events"));
        platform::TreeViewX* tree = d.TreeEvents;
        ASSERT_EQ(tree->selectedNode().text(), QStringLiteral("OnStart"));
        press(d.cmdNewCondition);
        ASSERT_EQ(d.dtDetails->rowCount(), 1);
        const QList<QTreeWidgetItem*> found =
            tree->findItems(tree->selectedNode().firstChild().text(), Qt::MatchRecursive | Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.first()).center());
        ASSERT_EQ(tree->selectedNode().tag(), QStringLiteral("OnStart/1"));
        driver->answerModal(
            [](QDialog& selector) { QTest::mouseClick(::control<SSCommand>(selector, "cmdOk"), Qt::LeftButton); });
        press(d.cmdNewDispatcher);
        ASSERT_EQ(d.dtDetails->rowCount(), 1);
        EXPECT_EQ(d.dtDetails->text(0, 4), QStringLiteral("Send a mail (edited)"));
        addNote(d.ssTabProperties, d.cmdNewExtProp, d.dtExtendedProperties);
    }

    QString path;
};

TEST_F(EntityEditorsRoadTest, AnActivitysEventsAndExtendedPropertiesReachTheFileOnlyThroughOk) {
    openSample();
    const QStringList disagreements = consistencyDisagreements(doc());
    DiagramNode* activity = diagram().Nodes().Item(QStringLiteral("K|7"));
    ASSERT_NE(activity, nullptr);

    // Selecting the activity first: the documentation panel takes its texts then, not the dialog.
    clickAt(centre(activity));
    const QString before = doc().Definition().xml();
    driver->answerModal([&](QDialog& dialog) {
        auto& d = static_cast<frmEditActivity&>(dialog);
        editActivity(d);
        press(d.cmdCancel);
    });
    doubleClick(activity);
    EXPECT_EQ(driver->pendingAnswers(), 0);
    EXPECT_EQ(doc().Definition().xml(), before);

    driver->answerModal([&](QDialog& dialog) {
        auto& d = static_cast<frmEditActivity&>(dialog);
        editActivity(d);
        press(d.cmdOk);
    });
    doubleClick(diagram().Nodes().Item(QStringLiteral("K|7")));
    EXPECT_EQ(driver->pendingAnswers(), 0);
    EXPECT_TRUE(doc().IsChanged());
    EXPECT_EQ(consistencyDisagreements(doc()), disagreements);

    saveAndReopen();
    const QString event = QStringLiteral("Activities/Activity[ActId='5']/Events/Event[Name='OnStart']/");
    EXPECT_EQ(stored(event + QStringLiteral("DispatchersConditions/DispatcherCondition/ConditionId")),
              QStringLiteral("1"));
    EXPECT_EQ(stored(event + QStringLiteral("DispatchersConditions/DispatcherCondition/Dispatchers/Dispatcher/Type")),
              QStringLiteral("Mail"));
    EXPECT_EQ(
        stored(event + QStringLiteral("DispatchersConditions/DispatcherCondition/Dispatchers/Dispatcher/Description")),
        QStringLiteral("Send a mail (edited)"));
    EXPECT_EQ(stored(QStringLiteral("Activities/Activity[ActId='5']/ExtendedPropertyValues/ExtendedPropertyValue/"
                                    "Description")),
              QStringLiteral("A note (edited)"));
    EXPECT_TRUE(driver->messages().isEmpty());
}

TEST_F(EntityEditorsRoadTest, StateSubprocessAndProcessKeepTheirExtendedPropertiesThroughOkOnly) {
    openSample();
    const QStringList disagreements = consistencyDisagreements(doc());
    struct Case {
        const char* name;
        QString key;     // the entity double-clicked; none: the process, through its tool
        QString values;  // where the process keeps the entity's values
    };
    const Case cases[] = {
        {"state", QStringLiteral("K|3"), QStringLiteral("States/State[SttId='2']/ExtendedPropertyValues")},
        // The subprocess's values, not its own state's.
        {"subprocess", QStringLiteral("K|6"),
         QStringLiteral("Subprocesses/Subprocess[SubProId='4']/ExtendedPropertyValues")},
        {"process", QString(), QStringLiteral("ExtendedPropertyValues")},
    };
    // Selecting first (the documentation panel takes the entity's texts then, not the dialog);
    // with nothing selected (a click on an empty spot) the tool opens the process's dialog.
    const auto select = [&](const Case& c) {
        clickAt(c.key.isEmpty() ? at(300, 1000) : centre(diagram().Nodes().Item(c.key)));
    };
    const auto open = [&](const Case& c) {
        if (c.key.isEmpty())
            click(QStringLiteral("ID_BusinessProcessProperties"));
        else
            doubleClick(diagram().Nodes().Item(c.key));
    };
    // Both kinds of dialog show the same tab; each answer adds a note, then leaves as told.
    const auto answer = [&](bool ok) {
        driver->answerModal([this, ok](QDialog& dialog) {
            SSCommand* okButton = ::control<SSCommand>(dialog, "cmdOk");
            ASSERT_TRUE(okButton->isEnabled()) << "the dialog holds what it edits";
            addNote(::control<platform::TabControl>(dialog, "ssTabProperties"),
                    ::control<SSCommand>(dialog, "cmdNewExtProp"),
                    ::control<platform::DataTable>(dialog, "dtExtendedProperties"));
            press(ok ? okButton : ::control<SSCommand>(dialog, "cmdCancel"));
        });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(c);
        const QString before = doc().Definition().xml();
        answer(false);
        open(c);
        EXPECT_EQ(driver->pendingAnswers(), 0);
        EXPECT_EQ(doc().Definition().xml(), before);
        answer(true);
        open(c);
        EXPECT_EQ(driver->pendingAnswers(), 0);
        EXPECT_EQ(stored(c.values + QStringLiteral("/ExtendedPropertyValue/Description")),
                  QStringLiteral("A note (edited)"));
    }
    EXPECT_EQ(consistencyDisagreements(doc()), disagreements);
    EXPECT_TRUE(doc().IsChanged());

    saveAndReopen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(doc()
                      .Definition()
                      .documentElement()
                      .selectNodes(QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess/") + c.values +
                                   QStringLiteral("/ExtendedPropertyValue"))
                      .size(),
                  1);
        EXPECT_EQ(stored(c.values + QStringLiteral("/ExtendedPropertyValue/Type")), QStringLiteral("Note"));
    }
    // The subprocess's own state carries none.
    EXPECT_TRUE(
        stored(QStringLiteral("States/State[SttId='13']/ExtendedPropertyValues/ExtendedPropertyValue/Type")).isEmpty());
    EXPECT_TRUE(driver->messages().isEmpty());
}

// A save after a value written in a dialog brings in step only what the dialog changed; the file
// must be what a document opened from the same edited tree (never prepared) writes when saved.
TEST_F(EntityEditorsRoadTest, ASaveAfterADialogsOkWritesWhatTheWholePreparationWrites) {
    openSample();
    click(QStringLiteral("ID_Save"));
    ASSERT_FALSE(doc().IsChanged());
    driver->answerModal([&](QDialog& dialog) {
        auto& d = static_cast<frmEditActivity&>(dialog);
        editActivity(d);
        press(d.cmdOk);
    });
    doubleClick(diagram().Nodes().Item(QStringLiteral("K|7")));
    ASSERT_TRUE(doc().IsChanged());
    XmlDocument edited;
    ASSERT_TRUE(edited.loadText(doc().Definition().xml()));
    click(QStringLiteral("ID_Save"));
    ASSERT_FALSE(doc().IsChanged());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    file.close();

    const QString wholePath = QDir::cleanPath(root.filePath(QStringLiteral("docs/Whole.qmf")));
    edited.selectSingleNode(QStringLiteral("/BPDefinition/Properties/FileName")).setCData(wholePath);
    QFile wholeFile(wholePath);
    ASSERT_TRUE(wholeFile.open(QIODevice::WriteOnly));
    wholeFile.write(edited.xml().toUtf8());
    wholeFile.close();
    cDocument whole;
    ASSERT_TRUE(whole.DocLoad(9, wholePath, QString()));
    whole.MarkChanged();
    ASSERT_TRUE(whole.DocSave(false));
    ASSERT_TRUE(wholeFile.open(QIODevice::ReadOnly));
    // The file names differ, and a document without a window keeps no view settings of its nets
    // and stores no pictures into its entities' looks.
    const auto comparable = [](const QByteArray& bytes) {
        XmlDocument parsed;
        EXPECT_TRUE(parsed.loadBytes(bytes));
        for (const XmlNode& view :
             parsed.selectNodes(QStringLiteral("/BPDefinition/DovediREVaraz/Nets/Net/Properties | //Entity/Graphic")))
            view.parent().removeChild(view);
        parsed.selectSingleNode(QStringLiteral("/BPDefinition/Properties/FileName")).setCData(QString());
        return parsed.xml().toStdString();
    };
    EXPECT_EQ(comparable(wholeFile.readAll()), comparable(saved));
}
