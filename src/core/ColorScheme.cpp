/*
 * Collects groups of colour writers and later runs them against a skin's colours. The chained
 * calls only store a getter with its writers, and no control changes until apply walks the groups
 * in the order they were added. Each call into a getter or writer goes through step, so one
 * failure does not stop the rest.
 */
#include "core/ColorScheme.h"

#include "platform/ControlColors.h"
#include "platform/cCustomize.h"

namespace {
// QPointer turns null when its widget is destroyed. The writer then throws instead of touching
// freed memory, and apply hands the failure to onFailure.
ColorScheme::Writer writerFor(QWidget* control, void (*write)(QWidget&, int)) {
    QPointer<QWidget> guarded(control);
    return [guarded, write](int bgr) {
        if (!guarded) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"));
        write(*guarded, bgr);
    };
}
}  // namespace

ColorScheme& ColorScheme::backColor(Getter getter, std::initializer_list<QWidget*> controls) {
    QList<Writer> writers;
    for (QWidget* c : controls) writers << writerFor(c, &SetControlBackColor);
    return group(getter, std::move(writers));
}

ColorScheme& ColorScheme::foreColor(Getter getter, std::initializer_list<QWidget*> controls) {
    QList<Writer> writers;
    for (QWidget* c : controls) writers << writerFor(c, &SetControlForeColor);
    return group(getter, std::move(writers));
}

ColorScheme& ColorScheme::group(Getter getter, QList<Writer> writers) {
    groups_.push_back(Group{getter, std::move(writers)});
    return *this;
}

void ColorScheme::apply(const std::optional<SkinColors>& colors, const OnFailure& onFailure) const {
    if (!colors) return;
    for (const Group& g : groups_) {
        int value = -1;
        // Zero is a valid colour and is written; -1 skips the group.
        if (!step([&] { value = ((*colors).*(g.getter))(); }, onFailure)) continue;
        // One test per getter covers every write of its group.
        if (value < 0) continue;
        for (const Writer& write : g.writers) step([&] { write(value); }, onFailure);
    }
}

void ColorScheme::applyCurrentSkin(const OnFailure& onFailure) const {
    std::optional<SkinColors> colors;
    if (!step([&] { colors = cCustomize().GetSkinColors(); }, onFailure)) return;
    apply(colors, onFailure);
}
