#pragma once
// The diagram control: a QGraphicsView with its own scene, showing nodes and links that the
// caller makes from code and the user edits with the mouse.
//
// Units: every position and size of the API is twips; event X, Y are twips relative to the
// control's viewport; Left/Top/Width/Height/Move are twips within the parent window. The scene
// draws in pixels at 100 % zoom (DiagramUnits). A pointer position becomes a diagram point by
// x = ScrollX + X * 100 / XZoom (diagramPoint()).
//
// Events (MouseDown, MouseMove, MouseUp, KeyDown, DblClick, Error) are Qt signals raised
// synchronously: connect them directly; handlers have run when the raise returns. They come
// only from the user's actions; nothing done from code raises them. The control never deletes
// on its own: the Delete key only raises KeyDown (46).
//
// Order of a left click: MouseDown is raised first; then the control selects, moves, resizes
// or draws; its state (selection, SelectedNode/SelectedLink, LastUserAction, HitZone) is
// complete when MouseUp is raised.

#include "platform/diagram/DiagramLink.h"
#include "platform/diagram/DiagramNode.h"
#include "platform/diagram/DiagramPicture.h"
#include "platform/diagram/DiagramTypes.h"

#include <QGraphicsView>
#include <QHash>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class DiagramControl;
class DiagramScene;
class DiagramTool;
class NodeItem;
class LinkItem;

// The collection of all nodes, in the control's order (the order of creation).
class DiagramNodes {
public:
    explicit DiagramNodes(DiagramControl* control) : control_(control) {}
    int Count() const;
    DiagramNode* Item(int index) const;           // 1-based; outside 1..Count fails
    DiagramNode* Item(const QString& key) const;  // a key that names no node fails (35601)
    DiagramNode* Find(const QString& key) const;  // nullptr when no node has that key
    // A new node (no key, no tag) in front of the others.
    DiagramNode* Add(double left, double top, double width, double height);
    // Removes the node with that key and its links; a missing key is no failure.
    void Remove(const QString& key);
    auto begin() const { return list().cbegin(); }
    auto end() const { return list().cend(); }
    QList<DiagramNode*> toList() const { return list(); }

private:
    const QList<DiagramNode*>& list() const;
    DiagramControl* control_;
};

class DiagramControl : public QGraphicsView {
    Q_OBJECT
public:
    explicit DiagramControl(QWidget* parent = nullptr);
    ~DiagramControl() override;

    // ---- collections and selection
    DiagramNodes Nodes() { return DiagramNodes(this); }
    const QList<DiagramLink*>& allLinks() const { return links_; }  // creation order
    // The selected nodes and links in the order they became selected.
    DiagramNodeList SelNodes() const { return DiagramNodeList(&selNodes_); }
    DiagramLinkList SelLinks() const { return DiagramLinkList(&selLinks_); }
    // The current node: none or a member of SelNodes. Assigning selects the node.
    DiagramNode* SelectedNode() const { return selectedNode_; }
    void setSelectedNode(DiagramNode* node);
    DiagramLink* SelectedLink() const { return selectedLink_; }
    void setSelectedLink(DiagramLink* link);

    // A new link from org to dst (no key, no tag), in front of the others.
    DiagramLink* AddLink(DiagramNode* org, DiagramNode* dst);
    void RemoveNode(DiagramNode* node);  // with its links
    void RemoveLink(DiagramLink* link);
    // Selects every selectable node and link (hidden ones too).
    void SelectAll();
    // Deselects everything and leaves no current node or link.
    void ClearSelection();
    // Removes the selected nodes (with their links) and the selected links.
    void DeleteSelection();
    // Removes every node and link whose removal mark is set.
    void RemoveMarked();
    // Removes the nodes (with their links) and the links in one pass.
    void RemoveObjects(const QList<DiagramNode*>& nodes, const QList<DiagramLink*>& links) {
        removeObjects(nodes, links);
    }
    // Moves node in the collection's order to right after `after` (to the front when null).
    void placeNodeAfter(DiagramNode* node, DiagramNode* after);
    // The same for each (node, after) of the list, as if one by one in its order (so of two
    // placed after one node the later comes first), in one pass over the order. Each node is
    // placed once; a node of another control is left alone.
    void placeNodesAfter(const QList<std::pair<DiagramNode*, DiagramNode*>>& placing);
    // The nodes whose SourceEntity is that element, without a walk of every node.
    QList<DiagramNode*> nodesFrom(pugi::xml_node element) const;
    // The topmost visible node whose rectangle holds the diagram point (edges included), the
    // topmost visible link near it; nullptr when there is none.
    DiagramNode* NodeAt(double x, double y) const;
    DiagramLink* LinkAt(double x, double y) const;
    void Refresh();
    // A step about to change items (the user's, an undo's redraw): the whole view is drawn again
    // at its frame.
    void wholeFrame();

    // ---- clipboard (format: docs/diagram-control.md), through the UI seam's clipboard
    static const QString ClipMimeType;
    // Copies the selected nodes with every link between two of them. With no node selected the
    // clipboard stays as it was. The argument is accepted for the callers and not used.
    void Copy(int what = 1);
    // Whether the clipboard holds at least one node the control can paste.
    bool CanPaste() const;
    // Pastes the clipboard's nodes and links with temporary keys "P|n" and leaves exactly them
    // selected (no current node or link). The argument is accepted and not used.
    void Paste(bool selectPasted = true);

    // A vector picture of the diagram as drawn now: selector 0 the whole diagram from the
    // origin at 100 %, 1 the part in view at the current zoom. The flags are not used.
    DiagramPicture GetMetafile(int selector, bool flag1 = true, bool flag2 = true);
    // What the whole-drawing picture covers, in scene units: from the origin (or further up and
    // left when items lie there) to the farthest shown node or link.
    QRectF DrawingExtent() const;

    // Raises MouseDown and MouseUp for a left click on the empty diagram (hit zone 7, last user
    // action 0) without changing the selection.
    void PerformClick();

    // ---- view properties
    int XZoom() const { return xZoom_; }
    int YZoom() const { return yZoom_; }
    void setXZoom(int percent);  // stored as given; the drawing clamps to 1..4000
    void setYZoom(int percent);
    double ScrollX() const { return scrollX_; }  // twips of the top-left point in view
    double ScrollY() const { return scrollY_; }
    void setScrollX(double twips);
    void setScrollY(double twips);
    // The diagram point of event coordinates; a zoom of 0 or less fails (InvalidArgument).
    QPointF diagramPoint(double X, double Y) const;

    int BackColor() const { return backColor_; }
    void setBackColor(int bgr);
    int GridColor() const { return gridColor_; }
    void setGridColor(int bgr);
    double XGrid() const { return xGrid_; }
    double YGrid() const { return yGrid_; }
    void setXGrid(double twips);
    void setYGrid(double twips);
    // 0 dots, 1 lines, 2 dotted lines.
    int GridStyle() const { return gridStyle_; }
    void setGridStyle(int style);
    bool ShowGrid() const { return showGrid_; }
    void setShowGrid(bool show);
    bool SnapToGrid() const { return snapToGrid_; }
    void setSnapToGrid(bool snap) { snapToGrid_ = snap; }
    // Whether node and link texts are drawn (the net's text-display setting).
    bool ShowTexts() const { return showTexts_; }
    void setShowTexts(bool show);

    // 0 default, 6 to 9 sizing arrows (TR-BL, vertical, TL-BR, horizontal), 99 MouseIcon.
    int MousePointer() const { return mousePointer_; }
    void setMousePointer(int pointer);
    DiagramPicture MouseIcon() const { return mouseIcon_; }
    void setMouseIcon(const DiagramPicture& icon);

    // The editing switch: False turns off moving, resizing, link drawing and the rubber band;
    // click selection stays.
    bool CanEdit() const { return canMove_ && canSize_ && canDrawLink_ && canRubberBand_; }
    void setCanEdit(bool can);
    bool CanMove() const { return canMove_; }
    void setCanMove(bool can) { canMove_ = can; }
    bool CanSize() const { return canSize_; }
    void setCanSize(bool can) { canSize_ = can; }
    bool CanDrawLink() const { return canDrawLink_; }
    void setCanDrawLink(bool can) { canDrawLink_ = can; }
    bool CanRubberBand() const { return canRubberBand_; }
    void setCanRubberBand(bool can) { canRubberBand_ = can; }

    // Reset to 0 by every press: 1 selection changed, 2 link drawn, 3 nodes moved, 4 node
    // resized, 5 link reshaped, 6 rubber band.
    int LastUserAction() const { return lastUserAction_; }
    // The hit zone (DiagramCode::Zone*) at the last mouse position.
    int HitZone() const { return hitZone_; }
    // The hit zone at a diagram point.
    int HitTest(double x, double y) const;

    // Placement within the parent window, in twips.
    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    void Move(double left, double top, double width, double height);

    QString ToolTipText() const { return toolTip(); }
    void setToolTipText(const QString& text) { setToolTip(text); }
    void SetFocus() { setFocus(Qt::OtherFocusReason); }

    // Starts a drag of the whole control (the drop target reads the source's objectName).
    DiagramPicture DragIcon() const { return dragIcon_; }
    void setDragIcon(const DiagramPicture& icon) { dragIcon_ = icon; }
    void Drag();
    // Replaces the platform drag by a test hook; an empty function restores it.
    static void setDragStarter(std::function<void(DiagramControl&)> starter);

    // While frozen the view keeps its scroll position: no bring-into-view moves it.
    void setViewFrozen(bool frozen) { viewFrozen_ = frozen; }
    bool viewFrozen() const { return viewFrozen_; }

    // A number naming this control while it lives (the "window handle" of the callers).
    qint32 handle() const { return handle_; }
    static DiagramControl* fromHandle(qint32 handle);

    // ---- what changed since the diagram was last written into a net (NetManager::SaveDiagram)
    // The nodes and links made since markWrittenBack(target), or whose look, place, size,
    // stacking or key changed since (in no particular order; removed ones are not listed).
    // False when the control cannot say: it was never marked written into target (another net,
    // or none yet), or markAllChanged was called since.
    bool changesSince(const XmlNode& target, QList<DiagramNode*>& nodes, QList<DiagramLink*>& links) const;
    // What the diagram shows is now in target: nothing counts as changed.
    void markWrittenBack(const XmlNode& target);
    // The next write-back writes everything.
    void markAllChanged();
    // The node (link) counts as changed until the next markWrittenBack.
    void markChanged(DiagramNode* node);
    void markChanged(DiagramLink* link);

    // While a batch is open (drawing a whole net), the items of changed nodes and links are
    // brought up to date once, when the last batch closes, instead of after every change.
    void beginBatch();
    void endBatch();

    // For the items and tools of this control.
    DiagramNode* nodeBySerial(quint64 serial) const { return nodeBySerial_.value(serial); }
    DiagramLink* linkBySerial(quint64 serial) const { return linkBySerial_.value(serial); }
    double pixelTolerance(double pixels) const;  // screen pixels as diagram twips
    QPointF snapPoint(const QPointF& twips) const;

Q_SIGNALS:
    // Button 1 left, 2 right, 4 middle (MouseMove: the mask of the held buttons); Shift 1
    // Shift, 2 Ctrl, 4 Alt; X, Y twips relative to the control.
    void MouseDown(int button, int shift, double x, double y);
    void MouseMove(int button, int shift, double x, double y);
    void MouseUp(int button, int shift, double x, double y);
    // Key codes are the Windows virtual-key numbers (46 Delete, 107 keypad +, 109 keypad -,
    // 106 keypad *); a handler may change args->KeyCode.
    void KeyDown(DiagramKeyArgs* args);
    void DblClick();
    // A failure inside the control's own handling of an event.
    void Error(DiagramErrorArgs* args);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
    friend class DiagramNode;
    friend class DiagramLink;
    friend class DiagramNodes;
    friend class DiagramTool;
    friend class DiagramScene;

    // Called by nodes and links when their data changes.
    void nodeChanged(DiagramNode* node, int what);
    void linkChanged(DiagramLink* link, int what);
    void nodeKeyChanging(DiagramNode* node, const QString& newKey);
    void nodeSourceChanging(DiagramNode* node, pugi::xml_node element);
    void forgetSource(DiagramNode* node);
    void linkKeyChanged(DiagramLink* link);
    void applyNodeChange(DiagramNode* node, int what);
    void applyLinkChange(DiagramLink* link, int what);
    void nodeSelectionChanged(DiagramNode* node, bool selected);
    void linkSelectionChanged(DiagramLink* link, bool selected);
    int frontZ();
    int backZ();
    void ensureVisible(const QRectF& twips);

    DiagramNode* addNode(const QRectF& twips);
    // Takes an item out of the scene and deletes it.
    // An item whose node or link went: kept in the scene, hidden, as a spare for the next one
    // drawn, up to a number; else taken out and deleted.
    template <class Item>
    void dropItem(Item* item, std::vector<Item*>& spares);
    template <class Item>
    Item* takeItem(std::vector<Item*>& spares, quint64 serial);
    // Removes nodes (with their links) and links in one pass.
    void removeObjects(const QList<DiagramNode*>& nodes, const QList<DiagramLink*>& links);
    // Click selection of the tools; each returns whether the selection changed.
    bool clickNode(DiagramNode* node, bool ctrl);
    bool clickLink(DiagramLink* link, bool ctrl);
    bool clickEmpty(bool ctrl);
    std::unique_ptr<DiagramTool> toolFor(int zone, DiagramNode* node, DiagramLink* link, int handle) const;
    QString nextPasteKey();
    struct Hit {
        int zone = 7;
        DiagramNode* node = nullptr;
        DiagramLink* link = nullptr;
        int handle = -1;  // sizing handle 0..7 (TL, T, TR, R, BR, B, BL, L) or bend point index
    };
    Hit hitAt(const QPointF& twips) const;
    QPolygonF linkPolylineTwips(const DiagramLink* link) const;
    bool itemOver(quint64 serialA, int zA, quint64 serialB, int zB) const;
    QPointF eventTwips(const QPointF& viewportPixels) const;
    QPointF viewPoint(const QPointF& eventTwips) const;  // diagram point with the drawn zoom
    double drawnXZoom() const;
    double drawnYZoom() const;
    void applyTransform();
    void applyScroll();
    void updateSceneRect();
    void scheduleSceneRect();
    // The drawing's extent (below): what a node or link adds to it, and its bookkeeping.
    QRectF extentOf(const DiagramNode* node) const;
    QRectF extentOf(const DiagramLink* link) const;
    // The item whose part of the extent is kept in kept now adds part (a null rectangle:
    // nothing; it went or has no place).
    void extentMoved(QRectF& kept, const QRectF& part);
    void repaintAll();
    template <class F>
    void guarded(const char* procedure, F&& body);
    void raiseError(const Failure& failure);

    DiagramScene* scene_;
    QList<DiagramNode*> nodes_;
    QList<DiagramLink*> links_;
    QHash<QString, DiagramNode*> nodeByKey_;
    // The nodes by the element each was drawn from (SourceEntity; none: not kept). An undo
    // replaces elements, and its redraw finds the nodes of those that went here.
    std::unordered_multimap<const void*, DiagramNode*> nodeByElement_;
    QHash<quint64, DiagramNode*> nodeBySerial_;
    QHash<quint64, DiagramLink*> linkBySerial_;
    QHash<quint64, NodeItem*> nodeItems_;
    QHash<quint64, LinkItem*> linkItems_;
    // Spare items (dropItem). Qt's scene sorts every item again at the first one added after an
    // item was removed from amid them (about a third of an undo at 50,000 entities); a spare
    // item is shown again instead.
    std::vector<NodeItem*> spareNodeItems_;
    std::vector<LinkItem*> spareLinkItems_;
    QList<DiagramNode*> selNodes_;
    QList<DiagramLink*> selLinks_;
    DiagramNode* selectedNode_ = nullptr;
    DiagramLink* selectedLink_ = nullptr;
    quint64 nextSerial_ = 1;
    int pasteSerial_ = 0;
    int minZ_ = 0;
    int maxZ_ = 0;

    int xZoom_ = 100;
    int yZoom_ = 100;
    double scrollX_ = 0;
    double scrollY_ = 0;
    bool settingScroll_ = false;
    bool indexRectSet_ = false;  // the scene's own rectangle, see updateSceneRect
    bool sceneRectPending_ = false;
    // The bounding rectangle, in scene pixels, of every node's rectangle and every bend point of
    // a link (a pixel each), kept as they change: each edge counts the items reaching each value,
    // so when the outermost item goes the next value is at hand, without reading every item.
    // Each node and link keeps what it adds (extentPart_).
    struct Extent {
        std::map<double, quint32> lefts, tops, rights, bottoms;
    } extent_;
    int backColor_ = 0xFFFFFF;
    int gridColor_ = 0xC0C0C0;
    double xGrid_ = 120;
    double yGrid_ = 120;
    int gridStyle_ = 0;
    bool showGrid_ = false;
    bool snapToGrid_ = false;
    bool showTexts_ = true;
    int mousePointer_ = 0;
    DiagramPicture mouseIcon_;
    DiagramPicture dragIcon_;
    bool canMove_ = true;
    bool canSize_ = true;
    bool canDrawLink_ = true;
    bool canRubberBand_ = true;
    int lastUserAction_ = 0;
    int hitZone_ = 7;
    bool viewFrozen_ = false;
    qint32 handle_ = 0;

    std::unique_ptr<DiagramTool> tool_;  // the tool that owns the current press

    // Write-back: serials of the nodes and links changed since writtenTo_ was written.
    XmlNode writtenTo_;
    bool allChanged_ = true;
    QList<quint64> changedNodes_;
    QList<quint64> changedLinks_;
    // Batch: open count and what changed in it (serial -> the union of the changes).
    int batch_ = 0;
    QHash<quint64, int> batchNodes_;
    QHash<quint64, int> batchLinks_;
};
