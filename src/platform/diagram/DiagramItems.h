#pragma once
// The scene of a diagram control and its thin item views. An item keeps the serial of the
// node or link it shows (keys can be empty, shared by links, or change when pasted nodes are
// keyed) and draws what that object's data says; it holds no look of its own. The scene
// paints the back colour and the grid.

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QPolygonF>

class DiagramControl;
class DiagramNode;
class DiagramLink;

class DiagramScene : public QGraphicsScene {
public:
    explicit DiagramScene(DiagramControl* control);
    DiagramControl* control() const { return control_; }

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    DiagramControl* control_;
};

class NodeItem : public QGraphicsItem {
public:
    // layout: take the node's place now (else the control calls geometryChanged later).
    NodeItem(DiagramControl* control, quint64 serial, bool layout = true);
    quint64 serial() const { return serial_; }
    // Stands for the node of that serial from now on (0: none, a spare item); layout as above.
    void rebind(quint64 serial, bool layout);
    // The node moved or changed size.
    void geometryChanged();
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    const DiagramNode* node() const;
    DiagramControl* control_;
    quint64 serial_;
    QRectF bounds_;  // in item coordinates; the item sits at the node's top-left
};

class LinkItem : public QGraphicsItem {
public:
    LinkItem(DiagramControl* control, quint64 serial, bool layout = true);
    quint64 serial() const { return serial_; }
    void rebind(quint64 serial, bool layout);
    // Its nodes, bend points, width, text or font changed.
    void geometryChanged();
    // The line in scene pixels, from the edge of the origin to the edge of the destination.
    const QPolygonF& polyline() const { return line_; }
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    const DiagramLink* link() const;
    DiagramControl* control_;
    quint64 serial_;
    QPolygonF line_;
    QRectF textRect_;
    QRectF bounds_;
};

namespace DiagramPaint {
// The line of a link in scene pixels (clipped at both nodes' outlines).
QPolygonF linkLine(const DiagramLink& link);
// The path along which the link is stroked (straight segments or a Bézier curve).
QPainterPath linkPath(const DiagramLink& link, const QPolygonF& line);
}  // namespace DiagramPaint
