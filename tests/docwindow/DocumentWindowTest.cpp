// The document window: its controls, the docking of the three panels at the first activation,
// the layout of the diagram, showing and hiding panels, activation, colours and closing.
#include "DocWindowFixture.h"

#include "docwindow/frmTrees.h"
#include "panels/frmDocumentation.h"
#include "panels/frmTasks.h"
#include "platform/ThreeD.h"
#include "platform/controls/ControlSupport.h"
#include "platform/Xml.h"
#include "platform/controls/TreeView.h"
#include "platform/diagram/DiagramControl.h"

#include <QAbstractButton>
#include <QDockWidget>
#include <QLineEdit>
#include <QTimer>

using platform::pxToTwips;

namespace {

// The rectangle the window must compute, from what the docking host reports now.
QRectF expectedRect(frmDocument& w, bool top, bool bottom, bool left, bool right = false) {
    // Panels are numbered 1 top, 2 bottom, 3 left and 4 right. The host reports their sizes in
    // twips already, while widget sizes are pixels and go through pxToTwips.
    platform::DockHost& host = *w.TabDock;
    const double t = pxToTwips(w.PanelNet->height()) + (top ? host.panel(1).height() : 0);
    const double l = left ? host.panel(3).width() : 0;
    const double h = pxToTwips(w.height()) - t - (bottom ? host.panel(2).height() : 0);
    const double wd = pxToTwips(w.width()) - l - (right ? host.panel(4).width() : 0);
    // Each member is cut off at 0 on its own. With a window height of 3600, a caption of 315 and a
    // top panel of 7500, h comes to 3600 - 7815 = -4215 and becomes 0, while the top stays 7815.
    return QRectF(qMax(l, 0.0), qMax(t, 0.0), qMax(wd, 0.0), qMax(h, 0.0));
}

QMdiSubWindow* frameOf(frmDocument* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }

}  // namespace

TEST_F(DocWindowTest, LoadingBuildsTheControlsAndPanelsButDocksAndLaysOutNothing) {
    frmDocument* w = load();

    auto* flow = control<DiagramControl>(*w, "AddFlow");
    ASSERT_EQ(flow, w->AddFlow);
    EXPECT_TRUE(flow->isHidden());
    auto* graphics = control<DiagramControl>(*w, "flowGraficos");
    ASSERT_EQ(graphics, w->flowGraficos);
    EXPECT_NE(graphics, flow);
    EXPECT_TRUE(graphics->isHidden());
    auto* caption = control<SSPanel>(*w, "PanelNet");
    ASSERT_EQ(caption, w->PanelNet);
    EXPECT_TRUE(caption->isHidden());
    // This caption height comes back as the diagram's top in the tests where no panel is shown
    // above it.
    EXPECT_EQ(pxToTwips(caption->height()), 315);
    EXPECT_EQ(w->tmrFlash->interval(), 250);
    EXPECT_FALSE(w->tmrFlash->isActive());
    EXPECT_EQ(w->TabDock->backColor(), 13408614);
    for (const char* key : {"LINK", "ENTITY", "CATCH1", "CATCH"}) {
        EXPECT_TRUE(w->ImgCursors.exists(QString::fromLatin1(key))) << key;
        EXPECT_FALSE(w->ImgCursors.picture(QString::fromLatin1(key)).isNull()) << key;
    }

    ASSERT_NE(w->tasksPanel(), nullptr);
    ASSERT_NE(w->documentationPanel(), nullptr);
    ASSERT_NE(w->treesPanel(), nullptr);
    EXPECT_EQ(w->tasksPanel()->objectName(), QStringLiteral("frmTasks"));
    EXPECT_EQ(w->documentationPanel()->objectName(), QStringLiteral("frmDocumentation"));
    EXPECT_EQ(w->treesPanel()->objectName(), QStringLiteral("frmTrees"));
    EXPECT_TRUE(w->TabDock->forms().isEmpty());
    EXPECT_TRUE(w->firstActivatePending());

    // Before the first activation the layout does nothing.
    w->resize(900, 700);
    EXPECT_EQ(w->diagramRect(), QRectF());
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(DocWindowTest, TheFirstActivationDocksThePanelsLaysOutTheDiagramAndRaisesActivateForm) {
    XmlDocument xml;
    ASSERT_TRUE(
        xml.loadText(QStringLiteral("<BPDefinition><Languages><Language/></Languages><BusinessProcess>"
                                    "<Attributes/><Profiles/><Tasks/></BusinessProcess></BPDefinition>")));
    BusinessProcess process;
    process.LoadXml(xml.documentElement().child(QStringLiteral("BusinessProcess")));

    frmDocument* w = load();
    // The document's load sets the data after the window loaded; the activation hands it over.
    w->oLanguages = xml.documentElement().child(QStringLiteral("Languages"));
    w->oAttributes = process.GetAttributes();
    w->oProfiles = process.GetProfiles();
    w->Show();
    QCoreApplication::processEvents();

    // The shows come in docking order, documentation, trees, tasks, and ActivateForm comes last,
    // so its handler finds the panels docked already.
    EXPECT_EQ(events,
              (QStringList{"ShowForm frmDocumentation", "ShowForm frmTrees", "ShowForm frmTasks", "ActivateForm"}));
    EXPECT_FALSE(w->firstActivatePending());
    ASSERT_NE(frameOf(w), nullptr);
    EXPECT_TRUE(frameOf(w)->isMaximized());
    EXPECT_EQ(w->Caption(), QStringLiteral("Process1.qmf"));
    // The trailing [*] is Qt's placeholder for the mark of unsaved changes. It belongs to the
    // frame's title only; Caption() must not return it.
    EXPECT_EQ(frameOf(w)->windowTitle(), QStringLiteral("Process1.qmf[*]"));

    platform::DockHost& host = *w->TabDock;
    EXPECT_EQ(host.form(frmDocument::KeyTasks).panel(), 1);
    EXPECT_EQ(host.form(frmDocument::KeyDocumentation).panel(), 2);
    EXPECT_EQ(host.form(frmDocument::KeyTrees).panel(), 3);
    EXPECT_EQ(host.form(frmDocument::KeyTasks).form(), w->tasksPanel());
    // Sizes asked for in twips end up in whole pixels, so one pixel, 15 twips, is allowed. A width
    // of 4085 is 272.3 pixels and comes back as 4080 or 4095.
    EXPECT_NEAR(host.panel(1).height(), 2500, 15);
    EXPECT_NEAR(host.panel(2).height(), 2500, 15);
    EXPECT_NEAR(host.panel(3).width(), 4085, 15);

    EXPECT_TRUE(w->PanelNet->isVisible());
    EXPECT_TRUE(w->AddFlow->isVisible());
    EXPECT_FALSE(w->flowGraficos->isVisible());

    const QRectF rect = w->diagramRect();
    // This can be an exact comparison because expectedRect reads the rounded sizes from the host,
    // not the ones asked for.
    EXPECT_EQ(rect, expectedRect(*w, true, true, true));
    EXPECT_GT(rect.width(), 0);
    EXPECT_GT(rect.height(), 0);
    // The diagram fills that rectangle, less the separators between it and the panels.
    const QRect g(w->AddFlow->mapTo(w, QPoint(0, 0)), w->AddFlow->size());
    const int slack = 12 * 15;
    EXPECT_NEAR(pxToTwips(g.left()), rect.left(), slack);
    EXPECT_NEAR(pxToTwips(g.top()), rect.top(), slack);
    EXPECT_NEAR(pxToTwips(g.width()), rect.width(), slack);
    EXPECT_NEAR(pxToTwips(g.height()), rect.height(), slack);
    // Separators can push the diagram right and down from the rectangle's corner but must not let
    // it start over a panel, so here no slack is given.
    EXPECT_GE(pxToTwips(g.left()), rect.left());
    EXPECT_GE(pxToTwips(g.top()), rect.top());

    frmTrees* trees = w->treesPanel();
    // Comparing nodes with == asks for the same node, not equal content, so a copy in the panel
    // would fail here.
    EXPECT_EQ(trees->oLanguages, w->oLanguages);
    EXPECT_TRUE(trees->oAttributes.sameAs(process.GetAttributes()));
    EXPECT_TRUE(trees->oProfiles.sameAs(process.GetProfiles()));
}

TEST_F(DocWindowTest, ThePanelFlagsSetBeforeTheFirstActivationDecideWhichPanelsStartShown) {
    struct Case {
        Panels panels;
        QStringList shown;  // in docking order
    };
    const std::vector<Case> cases = {
        {{false, false, false}, {}},
        {{true, false, false}, {"frmDocumentation"}},
        {{false, true, false}, {"frmTasks"}},
        {{false, false, true}, {"frmTrees"}},
        {{true, true, false}, {"frmDocumentation", "frmTasks"}},
        {{false, true, true}, {"frmTrees", "frmTasks"}},
    };
    for (const Case& c : cases) {
        const std::string name = c.shown.join(QLatin1Char('+')).toStdString();
        events.clear();
        frmDocument* w = open(c.panels);
        QStringList expected;
        for (const QString& key : c.shown) expected << QStringLiteral("ShowForm ") + key;
        expected << QStringLiteral("ActivateForm");
        EXPECT_EQ(events, expected) << name;
        // Every panel is docked; a hidden one stays docked for a later show.
        EXPECT_EQ(w->TabDock->forms().size(), 3) << name;
        EXPECT_EQ(w->panelShown(frmDocument::KeyDocumentation), c.panels.doc) << name;
        EXPECT_EQ(w->panelShown(frmDocument::KeyTasks), c.panels.tasks) << name;
        EXPECT_EQ(w->panelShown(frmDocument::KeyTrees), c.panels.trees) << name;
        EXPECT_EQ(w->TabDock->form(frmDocument::KeyTrees).dock()->isVisible(), c.panels.trees) << name;
        // A docking panel whose panels are all hidden takes no space.
        EXPECT_EQ(w->diagramRect(), expectedRect(*w, c.panels.tasks, c.panels.doc, c.panels.trees)) << name;
        if (!c.panels.tasks) {
            EXPECT_EQ(w->diagramRect().top(), 315) << name;
        }
        if (!c.panels.trees) {
            EXPECT_EQ(w->diagramRect().left(), 0) << name;
        }
        // The next call runs the deletion that Unload has posted, so this window is gone from the
        // area before the next case opens one.
        w->Unload();
        runDeferredDeletes();
    }
}

TEST_F(DocWindowTest, HidingAndShowingAPanelRaisesItsKeyAndMovesTheDiagram) {
    frmDocument* w = open();
    const QRectF full = w->diagramRect();
    const double tasksHeight = w->TabDock->panel(1).height();
    events.clear();

    // From the toolbar (the document calls FormHide / FormShow).
    w->FormHide(frmDocument::KeyTasks);
    // No events are processed between the call and the checks, so FormHide has to raise the event
    // and move the diagram before it returns.
    EXPECT_EQ(events, QStringList{"HideForm frmTasks"});
    EXPECT_FALSE(w->panelShown(frmDocument::KeyTasks));
    EXPECT_EQ(w->diagramRect().top(), 315);
    // The bottom edge stays where it was. If the tasks panel was 2505 high, the top falls from
    // 2820 to 315 and the height grows by the same 2505.
    EXPECT_EQ(w->diagramRect().height(), full.height() + tasksHeight);

    w->FormShow(frmDocument::KeyTasks);
    EXPECT_EQ(events, (QStringList{"HideForm frmTasks", "ShowForm frmTasks"}));
    // The panel may come back a pixel higher or lower, hence the tolerance; the next check is
    // exact because it uses the panel's height as it is now.
    EXPECT_NEAR(w->diagramRect().top(), full.top(), 15);
    EXPECT_EQ(w->diagramRect(), expectedRect(*w, true, true, true));

    // Showing a shown panel changes nothing and raises nothing.
    w->FormShow(frmDocument::KeyTasks);
    EXPECT_EQ(events.size(), 2);

    // From the docking host: the panel's own close button.
    events.clear();
    QDockWidget* treesDock = w->TabDock->form(frmDocument::KeyTrees).dock();
    // Qt gives the close button of a dock's standard title bar this object name. Here the test
    // does not call FormHide, so the window has to notice the hidden dock by itself and lay out
    // just the same.
    auto* close = treesDock->findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_closebutton"));
    ASSERT_NE(close, nullptr);
    close->click();
    EXPECT_EQ(events, QStringList{"HideForm frmTrees"});
    EXPECT_EQ(w->diagramRect().left(), 0);
    EXPECT_EQ(w->diagramRect(), expectedRect(*w, true, true, false));

    // A key that names no panel is logged and raises nothing.
    events.clear();
    w->FormHide(QStringLiteral("frmNothing"));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(errorLog().contains(QStringLiteral(" frmDocument.FormHide() ")));
}

TEST_F(DocWindowTest, APanelMovedToTheRightNarrowsTheDiagramAndANonePanelTakesNoSpace) {
    frmDocument* w = open();
    auto* dockArea = qobject_cast<QMainWindow*>(w->TabDock->window());
    ASSERT_NE(dockArea, nullptr);
    QDockWidget* trees = w->TabDock->form(frmDocument::KeyTrees).dock();

    dockArea->addDockWidget(Qt::RightDockWidgetArea, trees);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->TabDock->form(frmDocument::KeyTrees).panel(), 4);
    const QRectF right = w->diagramRect();
    EXPECT_EQ(right.left(), 0);
    EXPECT_EQ(right, expectedRect(*w, true, true, false, true));
    EXPECT_LT(right.width(), pxToTwips(w->width()));

    // Floating: no docking panel holds the form any more.
    trees->setFloating(true);
    QCoreApplication::processEvents();
    // Tasks and documentation lie above and below and take only height, so the full width comes
    // back.
    EXPECT_EQ(w->diagramRect().width(), pxToTwips(w->width()));
}

TEST_F(DocWindowTest, AWindowSmallerThanItsPanelsGivesAnEmptyDiagramNeverANegativeOne) {
    frmDocument* w = open();
    // The panels keep their size when the window shrinks below it.
    w->TabDock->form(frmDocument::KeyTrees).dock()->setMinimumWidth(600);
    w->TabDock->form(frmDocument::KeyTasks).dock()->setMinimumHeight(500);
    // The window fills its frame: the frame is made small.
    QMdiSubWindow* frame = frameOf(w);
    ASSERT_NE(frame, nullptr);
    // The frame was opened maximised, so it has to go back to normal before the resize can take
    // effect.
    frame->showNormal();
    frame->resize(320, 240);
    QCoreApplication::processEvents();
    // If the window did not shrink below the panel's width, the zero width checked next would
    // prove nothing.
    ASSERT_LT(w->width(), 600);
    const QRectF rect = w->diagramRect();
    EXPECT_EQ(rect.width(), 0);
    EXPECT_EQ(rect.height(), 0);
    EXPECT_GT(rect.left(), 0);
    EXPECT_GT(rect.top(), 0);
}

TEST_F(DocWindowTest, AMinimisedWindowKeepsItsDiagramRectangleAndRestoringLaysOutAgain) {
    frmDocument* w = open();
    QMdiSubWindow* frame = frameOf(w);
    ASSERT_NE(frame, nullptr);
    frame->showNormal();
    frame->resize(1000, 800);
    QCoreApplication::processEvents();
    const QRectF normal = w->diagramRect();
    EXPECT_EQ(normal, expectedRect(*w, true, true, true));

    frame->showMinimized();
    QCoreApplication::processEvents();
    // A minimised frame has next to no room, and a layout done for it would overwrite the
    // rectangle with a useless one.
    EXPECT_EQ(w->diagramRect(), normal);

    frame->showMaximized();
    QCoreApplication::processEvents();
    // The maximised rectangle must differ, or the next check could pass with the old one still in
    // place.
    EXPECT_NE(w->diagramRect(), normal);
    EXPECT_EQ(w->diagramRect(), expectedRect(*w, true, true, true));
}

TEST_F(DocWindowTest, EveryLaterActivationRaisesActivateFormWithoutDockingAgain) {
    frmDocument* first = open();
    frmDocument* second = open();
    events.clear();

    // The second window was opened last and is active, so this is a real change of window and not
    // a repeat.
    area->setActiveSubWindow(frameOf(first));
    // Comparing the whole list also shows that no ShowForm came, which docking the panels again
    // would have raised.
    EXPECT_EQ(events, QStringList{"ActivateForm"});
    EXPECT_EQ(first->TabDock->forms().size(), 3);
    area->setActiveSubWindow(frameOf(second));
    EXPECT_EQ(events, (QStringList{"ActivateForm", "ActivateForm"}));

    // A panel taking the focus activates the document too.
    events.clear();
    mainWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow()));
    auto* box = new QLineEdit(second->treesPanel());
    box->show();
    box->setFocus();
    QCoreApplication::processEvents();
    // The second window is still the active one in the area, so this event comes from the focus
    // entering its panel.
    EXPECT_EQ(events, QStringList{"ActivateForm"});
}

TEST_F(DocWindowTest, AFailingActivationHandlerIsShownForTheWindowAndOnlyLoggedForAPanel) {
    frmDocument* w = load();
    w->handle(&frmDocument::ActivateForm, mainWindow(), QStringLiteral("cDocument.ofrmDocument_ActivateForm"), [] {
        throw Failure(91, QStringLiteral("no active document"), QStringLiteral(" Notifier.RaiseDocActivate() "));
    });
    // The answer has to be waiting before Show, because the message comes up while the window is
    // being activated.
    driver->answerMessage(MsgResult::Ok);
    w->Show();
    QCoreApplication::processEvents();
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_TRUE(driver->messages().first().message.text.contains(QStringLiteral("no active document")));
    // The source grows on the way out: the piece the failure was thrown with, then the handler's
    // name with (), then Form_Activate.
    EXPECT_TRUE(errorLog().contains(QStringLiteral(
        " Notifier.RaiseDocActivate()  cDocument.ofrmDocument_ActivateForm()  frmDocument.Form_Activate() ")));
    // The first activation went on after the failure.
    EXPECT_TRUE(w->AddFlow->isVisible());

    // The same handler fails again, this time through the panel. The message count stays at 1 and
    // only the log gains an entry, ending in the panel's relay.
    w->treesPanel()->raise([&] { Q_EMIT w->treesPanel()->Activate(); });
    EXPECT_EQ(driver->messages().size(), 1);
    EXPECT_TRUE(errorLog().contains(QStringLiteral(" frmDocument.ofrmTrees_Activate() ")));
}

TEST_F(DocWindowTest, AWindowWithoutAnMdiAreaOpensOnItsOwnAndActivatesAsWell) {
    frmDocument::setMdiArea(nullptr);
    frmDocument* w = load({true, false, true});
    w->Show();
    // A window of its own is activated by the window system, which answers later, so the test
    // waits for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QCoreApplication::processEvents();
    EXPECT_EQ(w->parentWidget(), nullptr);
    EXPECT_EQ(events, (QStringList{"ShowForm frmDocumentation", "ShowForm frmTrees", "ActivateForm"}));
    // Tasks were loaded as hidden, so the top holds the caption strip only.
    EXPECT_EQ(w->diagramRect(), expectedRect(*w, false, true, true));
}

TEST_F(DocWindowTest, ClosingAsksTheDocumentAndBaUnloadDecides) {
    frmDocument* w = open();
    QPointer<QMdiSubWindow> frame = frameOf(w);
    QPointer<frmDocument> window = w;
    qint32 answer = 1;
    // The handler reads answer through a reference, so setting it later changes what the next
    // close gets. The fixture's handler stays connected and goes on writing CloseForm.
    w->handle(&frmDocument::CloseForm, mainWindow(), QStringLiteral("cDocument.ofrmDocument_CloseForm"),
              [&] { window->BaUnload = answer; });
    events.clear();

    EXPECT_FALSE(frame->close());
    EXPECT_EQ(events, QStringList{"CloseForm"});
    EXPECT_TRUE(w->isVisible());

    // A failing handler is logged; BaUnload still answers.
    w->handle(&frmDocument::CloseForm, mainWindow(), QStringLiteral("cDocument.ofrmDocument_CloseForm"),
              [] { throw Failure(5, QStringLiteral("save failed")); });
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(errorLog().contains(QStringLiteral(" frmDocument.Form_QueryUnload() ")));
    EXPECT_TRUE(driver->messages().isEmpty());

    // Of the two handlers added here only the first sets BaUnload; it runs again on the next close
    // and writes 0.
    answer = 0;
    events.clear();
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(events, QStringList{"CloseForm"});
    runDeferredDeletes();
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(window.isNull());
}

TEST_F(DocWindowTest, TheDocumentsCloseUnloadsTheWindowInsideCloseFormOnce) {
    frmDocument* w = open();
    QPointer<frmDocument> window = w;
    int closes = 0;
    // As the document's close does: BaUnload 0, then unload by code.
    w->handle(&frmDocument::CloseForm, mainWindow(), QStringLiteral("cDocument.ofrmDocument_CloseForm"), [&] {
        // Unload runs while the close that raised CloseForm is still under way. The count shows
        // that it does not raise CloseForm a second time.
        ++closes;
        window->BaUnload = 0;
        window->Unload();
    });
    EXPECT_TRUE(frameOf(w)->close());
    runDeferredDeletes();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(area->subWindowList().isEmpty());
}

TEST_F(DocWindowTest, AnUnloadByCodeRaisesNoCloseFormAndDeletesTheWindow) {
    for (bool inMdi : {true, false}) {
        // The area set here decides whether open() puts the window in a frame or leaves it on its
        // own.
        frmDocument::setMdiArea(inMdi ? area : nullptr);
        frmDocument* w = open();
        QPointer<frmDocument> window = w;
        w->BaUnload = 1;  // not consulted by an unload by code
        events.clear();
        w->Unload();
        runDeferredDeletes();
        EXPECT_TRUE(events.isEmpty()) << inMdi;
        EXPECT_TRUE(window.isNull()) << inMdi;
    }
    EXPECT_TRUE(area->subWindowList().isEmpty());
}

TEST_F(DocWindowTest, AWindowDeletedByItsOwnerTakesItsMdiFrameAlong) {
    frmDocument* w = open();
    QPointer<QMdiSubWindow> frame = frameOf(w);
    // The frame is the window's parent, and Qt does not delete a parent with its child, so the
    // window has to see to that itself.
    delete w;
    runDeferredDeletes();
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(area->subWindowList().isEmpty());
}

TEST_F(DocWindowTest, ChangeSettingsTakesTheSkinsColoursAndANegativeColourLeavesItsControls) {
    cCustomize settings;
    settings.SetSkinsFolder(root.filePath(QStringLiteral("skins")));
    writeFile(QStringLiteral("skins/Blue.skin"),
              "NetCaptionForeColor=255\nFormBackColor=65280\nDockBackColor=16711680\n");
    // The first two values are negative as signed 32-bit numbers: -1, and 0x80000005, which is
    // -2147483643. The controls they colour must keep what Blue gave them.
    writeFile(QStringLiteral("skins/Partial.skin"),
              "NetCaptionForeColor=-1\nFormBackColor=0x80000005\nDockBackColor=65535\n");
    settings.SetCurrentSkin(QStringLiteral("Blue"));

    // The first activation applies the skin.
    frmDocument* w = open();
    EXPECT_EQ(w->PanelNet->ForeColor(), 255);
    // One key colours more than one control: DockBackColor goes to the docking host and to the
    // caption strip.
    EXPECT_EQ(w->PanelNet->BackColor(), 16711680);
    EXPECT_EQ(w->TabDock->backColor(), 16711680);
    EXPECT_EQ(platform::backColorOf(w), 65280);

    settings.SetCurrentSkin(QStringLiteral("Partial"));
    w->ChangeSettings();
    EXPECT_EQ(w->PanelNet->ForeColor(), 255);
    EXPECT_EQ(platform::backColorOf(w), 65280);
    EXPECT_EQ(w->PanelNet->BackColor(), 65535);
    EXPECT_EQ(w->TabDock->backColor(), 65535);

    // A skin whose file is gone gives no colour set: nothing changes.
    settings.SetCurrentSkin(QStringLiteral("Gone"));
    w->ChangeSettings();
    EXPECT_EQ(w->TabDock->backColor(), 65535);
    EXPECT_TRUE(driver->messages().isEmpty());
}

// The frame shows the caption with the mark of unsaved changes after it; a "[*]" of the caption
// itself stays text.
TEST_F(DocWindowTest, TheFrameShowsTheCaptionAndFollowsItsChanges) {
    frmDocument* w = open();
    // In the third row the caption has a [*] of its own. Qt shows a doubled [*][*] as a plain [*],
    // so the frame's title doubles it and only the last one is the placeholder.
    const struct {
        QString caption, title;
    } cases[] = {{QStringLiteral("/home/user/Orders.qmf"), QStringLiteral("/home/user/Orders.qmf[*]")},
                 {QStringLiteral("/home/user/Orders 2.qmf"), QStringLiteral("/home/user/Orders 2.qmf[*]")},
                 {QStringLiteral("/home/user/Draft [*].qmf"), QStringLiteral("/home/user/Draft [*][*].qmf[*]")}};
    for (const auto& c : cases) {
        w->setCaption(c.caption);
        EXPECT_EQ(w->Caption(), c.caption);
        EXPECT_EQ(frameOf(w)->windowTitle(), c.title);
        for (const bool changed : {true, false}) {
            w->setWindowModified(changed);
            EXPECT_EQ(frameOf(w)->isWindowModified(), changed) << c.caption.toStdString();
        }
    }
}

// The nets tree nests each net under its parent, siblings in the document's order wherever the
// parent stands, starting from the first net whose parent is 0; a damaged chain of parents (a
// loop, a repeated id, a missing or unreadable parent, nesting past 1,000 levels) is left out.
TEST_F(DocWindowTest, TheNetsTreeNestsEachNetUnderItsParentAndLeavesOutADamagedChain) {
    frmDocument* w = load();
    struct Net {
        QString id, parent, name;
    };
    const auto nets = [](const QList<Net>& list) -> QString {
        QString xml = QStringLiteral("<Nets>");
        for (const Net& n : list) {
            xml += QStringLiteral("<Net><NetId>%1</NetId>").arg(n.id);
            // A null parent writes no NetParentId element, which differs from an element whose
            // text cannot be read, such as the x in the table.
            if (!n.parent.isNull()) xml += QStringLiteral("<NetParentId>%1</NetParentId>").arg(n.parent);
            xml += QStringLiteral("<Description>%1</Description></Net>").arg(n.name);
        }
        return xml + QStringLiteral("</Nets>");
    };
    // Net i + 1 is the child of net i, 1,002 nets deep under the root.
    QList<Net> deep{{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("Root")}};
    // Net i stands at level i - 1, so net 1001 is at level 1000 and still shown, while net 1002
    // would be at level 1001 and is left out.
    for (int i = 2; i <= 1002; ++i) deep.append({QString::number(i), QString::number(i - 1), QString::number(i)});
    QStringList deepShown;
    for (int i = 1; i <= 1001; ++i)
        deepShown << QString(i - 1, QLatin1Char(' ')) + (i == 1 ? QStringLiteral("Root*") : QString::number(i));

    // In the first case Four comes before Two because net 4 is written before net 2, and the
    // root's name is shown without the blank and line break around it.
    const struct {
        const char* name;
        QList<Net> nets;
        qint32 selected;
        QStringList shown;  // in tree order, indented by level, the shown net marked '*'
    } cases[] = {
        {"children before their parents, in document order",
         {{"5", "3", "Five"}, {"4", "1", "Four"}, {"3", "2", "Three"}, {"1", "0", " Root\n"}, {"2", "1", "Two"}},
         3,
         {"Root", " Four", " Two", "  Three*", "   Five"}},
        {"a loop, a net its own parent, a repeated id, a second root, parents missing or unreadable",
         {{"1", "0", "Root"},
          {"2", "1", "Two"},
          {"6", "7", "Six"},
          {"7", "6", "Seven"},
          {"8", "8", "Eight"},
          {"2", "1", "Two again"},
          {"9", "0", "Second root"},
          {"10", QString(), "No parent"},
          {"11", "x", "Unreadable parent"},
          {"12", "2", "Twelve"}},
         12,
         {"Root", " Two", "  Twelve*"}},
        {"nesting past 1,000 levels", deep, 1, deepShown},
    };
    // In the second case 6 and 7 name each other and 8 names itself, so none hangs from net 1. The
    // second net 2 and the second root are passed over, yet 12 still finds its place under the
    // first net 2.
    for (const auto& c : cases) {
        XmlDocument dom;
        ASSERT_TRUE(dom.loadBytes(nets(c.nets).toUtf8())) << c.name;
        // The same window is filled again for each case, so nodes left from the one before would
        // show up in the comparison.
        w->RefreshNets(dom.documentElement(), c.selected);
        QStringList shown;
        platform::TreeView& tree = w->treesPanel()->netsTree();
        // The walk meets each node before its children, and RefreshNets marks the selected net in
        // bold, which the list writes as a star.
        for (platform::TreeNode n = tree.root().firstChild(); n.isValid(); n = n.nextInTreeOrder())
            shown << QString(n.level(), QLatin1Char(' ')) + n.text() + (n.bold() ? QStringLiteral("*") : QString());
        EXPECT_EQ(shown, c.shown) << c.name;
    }
    EXPECT_TRUE(driver->messages().isEmpty());
}
