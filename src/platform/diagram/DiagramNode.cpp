/*
 * Holds the state of a node and tells its control what kind of change each new value makes.
 * Setters clean the value, store it and call changed; the four position and size setters all end
 * in setRect, the one place where the rectangle is replaced. Text, picture, font and auto-size
 * mode also run applyAutoSize, which can resize the node through setRect before the change of look
 * is reported. Key and source element differ: the control hears of them before they are stored.
 */
#include "platform/diagram/DiagramNode.h"

#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramShapes.h"
#include "platform/diagram/DiagramUnits.h"

#include <cmath>

namespace {
// Tests the value after toSingle, not before, so a number that stops being finite when narrowed is
// also replaced by the fallback.
double finiteOr(double value, double fallback) {
    const double single = toSingle(value);
    return std::isfinite(single) ? single : fallback;
}
}  // namespace

DiagramNode::DiagramNode(DiagramControl* control, quint64 serial, const QRectF& rect)
    : control_(control), serial_(serial), rect_(rect) {}

DiagramNode::~DiagramNode() = default;

void DiagramNode::changed(int what) {
    if (control_) control_->nodeChanged(this, what);
}

void DiagramNode::setKey(const QString& key) {
    if (key == key_) return;
    // Called while key_ still holds the old key, so the control can see both. If it fails because
    // another node has the new key, the assignment below is not reached and the node keeps its old
    // one.
    if (control_) control_->nodeKeyChanging(this, key);
    key_ = key;
}

void DiagramNode::setSourceEntity(const XmlNode& entity) {
    // The same element in another handle: only the handle is replaced, and the control is not told
    // because the element it knows the node by has not changed.
    if (entity.raw() == sourceEntity_.raw()) {
        sourceEntity_ = entity;
        return;
    }
    if (control_) control_->nodeSourceChanging(this, entity.raw());
    sourceEntity_ = entity;
}

void DiagramNode::setText(const QString& text) {
    text_ = text;
    applyAutoSize();
    changed(Look);
}

void DiagramNode::setLeft(double left) {
    // Moves the node and keeps its width, unlike QRectF::setLeft, which would shift the left edge
    // and resize. A value that is not finite leaves the position as it is.
    setRect(QRectF(finiteOr(left, rect_.left()), rect_.top(), rect_.width(), rect_.height()));
}
void DiagramNode::setTop(double top) {
    setRect(QRectF(rect_.left(), finiteOr(top, rect_.top()), rect_.width(), rect_.height()));
}
void DiagramNode::setWidth(double width) {
    setRect(QRectF(rect_.topLeft(), QSizeF(finiteOr(width, rect_.width()), rect_.height())));
}
void DiagramNode::setHeight(double height) {
    setRect(QRectF(rect_.topLeft(), QSizeF(rect_.width(), finiteOr(height, rect_.height()))));
}

void DiagramNode::setRect(const QRectF& rect) {
    // Each of the four numbers falls back on its own. With a stored rectangle of 100, 200, 300,
    // 400, a request for NaN, 50, -20, 400 gives 100, 50, 0, 400.
    QRectF r(finiteOr(rect.left(), rect_.left()), finiteOr(rect.top(), rect_.top()),
             std::max(0.0, finiteOr(rect.width(), rect_.width())),
             std::max(0.0, finiteOr(rect.height(), rect_.height())));
    // Compares the cleaned rectangle, so a request that narrowing, fallback or clamping turns back
    // into the stored one causes no notification.
    if (r == rect_) return;
    rect_ = r;
    changed(Geometry);
}

void DiagramNode::setSelected(bool selected) {
    if (selected && !selectable_) return;
    if (selected == selected_) return;
    // Stored before the control is told, so a nested call with the same value ends at the test
    // above.
    selected_ = selected;
    if (control_) control_->nodeSelectionChanged(this, selected);
}

void DiagramNode::setSelectable(bool selectable) {
    selectable_ = selectable;
    if (!selectable) setSelected(false);
}

void DiagramNode::setSizeable(bool sizeable) {
    sizeable_ = sizeable;
    changed(Look);
}

void DiagramNode::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    changed(Visibility);
}

void DiagramNode::setTransparent(bool transparent) {
    transparent_ = transparent;
    changed(Look);
}

void DiagramNode::setFillColor(int bgr) {
    if (bgr < 0) return;
    fillColor_ = bgr;
    changed(Look);
}

void DiagramNode::setDrawColor(int bgr) {
    if (bgr < 0) return;
    drawColor_ = bgr;
    changed(Look);
}

void DiagramNode::setForeColor(int bgr) {
    if (bgr < 0) return;
    foreColor_ = bgr;
    changed(Look);
}

void DiagramNode::setDrawWidth(double width) {
    if (!std::isfinite(toSingle(width))) return;
    drawWidth_ = std::max(0.0, toSingle(width));
    changed(Geometry);
}

void DiagramNode::setDrawStyle(int style) {
    drawStyle_ = style;
    changed(Look);
}

void DiagramNode::setPicture(const DiagramPicture& picture) {
    picture_ = picture;
    applyAutoSize();
    changed(Look);
}

void DiagramNode::setPicturePosition(int position) {
    picturePosition_ = position;
    changed(Look);
}

void DiagramNode::setAlignment(int alignment) {
    alignment_ = alignment;
    changed(Look);
}

void DiagramNode::setAutoSize(int mode) {
    autoSize_ = mode;
    applyAutoSize();
    changed(Look);
}

void DiagramNode::setShape(int shape) {
    shape_ = shape;
    changed(Geometry);  // links meet the new outline
}

void DiagramNode::setOrientation(int orientation) {
    orientation_ = orientation;
    changed(Look);
}

void DiagramNode::setFont(const DiagramFont& font) {
    font_ = font;
    font_.Size = toSingle(font_.Size);
    // An unusable size is replaced here rather than rejected, so applyAutoSize below measures the
    // text with a positive size. The single-property setters hand a changed copy to setFont and so
    // get the same check.
    if (!std::isfinite(font_.Size) || font_.Size <= 0) font_.Size = 8;
    applyAutoSize();
    changed(Look);
}

void DiagramNode::setFontName(const QString& name) {
    DiagramFont f = font_;
    f.Name = name;
    setFont(f);
}

void DiagramNode::setFontSize(double size) {
    DiagramFont f = font_;
    f.Size = size;
    setFont(f);
}

void DiagramNode::setFontBold(bool bold) {
    DiagramFont f = font_;
    f.Bold = bold;
    setFont(f);
}

void DiagramNode::setFontItalic(bool italic) {
    DiagramFont f = font_;
    f.Italic = italic;
    setFont(f);
}

void DiagramNode::setFontUnderline(bool underline) {
    DiagramFont f = font_;
    f.Underline = underline;
    setFont(f);
}

// Modes that do not size the node, a picture without content and an empty text all return early,
// so the node keeps its present size instead of collapsing to nothing.
void DiagramNode::applyAutoSize() {
    QSizeF size;
    if (autoSize_ == DiagramCode::AutoSizeNodeToPicture && picture_.hasContent())
        size = picture_.sizeTwips();
    else if (autoSize_ == DiagramCode::AutoSizeNodeToText && !text_.isEmpty())
        size = DiagramUnits::toTwips(DiagramShapes::textSize(text_, font_));
    else
        return;
    // Only the size changes, the top-left corner stays: a node at 100, 200 whose text measures
    // 1500 by 300 twips becomes 100, 200, 1500, 300. setRect reports Geometry if this differs from
    // before.
    setRect(QRectF(rect_.topLeft(), size));
}

void DiagramNode::setZIndex(int z) {
    zIndex_ = z;
    changed(Stacking);
}

void DiagramNode::ZOrder(int position) {
    if (!control_) return;
    // Positions other than 0 and 1 leave the stacking as it is.
    if (position == 0)
        setZIndex(control_->frontZ());
    else if (position == 1)
        setZIndex(control_->backZ());
}

void DiagramNode::EnsureVisible() {
    if (control_) control_->ensureVisible(rect_);
}

void DiagramNode::setFlashLook(int drawStyle, int drawColor, double drawWidth) {
    flash_ = true;
    flashStyle_ = drawStyle;
    // A negative colour, like a width that is not finite on the next line, keeps the value of the
    // previous flash look. The stored border properties are not touched.
    if (drawColor >= 0) flashColor_ = drawColor;
    if (std::isfinite(toSingle(drawWidth))) flashWidth_ = std::max(0.0, toSingle(drawWidth));
    changed(Geometry);
}

void DiagramNode::clearFlashLook() {
    if (!flash_) return;
    // Dropping the flag is enough to restore the border, since the shown getters then answer the
    // stored look again.
    flash_ = false;
    changed(Geometry);
}
