/*
 * Checks how DockHost docks forms into the four panels of a main window and which events it
 * reports for them. Each test adds forms through addForm, which docks a form at once and shows it
 * unless its style asks for hidden, then works through the host or through the form's own
 * QDockWidget. Both routes must lead to the same events, so a pane closed by its title bar button
 * is reported like one hidden by code. Panel sizes and colours are checked through the values a
 * form would read back.
 */
#include "platform/controls/DockHost.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QTest>

using platform::DockedForm;
using platform::DockHost;
using platform::DockPanel;

namespace {

// A main window with a dock host on it and a list of what the host reports. The window is declared
// before the pointer because members are constructed in that order and the host is built on the
// window.
struct Host {
    QMainWindow window;
    DockHost* host;
    QStringList events;
    Host() : host(new DockHost(&window)) {
        window.setCentralWidget(new QLabel(QStringLiteral("diagram")));
        window.resize(1200, 800);
        // Builds one handler per event name, so each entry reads as the event followed by the
        // form's key, such as "formShow frmTrees".
        auto log = [this](const char* what) {
            return
                [this, what](DockedForm* f) { events << QStringLiteral("%1 %2").arg(QLatin1String(what), f->key()); };
        };
        QObject::connect(host, &DockHost::formDocked, log("formDocked"));
        QObject::connect(host, &DockHost::formUnDocked, log("formUnDocked"));
        QObject::connect(host, &DockHost::formShow, log("formShow"));
        QObject::connect(host, &DockHost::formHide, log("formHide"));
        window.show();
        // An expectation and not an assertion, because the ASSERT macros of gtest return from the
        // function and cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Makes a simple widget to dock. Its name is not the key; the key is a separate argument of
    // addForm.
    QWidget* form(const char* name) {
        auto* w = new QLabel(QString::fromLatin1(name));
        w->setObjectName(QString::fromLatin1(name));
        w->setWindowTitle(QString::fromLatin1(name));
        return w;
    }
};

}  // namespace

TEST(DockHost, ShowsAndHidesAreReportedOnlyWhenTheyReallyHappen) {
    // The expected list starts with formDocked in each case, because the log is not cleared after
    // addForm.
    struct Case {
        const char* name;
        std::function<void(Host&)> act;
        QStringList expected;
        bool shownAfter;
    };
    const QString nav = QStringLiteral("frmTemplatesNavigator");
    const std::vector<Case> cases = {
        {"docking hidden (style + 64) shows nothing", [](Host&) {}, {"formDocked frmTemplatesNavigator"}, false},
        {"showing by code",
         [&](Host& h) { h.host->showForm(nav); },
         {"formDocked frmTemplatesNavigator", "formShow frmTemplatesNavigator"},
         true},
        {"showing twice reports once",
         [&](Host& h) {
             h.host->showForm(nav);
             h.host->showForm(nav);
         },
         {"formDocked frmTemplatesNavigator", "formShow frmTemplatesNavigator"},
         true},
        {"hiding a hidden form reports nothing",
         [&](Host& h) { h.host->hideForm(nav); },
         {"formDocked frmTemplatesNavigator"},
         false},
        {"the dock's own close button hides and reports",
         [&](Host& h) {
             h.host->showForm(nav);
             // Qt gives the close button of a dock's standard title bar this object name, which is
             // the way to reach it from outside.
             auto* close =
                 h.host->form(nav).dock()->findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_closebutton"));
             ASSERT_NE(close, nullptr);
             close->click();
         },
         {"formDocked frmTemplatesNavigator", "formShow frmTemplatesNavigator", "formHide frmTemplatesNavigator"},
         false},
        // The docking area's own menu of panes ticks them through the dock's toggle.
        {"the dock's toggle shows and reports",
         [&](Host& h) { h.host->form(nav).dock()->toggleViewAction()->trigger(); },
         {"formDocked frmTemplatesNavigator", "formShow frmTemplatesNavigator"},
         true},
        {"the dock's toggle hides again and reports",
         [&](Host& h) {
             h.host->form(nav).dock()->toggleViewAction()->trigger();
             h.host->form(nav).dock()->toggleViewAction()->trigger();
         },
         {"formDocked frmTemplatesNavigator", "formShow frmTemplatesNavigator", "formHide frmTemplatesNavigator"},
         false},
        {"floating and docking back",
         [&](Host& h) {
             h.host->showForm(nav);
             // Going from docked to floating and back keeps the form on screen, so it must give
             // only formUnDocked and formDocked, without a hide or show in between.
             h.host->form(nav).dock()->setFloating(true);
             h.host->form(nav).dock()->setFloating(false);
         },
         {"formDocked frmTemplatesNavigator", "formShow frmTemplatesNavigator", "formUnDocked frmTemplatesNavigator",
          "formDocked frmTemplatesNavigator"},
         true},
        {"minimising the window is no hide",
         [&](Host& h) {
             // Minimising takes the whole window off the screen, but the pane itself stays open,
             // so it must not count as hidden.
             h.host->showForm(nav);
             h.window.showMinimized();
             h.window.showNormal();
         },
         {"formDocked frmTemplatesNavigator", "formShow frmTemplatesNavigator"},
         true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Host h;
        // The style 102 is 64 + 38, and the 64 makes the form dock hidden; so shown() is false
        // here and the cases start without a formShow.
        DockedForm& f = h.host->addForm(h.form("nav"), 1, 4, nav, 102);
        EXPECT_FALSE(f.shown());
        k.act(h);
        EXPECT_EQ(h.events, k.expected);
        EXPECT_EQ(h.host->form(nav).shown(), k.shownAfter);
        // The host's own record and the real dock widget must agree after each route.
        EXPECT_EQ(h.host->form(nav).dock()->isHidden(), !k.shownAfter);
    }
}

TEST(DockHost, FormsDockShownInTheirPanelsAndPanelSizesAreTwips) {
    Host h;
    int resizes = 0;
    QObject::connect(h.host, &DockHost::panelResize, [&](DockPanel*) { ++resizes; });
    DockedForm& docs = h.host->addForm(h.form("docs"), 1, 2, QStringLiteral("frmDocumentation"), 62);
    DockedForm& trees = h.host->addForm(h.form("trees"), 1, 3, QStringLiteral("frmTrees"), 38);
    DockedForm& tasks = h.host->addForm(h.form("tasks"), 1, 1, QStringLiteral("frmTasks"), 120);
    // The third form has the style 120, which is 64 + 56, so it docks hidden and has no formShow;
    // the other two styles lack the 64.
    EXPECT_EQ(h.events, (QStringList{"formDocked frmDocumentation", "formShow frmDocumentation", "formDocked frmTrees",
                                     "formShow frmTrees", "formDocked frmTasks"}));
    EXPECT_TRUE(h.host->panel(2).contains(docs));
    EXPECT_TRUE(h.host->panel(3).contains(trees));
    EXPECT_TRUE(h.host->panel(1).contains(tasks));  // docked there although hidden
    EXPECT_FALSE(h.host->panel(4).contains(trees));
    EXPECT_EQ(trees.panel(), 3);

    // At 96 dpi a pixel is 15 twips, so 4085 would be about 272.3 pixels. The real width has to be
    // a whole pixel, which is why the checks below allow a difference of 15.
    h.host->panel(3).setWidth(4085);
    h.host->panel(2).setHeight(2500);
    h.host->panel(1).setHeight(1500);  // nothing shown there yet: kept for later
    h.host->hostActivate();
    EXPECT_NEAR(h.host->panel(3).width(), 4085, 15);
    EXPECT_NEAR(h.host->panel(2).height(), 2500, 15);
    // Exact here, because the panel shows nothing and only hands back the stored number. Once
    // frmTasks is shown, the height is a real one and the tolerance applies again.
    EXPECT_EQ(h.host->panel(1).height(), 1500);
    EXPECT_GT(resizes, 0);
    h.host->showForm(QStringLiteral("frmTasks"));
    EXPECT_NEAR(h.host->panel(1).height(), 1500, 15);

    // Panels count from 1 to 4, so the numbers on either side fail, and so does docking into panel
    // 5.
    EXPECT_THROW(h.host->panel(0), Failure);
    EXPECT_THROW(h.host->panel(5), Failure);
    EXPECT_THROW(h.host->form(QStringLiteral("frmtrees")), Failure);  // keys are exact
    EXPECT_THROW(h.host->showForm(QStringLiteral("frmNothing")), Failure);
    // The key frmTrees is taken already; a second form under it is refused instead of replacing
    // the first.
    EXPECT_THROW(h.host->addForm(h.form("again"), 1, 3, QStringLiteral("frmTrees"), 38), Failure);
    EXPECT_THROW(h.host->addForm(h.form("bad"), 1, 5, QStringLiteral("frmBad"), 38), Failure);
    h.host->setBackColor(13408614);
    // A negative colour means unchanged, so the one set before it is still read back.
    h.host->setBackColor(-1);
    EXPECT_EQ(h.host->backColor(), 13408614);
}
