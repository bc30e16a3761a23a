/*
 * Paints the background, nodes and links of a diagram control and works out where links run. Items
 * cache geometry but look their object up by serial at each layout and paint, so an object that is
 * gone simply draws nothing. geometryChanged has to run after a change of place, size, line or
 * link text, because boundingRect and the painting of links use what it cached. A link's line
 * comes from linkLine and becomes a curve or straight pieces in linkPath, which serves both bounds
 * and painting so the two agree. Positions and sizes pass through DiagramUnits::toPixels, while
 * draw widths are used unchanged as scene pixels.
 */
#include "platform/diagram/DiagramItems.h"

#include "platform/SkinColors.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramShapes.h"
#include "platform/diagram/DiagramUnits.h"

#include <QPainter>
#include <QtMath>

#include <cmath>

namespace {

// The fallback applies when BgrToQColor yields no colour for the number.
QColor colorOr(int bgr, const QColor& fallback) { return BgrToQColor(bgr).value_or(fallback); }

// Room around a node for its border.
double borderMargin(double width) { return std::max(1.0, width) / 2 + 1; }

// Arrow size grows with the line, so the head stays wider than the stroke: width 2 gives a head 12
// long and 5.5 to each side. Both the bounds and the painting of a link use this length; change it
// here only.
double arrowLength(double width) { return 8 + 2 * std::max(0.0, width); }
double arrowHalfWidth(double width) { return 3.5 + std::max(0.0, width); }

void drawPicture(QPainter* painter, const DiagramPicture& picture, const QRectF& place) {
    if (picture.isVector()) {
        // The recorded picture is drawn at its natural size under a scaled painter, so an empty
        // size has to leave first: it would divide by zero below.
        const QSizeF natural = picture.sizePixels();
        if (natural.isEmpty()) return;
        painter->save();
        painter->translate(place.topLeft());
        painter->scale(place.width() / natural.width(), place.height() / natural.height());
        painter->drawPicture(0, 0, picture.vector());
        painter->restore();
    } else {
        painter->drawImage(place, picture.image());
    }
}

// Catmull-Rom control points of segment i of the line (the curve passes through every point).
std::pair<QPointF, QPointF> bezierControls(const QPolygonF& line, int i) {
    // Segment i needs a point i + 1. At either end the missing outer neighbour is replaced by the
    // end point itself. For the points (0,0), (60,0), (60,60) and i = 1, the first control point
    // is (60,0) + (60,60) / 6 = (70,10).
    const int n = int(line.size());
    const QPointF p0 = line[std::max(i - 1, 0)];
    const QPointF p1 = line[i];
    const QPointF p2 = line[i + 1];
    const QPointF p3 = line[std::min(i + 2, n - 1)];
    return {p1 + (p2 - p0) / 6, p2 - (p3 - p1) / 6};
}

// Walks the line until half its length is used up. Pieces of 30 and 10 give a half of 20, so the
// point lies two thirds along the first piece. The last point is returned if rounding lets the
// walk run past the end, and a line of no length gives its first point rather than dividing by
// zero.
QPointF midpointByLength(const QPolygonF& line) {
    double total = 0;
    for (int i = 1; i < line.size(); ++i) total += QLineF(line[i - 1], line[i]).length();
    double half = total / 2;
    for (int i = 1; i < line.size(); ++i) {
        const QLineF seg(line[i - 1], line[i]);
        if (half <= seg.length()) return seg.length() > 0 ? seg.pointAt(half / seg.length()) : seg.p1();
        half -= seg.length();
    }
    return line.isEmpty() ? QPointF() : line.last();
}

}  // namespace

// ---------------------------------------------------------------- scene

DiagramScene::DiagramScene(DiagramControl* control) : QGraphicsScene(control), control_(control) {}

void DiagramScene::drawBackground(QPainter* painter, const QRectF& rect) {
    painter->fillRect(rect, colorOr(control_->BackColor(), Qt::white));
    if (!control_->ShowGrid()) return;
    const double sx = DiagramUnits::toPixels(control_->XGrid());
    const double sy = DiagramUnits::toPixels(control_->YGrid());
    // Written as a negated test so that a NaN spacing leaves here too, as zero and negative ones
    // do.
    if (!(sx > 0) || !(sy > 0)) return;
    // Keep grid marks at least 4 device pixels apart and their number bounded.
    const double scale = std::max(1e-6, std::abs(painter->worldTransform().m11()));
    // Only whole multiples of the spacing are used, so marks that remain still lie on the true
    // grid. With 12 pixels at a zoom of 0.1 the marks would be 1.2 device pixels apart; the factor
    // becomes 4 and they end up 4.8 apart.
    double kx = std::max(1.0, std::ceil(4 / (sx * scale)));
    double ky = std::max(1.0, std::ceil(4 / (sy * std::max(1e-6, std::abs(painter->worldTransform().m22())))));
    double stepX = sx * kx;
    double stepY = sy * ky;
    // Each pass doubles both steps and so quarters the number of marks.
    while ((rect.width() / stepX) * (rect.height() / stepY) > 250000) {
        stepX *= 2;
        stepY *= 2;
    }
    // Starting at a multiple of the step, not at the edge of the exposed area, keeps marks in
    // place when only part of the view is repainted.
    const double x0 = std::floor(rect.left() / stepX) * stepX;
    const double y0 = std::floor(rect.top() / stepY) * stepY;
    QPen pen(colorOr(control_->GridColor(), QColor(192, 192, 192)));
    // A cosmetic pen keeps the grid lines equally thin at every zoom.
    pen.setCosmetic(true);
    pen.setWidth(0);
    painter->save();
    switch (control_->GridStyle()) {
    case 1:
    case 2: {
        if (control_->GridStyle() == 2) pen.setStyle(Qt::DotLine);
        painter->setPen(pen);
        QVector<QLineF> lines;
        for (double x = x0; x <= rect.right(); x += stepX) lines.append(QLineF(x, rect.top(), x, rect.bottom()));
        for (double y = y0; y <= rect.bottom(); y += stepY) lines.append(QLineF(rect.left(), y, rect.right(), y));
        painter->drawLines(lines);
        break;
    }
    default: {
        painter->setPen(pen);
        QVector<QPointF> dots;
        for (double y = y0; y <= rect.bottom(); y += stepY)
            for (double x = x0; x <= rect.right(); x += stepX) dots.append(QPointF(x, y));
        painter->drawPoints(dots.constData(), int(dots.size()));
        break;
    }
    }
    painter->restore();
}

// ---------------------------------------------------------------- node item

NodeItem::NodeItem(DiagramControl* control, quint64 serial, bool layout) : control_(control), serial_(serial) {
    if (layout) geometryChanged();
}

void NodeItem::rebind(quint64 serial, bool layout) {
    serial_ = serial;
    if (layout) geometryChanged();
}

const DiagramNode* NodeItem::node() const { return control_->nodeBySerial(serial_); }

void NodeItem::geometryChanged() {
    // Qt needs this call before the bounds change, since the scene still finds the item by its old
    // rectangle.
    prepareGeometryChange();
    const DiagramNode* n = node();
    if (!n) {
        bounds_ = {};
        return;
    }
    const QRectF r = DiagramUnits::toPixels(n->Rect());
    setPos(r.topLeft());
    // The larger of the stored and the shown width is taken, so the border fits the bounds
    // whichever of them is drawn. A width of 3 gives a margin of 2.5 on each side.
    const double m = borderMargin(std::max(n->DrawWidth(), n->shownDrawWidth()));
    bounds_ = QRectF(-m, -m, r.width() + 2 * m, r.height() + 2 * m);
}

QRectF NodeItem::boundingRect() const { return bounds_; }

// Draws in item coordinates with the node's top-left at (0,0), in the order fill, picture, border,
// text, so the border covers the picture's edge and the text lies on top.
void NodeItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const DiagramNode* n = node();
    if (!n || n->Hidden()) return;
    const QRectF r(0, 0, DiagramUnits::toPixels(n->Width()), DiagramUnits::toPixels(n->Height()));
    const DiagramShapes::Outline outline = DiagramShapes::shape(n->Shape(), r);

    if (!n->Transparent()) painter->fillPath(outline.fill, colorOr(n->FillColor(), Qt::white));

    QRectF textRect = r.adjusted(DiagramShapes::TextPadding, DiagramShapes::TextPadding, -DiagramShapes::TextPadding,
                                 -DiagramShapes::TextPadding);
    const DiagramPicture picture = n->Picture();
    if (picture.hasContent()) {
        const QRectF place = n->AutoSize() == DiagramCode::AutoSizePictureToNode
                                 ? r
                                 : DiagramShapes::picturePlace(n->PicturePosition(), r, picture.sizePixels());
        painter->save();
        // A picture placed at its own size may be larger than the node; the part outside is cut
        // off.
        painter->setClipRect(r);
        drawPicture(painter, picture, place);
        painter->restore();
        // Text starts below the picture here. When the picture leaves no height for it, the size
        // test further down skips the text.
        if (n->PicturePosition() == DiagramCode::PictureRelativeToText) textRect.setTop(place.bottom());
    }

    const Qt::PenStyle style = DiagramShapes::penStyle(n->shownDrawStyle());
    if (style != Qt::NoPen) {
        QPen pen(colorOr(n->shownDrawColor(), Qt::black), n->shownDrawWidth(), style, Qt::FlatCap, Qt::MiterJoin);
        painter->strokePath(outline.fill, pen);
        if (!outline.detail.isEmpty()) painter->strokePath(outline.detail, pen);
    }

    if (control_->ShowTexts() && !n->Text().isEmpty() && textRect.width() > 0 && textRect.height() > 0) {
        painter->save();
        painter->setClipRect(r);
        painter->setFont(DiagramShapes::sceneFont(n->Font()));
        painter->setPen(colorOr(n->ForeColor(), Qt::black));
        QRectF box = textRect;
        // Brings negative values into 0..3 as well: -1 becomes 3 and 5 becomes 1.
        const int turns = ((n->Orientation() % 4) + 4) % 4;
        if (turns != 0) {
            painter->translate(textRect.center());
            painter->rotate(-90.0 * turns);  // 90 degrees reads upwards
            const bool sideways = turns % 2 == 1;
            // After a quarter turn the text runs along the node's height, so width and height of
            // the box change places. The box is centred on the origin because the painter was
            // moved to the centre of the text area.
            const QSizeF size = sideways ? QSizeF(textRect.height(), textRect.width()) : textRect.size();
            box = QRectF(QPointF(-size.width() / 2, -size.height() / 2), size);
        }
        painter->drawText(box, int(DiagramShapes::textAlignment(n->Alignment())) | Qt::TextWordWrap, n->Text());
        painter->restore();
    }
}

// ---------------------------------------------------------------- link item

LinkItem::LinkItem(DiagramControl* control, quint64 serial, bool layout) : control_(control), serial_(serial) {
    if (layout) geometryChanged();
}

void LinkItem::rebind(quint64 serial, bool layout) {
    serial_ = serial;
    if (layout) geometryChanged();
}

const DiagramLink* LinkItem::link() const { return control_->linkBySerial(serial_); }

// Caches the line, the text box and the bounds. They are cleared first, so a link that is gone or
// lacks an end is left with empty bounds and no line to paint.
void LinkItem::geometryChanged() {
    prepareGeometryChange();
    const DiagramLink* l = link();
    line_.clear();
    textRect_ = {};
    bounds_ = {};
    if (!l) return;
    line_ = DiagramPaint::linkLine(*l);
    if (line_.size() < 2) return;
    // Leaves room for the arrow head and the stroke around the line: width 1 gives 10 + 1 + 2 = 13
    // pixels.
    const double m = arrowLength(l->DrawWidth()) + l->DrawWidth() + 2;
    // A Bézier curve stays within the hull of its control points, so this rectangle holds the
    // whole curve without solving for its extremes.
    bounds_ = DiagramPaint::linkPath(*l, line_).controlPointRect().adjusted(-m, -m, m, m);
    if (!l->Text().isEmpty()) {
        const QSizeF size = DiagramShapes::textSize(l->Text(), l->Font());
        const QPointF mid = midpointByLength(line_);
        textRect_ = QRectF(mid.x() - size.width() / 2, mid.y() - size.height() / 2, size.width(), size.height());
        bounds_ |= textRect_;
    }
    update();
}

QRectF LinkItem::boundingRect() const { return bounds_; }

void LinkItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const DiagramLink* l = link();
    if (!l || line_.size() < 2 || l->Hidden() || !l->Org() || !l->Dst() || l->Org()->Hidden() || l->Dst()->Hidden())
        return;
    const QColor color = colorOr(l->DrawColor(), Qt::black);
    const QPainterPath path = DiagramPaint::linkPath(*l, line_);
    QPen pen(color, l->DrawWidth(), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter->strokePath(path, pen);

    // The arrow at the destination, along the last piece of the line.
    const int n = int(line_.size());
    const QPointF tip = line_[n - 1];
    QPointF from = line_[n - 2];
    // The curve reaches the tip along the line from its last control point, not from the previous
    // point, so the arrow has to take its direction from there.
    if (l->LineStyle() == DiagramCode::LineBezier && n >= 3) from = bezierControls(line_, n - 2).second;
    QLineF dir(tip, from);
    if (dir.length() > 0) {
        dir.setLength(1);
        // dir points from the tip back along the line with length 1. For a tip at (100,50) reached
        // from the left with width 1, back is (90,50) and the other corners lie 4.5 above and
        // below it.
        const QPointF back = tip + (dir.p2() - dir.p1()) * arrowLength(l->DrawWidth());
        const QPointF normal(-(dir.p2() - dir.p1()).y(), (dir.p2() - dir.p1()).x());
        const double hw = arrowHalfWidth(l->DrawWidth());
        QPainterPath arrow;
        arrow.addPolygon(QPolygonF({tip, back + normal * hw, back - normal * hw}));
        arrow.closeSubpath();
        painter->fillPath(arrow, color);
    }

    if (control_->ShowTexts() && !textRect_.isEmpty()) {
        painter->setFont(DiagramShapes::sceneFont(l->Font()));
        painter->setPen(colorOr(l->ForeColor(), Qt::black));
        painter->drawText(textRect_, Qt::AlignCenter, l->Text());
    }
}

// ---------------------------------------------------------------- geometry of links

namespace DiagramPaint {

// Each end is cut at its node's outline on the way to the nearest bend, or to the other node's
// centre when there are no bends. A missing end gives an empty line, which callers must expect.
QPolygonF linkLine(const DiagramLink& link) {
    const DiagramNode* org = link.Org();
    const DiagramNode* dst = link.Dst();
    if (!org || !dst) return {};
    const QRectF a = DiagramUnits::toPixels(org->Rect());
    const QRectF b = DiagramUnits::toPixels(dst->Rect());
    QList<QPointF> bends;
    for (const QPointF& p : link.Points()) bends.append(DiagramUnits::toPixels(p));
    if (org == dst && bends.isEmpty()) {
        // A link to itself loops over the node's top-right corner.
        const double d = 20;
        // For a node spanning (0,0) to (100,60) the loop passes (120,30), (120,-20) and (50,-20),
        // leaving at the right side and coming back through the top.
        bends = {QPointF(a.right() + d, a.center().y()), QPointF(a.right() + d, a.top() - d),
                 QPointF(a.center().x(), a.top() - d)};
    }
    const QPointF first = bends.isEmpty() ? b.center() : bends.first();
    const QPointF last = bends.isEmpty() ? a.center() : bends.last();
    QPolygonF line;
    line.reserve(int(bends.size()) + 2);
    line << DiagramShapes::boundaryPoint(org->Shape(), a, first);
    for (const QPointF& p : bends) line << p;
    line << DiagramShapes::boundaryPoint(dst->Shape(), b, last);
    return line;
}

QPainterPath linkPath(const DiagramLink& link, const QPolygonF& line) {
    QPainterPath path;
    if (line.isEmpty()) return path;
    path.moveTo(line.first());
    // Two points have no bend to round off, so even a Bézier link is then a straight line; the
    // arrow in LinkItem::paint makes the same test.
    if (link.LineStyle() == DiagramCode::LineBezier && line.size() >= 3) {
        for (int i = 0; i + 1 < line.size(); ++i) {
            const auto [c1, c2] = bezierControls(line, i);
            path.cubicTo(c1, c2, line[i + 1]);
        }
    } else {
        for (int i = 1; i < line.size(); ++i) path.lineTo(line[i]);
    }
    return path;
}

}  // namespace DiagramPaint
