#pragma once
// A dialog's colour scheme: groups of controls, each group fed by one getter of the current
// skin's colour set and written into one property of each of its controls, in order.
//
// Running it (the dialogs' ChangeSettings): without a colour set nothing changes; a group
// whose getter fails or gives a negative colour is skipped whole and the next group runs;
// a write that fails is reported and the group's other writes are still made. Every
// failure goes to onFailure; nothing is passed on.

#include "base/Failure.h"
#include "platform/SkinColors.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <optional>

class ColorScheme {
public:
    using Getter = int (SkinColors::*)() const;
    using Writer = std::function<void(int bgr)>;
    using OnFailure = std::function<void(const Failure&)>;

    // The group writes the colour into the back colour of each control.
    ColorScheme& backColor(Getter getter, std::initializer_list<QWidget*> controls);
    // The group writes the colour into the fore (text) colour of each control.
    ColorScheme& foreColor(Getter getter, std::initializer_list<QWidget*> controls);
    // A group with writers of its own (grid colour objects and the like).
    ColorScheme& group(Getter getter, QList<Writer> writers);

    // Runs the groups against colors; none leaves every control as it is.
    void apply(const std::optional<SkinColors>& colors, const OnFailure& onFailure) const;
    // Asks a new settings store for the current skin's colour set and runs the groups.
    void applyCurrentSkin(const OnFailure& onFailure) const;

    int groupCount() const { return int(groups_.size()); }

private:
    struct Group {
        Getter getter;
        QList<Writer> writers;
    };
    QList<Group> groups_;
};
