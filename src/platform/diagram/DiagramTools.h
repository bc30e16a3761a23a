#pragma once
// The control's drawing tools. A left press picks one tool by what lies under the pointer;
// that object receives the moves and the release of the press and draws its own feedback.
// Positions are diagram twips.

// The tools keep the node or link they work on in a QPointer, which needs the full type.
#include "platform/diagram/DiagramLink.h"
#include "platform/diagram/DiagramNode.h"

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>

#include <memory>
#include <vector>

class DiagramControl;
class QPainter;

struct ToolEvent {
    QPointF point;  // diagram twips
    bool ctrl = false;
};

class DiagramTool {
public:
    virtual ~DiagramTool() = default;
    virtual void press(DiagramControl& control, const ToolEvent& event) = 0;
    virtual void move(DiagramControl& control, const ToolEvent& event) {}
    virtual void release(DiagramControl& control, const ToolEvent& event) {}
    // Feedback over the diagram while the press lasts; the painter works in scene pixels.
    virtual void paintFeedback(QPainter& painter, const DiagramControl& control) const {}

protected:
    static void setLastUserAction(DiagramControl& control, int action);
    // Click selection; each returns whether the selection changed.
    static bool clickNode(DiagramControl& control, DiagramNode* node, bool ctrl);
    static bool clickLink(DiagramControl& control, DiagramLink* link, bool ctrl);
    static bool clickEmpty(DiagramControl& control, bool ctrl);
    // Whether the pointer has left the press point by more than a few screen pixels.
    static bool dragged(const DiagramControl& control, const QPointF& from, const QPointF& to);
    static void feedbackChanged(DiagramControl& control);
};

// A press on a node or link: click selection, then moving the selected nodes.
class SelectMoveTool : public DiagramTool {
public:
    SelectMoveTool(DiagramNode* node, DiagramLink* link) : node_(node), link_(link) {}
    void press(DiagramControl& control, const ToolEvent& event) override;
    void move(DiagramControl& control, const ToolEvent& event) override;
    void release(DiagramControl& control, const ToolEvent& event) override;

private:
    QPointer<DiagramNode> node_;
    QPointer<DiagramLink> link_;
    QPointF start_;
    bool moving_ = false;
    bool moved_ = false;
    struct Moving {
        QPointer<DiagramNode> node;
        QPointF topLeft;
    };
    std::vector<Moving> nodes_;
    struct Bends {
        QPointer<DiagramLink> link;
        QList<QPointF> points;
    };
    std::vector<Bends> links_;
};

// A press on a sizing handle of a selected node.
class ResizeTool : public DiagramTool {
public:
    ResizeTool(DiagramNode* node, int handle) : node_(node), handle_(handle) {}
    void press(DiagramControl& control, const ToolEvent& event) override;
    void move(DiagramControl& control, const ToolEvent& event) override;
    void release(DiagramControl& control, const ToolEvent& event) override;

private:
    QPointer<DiagramNode> node_;
    int handle_;  // 0 TL, 1 T, 2 TR, 3 R, 4 BR, 5 B, 6 BL, 7 L
    QRectF original_;
    bool resized_ = false;
};

// A press on the rim of a node: drags a new link to another node.
class LinkTool : public DiagramTool {
public:
    explicit LinkTool(DiagramNode* origin) : origin_(origin) {}
    void press(DiagramControl& control, const ToolEvent& event) override;
    void move(DiagramControl& control, const ToolEvent& event) override;
    void release(DiagramControl& control, const ToolEvent& event) override;
    void paintFeedback(QPainter& painter, const DiagramControl& control) const override;

private:
    QPointer<DiagramNode> origin_;
    QPointF start_;
    QPointF current_;
    bool dragging_ = false;
};

// A press on a bend point of a selected link.
class BendTool : public DiagramTool {
public:
    BendTool(DiagramLink* link, int index) : link_(link), index_(index) {}
    void press(DiagramControl& control, const ToolEvent& event) override;
    void move(DiagramControl& control, const ToolEvent& event) override;
    void release(DiagramControl& control, const ToolEvent& event) override;

private:
    QPointer<DiagramLink> link_;
    int index_;
    bool moved_ = false;
};

// A press on the empty diagram: clears the selection, then (when allowed) a rubber band.
class RubberBandTool : public DiagramTool {
public:
    explicit RubberBandTool(bool allowBand) : allowBand_(allowBand) {}
    void press(DiagramControl& control, const ToolEvent& event) override;
    void move(DiagramControl& control, const ToolEvent& event) override;
    void release(DiagramControl& control, const ToolEvent& event) override;
    void paintFeedback(QPainter& painter, const DiagramControl& control) const override;

private:
    bool allowBand_;
    bool ctrl_ = false;
    bool banding_ = false;
    QPointF start_;
    QPointF current_;
};
