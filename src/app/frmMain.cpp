/*
 * Builds the main window and its status bar and passes events on to the docking host and the
 * patterns navigator. The constructor creates the controls, Load then creates the navigator and
 * gives the tools their pictures, and the next activation docks that navigator. Signals of the
 * docking host come back through the TabDockMain_ handlers, which make the navigator resize or
 * load its patterns. Much of the work is split into small reported or quiet steps, so that a
 * failure in one does not keep the next from running. Two flags steer the window's life:
 * lFirstActivation guards the docking, and unloadingByCode_ decides whether a close request is
 * obeyed.
 */
#include "app/frmMain.h"

#include "app/PanelKeys.h"
#include "app/frmTemplatesNavigator.h"
#include "core/DialogKit.h"
#include "core/General.h"
#include "docwindow/frmDocument.h"
#include "base/UiServices.h"
#include "platform/SkinColors.h"
#include "platform/cCustomize.h"
#include "platform/controls/ControlSupport.h"
#include "platform/controls/DockHost.h"
#include "platform/controls/ToolBarControl.h"
#include "platform/diagram/DiagramControl.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

#include <algorithm>

namespace {
// The navigator is docked under this key, and the docking handlers compare the key of the
// signalled form with it, so both sides must use this one constant.
const QString NavigatorKey = QStringLiteral("frmTemplatesNavigator");
// Flags for docking the navigator shown; Form_Activate adds StyleHidden to them when it is to
// start hidden.
constexpr int DockShown = 38;
}  // namespace

// ---------------------------------------------------------------- status bar

StatusBarPanel::StatusBarPanel(const QString& key, QWidget* parent)
    : QWidget(parent), icon_(new QLabel(this)), text_(new QLabel(this)) {
    // The object name is the only place the key is kept: key() reads it back, so renaming the
    // widget would change its key.
    setObjectName(key);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(4);
    icon_->setFixedSize(16, 16);
    icon_->hide();
    // Plain text shows any markup in a status message literally instead of rendering it.
    text_->setTextFormat(Qt::PlainText);
    layout->addWidget(icon_);
    layout->addWidget(text_, 1);
}

void StatusBarPanel::setText(const QString& text) { text_->setText(text); }

void StatusBarPanel::setPicture(const QIcon& picture) {
    picture_ = picture;
    icon_->setPixmap(picture.pixmap(16, 16));
    // A null picture hides the label, so the text moves to the left edge instead of leaving a 16
    // pixel gap.
    icon_->setVisible(!picture.isNull());
}

MainStatusBar::MainStatusBar(QWidget* parent) : QStatusBar(parent), clock_(new QTimer(this)) {
    setObjectName(QStringLiteral("StatusBar"));
    setFixedHeight(platform::twipsToPx(315) + 4);
    setSizeGripEnabled(false);
    // "XY" takes all the spare width on the left; the others are permanent widgets, which stay on
    // the right in this order and are not covered by temporary messages.
    for (const char* key : {"XY", "Connect", "Date", "Time"}) {
        auto* panel = new StatusBarPanel(QString::fromLatin1(key), this);
        panels_.insert(panel->key(), panel);
        if (panel->key() == QLatin1String("XY"))
            addWidget(panel, 1);
        else
            addPermanentWidget(panel);
    }
    // This lookup and those in refreshClock use the result without a check, so the three keys must
    // stay in the list above and the panels must exist before the first refresh.
    panels_.value(QStringLiteral("Connect"))->setMinimumWidth(160);
    refreshClock();
    connect(clock_, &QTimer::timeout, this, [this] { refreshClock(); });
    clock_->start(1000);
}

StatusBarPanel& MainStatusBar::panel(const QString& key) const {
    StatusBarPanel* p = panels_.value(key, nullptr);
    if (!p) throw platform::elementNotFound(QStringLiteral("the panels"), key);
    return *p;
}

void MainStatusBar::refreshClock() {
    // One reading serves both panels, so date and time cannot come from different sides of
    // midnight.
    const QDateTime now = ui().now();
    panels_.value(QStringLiteral("Date"))->setText(QLocale().toString(now.date(), QLocale::ShortFormat));
    panels_.value(QStringLiteral("Time"))->setText(now.time().toString(QStringLiteral("HH:mm")));
}

// ---------------------------------------------------------------- window

frmMain::frmMain()
    : TabDockMain(nullptr),
      ssToolMain(nullptr),
      StatusBar(new MainStatusBar(this)),
      workArea(DialogKit::make<QMdiArea>(this, "workArea")) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Procyra"));
    workArea->setBackground(QColor(0x80, 0x80, 0x80));
    setCentralWidget(workArea);
    setStatusBar(StatusBar);

    // Created in the body because the lines below need it complete: the definition has to be
    // loaded before its "Diagram" band can be looked up.
    ssToolMain = new platform::ToolBarControl(this, QStringLiteral("ssToolMain"));
    ssToolMain->loadDefinition(
        platform::ToolBarControl::definitionPath(QStringLiteral("frmMain"), QStringLiteral("ssToolMain")));
    // Two rows of bands: files, editing and drawing above, the formats below.
    quietStep([&] { insertToolBarBreak(ssToolMain->band(QStringLiteral("Diagram")).toolBar()); });
    // The tools' keys that act on the diagram stay with the focused control of a side panel.
    new PanelKeys(*ssToolMain, this);
    TabDockMain = new platform::DockHost(this);
    TabDockMain->setObjectName(QStringLiteral("TabDockMain"));
    // A pane hidden with the keyboard in it gives the keyboard to the active document's diagram:
    // passed on to the next document's window instead, it would make that document the active one.
    TabDockMain->setFocusHome([this]() -> QWidget* {
        // Without an active window, or with one that holds something other than a frmDocument, the
        // result is null and no widget is named as the focus home.
        const QMdiSubWindow* active = workArea->activeSubWindow();
        const auto* document = active ? qobject_cast<const frmDocument*>(active->widget()) : nullptr;
        return document ? document->AddFlow : nullptr;
    });
    // The four handlers get only the form's key. A null form becomes an empty key, which does not
    // match the navigator's and so is ignored.
    connect(TabDockMain, &platform::DockHost::formDocked, this,
            [this](platform::DockedForm* form) { TabDockMain_FormDocked(form ? form->key() : QString()); });
    connect(TabDockMain, &platform::DockHost::formUnDocked, this,
            [this](platform::DockedForm* form) { TabDockMain_FormUnDocked(form ? form->key() : QString()); });
    connect(TabDockMain, &platform::DockHost::formShow, this,
            [this](platform::DockedForm* form) { TabDockMain_FormShow(form ? form->key() : QString()); });
    connect(TabDockMain, &platform::DockHost::panelResize, this,
            [this](platform::DockPanel*) { TabDockMain_PanelResize(); });

    imgToolbar.loadShipped();
    imgGraphicTool = platform::ImageList::shipped(QStringLiteral("frmMain"), QStringLiteral("imgGraphicTool"));
    setWindowIcon(imgToolbar.exists(QStringLiteral("ID_BusinessProcessProperties"))
                      ? imgToolbar.icon(QStringLiteral("ID_BusinessProcessProperties"))
                      : QIcon());

    // Restored size 11760 x 8295 twips, centred; shown maximised.
    resize(platform::twipsToPx(11760), platform::twipsToPx(8295));
    // Without a screen the window stays where it is. Otherwise the difference of the two centres
    // is the top left corner: on an area of 1920 by 1040 at the origin, a window of 784 by 553
    // goes to 959 - 391 = 568 and 519 - 276 = 243.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

frmMain::~frmMain() {
    // A navigator that was never docked has no parent to take it along.
    if (ofrmTemplates && !ofrmTemplates->parent()) delete ofrmTemplates;
}

void frmMain::Load() {
    if (loaded_) return;
    // Set before the work, so a step that fails is not tried again by a later call.
    loaded_ = true;
    // An activation before this call found no navigator to dock and cleared the flag; setting it
    // again lets the next activation dock the one created here.
    lFirstActivation = true;
    DialogKit::reportStep(this, QStringLiteral("frmMain.Form_Load"), DialogKit::Report::Logged,
                          [&] { ofrmTemplates = new frmTemplatesNavigator(); });
    // Redrawing is held back while every tool is changed and must be switched on again after the
    // loops below.
    DialogKit::reportStep(this, QStringLiteral("frmMain.Form_Load"), DialogKit::Report::Logged,
                          [&] { ssToolMain->setRedraw(false); });
    const QList<platform::Tool*> menuBar = ssToolMain->menuBarTools();
    for (platform::Tool* tool : ssToolMain->tools()) {
        // Each tool has a step of its own, so one that refuses a setting does not cost the
        // remaining tools their pictures.
        quietStep([&] {
            tool->setDisplaySetting(16);
            // A tool whose ID has no picture keeps the one it has. The menu bar shows words:
            // a picture there would take the place of its caption.
            if (imgToolbar.exists(tool->id()) && !menuBar.contains(tool)) tool->setPicture(imgToolbar.icon(tool->id()));
        });
    }
    // Comes after the loop so that these pictures replace one the loop may have set. This tool
    // shows its state: "Unlock" while released, "Lock" while pressed.
    quietStep([&] {
        platform::Tool& lock = ssToolMain->tool(QStringLiteral("ID_Lock_UnlockDrawing"));
        lock.setDisplaySetting(16);
        lock.setPicture(imgToolbar.icon(QStringLiteral("Unlock")));
        lock.setPressedPicture(imgToolbar.icon(QStringLiteral("Lock")));
    });
    quietStep([&] { ssToolMain->setRedraw(true); });
    quietStep([&] { ChangeStatusBarConnectStatus(false, QStringLiteral("Offline")); });
}

void frmMain::Form_Activate() {
    if (lFirstActivation) {
        // Cleared before the docking, so an activation that arrives meanwhile, or after a failed
        // attempt, does not dock the navigator a second time.
        DialogKit::reportStep(this, QStringLiteral("frmMain.Form_Activate"), DialogKit::Report::Shown,
                              [&] { lFirstActivation = false; });
        DialogKit::reportStep(this, QStringLiteral("frmMain.Form_Activate"), DialogKit::Report::Shown, [&] {
            if (!ofrmTemplates) return;
            // WinTemplatesVisible is read at this moment only; it has to be set before the first
            // activation to have an effect here.
            const int flags = WinTemplatesVisible ? DockShown : DockShown + platform::DockHost::StyleHidden;
            TabDockMain->addForm(ofrmTemplates, 1, 4, NavigatorKey, flags);
        });
        DialogKit::reportStep(this, QStringLiteral("frmMain.Form_Activate"), DialogKit::Report::Shown,
                              [&] { TabDockMain->panel(4).setWidth(4000); });
        DialogKit::reportStep(this, QStringLiteral("frmMain.Form_Activate"), DialogKit::Report::Shown,
                              [&] { TabDockMain->panel(3).setWidth(4000); });
    }
    // Runs on every activation, on the first one after the docking, so the host already has its
    // form by then.
    DialogKit::reportStep(this, QStringLiteral("frmMain.Form_Activate"), DialogKit::Report::Shown,
                          [&] { TabDockMain->hostActivate(); });
}

void frmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A window that is shown without ever becoming active (a headless screen) still gets its
    // navigator docked.
    if (lFirstActivation && !event->spontaneous()) Form_Activate();
}

bool frmMain::event(QEvent* event) {
    // Runs before Qt's own handling. If showEvent has already done the first activation, the flag
    // is down and only hostActivate is called.
    if (event->type() == QEvent::WindowActivate) Form_Activate();
    const bool handled = QMainWindow::event(event);
    // Corrected after the base class has handled the event. setWindowModified sends another
    // ModifiedChange from inside this call; the comparison ends that recursion, because the nested
    // event finds the mark already equal to the answer.
    if (event->type() == QEvent::ModifiedChange && unsavedQuery_) {
        const bool unsaved = unsavedQuery_();
        if (isWindowModified() != unsaved) setWindowModified(unsaved);
    }
    return handled;
}

void frmMain::closeEvent(QCloseEvent* event) {
    if (unloadingByCode_) {
        event->accept();
        return;
    }
    // Any other close request keeps the window and shuts the program down instead.
    event->ignore();
    DialogKit::reportStep(this, QStringLiteral("frmMain.Form_QueryUnload"), DialogKit::Report::Logged, [&] {
        // With no handler set the close request is simply dropped and the window stays open.
        if (onDestroy_) onDestroy_();
    });
}

void frmMain::UnloadByCode() {
    // The flag must be up before close(), which calls closeEvent at once. It is not taken down
    // again, so later close requests are accepted too.
    unloadingByCode_ = true;
    close();
}

void frmMain::ChangeLanguage() {
    DialogKit::reportStep(this, QStringLiteral("frmMain.ChangeLanguage"), DialogKit::Report::Shown, [&] {
        if (ofrmTemplates) ofrmTemplates->ChangeLanguage();
    });
}

void frmMain::ChangeSettings() {
    // Stays empty when the colours cannot be read. Both colour steps are then skipped, the present
    // colours remain, and the navigator still gets its turn.
    std::optional<SkinColors> colors;
    const auto log = [&](const Failure& f) {
        DialogKit::report(f, this, QStringLiteral("frmMain.ChangeSettings"), DialogKit::Report::Logged);
    };
    step([&] { colors = cCustomize().GetSkinColors(); }, log);
    if (colors) {
        step(
            [&] {
                const int work = colors->GetWorkspaceBackColor();
                // A negative value means no colour to apply, and so does one that BgrToQColor
                // cannot convert; the background then stays as it is.
                if (work >= 0)
                    if (const auto c = BgrToQColor(work)) workArea->setBackground(*c);
            },
            log);
        step(
            [&] {
                const int dock = colors->GetDockBackColor();
                if (dock >= 0) TabDockMain->setBackColor(dock);
            },
            log);
    }
    step(
        [&] {
            if (ofrmTemplates) ofrmTemplates->ChangeSettings();
        },
        log);
}

void frmMain::ChangeStatusBarConnectStatus(bool pConnected, const QString& text) {
    // Picture and text are separate steps, so the text still changes when the picture cannot be
    // set.
    DialogKit::reportStep(this, QStringLiteral("frmMain.ChangeStatusBarConnectStatus"), DialogKit::Report::Shown, [&] {
        StatusBar->panel(QStringLiteral("Connect"))
            .setPicture(imgToolbar.icon(pConnected ? QStringLiteral("ID_Connect") : QStringLiteral("ID_Disconnect")));
    });
    DialogKit::reportStep(this, QStringLiteral("frmMain.ChangeStatusBarConnectStatus"), DialogKit::Report::Shown,
                          [&] { StatusBar->panel(QStringLiteral("Connect")).setText(text); });
}

void frmMain::Arrange(int arrangement) {
    // Creation order does not depend on which window was used last, so tiling twice puts each
    // window in the same place.
    const QList<QMdiSubWindow*> windows = workArea->subWindowList(QMdiArea::CreationOrder);
    // Cascade and tiling place only these; minimised windows are left to arrangement 3.
    QList<QMdiSubWindow*> open;
    for (QMdiSubWindow* w : windows)
        if (w->isVisible() && !w->isMinimized()) open.append(w);
    const QRect area = workArea->viewport()->rect();
    switch (arrangement) {
    case 0: {
        // Qt's own cascade gives each window its size hint, which for a document window is the
        // whole area: the window on top then hides all the others. Here each window is the area
        // less the steps of the others, one title bar lower than the one before, and the active
        // one comes last, on top.
        if (open.isEmpty()) break;
        // removeOne fails for a null or minimised active window, which is not in the list, so such
        // a window is not appended.
        if (QMdiSubWindow* active = workArea->activeSubWindow(); open.removeOne(active)) open.append(active);
        QStyleOptionTitleBar option;
        option.initFrom(open.first());
        // The lower limit of 8 also keeps the division below from dividing by zero when a style
        // reports no title bar height.
        const int step =
            std::max(open.first()->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, open.first()), 8);
        // Beyond half the area the steps start again at the top.
        const int steps = std::max(1, std::min(area.width(), area.height()) / 2 / step);
        // With an area of 1000 by 600 and a step of 30 there are 600 / 2 / 30 = 10 steps. Three
        // windows become 940 by 540 at offsets 0, 30 and 60. Twelve windows give n = 10 and a size
        // of 730 by 330, and the eleventh starts at 0 again.
        const int n = std::min(int(open.size()), steps);
        const QSize size(area.width() - (n - 1) * step, area.height() - (n - 1) * step);
        for (int i = 0; i < int(open.size()); ++i) {
            QMdiSubWindow* w = open.at(i);
            // A maximised window must return to its normal state first, or the geometry set next
            // would not be the one shown.
            w->showNormal();
            w->setGeometry(QRect(QPoint((i % steps) * step, (i % steps) * step), size));
            // Raising them in list order builds the stack from the bottom up, which leaves the
            // last window on top.
            w->raise();
        }
        workArea->setActiveSubWindow(open.last());
        break;
    }
    case 1:
    case 2: {
        if (open.isEmpty()) break;
        const int n = int(open.size());
        for (int i = 0; i < n; ++i) {
            QMdiSubWindow* w = open.at(i);
            w->showNormal();
            // Multiplying before dividing keeps rounding errors from adding up: 800 pixels for
            // three windows give tops at 0, 266 and 533 with a height of 266 each, so at most a
            // pixel is left between neighbours.
            if (arrangement == 1)
                w->setGeometry(0, area.height() * i / n, area.width(), area.height() / n);
            else
                w->setGeometry(area.width() * i / n, 0, area.width() / n, area.height());
        }
        break;
    }
    case 3: {
        int x = 0;
        // Goes through the full list, since the filtered one leaves out exactly the windows wanted
        // here. Each starts where the one before ended, so different widths do not overlap.
        for (QMdiSubWindow* w : windows) {
            if (!w->isMinimized()) continue;
            const QSize size = w->size();
            w->move(x, area.height() - size.height());
            x += size.width();
        }
        break;
    }
    default:
        // Not caught in this method: the caller has to handle an arrangement outside 0 to 3.
        throw Failure(FailureNo::InvalidArgument, QStringLiteral("Invalid procedure call or argument"));
    }
}

// ---------------------------------------------------------------- docking host

void frmMain::TabDockMain_FormDocked(const QString& key) {
    DialogKit::reportStep(this, QStringLiteral("frmMain.TabDockMain_FormDocked"), DialogKit::Report::Shown, [&] {
        // The navigator lays itself out again because docking may have given it another size;
        // other forms are ignored.
        if (key == NavigatorKey && ofrmTemplates) ofrmTemplates->Resize();
    });
}

void frmMain::TabDockMain_FormUnDocked(const QString& key) {
    DialogKit::reportStep(this, QStringLiteral("frmMain.TabDockMain_FormUnDocked"), DialogKit::Report::Shown, [&] {
        if (key == NavigatorKey && ofrmTemplates) ofrmTemplates->Resize();
    });
}

void frmMain::TabDockMain_FormShow(const QString& key) {
    DialogKit::reportStep(this, QStringLiteral("frmMain.TabDockMain_FormShow"), DialogKit::Report::Shown, [&] {
        // Patterns are loaded when the host reports the navigator as shown, not when Load creates
        // it.
        if (key == NavigatorKey && ofrmTemplates) ofrmTemplates->LoadPatterns();
    });
}

void frmMain::TabDockMain_PanelResize() {
    // The signal's panel is not examined, so a resize of any panel lays the navigator out again.
    // Failures go to the log only, unlike those of the other docking handlers.
    DialogKit::reportStep(this, QStringLiteral("frmMain.TabDockMain_PanelResize"), DialogKit::Report::Logged, [&] {
        if (ofrmTemplates) ofrmTemplates->Resize();
    });
}
