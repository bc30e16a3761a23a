/*
 * Keeps a set of tools and shows them in toolbars, menus and a menu bar. A Tool holds the state,
 * ToolAction builds a widget for each place that needs one, and fill copies the state into it.
 * User input travels back through userPicked, userEdited and userTriggered, which update the tool
 * first and then, except for typing, raise the control's signal. tools_ owns the tools, while
 * byId_, the bands and the menus hold plain pointers that must be cleared before a tool goes.
 * loadDefinition needs a control without tools; restoreLayout matches saved entries to existing
 * tools, so it belongs after loading.
 */
#include "platform/controls/ToolBarControl.h"

#include "platform/Numbers.h"
#include "platform/Xml.h"
#include "platform/cCustomize.h"
#include "platform/controls/ControlSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMainWindow>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <cmath>
#include <functional>
#include <set>

namespace platform {

namespace {
const QString kSeparatorId = QStringLiteral("separator");
// Tools of this group are skipped by both saveLayout and restoreLayout, so the two must keep using
// the same name.
const QString kWindowListGroup = QStringLiteral("WindowList");

// Every ID that reads "separator" in any letter case names a separator; separators may repeat.
bool isSeparatorId(const QString& id) { return id.compare(kSeparatorId, Qt::CaseInsensitive) == 0; }
}  // namespace

// These names are also the ones a definition file uses, because toolKindFromName compares against
// them. Changing one makes existing definitions unreadable.
QString toolKindName(ToolKind kind) {
    switch (kind) {
    case ToolKind::Button:
        return QStringLiteral("Button");
    case ToolKind::StateButton:
        return QStringLiteral("StateButton");
    case ToolKind::DropDown:
        return QStringLiteral("DropDown");
    case ToolKind::Combo:
        return QStringLiteral("Combo");
    case ToolKind::Edit:
        return QStringLiteral("Edit");
    case ToolKind::Text:
        return QStringLiteral("Text");
    case ToolKind::Menu:
        return QStringLiteral("Menu");
    case ToolKind::Separator:
        return QStringLiteral("Separator");
    }
    return {};
}

ToolKind toolKindFromName(const QString& name) {
    // The match is exact, so "button" is refused where "Button" is accepted. A kind left out of
    // this list could not be loaded, even if toolKindName knows it.
    for (ToolKind k : {ToolKind::Button, ToolKind::StateButton, ToolKind::DropDown, ToolKind::Combo, ToolKind::Edit,
                       ToolKind::Text, ToolKind::Menu, ToolKind::Separator}) {
        if (toolKindName(k) == name) return k;
    }
    throw Failure(FailureNo::InvalidArgument, QStringLiteral("Unknown tool kind '%1'").arg(name));
}

// ---------------------------------------------------------------------------------------------
// Widgets of the tools that are more than a button. Each place a combo, edit or text tool
// stands gets its own widget; the tool keeps the one list, index and text they all show.

// The filter that turns focus and key events of tool widgets into the control's events.
class ToolWidgets : public QObject {
public:
    ToolWidgets(ToolBarControl& control) : QObject(&control), control_(control) {}

    void watch(QWidget* widget, Tool* tool) {
        // The widget carries a plain pointer to its tool, without ownership. Widgets therefore
        // have to be destroyed before their tools, an order that both remove and the control's
        // destructor follow.
        widget->setProperty("procyraTool", QVariant::fromValue<void*>(tool));
        widget->installEventFilter(this);
    }

protected:
    // Returning false lets the widget handle the event as usual. Focus events are only observed; a
    // key press is the one event that can be swallowed here.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QVariant v = watched->property("procyraTool");
        if (!v.isValid()) return false;
        Tool* tool = static_cast<Tool*>(v.value<void*>());
        if (!tool) return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            control_.widgetFocusIn(*tool);
            return false;
        case QEvent::FocusOut:
            // Opening a popup, such as the combo's own list, takes the focus for a while. The tool
            // still counts as focused then, so no lost-focus event is raised.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) control_.widgetFocusOut(*tool);
            return false;
        case QEvent::KeyPress:
            return keyPress(*tool, qobject_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event));
        default:
            return false;
        }
    }

private:
    // Offers the typed character to the handlers, which may change it. If 'a' arrives as 97 and a
    // handler sets 65, 'A' is inserted and the original key is swallowed. A code of 0 drops the
    // key, and an unchanged code lets the widget process it normally.
    bool keyPress(Tool& tool, QWidget* widget, QKeyEvent* event) {
        const QString typed = event->text();
        // Arrow and function keys carry no text and go straight to the widget without raising
        // toolKeyPress.
        if (typed.isEmpty()) return false;
        const int original = typed.at(0).unicode();
        if (original == 127) return false;  // Delete is an editing key, not a character
        int code = original;
        deliverUserEvent("ToolBarControl.ToolKeyPress", [&] { Q_EMIT control_.toolKeyPress(&tool, &code); });
        if (code == 0) return true;
        // A replacement below 32 is a control code and is not inserted as text; the key goes on as
        // it was typed.
        if (code == original || code < 32) return false;
        QLineEdit* edit = qobject_cast<QLineEdit*>(widget);
        // The filter sits on the combo itself, because an editable combo box receives the keys for
        // its line edit. The line edit has to be fetched for the insertion.
        if (!edit)
            if (auto* combo = qobject_cast<QComboBox*>(widget)) edit = combo->lineEdit();
        if (edit) {
            edit->insert(QString(QChar(code)));
            tool.userEdited(edit->text());
        }
        return true;
    }

    ToolBarControl& control_;
};

namespace {

class ToolCombo : public QComboBox {
public:
    explicit ToolCombo(QWidget* parent) : QComboBox(parent) {
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
        setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    // A pick that closes the list raises ctlClick first, then comboCloseUp.
    std::function<void(int)> picked;
    std::function<void()> closedUp;

    // The base class hides the list before it emits activated, so reporting the closing here would
    // put it ahead of the pick. The report is left pending instead: a pick flushes it right after
    // its own event, and otherwise, as after Escape, the zero timer does.
    void hidePopup() override {
        const bool wasShown = view() && view()->isVisible();
        QComboBox::hidePopup();
        // A call while the list is not open closes nothing and must not be reported.
        if (!wasShown) return;
        closePending_ = true;
        QTimer::singleShot(0, this, [this] { flushCloseUp(); });
    }
    void userActivated(int index) {
        picked(index);
        flushCloseUp();
        if (lineEdit()) lineEdit()->setCursorPosition(0);  // a pick is no typing
    }
    // A name wider than the box shows its beginning, not its end ("Times New Ro", never
    // "nes New Roman"), unless the user is typing in it.
    void showStart() {
        if (lineEdit() && !lineEdit()->hasFocus()) lineEdit()->setCursorPosition(0);
    }

protected:
    // The box filled before the window came up has its cursor moved to the end on the way.
    void showEvent(QShowEvent* event) override {
        QComboBox::showEvent(event);
        showStart();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QComboBox::focusOutEvent(event);
        // Moving the cursor to the start scrolls a long text back to its beginning once typing is
        // over.
        if (lineEdit()) lineEdit()->setCursorPosition(0);
    }

private:
    void flushCloseUp() {
        // Both the pick and the timer come here. Whichever is first clears the flag, so one
        // closing raises one event.
        if (!closePending_) return;
        closePending_ = false;
        closedUp();
    }
    bool closePending_ = false;
};

// The face of a drop-down tool clicks the tool; its arrow raises toolDropDown only.
class DropDownButton : public QToolButton {
public:
    DropDownButton(QWidget* parent) : QToolButton(parent), arrowMenu_(new QMenu(this)) {
        setPopupMode(QToolButton::MenuButtonPopup);
        setMenu(arrowMenu_);  // only so that the arrow is drawn; it never opens
    }
    std::function<void(QPoint)> arrowPressed;

    // The style decides where the arrow lies and how wide it is, so the area is asked for anew
    // rather than computed from fixed sizes.
    QRect arrowRect() const {
        QStyleOptionToolButton opt;
        initStyleOption(&opt);
        return style()->subControlRect(QStyle::CC_ToolButton, &opt, QStyle::SC_ToolButtonMenu, this);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && arrowRect().contains(event->position().toPoint())) {
            // The handler gets the screen position of the button's lower left corner, where a menu
            // would naturally open. The press is not passed to the base class, which would open
            // the empty arrow menu.
            arrowPressed(mapToGlobal(QPoint(0, height())));
            event->accept();
            return;
        }
        QToolButton::mousePressEvent(event);
    }

private:
    QMenu* arrowMenu_;
};

}  // namespace

// Qt asks this action for a widget at each place it is added, so one tool can have several widgets
// at once. All of them read from the same tool, and fill keeps them alike. The references require
// the action to be deleted before its tool.
class ToolAction : public QWidgetAction {
public:
    ToolAction(Tool& tool, ToolBarControl& control, ToolWidgets& filter)
        : QWidgetAction(&control), tool_(tool), control_(control), filter_(filter) {}

    QList<QWidget*> widgets() const { return createdWidgets(); }

protected:
    // Returning null makes Qt show an ordinary button or menu entry. That happens for plain and
    // state buttons, and for a drop-down tool placed anywhere but on a toolbar.
    QWidget* createWidget(QWidget* parent) override {
        const bool onBar = qobject_cast<QToolBar*>(parent) != nullptr;
        QWidget* w = nullptr;
        switch (tool_.kind()) {
        case ToolKind::Combo: {
            auto* combo = new ToolCombo(parent);
            Tool* tool = &tool_;
            combo->picked = [tool](int i) { tool->userPicked(i); };
            ToolBarControl* control = &control_;
            combo->closedUp = [tool, control] {
                deliverUserEvent("ToolBarControl.ComboCloseUp", [&] { Q_EMIT control->comboCloseUp(tool); });
            };
            // The combo is the context object of the connection, so it ends together with this one
            // widget while the tool's other widgets stay connected.
            QObject::connect(combo, &QComboBox::activated, combo, [combo](int i) { combo->userActivated(i); });
            QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo,
                             [tool](const QString& text) { tool->userEdited(text); });
            w = combo;
            break;
        }
        case ToolKind::Edit: {
            auto* edit = new QLineEdit(parent);
            Tool* tool = &tool_;
            QObject::connect(edit, &QLineEdit::textEdited, edit,
                             [tool](const QString& text) { tool->userEdited(text); });
            w = edit;
            break;
        }
        case ToolKind::Text:
            w = new QLabel(parent);
            break;
        case ToolKind::DropDown:
            if (onBar) {
                auto* button = new DropDownButton(parent);
                // As default action, this action supplies the button's text, icon and enabled
                // state. A click on the face triggers it and so reaches userTriggered like any
                // plain button.
                button->setDefaultAction(this);
                if (auto* bar = qobject_cast<QToolBar*>(parent)) {
                    // A toolbar passes its icon size and style to the buttons it makes itself;
                    // this button is made here and has to copy them.
                    button->setIconSize(bar->iconSize());
                    button->setToolButtonStyle(bar->toolButtonStyle());
                }
                Tool* tool = &tool_;
                ToolBarControl* control = &control_;
                button->arrowPressed = [tool, control](QPoint p) {
                    deliverUserEvent("ToolBarControl.ToolDropDown",
                                     [&] { Q_EMIT control->toolDropDown(tool, float(p.x()), float(p.y())); });
                };
                w = button;
            }
            break;
        default:
            break;
        }
        if (!w) return nullptr;  // shown as a plain action
        w->setObjectName(tool_.id());
        // A drop-down button takes no typed text and is not watched, so it raises neither focus
        // nor key events.
        if (tool_.kind() != ToolKind::DropDown) filter_.watch(w, &tool_);
        // A width of 0 or less leaves the size to the widget.
        if (tool_.width() > 0 && tool_.kind() != ToolKind::DropDown) w->setFixedWidth(tool_.width());
        // Plain text keeps a value that happens to contain markup from being rendered as such.
        if (auto* label = qobject_cast<QLabel*>(w)) label->setTextFormat(Qt::PlainText);
        w->setToolTip(tool_.description());
        fill(w, true);
        return w;
    }

public:
    // Brings one widget in line with the tool, without raising anything.
    void fill(QWidget* w, bool list) {
        // Without the block, refilling the list or moving the index would emit the widget's own
        // signals and look like a change from outside.
        const QSignalBlocker block(w);
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            if (list) {
                combo->clear();
                combo->addItems(tool_.items_);
            }
            const QString shown = combo->currentText();
            // The index goes first because setting it also replaces the edit text. With text "Ari"
            // and no matching entry, index -1 empties the box and the next line puts "Ari" back;
            // the other order would lose it.
            combo->setCurrentIndex(tool_.listIndex_);
            if (combo->lineEdit() && combo->currentText() != tool_.text_) combo->setEditText(tool_.text_);
            if (auto* toolCombo = dynamic_cast<ToolCombo*>(combo); toolCombo && combo->currentText() != shown)
                toolCombo->showStart();
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // Setting a text moves the cursor to the end, so a widget that already shows the right
            // text is left alone.
            if (edit->text() != tool_.text_) edit->setText(tool_.text_);
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            label->setText(tool_.text_);
        }
    }

private:
    Tool& tool_;
    ToolBarControl& control_;
    ToolWidgets& filter_;
};

// ---------------------------------------------------------------------------------------------
// Tool

Tool::Tool(ToolBarControl& control, const QString& id, ToolKind kind) : control_(&control), id_(id), kind_(kind) {}

Tool::~Tool() = default;

QAction* Tool::action() const { return action_.data(); }

void Tool::setId(const QString& id) {
    traced("Tool.setId", [&] {
        if (id == id_) return;
        // Only an exact clash refuses: window-list IDs are paths, which may differ in case only.
        if (!isSeparatorId(id) && control_->byId_.contains(id)) throw keyNotUnique(QStringLiteral("the tools"), id);
        // The old entry must go while id_ still holds the old ID, since unindex looks it up by
        // that. The new entry can be made only after the change.
        control_->unindex(*this);
        id_ = id;
        control_->index(*this);
        if (action_) action_->setObjectName(id);
        if (menu_) menu_->setObjectName(id);
        if (auto* wa = dynamic_cast<ToolAction*>(action_.data()))
            for (QWidget* w : wa->widgets()) w->setObjectName(id);
    });
}

// The caption is stored in the action alone, so a tool without an action reads as empty.
QString Tool::caption() const { return action_ ? action_->text() : QString(); }

void Tool::setCaption(const QString& caption) {
    if (action_) action_->setText(caption);
}

void Tool::setDescription(const QString& text) {
    description_ = text;
    if (!action_) return;
    // Without a description the tip follows the caption, also when a language replaces it later.
    action_->setToolTip(text);
    action_->setStatusTip(text);
    // Widgets made by ToolAction got their tip when they were created, so a later change has to be
    // passed on to them here.
    if (auto* wa = dynamic_cast<ToolAction*>(action_.data()))
        for (QWidget* w : wa->widgets()) w->setToolTip(text);
}

QKeySequence Tool::shortcut() const { return action_ ? action_->shortcut() : QKeySequence(); }

void Tool::setShortcut(const QKeySequence& keys) {
    if (!action_) return;
    action_->setShortcut(keys);
    // This shortcut context works only for actions that belong to the widget, so the action is
    // also added to the panel. The check below avoids adding it again when the shortcut changes.
    if (!control_->mainWindow_ && control_->host_) {
        // On a panel the keys work while the focus is anywhere inside the panel.
        action_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        if (!control_->host_->actions().contains(action_.data())) control_->host_->addAction(action_.data());
    }
}

bool Tool::enabled() const { return action_ ? action_->isEnabled() : false; }

void Tool::setEnabled(bool enabled) {
    if (action_) action_->setEnabled(enabled);
    if (menu_) menu_->setEnabled(enabled);
}

bool Tool::visible() const { return action_ ? action_->isVisible() : false; }

void Tool::setVisible(bool visible) {
    if (action_) action_->setVisible(visible);
}

// Any number is stored, but only 1 counts as pressed. Pressing releases the rest of the group,
// while setting 0 leaves the others as they are, so code can leave a group with none pressed. No
// toolClick is raised.
void Tool::setState(int state) {
    state_ = state;
    if (action_ && action_->isCheckable()) {
        const QSignalBlocker block(action_.data());
        action_->setChecked(state == 1);
    }
    if (state == 1) control_->pressWithinGroup(*this);
}

void Tool::setPicture(const QIcon& picture) {
    picture_ = picture;
    applyIcon();
}

void Tool::setPressedPicture(const QIcon& picture) {
    pressedPicture_ = picture;
    applyIcon();
}

// The icon is rebuilt from both pictures on each call, so they can be set in either order. The
// pressed picture is entered for the "on" state, which Qt shows while the action is checked.
void Tool::applyIcon() {
    if (!action_) return;
    QIcon icon = picture_;
    if (!pressedPicture_.isNull()) {
        QList<QSize> sizes = pressedPicture_.availableSizes();
        // Some icons, scalable ones among them, list no sizes. Pixmaps are then drawn at three
        // common sizes, as otherwise the loop would add nothing.
        if (sizes.isEmpty()) sizes = {QSize(16, 16), QSize(24, 24), QSize(32, 32)};
        for (const QSize& s : sizes) icon.addPixmap(pressedPicture_.pixmap(s), QIcon::Normal, QIcon::On);
    }
    action_->setIcon(icon);
}

// Reads the tag as a whole number. An unset tag and a blank string both count as 0, but a string
// that is no number throws.
qint32 Tool::tagAsInt32() const {
    if (!tag_.isValid() || tag_.isNull()) return 0;
    if (tag_.typeId() == QMetaType::QString) {
        const QString s = tag_.toString().trimmed();
        if (s.isEmpty()) return 0;
        const std::optional<double> d = finiteNumber(s);
        // Rounding comes before the range check, so 2147483647.4 still fits. In the default
        // rounding mode halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
        const double rounded = d ? std::nearbyint(*d) : 0.0;
        if (!d || rounded < -2147483648.0 || rounded > 2147483647.0)
            throw Failure(FailureNo::TypeMismatch,
                          QStringLiteral("Type mismatch: the value of %1 is not a number").arg(id_));
        return qint32(rounded);
    }
    bool ok = false;
    const qint64 v = tag_.toLongLong(&ok);
    if (!ok)
        throw Failure(FailureNo::TypeMismatch,
                      QStringLiteral("Type mismatch: the value of %1 is not a number").arg(id_));
    return qint32(v);
}

void Tool::setWidth(int width) {
    width_ = width;
    // Only widgets that exist already are handled here; those made later take width_ in
    // createWidget.
    if (auto* wa = dynamic_cast<ToolAction*>(action_.data()))
        for (QWidget* w : wa->widgets())
            if (width > 0 && kind_ != ToolKind::DropDown) w->setFixedWidth(width);
}

// Pass true when the entries changed, so that each list is rebuilt, and false when only the index
// or the text did. Separators and menus have no ToolAction, so the cast fails and nothing happens.
void Tool::syncWidgets(bool list) {
    if (auto* wa = dynamic_cast<ToolAction*>(action_.data()))
        for (QWidget* w : wa->widgets()) wa->fill(w, list);
}

void Tool::clear() {
    items_.clear();
    itemData_.clear();
    newIndex_ = -1;
    listIndex_ = -1;
    text_.clear();
    syncWidgets(true);
}

// items_ and itemData_ run in parallel and must grow and shrink together. Appending shifts no
// existing entry, so the selected index stays right.
int Tool::addItem(const QString& text, qint32 itemData) {
    items_.append(text);
    itemData_.append(itemData);
    newIndex_ = int(items_.size()) - 1;
    syncWidgets(true);
    return newIndex_;
}

void Tool::removeItem(int index) {
    traced("Tool.removeItem", [&] {
        if (index < 0 || index >= listCount()) throw indexOutOfRange(id_, index);
        items_.removeAt(index);
        itemData_.removeAt(index);
        // Both remembered positions must keep pointing to the same entries. With entry 3 selected,
        // removing entry 1 makes it 2, and removing entry 3 makes it -1. The text is kept, so the
        // box goes on showing it.
        if (listIndex_ == index)
            listIndex_ = -1;
        else if (listIndex_ > index)
            --listIndex_;
        if (newIndex_ == index)
            newIndex_ = -1;
        else if (newIndex_ > index)
            --newIndex_;
        syncWidgets(true);
    });
}

QString Tool::list(int index) const {
    if (index < 0 || index >= listCount()) throw indexOutOfRange(id_, index);
    return items_.at(index);
}

qint32 Tool::itemData(int index) const {
    if (index < 0 || index >= listCount()) throw indexOutOfRange(id_, index);
    return itemData_.at(index);
}

void Tool::setItemData(int index, qint32 value) {
    if (index < 0 || index >= listCount()) throw indexOutOfRange(id_, index);
    itemData_[index] = value;
}

// Selects by code and, unlike setText, raises ctlClick, even when the index is the one already
// set. An index of -1 clears selection and text. Tool and widgets are brought up to date before
// the event, so handlers read the new values.
void Tool::setListIndex(int index) {
    if (index < -1 || index >= listCount())
        throw Failure(ControlFailure::InvalidPropertyValue,
                      QStringLiteral("Invalid property value: %1 is no entry of %2").arg(index).arg(id_));
    listIndex_ = index;
    text_ = index >= 0 ? items_.at(index) : QString();
    syncWidgets(false);
    Q_EMIT control_->ctlClick(this);
}

void Tool::setText(const QString& text) {
    text_ = text;
    // The first entry that matches exactly, letter case included, becomes the selected one. A text
    // that is not in the list gives -1.
    if (kind_ == ToolKind::Combo) listIndex_ = int(items_.indexOf(text));
    syncWidgets(false);
}

void Tool::userPicked(int index) {
    // The index comes from a widget, not from a caller, so one that fits no entry is ignored
    // instead of thrown.
    if (index < 0 || index >= listCount()) return;
    listIndex_ = index;
    text_ = items_.at(index);
    // The pick was made in one widget; this brings the tool's other widgets to the same entry.
    syncWidgets(false);
    deliverUserEvent("ToolBarControl.CtlClick", [&] { Q_EMIT control_->ctlClick(this); });
}

void Tool::userEdited(const QString& text) {
    text_ = text;
    // Typing the full text of an entry selects it, and the next character that breaks the match
    // sets -1 again. Neither raises ctlClick.
    if (kind_ == ToolKind::Combo) listIndex_ = int(items_.indexOf(text));
    // The widget being typed into already shows the text; the others follow.
    if (auto* wa = dynamic_cast<ToolAction*>(action_.data()))
        for (QWidget* w : wa->widgets())
            if (!w->hasFocus()) wa->fill(w, false);
}

void Tool::userTriggered() {
    if (kind_ == ToolKind::StateButton) {
        // The count includes this tool, so 2 or more means that it has at least one partner.
        int groupSize = 0;
        if (!group_.isEmpty())
            for (Tool* t : control_->tools())
                if (t->kind_ == ToolKind::StateButton && t->group_ == group_) ++groupSize;
        // Qt has toggled the check already; the state follows our rules instead.
        const int next = state_ == 1 ? (groupSize >= 2 ? 1 : 0) : 1;
        // A pressed tool with a partner stays pressed when clicked, like a radio button. Alone or
        // without a group it is released, and a released tool becomes pressed. setState also
        // restores the check mark if Qt's toggle disagreed.
        setState(next);
    }
    deliverUserEvent("ToolBarControl.ToolClick", [&] { Q_EMIT control_->toolClick(this); });
}

Tool& Tool::item(int position) const {
    if (position < 1 || position > itemCount()) throw indexOutOfRange(id_, position);
    return *menuItems_.at(size_t(position - 1));
}

void Tool::insertItem(Tool& tool, int position) {
    traced("Tool.insertItem", [&] {
        if (kind_ != ToolKind::Menu)
            throw Failure(FailureNo::InvalidArgument, QStringLiteral("%1 is not a menu").arg(id_));
        if (&tool == this) throw Failure(FailureNo::InvalidArgument, QStringLiteral("A menu cannot hold itself"));
        // A tool stands at most once in one menu: a second insert moves it.
        auto existing = std::find(menuItems_.begin(), menuItems_.end(), &tool);
        if (existing != menuItems_.end()) {
            menuItems_.erase(existing);
            menu_->removeAction(tool.action());
        }
        // The count no longer includes a tool that is being moved. In a menu of A, B and C, moving
        // A to position 3 leaves B and C, so 3 is one past the end and gives B, C, A.
        if (position < 1 || position > itemCount() + 1) throw indexOutOfRange(id_, position);
        // A null action tells insertAction to append. The entry is looked up before the list
        // changes, as its position shifts afterwards.
        QAction* before = position <= itemCount() ? menuItems_.at(size_t(position - 1))->action() : nullptr;
        menuItems_.insert(menuItems_.begin() + (position - 1), &tool);
        menu_->insertAction(before, tool.action());
    });
}

void Tool::setFocus() {
    if (auto* wa = dynamic_cast<ToolAction*>(action_.data())) {
        const QList<QWidget*> widgets = wa->widgets();
        if (widgets.isEmpty()) return;
        // The first widget serves if none is visible. A visible one is preferred because a hidden
        // widget cannot take the focus at once.
        QWidget* target = widgets.first();
        for (QWidget* w : widgets)
            if (w->isVisible()) {
                target = w;
                break;
            }
        target->setFocus(Qt::OtherFocusReason);
        // The focus event may not arrive right away, for instance in an inactive window, so the
        // tool is marked as focused here. If the event did arrive, widgetFocusIn sees the same
        // tool and returns.
        control_->widgetFocusIn(*this);
    }
}

// ---------------------------------------------------------------------------------------------
// Band

bool Band::visible() const { return bar_ && !bar_->isHidden(); }

void Band::setVisible(bool visible) {
    if (bar_) bar_->setVisible(visible);
}

Tool& Band::tool(int position) const {
    if (position < 1 || position > toolCount()) throw indexOutOfRange(name_, position);
    return *tools_.at(size_t(position - 1));
}

// The band only refers to the tool; the control owns it. The list here and the actions on the
// toolbar are filled in the same order.
void Band::addTool(Tool& tool) {
    tools_.push_back(&tool);
    if (!bar_) return;
    bar_->addAction(tool.action());
    // By default a tool button opens its menu only after a long press. This makes the menu open at
    // once.
    if (tool.kind() == ToolKind::Menu)
        if (auto* button = qobject_cast<QToolButton*>(bar_->widgetForAction(tool.action())))
            button->setPopupMode(QToolButton::InstantPopup);
}

// ---------------------------------------------------------------------------------------------
// ToolBarControl

ToolBarControl::ToolBarControl(QWidget* host, const QString& name) : QObject(host), host_(host) {
    setObjectName(name);
    mainWindow_ = qobject_cast<QMainWindow*>(host);
    // On any host but a main window the toolbars have no docking areas, so they are stacked in a
    // widget of their own.
    if (!mainWindow_) {
        bandArea_ = new QWidget(host);
        bandArea_->setObjectName(name);
        auto* layout = new QVBoxLayout(bandArea_);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    // Must exist before the first tool is made, because create passes it by reference to each
    // ToolAction.
    filter_ = new ToolWidgets(*this);
}

// The order matters throughout: first the event filter, then the actions with their widgets, then
// the toolbars and their container. The tools themselves are freed last, with the members, when
// nothing points to them any more.
ToolBarControl::~ToolBarControl() {
    focusedTool_ = nullptr;
    delete filter_;  // no focus or key events while the widgets go
    filter_ = nullptr;
    // Tool widgets go before the tools they point to.
    for (auto& t : tools_) {
        // A menu owns its menuAction, so deleting the menu deletes that action too. Deleting both
        // would free it twice.
        if (t->menu_)
            delete t->menu_.data();
        else if (t->action_)
            delete t->action_.data();
    }
    for (auto& b : bands_)
        if (b->bar_) delete b->bar_.data();
    if (bandArea_) delete bandArea_.data();
}

QMenuBar* ToolBarControl::menuBar() const { return menuBar_.data(); }

// A form "Main" with a control "Tools" gives "toolbars/Main.Tools.xml" under the share folder.
QString ToolBarControl::definitionPath(const QString& formName, const QString& controlName) {
    return SettingsBackend::shareFolder() + QStringLiteral("/toolbars/") + formName + QLatin1Char('.') + controlName +
           QStringLiteral(".xml");
}

// The key is built from the object names of host and control. Renaming either one means that a
// layout saved earlier is no longer found.
QString ToolBarControl::settingsKey() const {
    return QStringLiteral("Toolbar.") + (host_ ? host_->objectName() : QString()) + QLatin1Char('.') + name();
}

Tool& ToolBarControl::create(const QString& id, ToolKind kind) {
    if (id.isEmpty()) throw Failure(FailureNo::InvalidArgument, QStringLiteral("A tool needs an ID"));
    if (!isSeparatorId(id) && byId_.contains(id)) throw keyNotUnique(QStringLiteral("the tools"), id);
    // The tool is held by pointer, so its address stays the same while tools_ grows. byId_, the
    // bands and the connection below rely on that.
    tools_.push_back(std::unique_ptr<Tool>(new Tool(*this, id, kind)));
    Tool& tool = *tools_.back();
    switch (kind) {
    case ToolKind::Separator:
        tool.action_ = new QAction(this);
        tool.action_->setSeparator(true);
        break;
    case ToolKind::Menu:
        tool.menu_ = new QMenu(host_);
        tool.menu_->setObjectName(id);
        // The menu supplies the action that opens it, so both are deleted through the menu.
        tool.action_ = tool.menu_->menuAction();
        break;
    default:
        tool.action_ = new ToolAction(tool, *this, *filter_);
        break;
    }
    tool.action_->setObjectName(id);
    if (kind == ToolKind::StateButton) tool.action_->setCheckable(true);
    // These three kinds raise toolClick. Combo, edit and text tools report through their widgets,
    // and a menu simply opens.
    if (kind == ToolKind::Button || kind == ToolKind::StateButton || kind == ToolKind::DropDown) {
        Tool* t = &tool;
        connect(tool.action_.data(), &QAction::triggered, tool.action_.data(), [t] { t->userTriggered(); });
    }
    index(tool);
    return tool;
}

void ToolBarControl::index(Tool& tool) {
    // Separators all share one ID and may repeat, so they cannot be keys here.
    if (isSeparatorId(tool.id_)) return;
    byId_.insert(tool.id_, &tool);
}

void ToolBarControl::unindex(const Tool& tool) {
    auto it = byId_.find(tool.id_);
    // The pointer is compared as well, so the entry of another tool under the same ID stays
    // untouched.
    if (it != byId_.end() && it.value() == &tool) byId_.erase(it);
}

// An exact ID is found through the index. If "Save" and "SAVE" both exist, "SAVE" finds its own
// tool, while "save" gets whichever was created first. A separator ID returns the first separator.
Tool* ToolBarControl::findTool(const QString& id) const noexcept {
    if (isSeparatorId(id)) {
        for (const auto& t : tools_)
            if (isSeparatorId(t->id_)) return t.get();
        return nullptr;
    }
    if (Tool* exact = byId_.value(id, nullptr)) return exact;
    // No exact ID: letter case is ignored, and the first such tool in collection order wins.
    for (const auto& t : tools_)
        if (!isSeparatorId(t->id_) && t->id_.compare(id, Qt::CaseInsensitive) == 0) return t.get();
    return nullptr;
}

Tool& ToolBarControl::tool(const QString& id) const {
    Tool* t = findTool(id);
    if (!t) throw elementNotFound(QStringLiteral("the tools of ") + name(), id);
    return *t;
}

QList<Tool*> ToolBarControl::tools() const {
    QList<Tool*> out;
    out.reserve(qsizetype(tools_.size()));
    for (const auto& t : tools_) out.append(t.get());
    return out;
}

// Only an exact clash is refused here, so IDs that differ in letter case alone can coexist.
// loadDefinition is stricter.
Tool& ToolBarControl::add(const QString& id, ToolKind kind) {
    return traced("ToolBarControl.add", [&]() -> Tool& { return create(id, kind); });
}

void ToolBarControl::remove(const QString& id) {
    traced("ToolBarControl.remove", [&] {
        Tool& t = tool(id);
        // Cleared before the widgets are destroyed, so a focus-out event they cause no longer
        // matches and raises nothing.
        if (focusedTool_ == &t) focusedTool_ = nullptr;
        for (const auto& other : tools_) {
            // Each list with a plain pointer to the tool has to drop it before the tool is freed:
            // the menus here, then the bands, the menu bar list and the index.
            auto& items = other->menuItems_;
            items.erase(std::remove(items.begin(), items.end(), &t), items.end());
        }
        for (const auto& b : bands_)
            b->tools_.erase(std::remove(b->tools_.begin(), b->tools_.end(), &t), b->tools_.end());
        menuBarTools_.removeAll(&t);
        unindex(t);
        // Deleting the action takes it off the toolbars and menus and destroys its widgets. They
        // point to the tool, so the tool itself is erased last.
        if (t.menu_)
            delete t.menu_.data();
        else if (t.action_)
            delete t.action_.data();
        tools_.erase(std::find_if(tools_.begin(), tools_.end(), [&](const auto& p) { return p.get() == &t; }));
    });
}

Band& ToolBarControl::band(const QString& name) const {
    for (const auto& b : bands_)
        if (b->name_.compare(name, Qt::CaseInsensitive) == 0) return *b;
    throw elementNotFound(QStringLiteral("the bands of ") + this->name(), name);
}

QList<Band*> ToolBarControl::bands() const {
    QList<Band*> out;
    for (const auto& b : bands_) out.append(b.get());
    return out;
}

Band& ToolBarControl::addBand(const QString& name) {
    for (const auto& b : bands_)
        if (b->name_.compare(name, Qt::CaseInsensitive) == 0) throw keyNotUnique(QStringLiteral("the bands"), name);
    bands_.push_back(std::make_unique<Band>());
    Band& band = *bands_.back();
    band.name_ = name;
    auto* bar = new QToolBar(name, mainWindow_ ? static_cast<QWidget*>(mainWindow_) : bandArea_.data());
    // The main window identifies toolbars by object name when it saves and restores their
    // positions, so a band must keep its name between runs.
    bar->setObjectName(name);
    bar->setIconSize(QSize(16, 16));
    if (mainWindow_) {
        mainWindow_->addToolBar(bar);
    } else {
        bar->setMovable(false);
        bandArea_->layout()->addWidget(bar);
    }
    band.bar_ = bar;
    // Colours set before this band existed are applied now; a negative value means that none was
    // set.
    if (backColor_ >= 0) applyBackColor(bar, backColor_);
    if (foreColor_ >= 0) applyForeColor(bar, foreColor_);
    return band;
}

void ToolBarControl::pressWithinGroup(Tool& tool) {
    if (tool.group_.isEmpty()) return;
    for (const auto& t : tools_) {
        // The group is compared over all tools, letter case included. The pressed tool itself is
        // skipped, or it would release itself.
        if (t.get() == &tool || t->group_ != tool.group_ || t->state_ != 1) continue;
        // Written directly rather than through setState, because a release needs no further step
        // for the group.
        t->state_ = 0;
        if (t->action_ && t->action_->isCheckable()) {
            const QSignalBlocker block(t->action_.data());
            t->action_->setChecked(false);
        }
    }
}

void ToolBarControl::popupMenu(const QString& id) { popupMenu(id, QCursor::pos()); }

void ToolBarControl::popupMenu(const QString& id, const QPoint& globalPos) {
    traced("ToolBarControl.popupMenu", [&] {
        Tool& t = tool(id);
        if (t.kind_ != ToolKind::Menu || !t.menu_)
            throw Failure(FailureNo::InvalidArgument, QStringLiteral("%1 is not a menu").arg(id));
        // popup returns at once while the menu is still open, so the choice arrives later as a
        // toolClick of the chosen tool.
        t.menu_->popup(globalPos);
    });
}

// Looks at the whole application, so the menu may belong to someone else. An open combo list is no
// QMenu and gives null.
QMenu* ToolBarControl::activePopup() const { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

QList<QWidget*> ToolBarControl::paintedWidgets() const {
    QList<QWidget*> out;
    for (const auto& b : bands_)
        if (b->bar_) out.append(b->bar_.data());
    if (menuBar_) out.append(menuBar_.data());
    if (bandArea_) out.append(bandArea_.data());
    return out;
}

void ToolBarControl::setRedraw(bool on) {
    redraw_ = on;
    for (QWidget* w : paintedWidgets()) {
        w->setUpdatesEnabled(on);
        if (on) w->update();
    }
}

void ToolBarControl::setEnabled(bool enabled) {
    enabled_ = enabled;
    // The tools' own enabled flags are not touched, so each has its former state when the control
    // is enabled again.
    for (QWidget* w : paintedWidgets()) w->setEnabled(enabled);
}

int ToolBarControl::backColor() const {
    if (backColor_ >= 0) return backColor_;
    // The loop returns in its first round: without a colour of its own, the control reports that
    // of its first toolbar, or of whatever paintedWidgets lists first. With no such widget the
    // host is asked.
    for (QWidget* w : paintedWidgets()) return backColorOf(w);
    return host_ ? backColorOf(host_) : 0;
}

void ToolBarControl::setBackColor(qint64 bgr) {
    // The check is made on the 64-bit value, before it is narrowed to int. Anything outside 24
    // bits leaves the colour as it is.
    if (bgr < 0 || bgr > 0xFFFFFF) return;
    backColor_ = int(bgr);
    for (QWidget* w : paintedWidgets()) applyBackColor(w, bgr);
}

int ToolBarControl::foreColor() const {
    if (foreColor_ >= 0) return foreColor_;
    for (QWidget* w : paintedWidgets()) return foreColorOf(w);
    return host_ ? foreColorOf(host_) : 0;
}

void ToolBarControl::setForeColor(qint64 bgr) {
    if (bgr < 0 || bgr > 0xFFFFFF) return;
    foreColor_ = int(bgr);
    for (QWidget* w : paintedWidgets()) applyForeColor(w, bgr);
}

void ToolBarControl::setFont(const QFont& font) {
    for (QWidget* w : paintedWidgets()) w->setFont(font);
}

// At most one tool counts as focused. If the previous one has not reported its loss yet, as after
// a popup, that is raised first, so lost and got events come in order.
void ToolBarControl::widgetFocusIn(Tool& tool) {
    if (focusedTool_ == &tool) return;
    if (focusedTool_) widgetFocusOut(*focusedTool_);
    // Set before the event, so a handler that causes another focus-in for this tool raises no
    // second one.
    focusedTool_ = &tool;
    deliverUserEvent("ToolBarControl.ToolGotFocus", [&] { Q_EMIT toolGotFocus(&tool); });
}

void ToolBarControl::widgetFocusOut(Tool& tool) {
    // A loss that was already reported, for example by moveFocusTo, ends here.
    if (focusedTool_ != &tool) return;
    focusedTool_ = nullptr;
    deliverUserEvent("ToolBarControl.ToolLostFocus", [&] { Q_EMIT toolLostFocus(&tool); });
}

// Reports the loss before the focus moves, so handlers finish before the target becomes active.
// The focus-out event that follows finds no focused tool and is not reported twice. With a null
// target the loss is reported but the keyboard focus stays put.
void ToolBarControl::moveFocusTo(QWidget* target) {
    if (Tool* had = focusedTool_) {
        focusedTool_ = nullptr;
        Q_EMIT toolLostFocus(had);
    }
    if (target) target->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------------------------
// Definition files

namespace {

// Null-safe steps: a missing element reads as empty.
XmlNode childOf(const XmlNode& parent, const char* name) {
    return parent.isNull() ? XmlNode() : parent.child(QString::fromLatin1(name));
}
QList<XmlNode> childrenOf(const XmlNode& parent, const char* name) {
    return parent.isNull() ? QList<XmlNode>() : parent.children(QString::fromLatin1(name));
}
QString textOf(const XmlNode& parent, const char* name) {
    const XmlNode n = childOf(parent, name);
    return n.isNull() ? QString() : n.text();
}

// The fallback applies only when the element is missing. One that is present but empty, or holds
// anything except "1" or "true", reads as false.
bool readFlag(const XmlNode& el, const char* name, bool fallback) {
    const XmlNode n = childOf(el, name);
    if (n.isNull()) return fallback;
    const QString t = n.text().trimmed();
    return t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// Builds the control in a fixed order: all tools, then the menu entries, the menu bar and the
// bands. Entries may therefore name tools defined further down. Tools made before a failure stay
// in the control, and a second load is refused once there are any.
void ToolBarControl::loadDefinition(const QString& path) {
    traced("ToolBarControl.loadDefinition", [&] {
        auto fail = [&](const QString& what) {
            return Failure(FailureNo::XmlError,
                           QStringLiteral("The toolbar definition %1 is not valid: %2").arg(path, what));
        };
        if (!tools_.empty()) throw fail(QStringLiteral("the control has tools already"));
        if (!QFileInfo::exists(path))
            throw Failure(FailureNo::FileNotFound,
                          QStringLiteral("The toolbar definition %1 does not exist").arg(path));
        XmlDocument doc;
        if (!doc.loadFile(path)) throw fail(doc.parseError());
        const XmlNode root = doc.documentElement();
        if (root.name() != QLatin1String("ToolbarDefinition"))
            throw fail(QStringLiteral("its root is not ToolbarDefinition"));

        const QList<XmlNode> toolNodes = childrenOf(childOf(root, "Tools"), "Tool");
        auto lookup = [&](const QString& id, const QString& where) -> Tool& {
            Tool* t = findTool(id);
            // Separators are refused because they name no particular tool. Menus and bands deal
            // with them before calling this; on the menu bar they are an error.
            if (!t || isSeparatorId(id)) throw fail(QStringLiteral("%1 names the unknown tool '%2'").arg(where, id));
            return *t;
        };
        try {
            for (const XmlNode& n : toolNodes) {
                const QString id = textOf(n, "Id");
                ToolKind kind = ToolKind::Button;
                try {
                    kind = toolKindFromName(textOf(n, "Kind").trimmed());
                } catch (const Failure& f) {
                    // Adds the tool's ID to the message while it is still known. As an XmlError it
                    // passes the outer handler unchanged.
                    throw fail(QStringLiteral("tool '%1': %2").arg(id, f.description));
                }
                // The commands are looked up with letter case ignored: a definition names each once.
                if (!isSeparatorId(id) && findTool(id))
                    throw fail(QStringLiteral("tool '%1' is defined twice (letter case aside)").arg(id));
                Tool& t = create(id, kind);
                t.setCaption(textOf(n, "Caption"));
                t.setDescription(textOf(n, "Description"));
                const QString keys = textOf(n, "Shortcut").trimmed();
                // The portable form is the same under every system language, so "Ctrl+S" can be
                // read everywhere.
                if (!keys.isEmpty()) t.setShortcut(QKeySequence::fromString(keys, QKeySequence::PortableText));
                t.setCategory(textOf(n, "Category"));
                t.setGroup(textOf(n, "Group"));
                const QString width = textOf(n, "Width").trimmed();
                // A width that is no number becomes 0, which leaves the size to the widget.
                if (!width.isEmpty()) t.setWidth(width.toInt());
                const XmlNode tag = childOf(n, "Tag");
                if (!tag.isNull()) {
                    bool ok = false;
                    const int v = tag.text().trimmed().toInt(&ok);
                    // A tag of " 12 " is stored as the number 12, while "12a" stays text, exactly
                    // as written.
                    t.setTag(ok ? QVariant(v) : QVariant(tag.text()));
                }
                // The entries must be there before the text is set, because setText looks for the
                // text among them to find the selected index.
                for (const XmlNode& item : childrenOf(childOf(n, "List"), "Item")) t.addItem(item.text());
                const XmlNode text = childOf(n, "Text");
                if (!text.isNull()) t.setText(text.text());
                const QString state = textOf(n, "State").trimmed();
                // The group has been set by now, so a pressed tool releases those before it. If
                // two tools of a group are marked as pressed, the later one wins.
                if (!state.isEmpty()) t.setState(state.toInt());
                t.setVisible(readFlag(n, "Visible", true));
                t.setEnabled(readFlag(n, "Enabled", true));
            }
            for (const XmlNode& n : toolNodes) {
                const XmlNode items = childOf(n, "Items");
                if (items.isNull()) continue;
                Tool& menu = tool(textOf(n, "Id"));
                if (menu.kind() != ToolKind::Menu)
                    throw fail(QStringLiteral("'%1' has items but is no menu").arg(menu.id()));
                for (const XmlNode& item : childrenOf(items, "Item")) {
                    const QString id = item.text();
                    // Each separator becomes a tool of its own. A shared one would be moved by
                    // insertItem, not repeated.
                    Tool& entry = isSeparatorId(id) ? create(kSeparatorId, ToolKind::Separator)
                                                    : lookup(id, QStringLiteral("menu '%1'").arg(menu.id()));
                    menu.addItem(entry);
                }
            }
            // A menu may not hold itself, however deep.
            std::function<void(const Tool&, std::set<const Tool*>&)> walk = [&](const Tool& m,
                                                                                std::set<const Tool*>& path) {
                // The set holds the menus on the way down to this one, so meeting one again means
                // a loop, as in A, B, A.
                if (!path.insert(&m).second) throw fail(QStringLiteral("menu '%1' holds itself").arg(m.id()));
                for (const Tool* e : m.menuItems_)
                    if (e->kind() == ToolKind::Menu) walk(*e, path);
                // Taken out again on the way back, so a menu that two branches share is not
                // mistaken for a loop.
                path.erase(&m);
            };
            // The walk starts from every menu, so a loop is found even if nothing on the menu bar
            // leads to it.
            for (const auto& t : tools_) {
                std::set<const Tool*> path;
                if (t->kind() == ToolKind::Menu) walk(*t, path);
            }
            for (const XmlNode& item : childrenOf(childOf(root, "MenuBar"), "Item")) {
                Tool& m = lookup(item.text(), QStringLiteral("the menu bar"));
                if (m.kind() != ToolKind::Menu)
                    throw fail(QStringLiteral("'%1' on the menu bar is no menu").arg(m.id()));
                // The list is kept on a panel too, where no menu bar is shown.
                menuBarTools_.append(&m);
                if (mainWindow_) {
                    // A main window creates its menu bar on the first request, so one without
                    // menus here gets none from this code.
                    if (!menuBar_) menuBar_ = mainWindow_->menuBar();
                    menuBar_->addAction(m.action());
                }
            }
            for (const XmlNode& b : childrenOf(childOf(root, "Bands"), "Band")) {
                Band& band = addBand(textOf(b, "Name"));
                for (const XmlNode& item : childrenOf(childOf(b, "Items"), "Item")) {
                    const QString id = item.text();
                    Tool& entry = isSeparatorId(id) ? create(kSeparatorId, ToolKind::Separator)
                                                    : lookup(id, QStringLiteral("band '%1'").arg(band.name()));
                    band.addTool(entry);
                }
                band.setVisible(readFlag(b, "Visible", true));
            }
        } catch (const Failure& f) {
            // An XmlError already names the file. Other failures, such as a duplicate band name,
            // are wrapped so that the caller learns which definition caused them.
            if (f.number == FailureNo::XmlError) throw;
            throw fail(f.description);
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Persistence

void ToolBarControl::saveLayout() const {
    traced("ToolBarControl.saveLayout", [&] {
        XmlDocument doc;
        XmlNode root = doc.createElement(QStringLiteral("Toolbar"));
        doc.setDocumentElement(root);
        root.appendElementCData(QStringLiteral("Name"), name());
        XmlNode list = root.appendElement(QStringLiteral("Tools"));
        for (const auto& t : tools_) {
            // Separators share one ID and could not be told apart when read back.
            if (t->kind_ == ToolKind::Separator || t->group_ == kWindowListGroup) continue;
            XmlNode el = list.appendElement(QStringLiteral("Tool"));
            el.appendElementCData(QStringLiteral("Id"), t->id_);
            if (t->kind_ == ToolKind::StateButton)
                el.appendElementText(QStringLiteral("State"), QString::number(t->state_));
            el.appendElementText(QStringLiteral("Visible"), t->visible() ? QStringLiteral("1") : QStringLiteral("0"));
        }
        // The window's state is binary, so it is stored as base64 text. The version number 1 must
        // match the one in restoreLayout, or Qt ignores the state.
        if (mainWindow_)
            root.appendElementText(QStringLiteral("Bands"), QString::fromLatin1(mainWindow_->saveState(1).toBase64()));
        SettingsBackend::instance().setXmlValue(settingsKey(), root);
    });
}

// Applies what still fits and passes over the rest: saved tools that no longer exist are skipped,
// and tools without an entry keep their present state. No toolClick is raised, since setState is
// used.
void ToolBarControl::restoreLayout() {
    traced("ToolBarControl.restoreLayout", [&] {
        const XmlNode root = SettingsBackend::instance().xmlValue(settingsKey());
        if (root.isNull() || root.name() != QLatin1String("Toolbar")) return;
        for (const XmlNode& el : childrenOf(childOf(root, "Tools"), "Tool")) {
            Tool* t = findTool(textOf(el, "Id"));
            if (!t || t->kind_ == ToolKind::Separator || t->group_ == kWindowListGroup) continue;
            bool ok = false;
            const int state = textOf(el, "State").trimmed().toInt(&ok);
            // A missing or unreadable state leaves ok false, so the button keeps the state from
            // its definition.
            if (ok && t->kind_ == ToolKind::StateButton) t->setState(state);
            const QString visible = textOf(el, "Visible").trimmed();
            // Other values, including an empty one, leave the visibility alone instead of hiding
            // the tool.
            if (visible == QLatin1String("0") || visible == QLatin1String("1"))
                t->setVisible(visible == QLatin1String("1"));
        }
        const QString bands = textOf(root, "Bands").trimmed();
        // Toolbars are matched by object name, so the bands must have been added before this call.
        if (mainWindow_ && !bands.isEmpty()) mainWindow_->restoreState(QByteArray::fromBase64(bands.toLatin1()), 1);
    });
}

}  // namespace platform
