#pragma once
// The main window: a multiple-document window whose work area holds the document windows,
// with the toolbar-and-menu control ssToolMain (every command of the program), the status
// bar and the docking host TabDockMain, in which the patterns navigator is docked.
//
// A close request that does not come from the program's own code (the close box, the window
// manager) is refused and turned into Destroy, whose handler shuts the program down; only
// UnloadByCode closes the window. The end of a desktop session does not come this way
// (General::WatchSessionManager).

#include "app/ToolPictures.h"
#include "base/Failure.h"
#include "platform/controls/ImageList.h"

#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include <functional>

class QMdiArea;
class QTimer;
class frmTemplatesNavigator;
namespace platform {
class DockHost;
class ToolBarControl;
}  // namespace platform

// One panel of the status bar: a picture and a text.
class StatusBarPanel : public QWidget {
    Q_OBJECT
public:
    StatusBarPanel(const QString& key, QWidget* parent);
    QString key() const { return objectName(); }
    QString text() const { return text_->text(); }
    void setText(const QString& text);
    QIcon picture() const { return picture_; }
    void setPicture(const QIcon& picture);

private:
    QLabel* icon_;
    QLabel* text_;
    QIcon picture_;
};

// The status bar with its panels keyed "XY", "Connect", "Date" and "Time".
class MainStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit MainStatusBar(QWidget* parent);
    // Fails with 35601 when no panel has the key (exact).
    StatusBarPanel& panel(const QString& key) const;
    // Writes the clock's date and time into their panels.
    void refreshClock();

private:
    QHash<QString, StatusBarPanel*> panels_;
    QTimer* clock_;
};

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    frmMain();
    ~frmMain() override;

    // The window's load: the navigator, the tools' pictures, "Offline" in the status bar.
    // Runs once, on the first call.
    void Load();
    void ChangeLanguage();
    void ChangeSettings();
    void ChangeStatusBarConnectStatus(bool pConnected, const QString& text);
    // Arranges the document windows: 0 cascade, 1 tiled horizontally (one above another),
    // 2 tiled vertically (side by side), 3 the minimised windows in a row along the bottom.
    void Arrange(int arrangement);
    // The program's own unload: the window closes without raising Destroy.
    void UnloadByCode();

    // The handler of Destroy (cApplication.ofrmMain_Destroy). Its failure is logged.
    void setDestroyHandler(std::function<void()> handler) { onDestroy_ = std::move(handler); }
    // Whether the active document has unsaved changes: the title's mark follows it, also where a
    // maximised document window that closes takes the mark away after the next one set it.
    void setUnsavedQuery(std::function<bool()> query) { unsavedQuery_ = std::move(query); }

    // Whether the first activation docks the patterns navigator shown.
    bool WinTemplatesVisible = false;

    // ---- controls
    platform::DockHost* TabDockMain;
    ToolPictures imgToolbar;
    platform::ToolBarControl* ssToolMain;
    MainStatusBar* StatusBar;
    platform::ImageList imgGraphicTool;
    QMdiArea* workArea;

    frmTemplatesNavigator* navigator() const { return ofrmTemplates; }
    bool isLoaded() const { return loaded_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Form_Activate();
    void TabDockMain_FormDocked(const QString& key);
    void TabDockMain_FormUnDocked(const QString& key);
    void TabDockMain_FormShow(const QString& key);
    void TabDockMain_PanelResize();

    frmTemplatesNavigator* ofrmTemplates = nullptr;
    bool lFirstActivation = true;
    bool loaded_ = false;
    bool unloadingByCode_ = false;
    std::function<void()> onDestroy_;
    std::function<bool()> unsavedQuery_;
};
