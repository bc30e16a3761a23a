// A loaded document shown in its window: the window the maker made, the notifier's events on
// activation, the panels' flags and closing through the window.

#include "SampleDocument.h"
#include "TestSupport.h"

#include "diagram/DocumentWindow.h"
#include "docwindow/frmDocument.h"
#include "docwindow/frmTrees.h"
#include "diagram/DocumentView.h"
#include "document/cDocument.h"
#include "platform/ErrorLogger.h"
#include "platform/Notifier.h"
#include "platform/Xml.h"
#include "platform/XmlTemplates.h"
#include "platform/cCustomize.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramLink.h"
#include "platform/diagram/DiagramNode.h"
#include "platform/diagram/NetManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTest>

namespace {

// Holds one document with its own notifier, whose signals are written as text into events. A test
// calls load() to get the window, then addEntities() if it needs nodes, then show(), because the
// entities go into the model and are drawn when the document is shown. Answers to boxes are queued
// on the driver before the call that opens them.
class DocumentGlueTest : public ProcyraTest {
protected:
    // The base class is set up first, and the window maker is installed before any document is
    // loaded, because load() expects loading to produce a window.
    void SetUp() override {
        ProcyraTest::SetUp();
        installDocumentWindow();
        doc = std::make_unique<cDocument>();
        doc->DocKey = QStringLiteral("K|1");
        // The document gets the address of a notifier that the fixture owns. The member is
        // declared before doc and is therefore destroyed after it.
        doc->oNotifier = &notifier;
        record();
    }

    // The document goes first, while the notifier and the event list still exist, so a signal
    // raised on its way out can still be recorded. The window maker is taken back after that, so
    // it does not stay installed for a later test.
    void TearDown() override {
        doc.reset();
        // Objects passed to deleteLater wait for an event loop, and none runs after the test body.
        // Delivering these events by hand destroys them before the base class tears down its part.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        cDocument::SetWindowMaker({});
        setActiveDocumentKey(QString());
        ProcyraTest::TearDown();
    }

    // The new-document template with one root net, pattern folders inside the templates folder.
    static QString sampleDocument() { return sampleDocumentText(); }

    // The assertions leave this function when they fail, not the test that called it, and window
    // then stays null. That is why it returns void and sets window last.
    void load() {
        ASSERT_TRUE(doc->DocLoad(1, QString(), sampleDocument()));
        ASSERT_NE(DocumentView::of(*doc)->Window(), nullptr);
        window = DocumentView::of(*doc)->Window();
    }

    // Two entities in the root net, as drawing them would have left them.
    void addEntities() {
        // The entities are written straight into the XML of the current net, so this works without
        // a visible window and does not go through the user's editing. The tests later find them
        // in the diagram under the keys K|1 and K|2.
        XmlNode net = doc->CurrentNet();
        // The pattern folder is read from the document's own definition, so it follows whatever
        // the sample document names.
        const QString folder =
            doc->Definition().selectSingleNode(QStringLiteral("/BPDefinition/Properties/EntitiesPatternPath")).text();
        NetManager nets;
        nets.AddEntity(net, 600, 600, QStringLiteral("Activity"), folder, doc->GetLanguagesAvailablesforDoc(), 0, 0);
        nets.AddEntity(net, 3000, 600, QStringLiteral("State"), folder, doc->GetLanguagesAvailablesforDoc(), 0, 0);
    }

    // Shows the document in its window, as opening it does.
    void show() {
        // Events posted while showing are handled before the test goes on, so the checks see the
        // window in its settled state.
        DocumentView::required(*doc).DocShow();
        QCoreApplication::processEvents();
    }

    // The lines of the error log; none when nothing was reported.
    static QStringList errorLog() {
        // A log file that cannot be opened, as when none was written, gives an empty list, the
        // same as an empty file. Tests can therefore check isEmpty() for "nothing reported".
        QFile log(cCustomize().GetLogFolder() + QLatin1Char('/') + ErrorLogger::programName() + QStringLiteral(".log"));
        if (!log.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Connects one recorder to each signal of interest. An entry is the signal's name followed by
    // its arguments, separated by blanks: ZoomChange with 100 becomes "ZoomChange 100". A signal
    // not connected here leaves no trace in events, so a test that expects one must add it.
    void record() {
        // The outer lambda fixes the name and the inner one takes arguments of any number and
        // type, so the same body fits all the signals. Keeping the bare pointer to the name is
        // fine because string literals live as long as the program.
        const auto log = [this](const char* name) {
            return [this, name](const auto&... args) {
                // An argument whose text is null is left out of the entry. This drops the signal
                // tag, and would also drop a null string passed as an argument.
                QStringList parts{QLatin1String(name)};
                ((toText(args).isNull() ? void() : void(parts << toText(args))), ...);
                events << parts.join(QLatin1Char(' '));
            };
        };
        notifier.handle(&Notifier::DocActivate, &notifier, QStringLiteral("test.DocActivate"), log("DocActivate"));
        notifier.handle(&Notifier::ZoomChange, &notifier, QStringLiteral("test.ZoomChange"), log("ZoomChange"));
        notifier.handle(&Notifier::ChangeStatusPanelDocumentation, &notifier, QStringLiteral("test.Doc"),
                        log("PanelDocumentation"));
        notifier.handle(&Notifier::ChangeStatusPanelTasks, &notifier, QStringLiteral("test.Tasks"), log("PanelTasks"));
        notifier.handle(&Notifier::ChangeStatusPanelTrees, &notifier, QStringLiteral("test.Trees"), log("PanelTrees"));
        notifier.handle(&Notifier::ChangeStatusToolsNavigationNet, &notifier, QStringLiteral("test.Nav"),
                        log("NavigationNet"));
        notifier.handle(&Notifier::DiagramShowGridStatus, &notifier, QStringLiteral("test.Grid"), log("ShowGrid"));
        notifier.handle(&Notifier::DiagramSnapToGridStatus, &notifier, QStringLiteral("test.Snap"), log("SnapToGrid"));
        notifier.handle(&Notifier::DiagramGridSize, &notifier, QStringLiteral("test.Size"), log("GridSize"));
        notifier.handle(&Notifier::DiagramGridStyle, &notifier, QStringLiteral("test.Style"), log("GridStyle"));
        notifier.handle(&Notifier::DocDestroy, &notifier, QStringLiteral("test.Destroy"), log("DocDestroy"));
    }

    // The plain overloads win for bool, qint32 and QString, and the template below catches the
    // other types with a null string. An enum or a wider integer would therefore vanish from the
    // text, which is why the activation test converts the grid style to qint32 first.
    static QString toText(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }
    static QString toText(qint32 n) { return QString::number(n); }
    static QString toText(const QString& s) { return s; }
    // The notifier's private signal tag carries nothing.
    template <class T>
    static QString toText(const T&) {
        return QString();
    }

    // Members are destroyed in reverse order, events first. The handlers write to events through
    // the fixture, so the document is reset in TearDown, while the list is still there.
    Notifier notifier;
    std::unique_ptr<cDocument> doc;
    // QPointer turns null when the window is destroyed. The closing tests use this to tell a
    // deleted window from one that is merely hidden.
    QPointer<frmDocument> window;
    QStringList events;
};

// Loading alone has to bring the window into step with the document, so show() is not called: the
// caption and the three panel flags must match, and the view must hand out the very diagram object
// the window owns.
TEST_F(DocumentGlueTest, LoadingMakesTheWindowFromTheDocument) {
    load();
    EXPECT_EQ(window->Caption(), doc->Caption());
    EXPECT_EQ(window->WinDocVisible, doc->DocPanelVisible());
    EXPECT_EQ(window->WinTaskVisible, doc->TasksPanelVisible());
    EXPECT_EQ(window->WinTreesVisible, doc->TreesPanelVisible());
    EXPECT_EQ(DocumentView::of(*doc)->Diagram(), window->AddFlow);
    EXPECT_TRUE(window->oLanguages);
}

TEST_F(DocumentGlueTest, ShownDocumentDrawsTheRootNet) {
    load();
    addEntities();
    show();
    EXPECT_TRUE(window->isVisible());
    DiagramControl* diagram = DocumentView::of(*doc)->Diagram();
    ASSERT_NE(diagram, nullptr);
    EXPECT_EQ(diagram->Nodes().Count(), 2);
    // These are the keys of the two nodes. The first has the same text as the document's own key,
    // but here it is looked up among the diagram's nodes.
    EXPECT_NE(diagram->Nodes().Find(QStringLiteral("K|1")), nullptr);
    EXPECT_NE(diagram->Nodes().Find(QStringLiteral("K|2")), nullptr);
}

TEST_F(DocumentGlueTest, ActivationTellsTheNotifierInOrder) {
    load();
    window->Show();
    QCoreApplication::processEvents();
    // The document must be the active one for the four grid events to be raised. The test below
    // sets another key and gets none of them.
    setActiveDocumentKey(doc->DocKey);
    // Loading and showing may already have raised events, so the list is emptied just before the
    // handler is called directly.
    events.clear();
    DocumentView::required(*doc).ofrmDocument_ActivateForm();
    // The expected panel values are read from the document, so the test fixes the order of the
    // events and not the panels' initial state.
    const QString docPanel = toText(doc->DocPanelVisible()), tasks = toText(doc->TasksPanelVisible()),
                  trees = toText(doc->TreesPanelVisible());
    // The whole list is compared, so an extra, missing or misplaced event fails: first the
    // document, then zoom, three panels, navigation and last the four grid settings.
    EXPECT_EQ(
        events,
        (QStringList{QStringLiteral("DocActivate K|1"), QStringLiteral("ZoomChange 100"),
                     QStringLiteral("PanelDocumentation ") + docPanel, QStringLiteral("PanelTasks ") + tasks,
                     QStringLiteral("PanelTrees ") + trees, QStringLiteral("NavigationNet 0"),
                     QStringLiteral("ShowGrid ") + toText(DocumentView::of(*doc)->Diagram()->ShowGrid()),
                     QStringLiteral("SnapToGrid ") + toText(DocumentView::of(*doc)->Diagram()->SnapToGrid()),
                     QStringLiteral("GridSize ") + QString::number(DocumentView::of(*doc)->Diagram()->XGrid()),
                     QStringLiteral("GridStyle ") + toText(qint32(DocumentView::of(*doc)->Diagram()->GridStyle()))}));
    EXPECT_EQ(doc->Caption(), window->Caption());
}

TEST_F(DocumentGlueTest, ActivationGoesOnAfterAFailingStepAndSkipsGridWhenNotActive) {
    load();
    // This second handler on ZoomChange throws after the recorder, connected in SetUp, has already
    // noted the event. The steps after the zoom must still run.
    notifier.handle(&Notifier::ZoomChange, &notifier, QStringLiteral("test.Fail"),
                    [](qint32) { throw Failure(FailureNo::InvalidArgument, QStringLiteral("zoom refused")); });
    // The answer has to be queued before the activation, because the report is a box that waits
    // for one.
    driver->answerMessage(MsgResult::Ok);  // the report of the failing step
    // With another document active the grid events are left out. Of the ten entries in the test
    // above, the last four go and six remain, ending with the navigation event.
    setActiveDocumentKey(QStringLiteral("K|other"));
    events.clear();
    DocumentView::required(*doc).ofrmDocument_ActivateForm();
    // ASSERT is needed because first() and last() below require a list that is not empty.
    ASSERT_EQ(events.size(), 6) << events.join(QLatin1String(", ")).toStdString();
    EXPECT_EQ(events.first(), QStringLiteral("DocActivate K|1"));
    EXPECT_EQ(events.last(), QStringLiteral("NavigationNet 0"));
}

TEST_F(DocumentGlueTest, PanelFlagsFollowTheWindowsShowAndHide) {
    load();
    events.clear();
    // The window's show and hide handlers are called directly, in an order that differs from the
    // activation order, so the recorded events must follow the calls.
    DocumentView::required(*doc).ofrmDocument_HideForm(frmDocument::KeyTasks);
    DocumentView::required(*doc).ofrmDocument_ShowForm(frmDocument::KeyTrees);
    DocumentView::required(*doc).ofrmDocument_HideForm(frmDocument::KeyDocumentation);
    DocumentView::required(*doc).ofrmDocument_HideForm(QStringLiteral("frmtasks"));  // names compare exactly
    EXPECT_FALSE(doc->TasksPanelVisible());
    EXPECT_TRUE(doc->TreesPanelVisible());
    EXPECT_FALSE(doc->DocPanelVisible());
    // Four calls give three events: the name in lower case matches no panel and is ignored without
    // a signal.
    EXPECT_EQ(events, (QStringList{QStringLiteral("PanelTasks 0"), QStringLiteral("PanelTrees 1"),
                                   QStringLiteral("PanelDocumentation 0")}));
    // Panels shown or hidden through the window's handlers do not count as an edit. The panel
    // commands tested further down do mark the document as changed.
    EXPECT_FALSE(doc->IsChanged());
}

TEST_F(DocumentGlueTest, SavingUnderANewNameRenamesTheWindow) {
    load();
    window->Show();
    QCoreApplication::processEvents();
    const QString path = root.filePath(QStringLiteral("Renamed.qmf"));
    // The file name is queued first, since DocSaveAs asks for it while it runs. A failed save ends
    // the test, because the captions would then prove nothing.
    driver->answerSaveFile(path);
    ASSERT_TRUE(doc->DocSaveAs());
    EXPECT_EQ(doc->Caption(), path);
    EXPECT_EQ(window->Caption(), path);
}

// The user's mouse, keys and double-clicks on the diagram reach the document without a box or a
// line in the error log: a double-click opens the editor of the selected entity, the others
// count as edits.
TEST_F(DocumentGlueTest, TheUsersEventsOnTheDiagramReachTheDocumentQuietly) {
    load();
    addEntities();
    show();
    setActiveDocumentKey(doc->DocKey);
    DiagramControl* diagram = DocumentView::of(*doc)->Diagram();
    ASSERT_NE(diagram, nullptr);
    ASSERT_TRUE(diagram->isVisible());
    QWidget* surface = diagram->viewport();
    // Loading, adding the entities to the model and showing them must leave the document
    // unchanged. Otherwise the check after the first click would not show that the click made the
    // difference.
    ASSERT_FALSE(doc->IsChanged());

    // The first point lies on the node of the first entity and the second on blank surface. Moving
    // the entities in addEntities() means adjusting these points too.
    const QPoint node(60, 60), empty(400, 300);
    QTest::mouseClick(surface, Qt::LeftButton, {}, node);
    EXPECT_TRUE(doc->IsChanged());
    // Press, move and release over blank surface make a drag of 40 by 30 pixels, which must add no
    // node. The count of two at the end confirms it.
    QTest::mousePress(surface, Qt::LeftButton, {}, empty);
    QTest::mouseMove(surface, empty + QPoint(40, 30));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, empty + QPoint(40, 30));
    QTest::mouseClick(surface, Qt::RightButton, {}, node);
    // A double-click opens the editor of what is selected; each is cancelled here. The
    // entities of this net have no activity in the model: the editor says so and offers no OK.
    for (int i = 0; i < 2; ++i) driver->answerModal([](QDialog& d) { d.reject(); }).answerMessage(MsgResult::Ok);
    // The answers for both double-clicks are already queued, because an open dialog holds up the
    // call until it is answered. The second double-click is on blank surface and still opens the
    // editor.
    QTest::mouseDClick(surface, Qt::LeftButton, {}, node);
    QTest::mouseDClick(surface, Qt::LeftButton, {}, empty);
    // The plus key of the number pad raises the zoom from 100 to 110, and the asterisk brings it
    // back to 100. The keypad modifier tells these keys from those of the main keyboard.
    QTest::keyClick(diagram, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(diagram->XZoom(), 110);
    QTest::keyClick(diagram, Qt::Key_Asterisk, Qt::KeypadModifier);
    EXPECT_EQ(diagram->XZoom(), 100);
    QCoreApplication::processEvents();

    // Two double-clicks with one dialog and one message each make four questions. Any other box
    // raised by a click, drag or key would change this number.
    ASSERT_EQ(driver->asked.size(), 4);
    EXPECT_EQ(driver->asked.first().dialogName, QStringLiteral("frmEditActivity"));
    EXPECT_TRUE(driver->messages().first().message.text.contains(QStringLiteral("does not exist")));
    // An empty log passes as well. What must not appear is a line about something other than the
    // missing activity.
    for (const QString& line : errorLog())
        EXPECT_TRUE(line.contains(QStringLiteral("does not exist"))) << line.toStdString();
    // The double-clicks must not have led into another net, and nothing the mouse did may have
    // added or removed a node.
    EXPECT_EQ(doc->CurrentNetId(), doc->RootNetId());
    EXPECT_EQ(diagram->Nodes().Count(), 2);
    EXPECT_TRUE(events.contains(QStringLiteral("ZoomChange 110")));
}

// The tree panel's "clear documentation" clicks the diagram as if the user had: the click
// reaches the document like the user's own.
TEST_F(DocumentGlueTest, AClickPerformedForThePanelReachesTheDocumentQuietly) {
    load();
    show();
    // The panel's signal is raised directly, so no button has to be found and pressed. The test
    // then expects neither a box nor a line in the error log.
    Q_EMIT window->treesPanel()->DoClickClearDocumentation();
    EXPECT_TRUE(driver->asked.isEmpty());
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(QLatin1Char('\n')).toStdString();
}

// The activity template fills only what an activity lacks, and opening is no edit.
TEST_F(DocumentGlueTest, TheActivityTemplateFillsOnlyTheMissingParts) {
    load();
    XmlNode activities =
        doc->Definition().selectSingleNode(QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess/Activities"));
    ASSERT_FALSE(activities.isNull());
    // The sample's own activities are removed so that the list holds exactly the four cases below,
    // in their order.
    activities.removeAllChildren();
    struct Case {
        const char* id;
        const char* parts;  // what the activity has before
    };
    // The cases cover both parts missing, the second missing, the first missing and neither
    // missing. In the last one InsAttributes is empty but present, so it must not be added again.
    const Case cases[] = {
        {"1", ""},
        {"2", "<InBoxConfig><ByColumns>1</ByColumns></InBoxConfig>"},
        {"3", "<InsAttributes><Attribute>kept</Attribute></InsAttributes>"},
        {"4", "<InBoxConfig><ByColumns>1</ByColumns></InBoxConfig><InsAttributes/>"},
    };
    for (const Case& c : cases) {
        XmlDocument piece;
        ASSERT_TRUE(piece.loadText(QStringLiteral("<Activity><ActId>%1</ActId>%2</Activity>")
                                       .arg(QLatin1String(c.id), QLatin1String(c.parts))));
        XmlNode activity = piece.documentElement();
        activities.appendChild(activity);
    }
    // The flag is compared with its value before the call, not with a fixed one, so the test holds
    // whatever state the preparation left.
    const bool changed = doc->IsChanged();
    doc->ActualizarPlantillaActivity();
    const QList<XmlNode> after = activities.children(QStringLiteral("Activity"));
    // The checks below reach into the list by position, so the number has to be right first. Index
    // 0 is the activity with ActId 1.
    ASSERT_EQ(after.size(), 4);
    for (const XmlNode& activity : after) {
        SCOPED_TRACE(activity.selectText(QStringLiteral("ActId")).toStdString());
        // Exactly one of each part means that a missing part was added and an existing one was not
        // doubled.
        EXPECT_EQ(activity.children(QStringLiteral("InBoxConfig")).size(), 1);
        EXPECT_EQ(activity.children(QStringLiteral("InsAttributes")).size(), 1);
    }
    // Parts that were there stay as they were; the template's come last.
    EXPECT_EQ(after.at(0).selectText(QStringLiteral("InBoxConfig/ByColumns")), QStringLiteral("0"));
    // The first activity shows that the template brings a ByColumns of 0. Here the value is still
    // 1, so the activity's own part was kept and not replaced.
    EXPECT_EQ(after.at(1).selectText(QStringLiteral("InBoxConfig/ByColumns")), QStringLiteral("1"));
    EXPECT_EQ(after.at(1).lastChild().name(), QStringLiteral("InsAttributes"));
    EXPECT_EQ(after.at(2).selectText(QStringLiteral("InsAttributes/Attribute")), QStringLiteral("kept"));
    // The added part goes to the end even when this puts InBoxConfig after InsAttributes, the
    // reverse of the fourth case.
    EXPECT_EQ(after.at(2).lastChild().name(), QStringLiteral("InBoxConfig"));
    EXPECT_EQ(after.at(3).selectText(QStringLiteral("InBoxConfig/ByColumns")), QStringLiteral("1"));
    EXPECT_EQ(doc->IsChanged(), changed);
}

// Layouts: an unknown layout arranges nothing but counts as an edit; a layout that refuses says
// why and changes nothing; the links keep their line style through a layout.
TEST_F(DocumentGlueTest, LayoutsKeepTheLineStylesAndARefusalIsOnlyInformation) {
    load();
    addEntities();
    show();
    DiagramControl* diagram = DocumentView::of(*doc)->Diagram();
    // Items are counted from 1, so these are the two entities in the order in which they were
    // added.
    DiagramNode* a = diagram->Nodes().Item(1);
    DiagramNode* b = diagram->Nodes().Item(2);
    DiagramLink* link = diagram->AddLink(a, b);
    link->setLineStyle(1);

    // 3 is the unknown layout: the line style stays as it was, yet the document is marked as
    // changed.
    DocumentView::required(*doc).ChangeLayout(3);
    EXPECT_TRUE(doc->IsChanged());
    EXPECT_EQ(link->LineStyle(), 1);

    // A third node gives b a second incoming link, from c besides the one from a. A tree allows
    // one parent for each node, so layout 0 has to refuse this graph.
    DiagramNode* c = diagram->Nodes().Add(600, 3000, 1200, 600);
    c->setKey(QStringLiteral("K|9"));
    c->setTag(QStringLiteral("State"));
    diagram->AddLink(c, b);  // b has two incoming links: no tree
    // The position is kept to compare it exactly afterwards: a refused layout must not move the
    // node at all.
    const double left = a->Left(), top = a->Top();
    driver->answerMessage(MsgResult::Ok);
    DocumentView::required(*doc).ChangeLayout(0);
    // A count of one also shows that the unknown layout above raised no message.
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_EQ(driver->messages().first().message.icon, MsgIcon::Information);
    EXPECT_EQ(driver->messages().first().message.buttons, MsgButtons::Ok);
    EXPECT_EQ(a->Left(), left);
    EXPECT_EQ(a->Top(), top);

    // These two layouts accept the same graph. No answer is queued for them, and the link from a
    // to b must still have style 1 after each.
    for (qint32 layout : {1, 2}) {
        DocumentView::required(*doc).ChangeLayout(layout);
        EXPECT_EQ(link->LineStyle(), 1) << layout;
    }
    // The refusal was told to the user as information and must not appear as an error in the log.
    EXPECT_TRUE(errorLog().isEmpty());
}

// The panel commands show and hide the window's panels and count as edits; the skin and the
// diagram's handle reach the window.
TEST_F(DocumentGlueTest, PanelCommandsShowAndHideThePanelsOfTheWindow) {
    load();
    show();
    // Each case ties a command of the view to the document's flag and the window's key for the
    // same panel, so one loop can check all three.
    struct Case {
        void (DocumentView::*command)(bool);
        bool (cDocument::*flag)() const;
        const QString& key;
    };
    const Case cases[] = {
        {&DocumentView::ChangeStatusPanelDocumentation, &cDocument::DocPanelVisible, frmDocument::KeyDocumentation},
        {&DocumentView::ChangeStatusPanelTasks, &cDocument::TasksPanelVisible, frmDocument::KeyTasks},
        {&DocumentView::ChangeStatusPanelTrees, &cDocument::TreesPanelVisible, frmDocument::KeyTrees},
    };
    for (const Case& c : cases) {
        // Hiding comes before showing, so the panel has to change at least once whatever its state
        // after loading.
        for (const bool visible : {false, true}) {
            SCOPED_TRACE(c.key.toStdString() + (visible ? " shown" : " hidden"));
            (DocumentView::required(*doc).*c.command)(visible);
            // The raw pointer is needed because unique_ptr does not offer the ->* operator.
            EXPECT_EQ((doc.get()->*c.flag)(), visible);
            EXPECT_EQ(window->panelShown(c.key), visible);
            EXPECT_TRUE(doc->IsChanged());
        }
    }
    // The handle is turned back into a control and must lead to the very diagram the view holds.
    EXPECT_EQ(DiagramControl::fromHandle(DocumentView::required(*doc).GetAddFlowHandle()),
              DocumentView::of(*doc)->Diagram());
    DocumentView::required(*doc).ChangeSettings();
    EXPECT_TRUE(driver->asked.isEmpty());
}

TEST_F(DocumentGlueTest, UserClosingAnUnchangedDocumentClosesTheWindow) {
    load();
    window->Show();
    QCoreApplication::processEvents();
    // Emptied so that the final comparison sees just what closing raises.
    events.clear();
    // No answer is queued, because an unchanged document has to close without asking.
    window->close();
    // The window is deleted later, not within close(), so the pending deletion is delivered by
    // hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    // The document itself is still alive. Its view has to give up the window that is gone.
    EXPECT_EQ(DocumentView::of(*doc)->Window(), nullptr);
    EXPECT_EQ(events, QStringList{QStringLiteral("DocDestroy K|1")});
}

TEST_F(DocumentGlueTest, CancellingTheCloseQuestionKeepsWindowAndChanges) {
    load();
    window->Show();
    QCoreApplication::processEvents();
    // Marks the document as edited through the handler for the window's changes, which is what
    // makes closing ask a question.
    DocumentView::required(*doc).ofrmDocument_DocumentChange();
    ASSERT_TRUE(doc->IsChanged());
    driver->answerMessage(MsgResult::Cancel);
    window->close();
    // Delivering pending deletions here proves that the cancelled close has not scheduled the
    // window for deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->BaUnload, 1);
    EXPECT_TRUE(doc->IsChanged());
    EXPECT_EQ(DocumentView::of(*doc)->Window(), window.data());
}

TEST_F(DocumentGlueTest, UnloadByCodeRaisesNoClose) {
    load();
    window->Show();
    QCoreApplication::processEvents();
    // The reference is used again after Unload(): the view belongs to the document and outlasts
    // its window.
    DocumentView& view = DocumentView::required(*doc);
    EXPECT_EQ(doc->surface(), &view);
    view.Unload();
    // Checked before the pending deletion is delivered: the view must let go of the window and the
    // diagram at once, not when they are destroyed.
    EXPECT_EQ(view.Window(), nullptr);
    EXPECT_EQ(view.Diagram(), nullptr);
    // The document no longer draws on the window that goes.
    EXPECT_EQ(doc->surface(), nullptr);
    // With no surface left, drawing has to pass without touching the window. No check follows, as
    // returning normally is the result that counts.
    doc->DrawNet();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    // The list still holds the events of loading and showing, so it is filtered. When the user
    // closes the window, exactly one DocDestroy is raised; unloading by code must raise none.
    EXPECT_TRUE(events.filter(QStringLiteral("DocDestroy")).isEmpty());
}

}  // namespace
