#pragma once
// The main window's keys kept from the side panels.
//
// The main window's tools carry window-wide shortcuts (share/toolbars/frmMain.ssToolMain.xml),
// and most of them act on the diagram's selection or its history: Delete, Cut, Copy, Paste,
// Select All, Find, Undo, Redo. While the focus is in a control of a side panel (a PanelForm,
// docked or floating), such a key reaches that control as a plain key press instead: the control
// acts on it or lets it go unused, and the main window's tool does not run; nor does it for a
// key pressed there that the window's key mapping resolves to such a shortcut though the key's
// own code names none (another keyboard layout). The shortcuts of the tools that act on the
// document or the program as a whole (windowWide: New, Open, Save, Print) keep working from a
// panel. A panel's own tool keys act through its control (as the documentation panel's do),
// since Qt runs neither of two shortcuts enabled for one key.
//
// An item view of a panel does not copy its current text to the system clipboard on Ctrl+C:
// the program reaches the clipboard only through ui(). A text box keeps its own editing keys.
//
// One filter on the application, made by the main window over its toolbar control: a panel is
// covered by being a PanelForm.

#include <QObject>
#include <QPointer>

class PanelForm;
class QKeyEvent;
class QWidget;
namespace platform {
class ToolBarControl;
}  // namespace platform

class PanelKeys : public QObject {
    Q_OBJECT
public:
    // Watches the application's key events while it lives; tools: the main window's control.
    PanelKeys(platform::ToolBarControl& tools, QObject* parent);
    ~PanelKeys() override;

    // Whether the tool's shortcut keeps working while the focus is in a panel.
    static bool windowWide(const QString& toolId);
    // The side panel that holds the widget within the widget's own window (a pop-up of a
    // panel's control counts as the panel's); none for a dialog, even one a panel opened.
    static PanelForm* panelOf(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether the key, or the action, is a shortcut of a main-window tool kept from the panels.
    bool held(const QKeyEvent& key) const;
    bool held(const QObject* action) const;

    QPointer<platform::ToolBarControl> tools_;
    bool fromPanel_ = false;  // the key being pressed was offered to a panel's control
};
