/*
 * Builds a fixed row of actions and turns their triggered signals into signals that carry the
 * button's key. addButton stores the key as a property on the action and the lookups read it back
 * from there, so Qt's action list is the only record of the buttons and their order. A drop-down
 * button is made by addButton first and then gains a menu whose entries report the key and their
 * text.
 */
#include "platform/controls/ButtonToolBar.h"

#include "platform/controls/ControlSupport.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace platform {

namespace {
const char* const kKey = "procyraKey";
}

ButtonToolBar::ButtonToolBar(QWidget* parent) : QToolBar(parent) { setMovable(false); }

QAction* ButtonToolBar::addButton(const QString& key, const QString& caption) {
    // The check runs before addAction, so a refused key leaves the bar unchanged. Empty keys are
    // exempt and may repeat.
    for (QAction* a : actions())
        if (!key.isEmpty() && a->property(kKey).toString() == key)
            throw keyNotUnique(QStringLiteral("the buttons"), key);
    QAction* a = addAction(caption);
    a->setObjectName(key);
    a->setProperty(kKey, key);
    connect(a, &QAction::triggered, this,
            [this, key] { deliverUserEvent("ButtonToolBar.ButtonClick", [&] { Q_EMIT buttonClick(key); }); });
    return a;
}

QAction* ButtonToolBar::addDropDownButton(const QString& key, const QString& caption, const QStringList& entries) {
    QAction* a = addButton(key, caption);
    // QAction::setMenu takes no ownership, so the toolbar is made the menu's parent.
    auto* menu = new QMenu(this);
    for (const QString& text : entries) {
        QAction* entry = menu->addAction(text);
        connect(entry, &QAction::triggered, this, [this, key, text] {
            deliverUserEvent("ButtonToolBar.ButtonMenuClick", [&] { Q_EMIT buttonMenuClick(key, text); });
        });
    }
    a->setMenu(menu);
    if (QToolButton* b = widgetOf(key)) b->setPopupMode(QToolButton::MenuButtonPopup);
    return a;
}

QAction* ButtonToolBar::addSpacer() { return addSeparator(); }

QAction* ButtonToolBar::button(int position) const {
    // With a button, a spacer and a button, the second button is position 3, read from at(2).
    const QList<QAction*> all = actions();
    if (position < 1 || position > all.size()) throw indexOutOfRange(QStringLiteral("the buttons"), position);
    return all.at(position - 1);
}

QAction* ButtonToolBar::button(const QString& key) const {
    for (QAction* a : actions())
        if (!key.isEmpty() && a->property(kKey).toString() == key) return a;
    throw elementNotFound(QStringLiteral("the buttons"), key);
}

QString ButtonToolBar::key(const QAction* button) const {
    return button ? button->property(kKey).toString() : QString();
}

QToolButton* ButtonToolBar::widgetOf(const QString& key) const {
    return qobject_cast<QToolButton*>(widgetForAction(button(key)));
}

}  // namespace platform
