#pragma once
// Geometry of the control's looks: the outlines of the node shapes, the border styles, the
// text alignments and the picture positions, by the control's codes. Pure functions, in
// whatever unit the rectangles are given.

#include "platform/diagram/DiagramTypes.h"

#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <Qt>

namespace DiagramShapes {

struct Outline {
    QPainterPath fill;    // filled and outlined with the border
    QPainterPath detail;  // inner lines drawn with the border pen only
};

// Shape codes 0 to 15 and 50 to 79; every other code is drawn as a rectangle.
Outline shape(int code, const QRectF& r);
// The point where the line from the centre of r towards `toward` leaves the shape.
QPointF boundaryPoint(int code, const QRectF& r, const QPointF& toward);

// Border style 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none.
Qt::PenStyle penStyle(int drawStyle);
// Text alignment 0 to 8 (top left ... bottom middle); others centre.
Qt::Alignment textAlignment(int code);
// Where a picture of that size goes in the node rectangle for picture positions 0 to 8;
// 9 (relative to the text) puts it at the top centre, the text below it.
QRectF picturePlace(int position, const QRectF& node, const QSizeF& picture);

// The font in scene pixels (a point is 20 twips).
QFont sceneFont(const DiagramFont& font);
// Room between a node's edge and its text, in pixels.
constexpr double TextPadding = 4;
// The size of a text drawn with that font, without wrapping, padding included (pixels).
QSizeF textSize(const QString& text, const DiagramFont& font);

}  // namespace DiagramShapes
