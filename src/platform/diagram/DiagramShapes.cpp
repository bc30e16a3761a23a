/*
 * Turns numeric codes into node outlines, pen styles, text alignments and picture places, and
 * measures text with the scene font. shape() describes its outlines mainly through Unit, as
 * fractions of the node rectangle, so one set of points stretches to any size. boundaryPoint()
 * does not look at those paths: it picks a formula from the code, through two small lists that
 * must agree with the switch in shape(). No state is kept between calls, so they can come in any
 * order.
 */
#include "platform/diagram/DiagramShapes.h"

#include <QFontMetricsF>
#include <QPolygonF>

#include <cmath>
#include <initializer_list>

namespace DiagramShapes {
namespace {

// Points are given in the unit square of the node rectangle.
struct Unit {
    // Held by reference, so the rectangle must outlive the Unit.
    const QRectF& r;
    // For a rectangle at (10, 20) sized 100 x 40, the fractions (0.5, 1) give (60, 60). Values
    // outside 0 to 1 are not clamped; some curves use them for control points beyond the edge.
    QPointF operator()(double fx, double fy) const { return {r.x() + fx * r.width(), r.y() + fy * r.height()}; }
    QRectF rect(double fx, double fy, double fw, double fh) const {
        return {r.x() + fx * r.width(), r.y() + fy * r.height(), fw * r.width(), fh * r.height()};
    }
};

// addPolygon() leaves the subpath open when the last point differs from the first, so
// closeSubpath() supplies the final edge. Callers therefore list each corner once.
QPainterPath polygon(const Unit& u, std::initializer_list<std::pair<double, double>> pts) {
    QPolygonF poly;
    for (const auto& [fx, fy] : pts) poly << u(fx, fy);
    QPainterPath path;
    path.addPolygon(poly);
    path.closeSubpath();
    return path;
}

QPainterPath rectPath(const QRectF& r) {
    QPainterPath p;
    p.addRect(r);
    return p;
}

QPainterPath ellipsePath(const QRectF& r) {
    QPainterPath p;
    p.addEllipse(r);
    return p;
}

QPainterPath roundRect(const QRectF& r, double radius) {
    QPainterPath p;
    p.addRoundedRect(r, radius, radius);
    return p;
}

// The moveTo() starts a new subpath, so several detail lines can share one path without being
// joined to each other.
void line(QPainterPath& path, const QPointF& a, const QPointF& b) {
    path.moveTo(a);
    path.lineTo(b);
}

QPainterPath documentPath(const QRectF& r) {
    const Unit u{r};
    QPainterPath p;
    p.moveTo(u(0, 0));
    p.lineTo(u(1, 0));
    p.lineTo(u(1, 0.85));
    // A wavy bottom edge, drawn right to left. The control point at 1.05 lies below the rectangle,
    // but the curve itself goes no lower than about 0.91.
    p.cubicTo(u(0.7, 0.65), u(0.3, 1.05), u(0, 0.85));
    p.closeSubpath();
    return p;
}

// These codes must be the ones shape() fills with an ellipse. A code missing here would have its
// links end on the bounding rectangle, short of the curve they should touch.
bool isEllipseLike(int code) { return code == 0 || code == 62 || code == 66 || code == 67 || code == 74; }
bool isDiamondLike(int code) { return code == 3 || code == 52 || code == 69; }

}  // namespace

Outline shape(int code, const QRectF& r) {
    const Unit u{r};
    // Corner radii derive from the shorter side, so they stay circular in long nodes. At 100 x 40,
    // code 2 gets a radius of 10, and code 58 gets 20, which makes its short ends full half
    // circles.
    const double small = std::min(r.width(), r.height());
    Outline o;
    switch (code) {
    case 0:
    case 62:
        o.fill = ellipsePath(r);
        break;
    case 2:
        o.fill = roundRect(r, small / 4);
        break;
    case 3:
    case 52:
        o.fill = polygon(u, {{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}});
        break;
    case 4:
    case 70:
        o.fill = polygon(u, {{0.5, 0}, {1, 1}, {0, 1}});
        break;
    case 5:
    case 71:
        o.fill = polygon(u, {{0, 0}, {1, 0}, {0.5, 1}});
        break;
    case 6:
        o.fill = polygon(u, {{0, 0}, {1, 0.5}, {0, 1}});
        break;
    case 7:
        o.fill = polygon(u, {{1, 0}, {1, 1}, {0, 0.5}});
        break;
    case 8:
        o.fill = polygon(u, {{0.25, 0}, {0.75, 0}, {1, 0.5}, {0.75, 1}, {0.25, 1}, {0, 0.5}});
        break;
    case 9:  // bump: a second frame just inside
        o.fill = rectPath(r);
        // The insets of codes 9 to 12 are fixed distances in the rectangle's own unit, not
        // fractions, so they do not grow with the node.
        o.detail.addRect(r.adjusted(2, 2, -2, -2));
        break;
    case 10:  // etched
        o.fill = rectPath(r);
        o.detail.addRect(r.adjusted(3, 3, -3, -3));
        break;
    case 11:  // raised: shadow lines at the bottom and right
        o.fill = rectPath(r);
        line(o.detail, QPointF(r.left() + 2, r.bottom() - 2), QPointF(r.right() - 2, r.bottom() - 2));
        line(o.detail, QPointF(r.right() - 2, r.top() + 2), QPointF(r.right() - 2, r.bottom() - 2));
        break;
    case 12:  // sunken: shadow lines at the top and left
        o.fill = rectPath(r);
        line(o.detail, QPointF(r.left() + 2, r.top() + 2), QPointF(r.right() - 2, r.top() + 2));
        line(o.detail, QPointF(r.left() + 2, r.top() + 2), QPointF(r.left() + 2, r.bottom() - 2));
        break;
    case 13:
        o.fill = polygon(u, {{0, 0}, {1, 1}, {0, 1}});
        break;
    case 14:
        o.fill = polygon(u, {{0.5, 0}, {1, 0.38}, {0.81, 1}, {0.19, 1}, {0, 0.38}});
        break;
    case 15:
        o.fill = polygon(u, {{0.29, 0}, {0.71, 0}, {1, 0.29}, {1, 0.71}, {0.71, 1}, {0.29, 1}, {0, 0.71}, {0, 0.29}});
        break;
    case 51:
        o.fill = roundRect(r, small / 3);
        break;
    case 53:
        o.fill = polygon(u, {{0.2, 0}, {1, 0}, {0.8, 1}, {0, 1}});
        break;
    case 54:
        o.fill = rectPath(r);
        line(o.detail, u(0.1, 0), u(0.1, 1));
        line(o.detail, u(0.9, 0), u(0.9, 1));
        break;
    case 55:
        o.fill = rectPath(r);
        line(o.detail, u(0.15, 0), u(0.15, 1));
        line(o.detail, u(0, 0.2), u(1, 0.2));
        break;
    case 56:
        o.fill = documentPath(r);
        break;
    case 57: {
        // Three sheets, each 0.8 of the node in both directions, staggered by 0.1 so that together
        // they span the whole rectangle.
        const QPainterPath back = documentPath(u.rect(0.2, 0, 0.8, 0.8));
        const QPainterPath middle = documentPath(u.rect(0.1, 0.1, 0.8, 0.8));
        const QPainterPath front = documentPath(u.rect(0, 0.2, 0.8, 0.8));
        // United into one silhouette: merely adding the paths would leave holes where sheets
        // overlap, because a QPainterPath fills by the odd-even rule by default. The sheet edges
        // lost in the union come back through detail.
        o.fill = back.united(middle).united(front);
        o.detail = front;
        o.detail.addPath(middle);
        break;
    }
    case 58:
        o.fill = roundRect(r, small / 2);
        break;
    case 59:
        o.fill = polygon(u, {{0.15, 0}, {0.85, 0}, {1, 0.5}, {0.85, 1}, {0.15, 1}, {0, 0.5}});
        break;
    case 60:
        o.fill = polygon(u, {{0, 0.25}, {1, 0}, {1, 1}, {0, 1}});
        break;
    case 61:
        o.fill = polygon(u, {{0, 0}, {1, 0}, {0.8, 1}, {0.2, 1}});
        break;
    case 63:
        o.fill = polygon(u, {{0, 0}, {1, 0}, {1, 0.7}, {0.5, 1}, {0, 0.7}});
        break;
    case 64:
        o.fill = polygon(u, {{0.2, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.2}});
        break;
    case 65: {
        QPainterPath p;
        p.moveTo(u(0, 0.1));
        // The top and bottom edges bend in parallel. The bottom is drawn from right to left, so
        // its control points come in reverse order; swapping them would pinch one half and widen
        // the other.
        p.cubicTo(u(0.25, 0.3), u(0.75, -0.1), u(1, 0.1));
        p.lineTo(u(1, 0.9));
        p.cubicTo(u(0.75, 0.7), u(0.25, 1.1), u(0, 0.9));
        p.closeSubpath();
        o.fill = p;
        break;
    }
    case 66: {
        o.fill = ellipsePath(r);
        // The diagonals meet the ellipse at this fraction: half the diameter times cos 45 degrees
        // is about 0.354, so d is about 0.146 and the cross ends exactly on the outline.
        const double d = 0.5 - std::sqrt(0.125);
        line(o.detail, u(d, d), u(1 - d, 1 - d));
        line(o.detail, u(1 - d, d), u(d, 1 - d));
        break;
    }
    case 67:
        o.fill = ellipsePath(r);
        line(o.detail, u(0.5, 0), u(0.5, 1));
        line(o.detail, u(0, 0.5), u(1, 0.5));
        break;
    case 68:
        o.fill = polygon(u, {{0, 0}, {1, 0}, {0.5, 0.5}});
        // The second triangle is a separate subpath that meets the first at the centre point, so
        // both are filled.
        o.fill.addPath(polygon(u, {{0.5, 0.5}, {1, 1}, {0, 1}}));
        break;
    case 69:
        o.fill = polygon(u, {{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}});
        line(o.detail, u(0, 0.5), u(1, 0.5));
        break;
    case 72: {
        QPainterPath p;
        p.moveTo(u(0.15, 0));
        p.lineTo(u(1, 0));
        // The right side curves inward, to x = 0.925 at half height. On the left, the control
        // point at -0.15 brings the curve's middle exactly to x = 0, so the shape stays inside the
        // node.
        p.quadTo(u(0.85, 0.5), u(1, 1));
        p.lineTo(u(0.15, 1));
        p.quadTo(u(-0.15, 0.5), u(0.15, 0));
        p.closeSubpath();
        o.fill = p;
        break;
    }
    case 73: {
        QPainterPath p;
        p.moveTo(u(0, 0));
        p.lineTo(u(0.5, 0));
        // Qt measures angles counterclockwise from three o'clock, and a negative sweep runs
        // clockwise. This arc starts at the top centre, where the line ended, and passes the right
        // edge to the bottom centre.
        p.arcTo(r, 90, -180);
        p.lineTo(u(0, 1));
        p.closeSubpath();
        o.fill = p;
        break;
    }
    case 74:
        o.fill = ellipsePath(r);
        line(o.detail, u(0.5, 1), u(1, 1));
        break;
    case 75: {
        const QRectF top = u.rect(0, 0, 1, 0.3);
        const QRectF bottom = u.rect(0, 0.7, 1, 0.3);
        QPainterPath p;
        p.moveTo(u(0, 0.15));
        // The outline goes clockwise: over the top of the upper ellipse, down the right side, then
        // round the underside of the lower one. Each arc begins where the path stands, so no stray
        // connecting line appears.
        p.arcTo(top, 180, -180);
        p.lineTo(u(1, 0.85));
        p.arcTo(bottom, 0, -180);
        p.closeSubpath();
        o.fill = p;
        // arcMoveTo() places the pen first, since arcTo() alone would draw a line from the path's
        // origin. The positive sweep then follows the lower half of the top ellipse, the front
        // rim.
        o.detail.arcMoveTo(top, 180);
        o.detail.arcTo(top, 180, 180);
        break;
    }
    case 76: {
        const QRectF left = u.rect(0, 0, 0.3, 1);
        const QRectF right = u.rect(0.7, 0, 0.3, 1);
        QPainterPath p;
        p.moveTo(u(0.15, 0));
        p.lineTo(u(0.85, 0));
        // The same construction as code 75 laid on its side: the outline takes the outer halves of
        // both end ellipses, and detail adds the inner half of the right one.
        p.arcTo(right, 90, -180);
        p.lineTo(u(0.15, 1));
        p.arcTo(left, 270, -180);
        p.closeSubpath();
        o.fill = p;
        o.detail.arcMoveTo(right, 90);
        o.detail.arcTo(right, 90, 180);
        break;
    }
    case 77: {
        QPainterPath p;
        p.moveTo(u(0, 0.5));
        p.lineTo(u(0.2, 0));
        p.lineTo(u(0.8, 0));
        // Control points at 1.05 pull the right side out to about 0.99 of the width, still within
        // the node.
        p.cubicTo(u(1.05, 0), u(1.05, 1), u(0.8, 1));
        p.lineTo(u(0.2, 1));
        p.closeSubpath();
        o.fill = p;
        break;
    }
    case 78:
        o.fill = polygon(u, {{0, 0.25}, {0.6, 0.25}, {0.6, 0}, {1, 0.5}, {0.6, 1}, {0.6, 0.75}, {0, 0.75}});
        break;
    case 79:
        o.fill = rectPath(r);
        line(o.detail, u(0, 0.25), u(1, 0.25));
        break;
    default:  // 1, 50 and the unused codes
        o.fill = rectPath(r);
        break;
    }
    return o;
}

// Works out the factor t that shortens the vector from the centre to the target until it ends on
// the outline. With half sizes 50 and 20 and a target offset of (100, 20), the rectangle case
// gives min(0.5, 1), so the point is offset by (50, 10). Codes in neither list use the bounding
// rectangle.
QPointF boundaryPoint(int code, const QRectF& r, const QPointF& toward) {
    const QPointF c = r.center();
    const double dx = toward.x() - c.x();
    const double dy = toward.y() - c.y();
    const double a = r.width() / 2;
    const double b = r.height() / 2;
    // Without a direction or an area the divisions below would fail, so the centre is the answer.
    if ((dx == 0 && dy == 0) || a <= 0 || b <= 0) return c;
    double t;
    if (isEllipseLike(code)) {
        t = 1.0 / std::sqrt((dx * dx) / (a * a) + (dy * dy) / (b * b));
    } else if (isDiamondLike(code)) {
        // A diamond's edge is where |x|/a + |y|/b equals 1; an offset of (50, 20) with those half
        // sizes sums to 2 and is halved.
        t = 1.0 / (std::abs(dx) / a + std::abs(dy) / b);
    } else {
        // The huge value means that this pair of sides is not crossed. The early return ensures
        // that at least one of dx and dy is nonzero.
        const double tx = dx != 0 ? a / std::abs(dx) : 1e300;
        const double ty = dy != 0 ? b / std::abs(dy) : 1e300;
        t = std::min(tx, ty);
    }
    t = std::min(t, 1.0);  // the target lies inside the shape: stop there
    return {c.x() + dx * t, c.y() + dy * t};
}

Qt::PenStyle penStyle(int drawStyle) {
    switch (drawStyle) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    case 5:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

// Codes run down the columns: 0 to 2 left, 3 to 5 right, 6 to 8 centre. Code 7, the middle of the
// centre column, is reached through the default together with unknown codes.
Qt::Alignment textAlignment(int code) {
    switch (code) {
    case 0:
        return Qt::AlignTop | Qt::AlignLeft;
    case 1:
        return Qt::AlignVCenter | Qt::AlignLeft;
    case 2:
        return Qt::AlignBottom | Qt::AlignLeft;
    case 3:
        return Qt::AlignTop | Qt::AlignRight;
    case 4:
        return Qt::AlignVCenter | Qt::AlignRight;
    case 5:
        return Qt::AlignBottom | Qt::AlignRight;
    case 6:
        return Qt::AlignTop | Qt::AlignHCenter;
    case 8:
        return Qt::AlignBottom | Qt::AlignHCenter;
    default:
        return Qt::AlignCenter;
    }
}

// Uses the same column order as textAlignment(). Both sizes must be in one unit. The picture is
// neither scaled nor clipped: one 140 wide centred in a node from 0 to 100 starts at -20.
QRectF picturePlace(int position, const QRectF& node, const QSizeF& picture) {
    const double w = picture.width();
    const double h = picture.height();
    const double left = node.left();
    const double right = node.right() - w;
    const double hcentre = node.center().x() - w / 2;
    const double top = node.top();
    const double bottom = node.bottom() - h;
    const double vcentre = node.center().y() - h / 2;
    switch (position) {
    case 0:
        return {left, top, w, h};
    case 1:
        return {left, vcentre, w, h};
    case 2:
        return {left, bottom, w, h};
    case 3:
        return {right, top, w, h};
    case 4:
        return {right, vcentre, w, h};
    case 5:
        return {right, bottom, w, h};
    case 6:
    case 9:
        return {hcentre, top, w, h};
    case 8:
        return {hcentre, bottom, w, h};
    default:
        return {hcentre, vcentre, w, h};
    }
}

QFont sceneFont(const DiagramFont& font) {
    QFont f(font.Name);
    // 20 twips per point over 15 per pixel: 9 points become 12 pixels, and 10 become 13 after
    // rounding. A pixel size keeps text independent of the screen's resolution, and the lower
    // bound of 1 is there because Qt rejects sizes of zero or less.
    f.setPixelSize(std::max(1, int(std::lround(font.Size * 20.0 / 15.0))));
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    f.setUnderline(font.Underline);
    return f;
}

QSizeF textSize(const QString& text, const DiagramFont& font) {
    const QFontMetricsF metrics(sceneFont(font));
    // The oversized layout rectangle leaves the text room to spread; line breaks in the text
    // itself still start new lines.
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop, text);
    return {bounds.width() + 2 * TextPadding, bounds.height() + 2 * TextPadding};
}

}  // namespace DiagramShapes
