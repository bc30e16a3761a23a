#pragma once
// A plain row of buttons keyed by text, counted from 1 in the order added (separators count),
// with drop-down buttons whose menu entries are known by their text.
//
// Events: buttonClick(key) when the user clicks a button (a drop-down button's face included);
// buttonMenuClick(key, text) when the user picks an entry of a drop-down button's menu.
// A missing key or a position outside 1..count is a Failure.

#include "base/Failure.h"

#include <QStringList>
#include <QToolBar>

class QAction;
class QToolButton;

namespace platform {

class ButtonToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit ButtonToolBar(QWidget* parent = nullptr);

    QAction* addButton(const QString& key, const QString& caption = {});
    // A button with an arrow that opens a menu of the given entries.
    QAction* addDropDownButton(const QString& key, const QString& caption, const QStringList& entries);
    QAction* addSpacer();  // a separator; it takes a position like a button

    int count() const { return int(actions().size()); }
    QAction* button(int position) const;  // 1-based
    QAction* button(const QString& key) const;
    QString key(const QAction* button) const;
    QToolButton* widgetOf(const QString& key) const;

Q_SIGNALS:
    void buttonClick(const QString& key);
    void buttonMenuClick(const QString& key, const QString& text);
};

}  // namespace platform
