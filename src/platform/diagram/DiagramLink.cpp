/*
 * Applies property changes to a link and passes them on to the control that holds it. A setter
 * checks or normalises its value, stores it and then calls changed with the kind of change, while
 * key and selection changes go to control methods of their own. Widths, font sizes and bend points
 * pass through toSingle first, so the getters answer the narrowed values. The control pointer is
 * tested for null before each use.
 */
#include "platform/diagram/DiagramLink.h"

#include "platform/diagram/DiagramControl.h"

#include <cmath>

DiagramLink::DiagramLink(DiagramControl* control, quint64 serial, DiagramNode* org, DiagramNode* dst)
    : control_(control), serial_(serial), org_(org), dst_(dst) {}

DiagramLink::~DiagramLink() = default;

// Stored before the control is told, so linkKeyChanged finds the new key in the link.
// DiagramNode::setKey uses the opposite order because there the control can refuse a key.
void DiagramLink::setKey(const QString& key) {
    if (key == key_) return;
    key_ = key;
    if (control_) control_->linkKeyChanged(this);
}

void DiagramLink::changed(int what) {
    if (control_) control_->linkChanged(this, what);
}

void DiagramLink::setText(const QString& text) {
    text_ = text;
    changed(Geometry);
}

void DiagramLink::setSelected(bool selected) {
    // Only selecting is barred. Deselecting must get through, since setSelectable calls
    // setSelected(false) after it has cleared selectable_.
    if (selected && !selectable_) return;
    if (selected == selected_) return;
    selected_ = selected;
    if (control_) control_->linkSelectionChanged(this, selected);
}

void DiagramLink::setSelectable(bool selectable) {
    selectable_ = selectable;
    if (!selectable) setSelected(false);
}

void DiagramLink::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    changed(Visibility);
}

void DiagramLink::setDrawColor(int bgr) {
    if (bgr < 0) return;
    drawColor_ = bgr;
    changed(Look);
}

void DiagramLink::setForeColor(int bgr) {
    if (bgr < 0) return;
    foreColor_ = bgr;
    changed(Look);
}

void DiagramLink::setDrawWidth(double width) {
    // Tested before the clamp, because std::max(0.0, NaN) yields 0 and a NaN would then overwrite
    // the width instead of leaving it alone.
    if (!std::isfinite(toSingle(width))) return;
    drawWidth_ = std::max(0.0, toSingle(width));
    changed(Geometry);
}

void DiagramLink::setLineStyle(int style) {
    lineStyle_ = style;
    changed(Geometry);
}

void DiagramLink::setFont(const DiagramFont& font) {
    font_ = font;
    font_.Size = toSingle(font_.Size);
    if (!std::isfinite(font_.Size) || font_.Size <= 0) font_.Size = 8;
    changed(Geometry);
}

void DiagramLink::setFontName(const QString& name) {
    DiagramFont f = font_;
    f.Name = name;
    setFont(f);
}

void DiagramLink::setFontSize(double size) {
    DiagramFont f = font_;
    f.Size = size;
    setFont(f);
}

void DiagramLink::setFontBold(bool bold) {
    DiagramFont f = font_;
    f.Bold = bold;
    setFont(f);
}

void DiagramLink::setFontItalic(bool italic) {
    DiagramFont f = font_;
    f.Italic = italic;
    setFont(f);
}

void DiagramLink::setFontUnderline(bool underline) {
    DiagramFont f = font_;
    f.Underline = underline;
    setFont(f);
}

void DiagramLink::setZIndex(int z) {
    zIndex_ = z;
    changed(Stacking);
}

void DiagramLink::ZOrder(int position) {
    if (!control_) return;
    if (position == 0)
        setZIndex(control_->frontZ());
    else if (position == 1)
        setZIndex(control_->backZ());
}

void DiagramLink::setPoints(const QList<QPointF>& points) {
    points_.clear();
    for (const QPointF& p : points) {
        const QPointF single(toSingle(p.x()), toSingle(p.y()));
        // A point with a coordinate that is not finite is dropped and the others keep their order:
        // three points with a NaN in the second leave two.
        if (std::isfinite(single.x()) && std::isfinite(single.y())) points_.append(single);
    }
    changed(Geometry);
}
