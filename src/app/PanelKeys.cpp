#include "app/PanelKeys.h"

#include "panels/PanelForm.h"
#include "platform/controls/ToolBarControl.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>

#include <utility>

PanelKeys::PanelKeys(platform::ToolBarControl& tools, QObject* parent) : QObject(parent), tools_(&tools) {
    QCoreApplication::instance()->installEventFilter(this);
}

PanelKeys::~PanelKeys() { QCoreApplication::instance()->removeEventFilter(this); }

bool PanelKeys::windowWide(const QString& toolId) {
    // The tools that act on the document or the program as a whole: users expect Ctrl+S to save
    // from anywhere. Every other shortcut of the main window acts on the diagram.
    static const QStringList tools{QStringLiteral("ID_New"), QStringLiteral("ID_Open"), QStringLiteral("ID_Save"),
                                   QStringLiteral("ID_Print")};
    return tools.contains(toolId);
}

PanelForm* PanelKeys::panelOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* panel = qobject_cast<const PanelForm*>(w)) return const_cast<PanelForm*>(panel);
        if (w->isWindow() && w->windowType() != Qt::Popup) return nullptr;
    }
    return nullptr;
}

bool PanelKeys::held(const QKeyEvent& key) const {
    if (!tools_) return false;
    // A key of the keypad runs the shortcut of its main key.
    const QKeySequence pressed(QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key())));
    for (platform::Tool* tool : tools_->tools())
        if (tool->shortcut() == pressed && !windowWide(tool->id())) return true;
    return false;
}

bool PanelKeys::held(const QObject* action) const {
    if (!tools_ || !action) return false;
    for (platform::Tool* tool : tools_->tools())
        if (tool->action() == action) return !tool->shortcut().isEmpty() && !windowWide(tool->id());
    return false;
}

bool PanelKeys::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // The override goes up from the focused control to its window: the control decides, its
        // parents pass. Accepted, it hands the key to the control as a key press, and no
        // shortcut runs.
        auto* key = static_cast<QKeyEvent*>(event);
        if (fromPanel_ || !watched->isWidgetType() || !panelOf(static_cast<QWidget*>(watched))) break;
        fromPanel_ = true;
        // The key's shortcut runs, if at all, before the event loop turns again; also when
        // another filter takes the key press, the next key is offered anew.
        QMetaObject::invokeMethod(
            this, [this] { fromPanel_ = false; }, Qt::QueuedConnection);
        if (!held(*key)) break;
        key->accept();
        return true;
    }
    case QEvent::Shortcut:
        // The window's key mapping may resolve a key pressed in a panel to a tool's shortcut
        // that the key's own code does not name (another keyboard layout, a key known only by
        // its text): such a key does nothing either.
        if (std::exchange(fromPanel_, false) && held(watched)) return true;
        break;
    case QEvent::KeyPress: {
        // No shortcut took the key: the next key is offered anew.
        fromPanel_ = false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->matches(QKeySequence::Copy) || !qobject_cast<QAbstractItemView*>(watched) ||
            !panelOf(static_cast<QWidget*>(watched)))
            break;
        key->accept();
        return true;
    }
    default:
        break;
    }
    return false;
}
