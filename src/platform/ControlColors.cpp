/*
 * Maps a stored BGR colour to the palette roles a control paints with, and back. The setters and
 * getters pick the role through the same kind lookup, so a colour that was set is read from the
 * place it was written to. A colour that BgrToQColor turns down leaves the control untouched.
 */
#include "platform/ControlColors.h"

#include "platform/SkinColors.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QWidget>

namespace {
enum class Kind { Surface, Button, Edit };

// The first match wins; a check box or option button is neither a push button nor a tool button,
// so it falls through to Surface.
Kind kindOf(const QWidget& w) {
    if (qobject_cast<const QPushButton*>(&w) || qobject_cast<const QToolButton*>(&w)) return Kind::Button;
    if (qobject_cast<const QLineEdit*>(&w) || qobject_cast<const QAbstractScrollArea*>(&w) ||
        qobject_cast<const QAbstractSpinBox*>(&w) || qobject_cast<const QComboBox*>(&w))
        return Kind::Edit;
    return Kind::Surface;  // windows, panels, frames, labels, check boxes, option buttons
}

QPalette::ColorRole backRole(Kind k) {
    switch (k) {
    case Kind::Button:
        return QPalette::Button;
    case Kind::Edit:
        return QPalette::Base;
    case Kind::Surface:
        break;
    }
    return QPalette::Window;
}

QPalette::ColorRole foreRole(Kind k) {
    switch (k) {
    case Kind::Button:
        return QPalette::ButtonText;
    case Kind::Edit:
        return QPalette::Text;
    case Kind::Surface:
        break;
    }
    return QPalette::WindowText;
}

// The palette is copied, changed and set again as a whole, so the other roles keep their colours.
void setRole(QWidget& w, QPalette::ColorRole role, const QColor& c, bool disabledToo) {
    QPalette p = w.palette();
    p.setColor(QPalette::Active, role, c);
    p.setColor(QPalette::Inactive, role, c);
    if (disabledToo) p.setColor(QPalette::Disabled, role, c);
    w.setPalette(p);
}
}  // namespace

void SetControlBackColor(QWidget& control, int bgr) {
    const auto c = BgrToQColor(bgr);
    if (!c) return;
    const Kind k = kindOf(control);
    setRole(control, backRole(k), *c, true);
    // A child surface shows its colour only when it fills its own background.
    if (k == Kind::Surface && !control.isWindow()) control.setAutoFillBackground(true);
}

void SetControlForeColor(QWidget& control, int bgr) {
    const auto c = BgrToQColor(bgr);
    if (!c) return;
    // Disabled controls keep their greyed text.
    setRole(control, foreRole(kindOf(control)), *c, false);
}

int ControlBackColor(const QWidget& control) { return QColorToBgr(control.palette().color(backRole(kindOf(control)))); }

// The palette answers for the control's present state, so a disabled control reports its greyed
// text, not the colour set for it.
int ControlForeColor(const QWidget& control) { return QColorToBgr(control.palette().color(foreRole(kindOf(control)))); }

void KeepOwnColors(QWidget& control) {
    const Kind k = kindOf(control);
    QPalette p = control.palette();
    // Setting a role to the colour it already has marks it as the control's own, and palette
    // inheritance then passes over it.
    for (QPalette::ColorRole role : {backRole(k), foreRole(k)})
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            p.setColor(g, role, p.color(g, role));
    control.setPalette(p);
}
