#pragma once
// The toolbar-and-menu control: tools addressed by string IDs that stand on bands (toolbars),
// menus, the menu bar and pop-ups at once. One tool is one QAction shared by every place it
// stands, so its state, caption, picture, enabled and visible flags are the same everywhere;
// combo, edit and text tools keep one list, index and text for all their widgets.
//
// Events (signals of ToolBarControl, direct and synchronous, the tool passed as an object):
//   toolClick      a button, state button, drop-down face or menu item clicked by the user
//                  (a state button's state is already the new one); never by code.
//   ctlClick       a combo entry chosen by the user, or listIndex set by code (also to the
//                  same index); never by clear, addItem or removeItem.
//   comboCloseUp   the list of a combo closed by the user (after ctlClick when a pick closed it).
//   toolDropDown   the arrow of a drop-down tool pressed; x, y = global point below the arrow.
//   toolGotFocus / toolLostFocus   an edit or combo tool gained / lost the focus.
//   toolKeyPress   each character typed into an edit or combo tool; the handler may change
//                  *keyAscii, 0 swallows the key.
// Changing a state, a text or a caption from code raises nothing.
//
// Lookup by ID ignores letter case; a missing ID is a Failure. Handlers compare IDs exactly.
// Handlers must not let failures escape (wrap them); see ControlSupport.h for the safety net.

#include "base/Failure.h"

#include <QAction>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QToolBar>
#include <QVariant>

#include <memory>
#include <vector>

class QMainWindow;
class QWidget;

namespace platform {

class ToolBarControl;
class ToolAction;
class ToolWidgets;

enum class ToolKind { Button, StateButton, DropDown, Combo, Edit, Text, Menu, Separator };

QString toolKindName(ToolKind kind);
// Parses a kind name of the definition files; a Failure for an unknown one.
ToolKind toolKindFromName(const QString& name);

class Tool {
public:
    Tool(const Tool&) = delete;
    Tool& operator=(const Tool&) = delete;
    ~Tool();

    ToolBarControl& control() const { return *control_; }
    ToolKind kind() const { return kind_; }

    QString id() const { return id_; }
    // Renames the tool; the collection is re-keyed. A Failure when another tool has exactly
    // that ID.
    void setId(const QString& id);

    QString caption() const;
    void setCaption(const QString& caption);  // everywhere the tool stands
    QString description() const { return description_; }
    void setDescription(const QString& text);  // tooltip and status tip
    QKeySequence shortcut() const;
    void setShortcut(const QKeySequence& keys);
    QString category() const { return category_; }
    void setCategory(const QString& category) { category_ = category; }

    // Tools of one group are one set of options: pressing one releases the others; a user
    // click on the pressed tool of a set keeps it pressed; a group of one toggles.
    QString group() const { return group_; }
    void setGroup(const QString& group) { group_ = group; }

    bool enabled() const;
    void setEnabled(bool enabled);
    bool visible() const;
    void setVisible(bool visible);

    // 0 released, 1 pressed; meaningful for state buttons. Setting it raises no click.
    int state() const { return state_; }
    void setState(int state);

    QIcon picture() const { return picture_; }
    void setPicture(const QIcon& picture);
    QIcon pressedPicture() const { return pressedPicture_; }
    void setPressedPicture(const QIcon& picture);

    // The value the program keeps on the tool. A tag never set, or empty, reads as 0.
    QVariant tag() const { return tag_; }
    void setTag(const QVariant& value) { tag_ = value; }
    qint32 tagAsInt32() const;

    // Settings of the control that the program passes through (16 for every tool; one more
    // setting on window-list entries). Stored only.
    int displaySetting() const { return displaySetting_; }
    void setDisplaySetting(int value) { displaySetting_ = value; }
    int extraSetting() const { return extraSetting_; }
    void setExtraSetting(int value) { extraSetting_ = value; }

    // Width of combo and edit tools (pixels).
    int width() const { return width_; }
    void setWidth(int width);

    // ---- combo list (0-based; -1 = none)
    void clear();
    int addItem(const QString& text, qint32 itemData = 0);  // at the end; returns its index
    void removeItem(int index);
    int listCount() const { return int(items_.size()); }
    QString list(int index) const;
    qint32 itemData(int index) const;
    void setItemData(int index, qint32 value);
    int newIndex() const { return newIndex_; }
    int listIndex() const { return listIndex_; }
    // Selects entry index (-1 none), takes its text and raises ctlClick, even when unchanged.
    void setListIndex(int index);

    // ---- text of combo, edit and text tools. For a combo the index follows the text
    // (the entry of equal text, else -1). Raises nothing.
    QString text() const { return text_; }
    void setText(const QString& text);

    // ---- menu tools: their own list of appearances, positions counted from 1
    int itemCount() const { return int(menuItems_.size()); }
    Tool& item(int position) const;
    // Inserts an appearance of tool at position (1 .. itemCount() + 1).
    void insertItem(Tool& tool, int position);
    void addItem(Tool& tool) { insertItem(tool, itemCount() + 1); }
    QMenu* menu() const { return menu_.data(); }

    // Gives the focus to the tool's first shown widget and raises toolGotFocus at once.
    void setFocus();

    QAction* action() const;

private:
    friend class ToolBarControl;
    friend class ToolAction;
    friend class ToolWidgets;
    Tool(ToolBarControl& control, const QString& id, ToolKind kind);

    void applyIcon();
    void syncWidgets(bool list);
    void userTriggered();
    void userPicked(int index);
    void userEdited(const QString& text);

    ToolBarControl* control_;
    QString id_;
    ToolKind kind_;
    QString description_;
    QString category_;
    QString group_;
    int state_ = 0;
    QIcon picture_;
    QIcon pressedPicture_;
    QVariant tag_;
    int displaySetting_ = 0;
    int extraSetting_ = 0;
    int width_ = 0;
    QStringList items_;
    QList<qint32> itemData_;
    int newIndex_ = -1;
    int listIndex_ = -1;
    QString text_;
    std::vector<Tool*> menuItems_;
    QPointer<QAction> action_;  // owned by the control (a menu tool's: by its menu)
    QPointer<QMenu> menu_;      // menu tools only
};

class Band {
public:
    QString name() const { return name_; }
    bool visible() const;
    void setVisible(bool visible);
    int toolCount() const { return int(tools_.size()); }
    Tool& tool(int position) const;  // 1-based
    void addTool(Tool& tool);
    QToolBar* toolBar() const { return bar_.data(); }

private:
    friend class ToolBarControl;
    QString name_;
    QPointer<QToolBar> bar_;
    std::vector<Tool*> tools_;
};

class ToolBarControl : public QObject {
    Q_OBJECT
public:
    // host: a QMainWindow takes the bands as its toolbars and the menu bar as its own; any
    // other widget gets bandArea() to place in its layout. name is the control's name.
    ToolBarControl(QWidget* host, const QString& name);
    ~ToolBarControl() override;

    // The shipped definition of <form>.<control>: share/toolbars/<form>.<control>.xml.
    static QString definitionPath(const QString& formName, const QString& controlName);
    // Builds tools, menus and bands from a definition file (once, on an empty control).
    // A missing or malformed file or a wrong reference is a Failure with the file named.
    void loadDefinition(const QString& path);

    QString name() const { return objectName(); }
    QWidget* host() const { return host_; }
    QWidget* bandArea() const { return bandArea_.data(); }  // none on a main window
    QMenuBar* menuBar() const;                              // none unless on a main window

    // ---- tool collection (definition order, then run-time adds)
    // The tool whose ID is exactly id; without one, the first in collection order whose ID
    // differs in letter case only. A Failure when there is neither, or for "".
    Tool& tool(const QString& id) const;
    Tool* findTool(const QString& id) const noexcept;
    QList<Tool*> tools() const;
    int toolCount() const { return int(tools_.size()); }
    // Adds a tool that stands nowhere yet. "separator" may repeat; an ID that exists exactly
    // fails (one that differs in letter case only is another tool).
    Tool& add(const QString& id, ToolKind kind);
    // Removes the tool that tool(id) finds, from every place it stands.
    void remove(const QString& id);

    // ---- bands
    Band& band(const QString& name) const;  // case ignored; a Failure when missing
    QList<Band*> bands() const;
    QList<Tool*> menuBarTools() const { return menuBarTools_; }

    // Shows a menu tool as a pop-up at a global point (default: the pointer). Does not wait.
    void popupMenu(const QString& id);
    void popupMenu(const QString& id, const QPoint& globalPos);
    QMenu* activePopup() const;

    // While off nothing is painted; switched on, the control repaints once. Not counted.
    void setRedraw(bool on);
    bool redraw() const { return redraw_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);  // the whole control, bands and menus alike

    // Colours as BGR integers; negative leaves the colour unchanged.
    int backColor() const;
    void setBackColor(qint64 bgr);
    int foreColor() const;
    void setForeColor(qint64 bgr);
    void setFont(const QFont& font);

    // Moves the focus to target; a tool that had it raises toolLostFocus before this returns.
    void moveFocusTo(QWidget* target);
    Tool* focusedTool() const { return focusedTool_; }

    // Layout persistence through the settings store: the pressed state of every state button
    // outside group "WindowList", the visible flag of every tool outside that group and the
    // band arrangement. Captions, pictures, lists, tags and window-list entries are not kept.
    // Settings key: "Toolbar." + the host's object name + "." + the control's name.
    QString settingsKey() const;
    void saveLayout() const;
    // Brings a stored layout back; unknown IDs are skipped, anything missing keeps the
    // definition's value; a damaged entry is ignored. Raises no events.
    void restoreLayout();

Q_SIGNALS:
    void toolClick(platform::Tool* tool);
    void ctlClick(platform::Tool* tool);
    void comboCloseUp(platform::Tool* tool);
    void toolDropDown(platform::Tool* tool, float x, float y);
    void toolGotFocus(platform::Tool* tool);
    void toolLostFocus(platform::Tool* tool);
    void toolKeyPress(platform::Tool* tool, int* keyAscii);

private:
    friend class Tool;
    friend class ToolAction;
    friend class ToolWidgets;

    Tool& create(const QString& id, ToolKind kind);
    void index(Tool& tool);
    void unindex(const Tool& tool);
    void pressWithinGroup(Tool& tool);
    void widgetFocusIn(Tool& tool);
    void widgetFocusOut(Tool& tool);
    QList<QWidget*> paintedWidgets() const;
    Band& addBand(const QString& name);

    QWidget* host_;
    QMainWindow* mainWindow_ = nullptr;
    ToolWidgets* filter_ = nullptr;
    QPointer<QWidget> bandArea_;
    QPointer<QMenuBar> menuBar_;
    std::vector<std::unique_ptr<Tool>> tools_;
    QHash<QString, Tool*> byId_;  // exact ID -> tool; separators are not indexed
    std::vector<std::unique_ptr<Band>> bands_;
    QList<Tool*> menuBarTools_;
    Tool* focusedTool_ = nullptr;
    bool redraw_ = true;
    bool enabled_ = true;
    int backColor_ = -1;
    int foreColor_ = -1;
};

}  // namespace platform
