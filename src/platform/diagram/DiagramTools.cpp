/*
 * Carries out the mouse gestures on the diagram, from press through moves to release. Moving,
 * resizing and bending change the live objects on each effective move, while link drawing and the
 * rubber band draw feedback and commit on release. Tools record the gesture's result as the
 * control's last user action. Flags such as dragging_ and banding_ are not reset, so a tool object
 * serves a single press. Nodes and links are held in QPointers because they may be deleted between
 * two events.
 */
#include "platform/diagram/DiagramTools.h"

#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramUnits.h"

#include <QPainter>
#include <QSet>

// ---------------------------------------------------------------- shared helpers

void DiagramTool::setLastUserAction(DiagramControl& control, int action) { control.lastUserAction_ = action; }

bool DiagramTool::clickNode(DiagramControl& control, DiagramNode* node, bool ctrl) {
    return control.clickNode(node, ctrl);
}

bool DiagramTool::clickLink(DiagramControl& control, DiagramLink* link, bool ctrl) {
    return control.clickLink(link, ctrl);
}

bool DiagramTool::clickEmpty(DiagramControl& control, bool ctrl) { return control.clickEmpty(ctrl); }

// Each axis is tested by itself, so the free zone is a square around the press point. It keeps a
// slightly shaky click from becoming a drag.
bool DiagramTool::dragged(const DiagramControl& control, const QPointF& from, const QPointF& to) {
    const QPointF d = to - from;
    const double tolerance = control.pixelTolerance(3);
    return std::abs(d.x()) > tolerance || std::abs(d.y()) > tolerance;
}

// Schedules a repaint rather than painting at once, so rapid moves can share one.
void DiagramTool::feedbackChanged(DiagramControl& control) { control.viewport()->update(); }

// ---------------------------------------------------------------- select and move

void SelectMoveTool::press(DiagramControl& control, const ToolEvent& event) {
    start_ = event.point;
    // A node takes precedence; the link is considered when there is no node.
    const bool changed = node_ ? clickNode(control, node_, event.ctrl) : clickLink(control, link_, event.ctrl);
    if (changed) setLastUserAction(control, DiagramCode::ActionSelect);
}

void SelectMoveTool::move(DiagramControl& control, const ToolEvent& event) {
    // Runs after press() has settled the selection, so a node that the click left unselected does
    // not move. A press on a link alone stops here too.
    if (!node_ || !control.CanMove() || !node_->Selected()) return;
    if (!moving_) {
        if (!dragged(control, start_, event.point)) return;
        // Start positions are recorded once, when the drag begins. Each later move adds the whole
        // distance from start_ to them, so snapping errors cannot build up.
        moving_ = true;
        QSet<DiagramNode*> moving;
        for (DiagramNode* n : control.SelNodes()) {
            nodes_.push_back({n, n->Rect().topLeft()});
            moving.insert(n);
        }
        // Bend points travel with links whose two ends move.
        for (DiagramNode* n : control.SelNodes())
            for (DiagramLink* l : n->OutLinks())
                if (moving.contains(l->Dst()) && !l->Points().isEmpty()) links_.push_back({l, l->Points()});
    }
    QPointF delta = event.point - start_;
    QPointF anchor;
    for (const Moving& m : nodes_)
        if (m.node == node_) anchor = m.topLeft;
    // The pressed node alone is snapped, and its corrected offset applies to the rest, which keeps
    // the group's layout. If it stands at x = 130 and a drag of 50 snaps it to 200, delta becomes
    // 70 and a node at 310 goes to 380.
    if (control.SnapToGrid()) delta = control.snapPoint(anchor + delta) - anchor;
    for (const Moving& m : nodes_)
        if (m.node) m.node->setRect(QRectF(m.topLeft + delta, m.node->Rect().size()));
    // Bend points also start from their recorded positions, with the same snapped offset as the
    // nodes.
    for (const Bends& b : links_) {
        if (!b.link) continue;
        QList<QPointF> points;
        for (const QPointF& p : b.points) points.append(p + delta);
        b.link->setPoints(points);
    }
    // Reflects the latest position, so dragging everything back to the start does not count as a
    // move on release.
    moved_ = !delta.isNull();
}

void SelectMoveTool::release(DiagramControl& control, const ToolEvent&) {
    if (moving_ && moved_) setLastUserAction(control, DiagramCode::ActionMoved);
}

// ---------------------------------------------------------------- resize

void ResizeTool::press(DiagramControl&, const ToolEvent&) {
    if (node_) original_ = node_->Rect();
}

void ResizeTool::move(DiagramControl& control, const ToolEvent& event) {
    if (!node_) return;
    // The grid applies to the pointer position, and thus directly to the dragged edge, not to the
    // distance moved.
    const QPointF p = control.SnapToGrid() ? control.snapPoint(event.point) : event.point;
    const double minimum = DiagramUnits::TwipsPerPixel;
    double left = original_.left(), top = original_.top(), right = original_.right(), bottom = original_.bottom();
    // Corner handles appear in two of these lists and so move two edges; a side handle moves one.
    const bool moveLeft = handle_ == 0 || handle_ == 6 || handle_ == 7;
    const bool moveRight = handle_ == 2 || handle_ == 3 || handle_ == 4;
    const bool moveTop = handle_ == 0 || handle_ == 1 || handle_ == 2;
    const bool moveBottom = handle_ == 4 || handle_ == 5 || handle_ == 6;
    // Computed from the rectangle at the press, with the opposite edge fixed. The edge stops one
    // pixel short of it: with right at 300 and 15 twips per pixel, left goes no further than 285,
    // so the node cannot flip over.
    if (moveLeft) left = std::min(p.x(), right - minimum);
    if (moveRight) right = std::max(p.x(), left + minimum);
    if (moveTop) top = std::min(p.y(), bottom - minimum);
    if (moveBottom) bottom = std::max(p.y(), top + minimum);
    const QRectF r(QPointF(left, top), QPointF(right, bottom));
    node_->setRect(r);
    // Compared with the rectangle at the press, so returning to that size reports no resize.
    resized_ = r != original_;
}

void ResizeTool::release(DiagramControl& control, const ToolEvent&) {
    if (resized_) setLastUserAction(control, DiagramCode::ActionResized);
}

// ---------------------------------------------------------------- draw a link

void LinkTool::press(DiagramControl&, const ToolEvent& event) { start_ = current_ = event.point; }

void LinkTool::move(DiagramControl& control, const ToolEvent& event) {
    // Once begun, the drag continues even if the pointer returns close to the press point.
    if (!dragging_ && !dragged(control, start_, event.point)) return;
    dragging_ = true;
    current_ = event.point;
    feedbackChanged(control);
}

void LinkTool::release(DiagramControl& control, const ToolEvent& event) {
    if (!origin_) return;
    if (!dragging_) {  // a plain click on the rim selects the node
        if (clickNode(control, origin_, event.ctrl)) setLastUserAction(control, DiagramCode::ActionSelect);
        return;
    }
    // Comes before the target test so that a drop without a target also triggers a repaint.
    feedbackChanged(control);
    DiagramNode* target = control.NodeAt(event.point.x(), event.point.y());
    // Dropping on empty space or back on the origin creates nothing and leaves the selection as it
    // was.
    if (!target || target == origin_) return;
    // Cleared first, so that the new link does not join an earlier selection.
    control.ClearSelection();
    DiagramLink* link = control.AddLink(origin_, target);
    control.setSelectedLink(link);
    setLastUserAction(control, DiagramCode::ActionLinkDrawn);
}

void LinkTool::paintFeedback(QPainter& painter, const DiagramControl&) const {
    if (!dragging_ || !origin_) return;
    // Width 0 is a cosmetic pen, one pixel wide at any zoom.
    QPen pen(Qt::black, 0, Qt::DashLine);
    painter.setPen(pen);
    painter.drawLine(DiagramUnits::toPixels(origin_->Rect().center()), DiagramUnits::toPixels(current_));
}

// ---------------------------------------------------------------- reshape a link

void BendTool::press(DiagramControl&, const ToolEvent&) {}

void BendTool::move(DiagramControl& control, const ToolEvent& event) {
    // The index is checked on each move because the link's points may have changed since the
    // press.
    if (!link_ || index_ < 0 || index_ >= link_->Points().size()) return;
    QList<QPointF> points = link_->Points();
    const QPointF p = control.SnapToGrid() ? control.snapPoint(event.point) : event.point;
    // With the grid on, many pointer moves give the same point; these neither update the link nor
    // count as a reshape.
    if (points[index_] == p) return;
    points[index_] = p;
    link_->setPoints(points);
    moved_ = true;
}

void BendTool::release(DiagramControl& control, const ToolEvent&) {
    if (moved_) setLastUserAction(control, DiagramCode::ActionLinkReshaped);
}

// ---------------------------------------------------------------- empty diagram, rubber band

void RubberBandTool::press(DiagramControl& control, const ToolEvent& event) {
    ctrl_ = event.ctrl;
    start_ = current_ = event.point;
    // The click acts on the selection at once, before it is known whether a band will follow.
    if (clickEmpty(control, event.ctrl)) setLastUserAction(control, DiagramCode::ActionSelect);
}

void RubberBandTool::move(DiagramControl& control, const ToolEvent& event) {
    if (!allowBand_) return;
    if (!banding_ && !dragged(control, start_, event.point)) return;
    banding_ = true;
    current_ = event.point;
    feedbackChanged(control);
}

void RubberBandTool::release(DiagramControl& control, const ToolEvent&) {
    if (!banding_) return;
    // Dragging up or left gives a negative width or height, which normalized() turns around before
    // the containment tests.
    const QRectF band = QRectF(start_, current_).normalized();
    QSet<DiagramNode*> inside;
    for (DiagramNode* n : control.Nodes()) {
        // A node must lie wholly within the band; touching it is not enough. Nodes are added to
        // whatever selection press() left.
        if (!n->Selectable() || n->Hidden() || !band.contains(n->Rect())) continue;
        n->setSelected(true);
        inside.insert(n);
    }
    // Links follow from their ends: both must be nodes caught by this band, so a node selected
    // earlier but outside it does not count. This needs the complete set, hence the second loop.
    for (DiagramLink* l : control.allLinks())
        if (!l->Hidden() && inside.contains(l->Org()) && inside.contains(l->Dst())) l->setSelected(true);
    setLastUserAction(control, DiagramCode::ActionRubberBand);
    feedbackChanged(control);
}

void RubberBandTool::paintFeedback(QPainter& painter, const DiagramControl&) const {
    if (!banding_) return;
    painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
    // The painter may arrive with a brush set, which would fill the band and cover the nodes
    // beneath.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(DiagramUnits::toPixels(QRectF(start_, current_).normalized()));
}
