/*
 * Implements a Qt graphics view in which a diagram of nodes and links is shown, edited, copied,
 * pasted and recorded as a picture. The control owns the nodes and links, whose coordinates are
 * twips, while scene items in pixels stand for them and are matched by serial number. A change to
 * an object is noted for the write-back and reaches its item at once or, inside a batch, when the
 * batch closes. A mouse event is turned into a diagram point and hit-tested to a zone, which picks
 * the tool that does the work, with signals raised around it.
 */
#include "platform/diagram/DiagramControl.h"

#include "base/UiServices.h"
#include "platform/KeyCodes.h"
#include "platform/diagram/DiagramClip.h"
#include "platform/diagram/DiagramGraphic.h"
#include "platform/diagram/DiagramItems.h"
#include "platform/diagram/DiagramTools.h"
#include "platform/diagram/DiagramUnits.h"

#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPicture>
#include <QScrollBar>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <bitset>
#include <vector>
#include <cmath>

namespace {

// A few objects that a list of every node or link is sifted for (an undo takes away and places
// a handful among 50,000): a bitmap of their addresses, small enough to stay in the cache,
// turns away nearly every other one with a bit test before the set is asked.
template <class T>
class FewObjects {
public:
    explicit FewObjects(const QSet<T*>& set) : set_(set) {
        for (T* object : set) bits_.set(slot(object));
    }
    // A clear bit proves that the object is not in the set; a set bit may belong to another
    // address with the same slot, so the set has the last word.
    bool contains(T* object) const { return bits_.test(slot(object)) && set_.contains(object); }

private:
    static constexpr int Bits = 1 << 13;
    static size_t slot(const T* object) {
        // Shifting the 64-bit product right by 64 - 13 leaves its top 13 bits, a number from 0 to
        // 8191, which is the range of Bits. The two 13s must change together.
        return size_t((quint64(quintptr(object)) * 0x9E3779B97F4A7C15ull) >> (64 - 13));
    }
    std::bitset<Bits> bits_;
    // Held by reference: the set must outlive this object and must not gain members meanwhile,
    // since the bitmap is filled once in the constructor.
    const QSet<T*>& set_;
};

// Limits, in percent, of the zoom used for drawing and for mouse positions. The lower one also
// keeps the divisions by the drawn zoom away from zero.
constexpr double MinDrawnZoom = 1;
constexpr double MaxDrawnZoom = 4000;
constexpr double HandlePixels = 4;    // half size of a sizing handle, in screen pixels
constexpr double LinkPickPixels = 4;  // how near a link a click still hits it
constexpr double RimPixels = 5;       // width of the link-start rim inside a node

// An unknown handle yields a null QPointer from value(), which is how fromHandle comes to answer
// null.
QHash<qint32, QPointer<DiagramControl>>& registry() {
    static QHash<qint32, QPointer<DiagramControl>> controls;
    return controls;
}
// Raised before use, so the first control gets handle 1.
qint32 lastHandle = 0;

std::function<void(DiagramControl&)>& dragStarter() {
    static std::function<void(DiagramControl&)> starter;
    return starter;
}

int buttonCode(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return DiagramCode::ButtonLeft;
    case Qt::RightButton:
        return DiagramCode::ButtonRight;
    case Qt::MiddleButton:
        return DiagramCode::ButtonMiddle;
    default:
        return 0;
    }
}

// Unlike buttonCode, which names the one button of a press or release, this joins the codes of all
// three buttons that may be held during a move.
int buttonMask(Qt::MouseButtons buttons) {
    int mask = 0;
    if (buttons & Qt::LeftButton) mask |= DiagramCode::ButtonLeft;
    if (buttons & Qt::RightButton) mask |= DiagramCode::ButtonRight;
    if (buttons & Qt::MiddleButton) mask |= DiagramCode::ButtonMiddle;
    return mask;
}

int shiftCode(Qt::KeyboardModifiers modifiers) {
    int shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= DiagramCode::ShiftShift;
    if (modifiers & Qt::ControlModifier) shift |= DiagramCode::ShiftCtrl;
    if (modifiers & Qt::AltModifier) shift |= DiagramCode::ShiftAlt;
    return shift;
}

// The Windows virtual-key number of a key; keypad keys keep their own numbers, so that the
// main keyboard's + and - are not the keypad's 107 and 109. 0 for keys without one.
int virtualKey(const QKeyEvent* event) {
    const int key = event->key();
    if (event->modifiers() & Qt::KeypadModifier) {
        switch (key) {
        case Qt::Key_Plus:
            return 107;
        case Qt::Key_Minus:
            return 109;
        case Qt::Key_Asterisk:
            return 106;
        case Qt::Key_Slash:
            return 111;
        case Qt::Key_Period:
        case Qt::Key_Comma:
            return 110;
        case Qt::Key_Enter:
        case Qt::Key_Return:
            return 13;
        default:
            // Keypad digits are numbered from 96: keypad 7 gives 96 + 7 = 103, while a 7 without
            // the keypad modifier goes on to the lookup below.
            if (key >= Qt::Key_0 && key <= Qt::Key_9) return 96 + (key - Qt::Key_0);
            break;
        }
    }
    // Asked before the switch, which therefore sees just the keys that commonKeyCode answers with
    // 0.
    if (const int code = commonKeyCode(key)) return code;
    switch (key) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return 187;
    case Qt::Key_Comma:
        return 188;
    case Qt::Key_Minus:
        return 189;
    case Qt::Key_Period:
        return 190;
    case Qt::Key_Asterisk:
        return 56;  // Shift+8 on the main keyboard
    default:
        return 0;
    }
}

QCursor cursorFor(int pointer, const DiagramPicture& icon) {
    switch (pointer) {
    case 2:
        return Qt::CrossCursor;
    case 3:
        return Qt::IBeamCursor;
    case 5:
    case 15:
        return Qt::SizeAllCursor;
    case 6:
        return Qt::SizeBDiagCursor;
    case 7:
        return Qt::SizeVerCursor;
    case 8:
        return Qt::SizeFDiagCursor;
    case 9:
        return Qt::SizeHorCursor;
    case 11:
        return Qt::WaitCursor;
    case 12:
        return Qt::ForbiddenCursor;
    case 13:
        return Qt::BusyCursor;
    case 99:
        // Pointer 99 shows the caller's own icon; while that has no content the arrow stands in.
        if (icon.hasContent()) return QCursor(QPixmap::fromImage(icon.toImage()));
        return Qt::ArrowCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// All four edges count as inside, so a rectangle of zero width still holds the points on its line.
bool insideInclusive(const QRectF& r, const QPointF& p) {
    return p.x() >= r.left() && p.x() <= r.right() && p.y() >= r.top() && p.y() <= r.bottom();
}

// Projects p onto the line through a and b and clamps the foot to the segment. For a (0,0) and b
// (10,0), p (3,4) gives t = 0.3 and distance 4, while p (13,4) gives t = 1.3, clamped to 1, and
// distance 5. When a and b coincide, t stays 0 and the distance to a is returned.
double distanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b) {
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    double t = len2 > 0 ? QPointF::dotProduct(p - a, ab) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF d = p - (a + ab * t);
    return std::hypot(d.x(), d.y());
}

// Runs clockwise from the top left, and the order matters: hitAt hands the index on as the handle
// number and takes it modulo 4 for the zone, which works because opposite handles lie four places
// apart.
QList<QPointF> handlePoints(const QRectF& r) {
    const double cx = r.center().x(), cy = r.center().y();
    return {r.topLeft(),     {cx, r.top()},    r.topRight(),   {r.right(), cy},
            r.bottomRight(), {cx, r.bottom()}, r.bottomLeft(), {r.left(), cy}};
}

}  // namespace

const QString DiagramControl::ClipMimeType = QStringLiteral("application/x-bpdiagram-items+xml");

// ---------------------------------------------------------------- nodes collection

const QList<DiagramNode*>& DiagramNodes::list() const { return control_->nodes_; }

int DiagramNodes::Count() const { return int(control_->nodes_.size()); }

// Positions count from 1: Item(1) is nodes_[0], Item(Count()) is the last node, and 0 throws.
DiagramNode* DiagramNodes::Item(int index) const {
    if (index < 1 || index > Count())
        throw Failure(FailureNo::SubscriptOutOfRange, QStringLiteral("Subscript out of range"),
                      QStringLiteral(" DiagramNodes.Item() "));
    return control_->nodes_.at(index - 1);
}

// Throws for an unknown key, where Find answers null.
DiagramNode* DiagramNodes::Item(const QString& key) const {
    DiagramNode* node = Find(key);
    if (!node)
        throw Failure(DiagramFailure::ElementNotFound, QStringLiteral("Element not found: ") + key,
                      QStringLiteral(" DiagramNodes.Item() "));
    return node;
}

// An empty key means that a node has no key. Several nodes may be in that state, and
// nodeKeyChanging keeps them out of the index.
DiagramNode* DiagramNodes::Find(const QString& key) const {
    return key.isEmpty() ? nullptr : control_->nodeByKey_.value(key);
}

DiagramNode* DiagramNodes::Add(double left, double top, double width, double height) {
    return control_->addNode(QRectF(left, top, width, height));
}

// A key that no node has is passed over without a failure.
void DiagramNodes::Remove(const QString& key) {
    if (DiagramNode* node = Find(key)) control_->RemoveNode(node);
}

// ---------------------------------------------------------------- construction

DiagramControl::DiagramControl(QWidget* parent) : QGraphicsView(parent), scene_(new DiagramScene(this)) {
    setScene(scene_);
    setFrameShape(QFrame::NoFrame);
    // By default Qt centres a scene smaller than the viewport; the viewport's top left corner
    // would then no longer be the point scrollX_, scrollY_ that viewPoint counts from.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // With no anchors Qt leaves the scroll position alone on a zoom or a resize; applyScroll puts
    // it where scrollX_ and scrollY_ say.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setDragMode(QGraphicsView::NoDrag);
    // Keeps the view from passing mouse and key events on to the scene's items; the handlers below
    // do the hit testing themselves.
    setInteractive(false);
    setRenderHint(QPainter::Antialiasing);
    setRenderHint(QPainter::TextAntialiasing);
    // Without tracking, moves would arrive just while a button is held, and hitZone_ and the
    // MouseMove signal would stand still during hovering.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    handle_ = ++lastHandle;
    registry().insert(handle_, this);
    applyTransform();
}

DiagramControl::~DiagramControl() {
    registry().remove(handle_);
    tool_.reset();
    // The items go while the nodes and links they stand for still exist. This also deletes the
    // spare items, which dropItem leaves hidden in the scene.
    scene_->clear();
    nodeItems_.clear();
    linkItems_.clear();
    nodeBySerial_.clear();
    linkBySerial_.clear();
    nodeByElement_.clear();
    qDeleteAll(links_);
    qDeleteAll(nodes_);
}

DiagramControl* DiagramControl::fromHandle(qint32 handle) { return registry().value(handle).data(); }

// ---------------------------------------------------------------- nodes and links

DiagramNode* DiagramControl::addNode(const QRectF& twips) {
    // A value that is not finite after toSingle counts as 0, and std::max below lifts a negative
    // size to 0, so a width of -5 makes a node 0 wide.
    auto finite = [](double v) { return std::isfinite(toSingle(v)) ? toSingle(v) : 0.0; };
    const QRectF r(finite(twips.left()), finite(twips.top()), std::max(0.0, finite(twips.width())),
                   std::max(0.0, finite(twips.height())));
    // Nodes and links draw their serials from one counter, so a serial is unique across both and
    // the higher one was made later; itemOver settles equal stacking by that.
    auto* node = new DiagramNode(this, nextSerial_++, r);
    node->zIndex_ = ++maxZ_;
    nodes_.append(node);
    nodeBySerial_.insert(node->serial(), node);
    NodeItem* item = takeItem(spareNodeItems_, node->serial());
    if (!item) {
        item = new NodeItem(this, node->serial(), batch_ == 0);
        item->setZValue(node->zIndex_);
        scene_->addItem(item);
    } else {
        // A reused item still carries the stacking value of the object it stood for before.
        item->setZValue(node->zIndex_);
    }
    nodeItems_.insert(node->serial(), item);
    extentMoved(node->extentPart_, extentOf(node));
    markChanged(node);
    // Inside a batch the item was told, by batch_ == 0 being false, not to take its place yet.
    // This bit makes endBatch lay it out.
    if (batch_ > 0) batchNodes_[node->serial()] |= DiagramNode::Geometry;
    scheduleSceneRect();
    return node;
}

DiagramLink* DiagramControl::AddLink(DiagramNode* org, DiagramNode* dst) {
    // Both ends must belong to this control, because the link is entered in their lists and goes
    // when either of them is removed.
    if (!org || !dst || org->control() != this || dst->control() != this)
        throw Failure(FailureNo::ObjectNotSet, QStringLiteral("A link needs two nodes of this diagram"),
                      QStringLiteral(" DiagramControl.AddLink() "));
    auto* link = new DiagramLink(this, nextSerial_++, org, dst);
    link->zIndex_ = ++maxZ_;
    links_.append(link);
    linkBySerial_.insert(link->serial(), link);
    // A link from a node to itself stands in both lists of that node; removeObjects gathers links
    // in a set and so deletes it once.
    org->outLinks_.append(link);
    dst->inLinks_.append(link);
    LinkItem* item = takeItem(spareLinkItems_, link->serial());
    if (!item) {
        item = new LinkItem(this, link->serial(), batch_ == 0);
        item->setZValue(link->zIndex_);
        scene_->addItem(item);
    } else {
        item->setZValue(link->zIndex_);
    }
    linkItems_.insert(link->serial(), item);
    markChanged(link);
    if (batch_ > 0) batchLinks_[link->serial()] |= DiagramLink::Geometry;
    return link;
}

void DiagramControl::RemoveNode(DiagramNode* node) {
    if (node && node->control() == this) removeObjects({node}, {});
}

void DiagramControl::RemoveLink(DiagramLink* link) {
    if (link && link->control() == this) removeObjects({}, {link});
}

namespace {
// Limit for each of the two lists of spare items; what is dropped beyond it is really deleted.
constexpr size_t kSpareItems = 4096;
}

// A dropped item normally stays in the scene, hidden, until takeItem gives it to another object,
// which saves taking it out and adding one anew. The caller must have taken it out of nodeItems_
// or linkItems_ already, or two serials would share one item.
template <class Item>
void DiagramControl::dropItem(Item* item, std::vector<Item*>& spares) {
    if (!item) return;
    if (spares.size() < kSpareItems) {
        // Standing for nothing, it covers nothing: the scene repaints where it was, and its
        // index finds it nowhere.
        item->rebind(0, true);
        item->hide();
        spares.push_back(item);
        return;
    }
    // Taken out first: an item deleted while in the scene makes the scene's index sweep every
    // cell for it at its next use, where a removal looks only at the cells the item covers.
    scene_->removeItem(item);
    delete item;
}

// Answers null when no spare is left, and the caller then makes a new item. The caller also has to
// set the stacking value, which rebind is not given.
template <class Item>
Item* DiagramControl::takeItem(std::vector<Item*>& spares, quint64 serial) {
    if (spares.empty()) return nullptr;
    Item* item = spares.back();
    spares.pop_back();
    item->rebind(serial, batch_ == 0);
    item->show();
    return item;
}

namespace {
// Takes the members of gone out of the list. A hash look-up per member of a large net's lists
// would cost more than the rest of a deletion (a node's removal asks for every node and link of
// the net); a few that go are found by a plain scan from the end, where the latest drawn are,
// and many in one walk that a bitmap of them sifts.
template <class T>
void removeAll(QList<T*>& list, const QSet<T*>& gone) {
    if (gone.isEmpty()) return;
    if (gone.size() <= 32) {
        for (T* item : gone)
            if (const qsizetype at = list.lastIndexOf(item); at >= 0) list.removeAt(at);
        return;
    }
    const FewObjects<T> sift(gone);
    list.removeIf([&](T* item) { return sift.contains(item); });
}
}  // namespace

void DiagramControl::removeObjects(const QList<DiagramNode*>& nodes, const QList<DiagramLink*>& links) {
    // DeleteSelection passes selNodes_ and selLinks_ themselves, and these shrink below. The
    // arguments may therefore be read only up to here and in the next loop, before the first
    // removeAll. As sets they also reduce duplicates to one deletion.
    QSet<DiagramNode*> goneNodes(nodes.cbegin(), nodes.cend());
    QSet<DiagramLink*> goneLinks(links.cbegin(), links.cend());
    // A link cannot outlive either of its ends, so the links in both lists of each node go along.
    for (DiagramNode* n : nodes) {
        for (DiagramLink* l : n->outLinks_) goneLinks.insert(l);
        for (DiagramLink* l : n->inLinks_) goneLinks.insert(l);
    }
    if (goneNodes.isEmpty() && goneLinks.isEmpty()) return;
    // The pointers and lists that name the doomed objects are cleared before anything is deleted.
    if (goneNodes.contains(selectedNode_)) selectedNode_ = nullptr;
    if (goneLinks.contains(selectedLink_)) selectedLink_ = nullptr;
    removeAll(selNodes_, goneNodes);
    removeAll(selLinks_, goneLinks);
    removeAll(links_, goneLinks);
    removeAll(nodes_, goneNodes);
    for (DiagramLink* l : std::as_const(goneLinks)) {
        // The links are deleted before the nodes, so org_ and dst_ are still valid here. The lists
        // of a node that goes too need no upkeep.
        if (!goneNodes.contains(l->org_)) {
            l->org_->outLinks_.removeOne(l);
            // Another link of the same origin and key now decides what its element holds.
            for (DiagramLink* other : std::as_const(l->org_->outLinks_))
                if (other->key_ == l->key_ && !goneLinks.contains(other)) markChanged(other);
        }
        if (!goneNodes.contains(l->dst_)) l->dst_->inLinks_.removeOne(l);
        dropItem(linkItems_.take(l->serial()), spareLinkItems_);
        // An empty part takes the link's edges out of the extent counts and puts none in.
        extentMoved(l->extentPart_, {});
        linkBySerial_.remove(l->serial());
        l->control_ = nullptr;
        delete l;
    }
    for (DiagramNode* n : std::as_const(goneNodes)) {
        // The entry is removed just when it leads to this node, so that another node's entry under
        // the same key would stay.
        if (!n->key_.isEmpty() && nodeByKey_.value(n->key_) == n) nodeByKey_.remove(n->key_);
        // Must come before the delete, since it reads the node's source element and nodesFrom
        // would otherwise hand out a dead pointer.
        forgetSource(n);
        dropItem(nodeItems_.take(n->serial()), spareNodeItems_);
        extentMoved(n->extentPart_, {});
        nodeBySerial_.remove(n->serial());
        n->control_ = nullptr;
        delete n;
    }
    scheduleSceneRect();
    viewport()->update();
}

// Each report of a changed node passes through here. The write-back mark, the extent and the
// stacking bounds are brought up to date at once, even in a batch; the work on the scene item is
// what a batch puts off.
void DiagramControl::nodeChanged(DiagramNode* node, int what) {
    markChanged(node);
    if (what & DiagramNode::Geometry) extentMoved(node->extentPart_, extentOf(node));
    if (what & DiagramNode::Stacking) {
        // The bounds just widen and do not shrink when an object leaves, so frontZ and backZ stay
        // beyond the stacking values reported so far.
        maxZ_ = std::max(maxZ_, node->zIndex_);
        minZ_ = std::min(minZ_, node->zIndex_);
    }
    // In a batch the bits of repeated changes are joined under the serial, so a node moved ten
    // times is laid out once.
    if (batch_ > 0)
        batchNodes_[node->serial()] |= what;
    else
        applyNodeChange(node, what);
}

void DiagramControl::applyNodeChange(DiagramNode* node, int what) {
    NodeItem* item = nodeItems_.value(node->serial());
    if (!item) return;
    if (what & (DiagramNode::Geometry | DiagramNode::Visibility)) {
        item->geometryChanged();
        // The links run to the node's place, so their items are laid out again along with it.
        for (DiagramLink* l : node->outLinks_)
            if (LinkItem* li = linkItems_.value(l->serial())) li->geometryChanged();
        for (DiagramLink* l : node->inLinks_)
            if (LinkItem* li = linkItems_.value(l->serial())) li->geometryChanged();
        scheduleSceneRect();
        // The selection handles are painted by drawForeground and are no scene items; moving the
        // item alone would leave them at the old place.
        if (node->selected_) viewport()->update();
    }
    if (what & DiagramNode::Stacking) item->setZValue(node->zIndex_);
    if (what & DiagramNode::Look) item->update();
}

void DiagramControl::linkChanged(DiagramLink* link, int what) {
    markChanged(link);
    if (what & DiagramLink::Geometry) extentMoved(link->extentPart_, extentOf(link));
    if (what & DiagramLink::Stacking) {
        maxZ_ = std::max(maxZ_, link->zIndex_);
        minZ_ = std::min(minZ_, link->zIndex_);
    }
    if (batch_ > 0)
        batchLinks_[link->serial()] |= what;
    else
        applyLinkChange(link, what);
}

void DiagramControl::applyLinkChange(DiagramLink* link, int what) {
    LinkItem* item = linkItems_.value(link->serial());
    if (!item) return;
    if (what & (DiagramLink::Geometry | DiagramLink::Visibility)) {
        item->geometryChanged();
        if (link->selected_) viewport()->update();
    }
    if (what & DiagramLink::Stacking) item->setZValue(link->zIndex_);
    if (what & DiagramLink::Look) item->update();
}

void DiagramControl::beginBatch() { ++batch_; }

void DiagramControl::endBatch() {
    // Batches nest: after two beginBatch calls the first endBatch brings the count to 1 and
    // returns, and the second brings it to 0 and applies the changes. A call without an open batch
    // does nothing.
    if (batch_ == 0 || --batch_ > 0) return;
    // Taken out of the members first, so that a change reported during the loops cannot alter the
    // maps being walked.
    const QHash<quint64, int> nodes = std::exchange(batchNodes_, {});
    QHash<quint64, int> links = std::exchange(batchLinks_, {});
    bool selected = false;
    // Nodes come before links, because this loop adds the links of moved nodes to the map that the
    // next loop works through.
    for (auto it = nodes.cbegin(); it != nodes.cend(); ++it) {
        DiagramNode* node = nodeBySerial_.value(it.key());
        NodeItem* item = nodeItems_.value(it.key());
        // An object made or changed in the batch and removed before its end is no longer found
        // under its serial; with pointers as keys it would be a dead one.
        if (!node || !item) continue;
        const int what = it.value();
        if (what & (DiagramNode::Geometry | DiagramNode::Visibility)) {
            item->geometryChanged();
            // Each link of a moved node is laid out once below, however many of its ends moved.
            for (DiagramLink* l : node->outLinks_) links[l->serial()] |= DiagramLink::Geometry;
            for (DiagramLink* l : node->inLinks_) links[l->serial()] |= DiagramLink::Geometry;
            selected |= node->selected_;
        }
        if (what & DiagramNode::Stacking) item->setZValue(node->zIndex_);
        if (what & DiagramNode::Look) item->update();
    }
    for (auto it = links.cbegin(); it != links.cend(); ++it) {
        DiagramLink* link = linkBySerial_.value(it.key());
        LinkItem* item = linkItems_.value(it.key());
        if (!link || !item) continue;
        const int what = it.value();
        if (what & (DiagramLink::Geometry | DiagramLink::Visibility)) {
            item->geometryChanged();
            selected |= link->selected_;
        }
        if (what & DiagramLink::Stacking) item->setZValue(link->zIndex_);
        if (what & DiagramLink::Look) item->update();
    }
    scheduleSceneRect();
    // One repaint moves the handles of all selected objects, however many of them changed.
    if (selected) viewport()->update();
}

// ---------------------------------------------------------------- changes since the write-back

bool DiagramControl::changesSince(const XmlNode& target, QList<DiagramNode*>& nodes, QList<DiagramLink*>& links) const {
    // The answer false, with both lists empty, means that the marks do not describe the difference
    // to this target: everything counts as changed, nothing was written yet, or it was written
    // elsewhere. True with empty lists means that no object still present has changed.
    nodes.clear();
    links.clear();
    if (allChanged_ || target.isNull() || writtenTo_.isNull() || writtenTo_ != target ||
        !writtenTo_.sameDocument(target))
        return false;
    // Serials whose object has been removed since are passed over.
    for (quint64 serial : changedNodes_)
        if (DiagramNode* n = nodeBySerial_.value(serial)) nodes.append(n);
    for (quint64 serial : changedLinks_)
        if (DiagramLink* l = linkBySerial_.value(serial)) links.append(l);
    return true;
}

void DiagramControl::markWrittenBack(const XmlNode& target) {
    // The flags are cleared through the lists, so this must happen before the lists are emptied; a
    // flag left set would keep markChanged from noting that object again.
    for (quint64 serial : std::as_const(changedNodes_))
        if (DiagramNode* n = nodeBySerial_.value(serial)) n->writeBackDue_ = false;
    for (quint64 serial : std::as_const(changedLinks_))
        if (DiagramLink* l = linkBySerial_.value(serial)) l->writeBackDue_ = false;
    changedNodes_.clear();
    changedLinks_.clear();
    writtenTo_ = target;
    // A null target leaves everything counted as changed, and changesSince goes on answering
    // false.
    allChanged_ = target.isNull();
}

// Holds until markWrittenBack is called with a target that is not null.
void DiagramControl::markAllChanged() { allChanged_ = true; }

void DiagramControl::markChanged(DiagramNode* node) {
    // The flag says that the serial is already in the list, so an object is noted once between two
    // write-backs, however often it changes.
    if (!node || node->writeBackDue_) return;
    node->writeBackDue_ = true;
    changedNodes_.append(node->serial());
}

void DiagramControl::markChanged(DiagramLink* link) {
    if (!link || link->writeBackDue_) return;
    link->writeBackDue_ = true;
    changedLinks_.append(link->serial());
}

// Must be called while node->key_ still holds the old key, which is needed to find the entry to
// remove.
void DiagramControl::nodeKeyChanging(DiagramNode* node, const QString& newKey) {
    // The test stands before the first change to the index, so a refused key leaves the index and
    // the node as they were. Giving a node the key it already has is accepted.
    if (!newKey.isEmpty()) {
        DiagramNode* other = nodeByKey_.value(newKey);
        if (other && other != node)
            throw Failure(DiagramFailure::KeyNotUnique, QStringLiteral("Key is not unique in collection: ") + newKey,
                          QStringLiteral(" DiagramNode.Key() "));
    }
    if (!node->key_.isEmpty() && nodeByKey_.value(node->key_) == node) nodeByKey_.remove(node->key_);
    if (!newKey.isEmpty()) nodeByKey_.insert(newKey, node);
    // The node, and the links leaving it, now name other elements.
    markChanged(node);
    for (DiagramLink* l : std::as_const(node->outLinks_)) markChanged(l);
}

// Must be called while the node still answers with its old source element, because forgetSource
// looks the entry up by it. Several nodes may share one element.
void DiagramControl::nodeSourceChanging(DiagramNode* node, pugi::xml_node element) {
    forgetSource(node);
    if (element) nodeByElement_.emplace(element.internal_object(), node);
}

void DiagramControl::forgetSource(DiagramNode* node) {
    const pugi::xml_node element = node->sourceElement();
    if (!element) return;
    // Nodes sharing the element have entries under the same pointer; the walk goes through them
    // and erases the one of this node.
    auto [it, end] = nodeByElement_.equal_range(element.internal_object());
    for (; it != end; ++it)
        if (it->second == node) {
            nodeByElement_.erase(it);
            // The erased iterator must not be stepped further, so the search ends here.
            return;
        }
}

QList<DiagramNode*> DiagramControl::nodesFrom(pugi::xml_node element) const {
    QList<DiagramNode*> found;
    if (!element) return found;
    auto [it, end] = nodeByElement_.equal_range(element.internal_object());
    for (; it != end; ++it) found.append(it->second);
    return found;
}

void DiagramControl::linkKeyChanged(DiagramLink* link) { markChanged(link); }

// Does not reserve the value: maxZ_ moves when an object is made or reports a stacking change.
// With maxZ_ at 7, two calls in a row both give 8; the second gives 9 if an object took the 8 in
// between.
int DiagramControl::frontZ() { return maxZ_ + 1; }
int DiagramControl::backZ() { return minZ_ - 1; }

// ---------------------------------------------------------------- selection

void DiagramControl::nodeSelectionChanged(DiagramNode* node, bool selected) {
    // Appending keeps selNodes_ in the order of selection, and hitAt walks it backwards to prefer
    // the handles of the latest.
    if (selected) {
        selNodes_.append(node);
    } else {
        selNodes_.removeOne(node);
        // A node that is no longer selected cannot remain the one singled out by selectedNode_.
        if (selectedNode_ == node) selectedNode_ = nullptr;
    }
    viewport()->update();
}

void DiagramControl::linkSelectionChanged(DiagramLink* link, bool selected) {
    if (selected) {
        selLinks_.append(link);
    } else {
        selLinks_.removeOne(link);
        if (selectedLink_ == link) selectedLink_ = nullptr;
    }
    viewport()->update();
}

void DiagramControl::setSelectedNode(DiagramNode* node) {
    // Null clears the singled-out node and leaves the selection itself as it is.
    if (!node) {
        selectedNode_ = nullptr;
        return;
    }
    if (!PROCYRA_SOFT_ASSERT(node->control() == this, "node of another diagram")) return;
    node->setSelected(true);
    // Read back from the node, so that a node that did not become selected is not singled out.
    selectedNode_ = node->Selected() ? node : nullptr;
}

void DiagramControl::setSelectedLink(DiagramLink* link) {
    if (!link) {
        selectedLink_ = nullptr;
        return;
    }
    if (!PROCYRA_SOFT_ASSERT(link->control() == this, "link of another diagram")) return;
    link->setSelected(true);
    selectedLink_ = link->Selected() ? link : nullptr;
}

// Leaves selectedNode_ and selectedLink_ as they were.
void DiagramControl::SelectAll() {
    for (DiagramNode* n : std::as_const(nodes_))
        if (n->Selectable()) n->setSelected(true);
    for (DiagramLink* l : std::as_const(links_))
        if (l->Selectable()) l->setSelected(true);
}

void DiagramControl::ClearSelection() {
    // The flags are written directly: nodeSelectionChanged takes its node out of selNodes_, the
    // very list this loop walks.
    for (DiagramNode* n : std::as_const(selNodes_)) n->selected_ = false;
    for (DiagramLink* l : std::as_const(selLinks_)) l->selected_ = false;
    selNodes_.clear();
    selLinks_.clear();
    selectedNode_ = nullptr;
    selectedLink_ = nullptr;
    viewport()->update();
}

void DiagramControl::DeleteSelection() { removeObjects(selNodes_, selLinks_); }

// A null anchor puts the node at the front of the order.
void DiagramControl::placeNodeAfter(DiagramNode* node, DiagramNode* after) { placeNodesAfter({{node, after}}); }

void DiagramControl::placeNodesAfter(const QList<std::pair<DiagramNode*, DiagramNode*>>& placing) {
    // Placed one by one, each goes right after its anchor, before what was placed there
    // earlier: the placed nodes hang below their anchors, the latest first.
    QHash<DiagramNode*, QList<DiagramNode*>> below;
    QSet<DiagramNode*> moving;
    for (const auto& [node, after] : placing) {
        // Skips null, a node placed after itself and a node of another diagram; when a node is
        // named twice, its first placing counts.
        if (!node || node == after || node->control() != this || moving.contains(node)) continue;
        if (after && after->control() != this) continue;
        moving.insert(node);
        // Prepending gives the result of placing one by one: with the order X, Y, placing A after
        // X and then B after X gives X, B, A, Y.
        below[after].prepend(node);
    }
    if (moving.isEmpty()) return;
    // Nodes just made are the last ones: taken off the end without a search.
    qsizetype left = moving.size();
    while (left > 0 && !nodes_.isEmpty() && moving.contains(nodes_.last())) {
        nodes_.removeLast();
        --left;
    }
    const FewObjects<DiagramNode> siftMoving(moving);
    if (left > 0) nodes_.removeIf([&](DiagramNode* n) { return siftMoving.contains(n); });
    // Where the anchors that stay in place stand, found in one pass over the order; the order
    // is then copied in stretches, the placed nodes put in between.
    QSet<DiagramNode*> anchorSet;
    // An anchor that is itself being moved has no place in the remaining order; hang reaches it
    // through the anchor it hangs from.
    for (auto it = below.cbegin(); it != below.cend(); ++it)
        if (it.key() && !moving.contains(it.key())) anchorSet.insert(it.key());
    const FewObjects<DiagramNode> siftAnchors(anchorSet);
    std::vector<qsizetype> anchorsAt;
    // The walk ends as soon as the last anchor is found.
    for (qsizetype i = 0; i < nodes_.size() && qsizetype(anchorsAt.size()) < anchorSet.size(); ++i)
        if (siftAnchors.contains(nodes_[i])) anchorsAt.push_back(i);
    // Sized for the case that every placed node finds its place; out marks how far it has been
    // filled.
    QList<DiagramNode*> order(nodes_.size() + moving.size());
    DiagramNode** out = order.data();
    std::vector<DiagramNode*> stack;
    // Writes what hangs below an anchor, depth first: a node comes out followed at once by the
    // nodes placed after it. With A after X and B after A the result is X, A, B. Children are
    // pushed in reverse so that the first is popped first, and the explicit stack lets a long
    // chain run without recursion.
    const auto hang = [&](DiagramNode* anchor) {
        const auto children = below.constFind(anchor);
        if (children == below.cend()) return;
        for (auto c = children->crbegin(); c != children->crend(); ++c) stack.push_back(*c);
        while (!stack.empty()) {
            DiagramNode* n = stack.back();
            stack.pop_back();
            *out++ = n;
            if (const auto more = below.constFind(n); more != below.cend())
                for (auto c = more->crbegin(); c != more->crend(); ++c) stack.push_back(*c);
        }
    };
    // Nodes placed without an anchor come before all others.
    hang(nullptr);
    qsizetype from = 0;
    for (qsizetype at : anchorsAt) {
        // Copies the stretch up to and including the anchor, then its hanging nodes follow. The
        // positions were found walking forwards, so the stretches join without gap or overlap.
        out = std::copy(nodes_.cbegin() + from, nodes_.cbegin() + at + 1, out);
        hang(nodes_[at]);
        from = at + 1;
    }
    out = std::copy(nodes_.cbegin() + from, nodes_.cend(), out);
    const qsizetype expected = order.size();
    // Cut to what was really written; a shorter result means that some placed nodes were not
    // reached from an anchor that stays.
    order.resize(out - order.data());
    nodes_ = std::move(order);
    if (nodes_.size() == expected) return;
    // Nodes placed after one another in a ring hang below no node that stays: kept, each after
    // its anchor where that is placed already, else at the front.
    const QSet<DiagramNode*> placed(nodes_.cbegin(), nodes_.cend());
    for (const auto& [node, after] : placing) {
        if (!moving.contains(node) || placed.contains(node)) continue;
        nodes_.removeOne(node);
        // indexOf gives -1 for an anchor not placed yet, which makes the position 0. For A after B
        // and B after A, A goes to the front and B right behind it.
        nodes_.insert(after ? nodes_.indexOf(after) + 1 : 0, node);
    }
}

void DiagramControl::RemoveMarked() {
    // Gathered first, because removeObjects takes nodes and links out of the lists walked here.
    QList<DiagramNode*> nodes;
    QList<DiagramLink*> links;
    for (DiagramNode* n : std::as_const(nodes_))
        if (n->Marked()) nodes.append(n);
    for (DiagramLink* l : std::as_const(links_))
        if (l->Marked()) links.append(l);
    removeObjects(nodes, links);
}

// Answers whether the click changed the selection or the singled-out node. With ctrl it toggles
// this node and leaves the others alone.
bool DiagramControl::clickNode(DiagramNode* node, bool ctrl) {
    if (!node) return false;
    // A node that cannot be selected behaves like the empty diagram around it.
    if (!node->Selectable()) return clickEmpty(ctrl);
    if (ctrl) {
        if (node->Selected()) {
            node->setSelected(false);
        } else {
            node->setSelected(true);
            selectedNode_ = node;
        }
        return true;
    }
    bool changed = false;
    // A plain click on a node already selected keeps the whole selection and just singles this
    // node out; a click on an unselected one starts a new selection.
    if (!node->Selected()) {
        ClearSelection();
        node->setSelected(true);
        changed = true;
    }
    if (selectedNode_ != node) {
        selectedNode_ = node;
        changed = true;
    }
    return changed;
}

// Follows the rules of clickNode; the ClearSelection in it drops selected nodes as well as links.
bool DiagramControl::clickLink(DiagramLink* link, bool ctrl) {
    if (!link) return false;
    if (!link->Selectable()) return clickEmpty(ctrl);
    if (ctrl) {
        if (link->Selected()) {
            link->setSelected(false);
        } else {
            link->setSelected(true);
            selectedLink_ = link;
        }
        return true;
    }
    bool changed = false;
    if (!link->Selected()) {
        ClearSelection();
        link->setSelected(true);
        changed = true;
    }
    if (selectedLink_ != link) {
        selectedLink_ = link;
        changed = true;
    }
    return changed;
}

bool DiagramControl::clickEmpty(bool ctrl) {
    // With ctrl held, a click beside the items leaves the selection standing.
    if (ctrl) return false;
    const bool any = !selNodes_.isEmpty() || !selLinks_.isEmpty() || selectedNode_ || selectedLink_;
    ClearSelection();
    return any;
}

// ---------------------------------------------------------------- hit testing

bool DiagramControl::itemOver(quint64 serialA, int zA, quint64 serialB, int zB) const {
    // The higher stacking value lies on top, and at equal values the object made later. The
    // serials can be compared between a node and a link, since one counter hands them out.
    return zA > zB || (zA == zB && serialA > serialB);
}

double DiagramControl::pixelTolerance(double pixels) const {
    // Turns a distance on the screen into twips at the drawn zoom, so that a target stays equally
    // easy to hit: at 200 percent the result is half of that at 100.
    return DiagramUnits::toTwips(pixels) * 100.0 / drawnXZoom();
}

QPolygonF DiagramControl::linkPolylineTwips(const DiagramLink* link) const {
    QPolygonF line;
    const LinkItem* item = linkItems_.value(link->serial());
    if (!item) return line;
    QPolygonF pixels = item->polyline();
    // A Bezier link is measured along the curve that DiagramPaint::linkPath makes of its points,
    // flattened to short straight pieces, because the curve need not pass near its inner points.
    if (link->LineStyle() == DiagramCode::LineBezier && pixels.size() >= 3) {
        const QList<QPolygonF> flat = DiagramPaint::linkPath(*link, pixels).toSubpathPolygons();
        pixels = flat.isEmpty() ? pixels : flat.first();
    }
    line.reserve(pixels.size());
    for (const QPointF& p : std::as_const(pixels)) line << DiagramUnits::toTwips(p);
    return line;
}

DiagramNode* DiagramControl::NodeAt(double x, double y) const {
    const QPointF p(x, y);
    DiagramNode* best = nullptr;
    const auto consider = [&](DiagramNode* n) {
        if (!n || n->Hidden() || !insideInclusive(n->Rect(), p)) return;
        if (!best || itemOver(n->serial(), n->ZIndex(), best->serial(), best->ZIndex())) best = n;
    };
    if (batch_ > 0) {
        // Items of a batch take their places when it closes: until then only the nodes know theirs.
        for (DiagramNode* n : nodes_) consider(n);
        return best;
    }
    // Only the nodes whose item comes near the point, found by the scene's index (every mouse
    // event asks): an item covers its node's rectangle with a margin of more than a pixel.
    const QPointF at = DiagramUnits::toPixels(p);
    const QRectF around(at.x() - 1, at.y() - 1, 2, 2);
    for (QGraphicsItem* candidate : scene_->items(around, Qt::IntersectsItemBoundingRect)) {
        // The index returns link items too; the cast turns them away.
        const auto* item = dynamic_cast<const NodeItem*>(candidate);
        if (item) consider(nodeBySerial_.value(item->serial()));
    }
    return best;
}

DiagramLink* DiagramControl::LinkAt(double x, double y) const {
    const QPointF p(x, y);
    // The tolerance is in twips, for the distance test; slack is the same distance in scene
    // pixels, for the index and the bounding rectangle.
    const double tolerance = pixelTolerance(LinkPickPixels);
    const double slack = DiagramUnits::toPixels(tolerance);
    const QPointF at = DiagramUnits::toPixels(p);
    DiagramLink* best = nullptr;
    // Only the links whose item comes that near the point, found by the scene's index: every
    // mouse move asks, and a net may have tens of thousands of links.
    const QRectF around(at.x() - slack, at.y() - slack, 2 * slack, 2 * slack);
    for (QGraphicsItem* candidate : scene_->items(around, Qt::IntersectsItemBoundingRect)) {
        const auto* item = dynamic_cast<const LinkItem*>(candidate);
        DiagramLink* l = item ? linkBySerial_.value(item->serial()) : nullptr;
        // A link is also passed over when either of its end nodes is hidden.
        if (!l || l->Hidden() || l->Org()->Hidden() || l->Dst()->Hidden()) continue;
        // The cheap tests stand first; the polyline is built just for a link that would lie above
        // the best one so far and whose bounds come near the point.
        if (best && !itemOver(l->serial(), l->ZIndex(), best->serial(), best->ZIndex())) continue;
        if (!item->boundingRect().adjusted(-slack, -slack, slack, slack).contains(at)) continue;
        const QPolygonF line = linkPolylineTwips(l);
        for (int i = 1; i < line.size(); ++i)
            if (distanceToSegment(p, line[i - 1], line[i]) <= tolerance) {
                best = l;
                break;
            }
    }
    return best;
}

DiagramControl::Hit DiagramControl::hitAt(const QPointF& p) const {
    Hit hit;
    const double h = pixelTolerance(HandlePixels);
    auto near = [&](const QPointF& a) { return std::abs(a.x() - p.x()) <= h && std::abs(a.y() - p.y()) <= h; };
    if (canSize_) {
        // Handles are tried before anything else, so that they can be grabbed where another item
        // covers them. The latest selected node has precedence.
        for (auto it = selNodes_.crbegin(); it != selNodes_.crend(); ++it) {
            DiagramNode* n = *it;
            if (n->Hidden() || !n->Sizeable()) continue;
            const QList<QPointF> handles = handlePoints(n->Rect());
            for (int i = 0; i < handles.size(); ++i)
                if (near(handles[i])) {
                    hit.zone = i % 4;  // TL/BR 0, T/B 1, TR/BL 2, R/L 3
                    hit.node = n;
                    hit.handle = i;
                    return hit;
                }
        }
    }
    // Bend points of selected links come next, ahead of the items, and depend on moving being
    // allowed.
    if (canMove_) {
        for (DiagramLink* l : selLinks_) {
            if (l->Hidden()) continue;
            const QList<QPointF>& points = l->Points();
            for (int i = 0; i < points.size(); ++i)
                if (near(points[i])) {
                    hit.zone = DiagramCode::ZoneLinkPoint;
                    hit.link = l;
                    hit.handle = i;
                    return hit;
                }
        }
    }
    DiagramNode* node = NodeAt(p.x(), p.y());
    DiagramLink* link = LinkAt(p.x(), p.y());
    // Where a node and a link both lie at the point, the upper one is hit; node is dropped here so
    // that the link branch is reached.
    if (node && link && itemOver(link->serial(), link->ZIndex(), node->serial(), node->ZIndex())) node = nullptr;
    if (node) {
        hit.node = node;
        hit.zone = DiagramCode::ZoneNode;
        if (canDrawLink_) {
            const QRectF r = node->Rect();
            // Limited to a quarter of the shorter side, so that a small node keeps a middle to
            // grab: a node of 400 by 100 twips has a rim of at most 25, leaving 350 by 50 inside.
            const double rim = std::min(pixelTolerance(RimPixels), std::min(r.width(), r.height()) / 4);
            if (!r.adjusted(rim, rim, -rim, -rim).contains(p)) hit.zone = DiagramCode::ZoneLinkStart;
        }
    } else if (link) {
        hit.link = link;
        hit.zone = DiagramCode::ZoneLink;
    }
    return hit;
}

int DiagramControl::HitTest(double x, double y) const { return hitAt(QPointF(x, y)).zone; }

// ---------------------------------------------------------------- coordinates and view

double DiagramControl::drawnXZoom() const { return std::clamp(double(xZoom_), MinDrawnZoom, MaxDrawnZoom); }
double DiagramControl::drawnYZoom() const { return std::clamp(double(yZoom_), MinDrawnZoom, MaxDrawnZoom); }

QPointF DiagramControl::eventTwips(const QPointF& viewportPixels) const {
    return DiagramUnits::toTwips(viewportPixels);
}

QPointF DiagramControl::viewPoint(const QPointF& X) const {
    // The reverse of what is drawn. At 200 percent with scrollX_ at 1000, a point 300 twips from
    // the viewport's left edge is 1000 + 300 * 100 / 200 = 1150.
    return {scrollX_ + X.x() * 100.0 / drawnXZoom(), scrollY_ + X.y() * 100.0 / drawnYZoom()};
}

QPointF DiagramControl::diagramPoint(double X, double Y) const {
    // Works with the zoom as set, not the limited one of viewPoint, so zero has to be refused
    // before the division.
    if (xZoom_ <= 0 || yZoom_ <= 0)
        throw Failure(FailureNo::InvalidArgument, QStringLiteral("Invalid zoom"),
                      QStringLiteral(" DiagramControl.diagramPoint() "));
    return {scrollX_ + X * 100.0 / xZoom_, scrollY_ + Y * 100.0 / yZoom_};
}

QPointF DiagramControl::snapPoint(const QPointF& twips) const {
    QPointF p = twips;
    // Rounds to the nearest grid line: with a grid of 120, 170 becomes 120 and 190 becomes 240. A
    // grid of 0 or less leaves that axis as it is.
    if (xGrid_ > 0) p.setX(std::round(p.x() / xGrid_) * xGrid_);
    if (yGrid_ > 0) p.setY(std::round(p.y() / yGrid_) * yGrid_);
    return p;
}

void DiagramControl::setXZoom(int percent) {
    xZoom_ = percent;
    applyTransform();
}

void DiagramControl::setYZoom(int percent) {
    yZoom_ = percent;
    applyTransform();
}

void DiagramControl::setScrollX(double twips) {
    if (!std::isfinite(twips)) return;
    scrollX_ = twips;
    // The scene rectangle has to reach the new position first, because a scroll bar cannot be set
    // beyond its range.
    updateSceneRect();
    applyScroll();
}

void DiagramControl::setScrollY(double twips) {
    if (!std::isfinite(twips)) return;
    scrollY_ = twips;
    updateSceneRect();
    applyScroll();
}

void DiagramControl::applyTransform() {
    // While the flag is set, scrollContentsBy does not read the position back; a movement caused
    // by the new transform would otherwise overwrite scrollX_ and scrollY_.
    ScopedFlag<bool> guard(settingScroll_, true);
    setTransform(QTransform::fromScale(drawnXZoom() / 100.0, drawnYZoom() / 100.0));
    updateSceneRect();
    applyScroll();
}

void DiagramControl::applyScroll() {
    ScopedFlag<bool> guard(settingScroll_, true);
    // The bar holds whole pixels while scrollX_ keeps the exact twips, so rounding does not add up
    // over repeated calls.
    horizontalScrollBar()->setValue(int(std::lround(DiagramUnits::toPixels(scrollX_) * drawnXZoom() / 100.0)));
    verticalScrollBar()->setValue(int(std::lround(DiagramUnits::toPixels(scrollY_) * drawnYZoom() / 100.0)));
}

// The scene rectangle holds the origin, every node, the scrolled-to point with a viewport
// after it, and half a viewport of room beyond the content. The viewport is measured without
// scroll bars: measured as it is at the moment, a scroll bar that appears takes room, the
// smaller room may need no scroll bar, it goes, the room grows, it comes back, for ever.
void DiagramControl::updateSceneRect() {
    // Cleared first, so that a queued call from scheduleSceneRect finds the work done and does
    // nothing.
    sceneRectPending_ = false;
    ScopedFlag<bool> guard(settingScroll_, true);
    const Extent& e = extent_;
    // The four maps are ordered by edge position, so their first and last keys give the bounds
    // without a walk over the objects.
    const QRectF extent = e.lefts.empty() ? QRectF(0, 0, 0, 0)
                                          : QRectF(QPointF(e.lefts.begin()->first, e.tops.begin()->first),
                                                   QPointF(e.rights.rbegin()->first, e.bottoms.rbegin()->first));
    const QSize room = maximumViewportSize();
    // Scene units are pixels at 100 percent: a room of 800 pixels at 200 percent shows 400 of
    // them.
    const double viewW = room.width() * 100.0 / drawnXZoom();
    const double viewH = room.height() * 100.0 / drawnYZoom();
    const QRectF view(DiagramUnits::toPixels(scrollX_), DiagramUnits::toPixels(scrollY_), viewW, viewH);
    // With content up to 1000, a view 400 wide and a scroll position of 900, the content reaches
    // 1200 with its extra room and the view 1300, so the right edge is 1300.
    QRectF r = extent.adjusted(0, 0, viewW / 2, viewH / 2) | view;
    setSceneRect(r);
    // The scene's own rectangle bounds its item index. Left to itself the scene grows it to
    // every item that reaches past it and builds the whole index again each time, at every
    // entity drawn beyond the net's edge; held here, it is set again only when the view's
    // rectangle outgrows it. Each setting builds the whole index again (at the next hit test),
    // so a side outgrown goes out by the whole size: a drawing that keeps growing pays that a
    // few times, not at every tenth. Items outside it are still indexed, in the cells along its
    // edge.
    const QRectF indexed = scene_->sceneRect();
    if (!indexRectSet_) {
        indexRectSet_ = true;
        scene_->setSceneRect(r.adjusted(-r.width() / 10, -r.height() / 10, r.width() / 10, r.height() / 10));
    } else if (!indexed.contains(r)) {
        // For an index rectangle from 0 to 1000 and a content edge at 1050, the union is 1050 wide
        // and the right side moves out to 2100, while the sides not outgrown stay where the union
        // has them.
        const QRectF both = indexed | r;
        const double w = both.width(), h = both.height();
        scene_->setSceneRect(both.adjusted(r.left() < indexed.left() ? -w : 0, r.top() < indexed.top() ? -h : 0,
                                           r.right() > indexed.right() ? w : 0, r.bottom() > indexed.bottom() ? h : 0));
    }
    // The new rectangle changes the ranges of the scroll bars and may have shifted them, so the
    // position is set again.
    applyScroll();
}

QRectF DiagramControl::extentOf(const DiagramNode* node) const {
    const QRectF r = DiagramUnits::toPixels(node->Rect());
    return r.isNull() ? QRectF() : r;  // a node of no size adds nothing
}

QRectF DiagramControl::extentOf(const DiagramLink* link) const {
    QRectF part;
    // Each point gets a size of 1 by 1, because uniting QRectF ignores a null rectangle and a bare
    // point would be lost.
    for (const QPointF& p : link->Points()) part |= QRectF(DiagramUnits::toPixels(p), QSizeF(1, 1));
    return part;
}

// Keeps, for each of the four edges, how many objects lie at a position. kept remembers what the
// object was last counted with, so exactly that is taken out before the new part is put in. If two
// nodes have their left edge at 10 and one moves away, the count falls to 1 and the edge at 10
// stays.
void DiagramControl::extentMoved(QRectF& kept, const QRectF& part) {
    Extent& e = extent_;
    const auto count = [](std::map<double, quint32>& edge, double value, bool in) {
        if (!std::isfinite(value)) return;  // keeps the edges' order sound; such a value adds nothing
        if (in) {
            ++edge[value];
        } else if (const auto it = edge.find(value); it != edge.end() && --it->second == 0) {
            edge.erase(it);
        }
    };
    const auto countAll = [&](const QRectF& r, bool in) {
        count(e.lefts, r.left(), in);
        count(e.tops, r.top(), in);
        count(e.rights, r.right(), in);
        count(e.bottoms, r.bottom(), in);
    };
    if (!kept.isNull()) countAll(kept, false);
    kept = part;
    if (!kept.isNull()) countAll(kept, true);
}

void DiagramControl::scheduleSceneRect() {
    if (sceneRectPending_) return;
    sceneRectPending_ = true;
    // A zero timer runs once control is back in the event loop, so many changes in a row cost one
    // update. With this as its context, the call is dropped when the control is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (sceneRectPending_) updateSceneRect();
    });
}

void DiagramControl::scrollContentsBy(int dx, int dy) {
    QGraphicsView::scrollContentsBy(dx, dy);
    // Movements made by the control itself are not read back; what remains is scrolling by the
    // user, from which the position in twips is taken.
    if (settingScroll_) return;
    const QPointF topLeft = mapToScene(QPoint(0, 0));
    scrollX_ = DiagramUnits::toTwips(topLeft.x());
    scrollY_ = DiagramUnits::toTwips(topLeft.y());
}

void DiagramControl::resizeEvent(QResizeEvent* event) {
    {
        // The scroll bars follow the new size; the scroll position stays the one set.
        ScopedFlag<bool> guard(settingScroll_, true);
        QGraphicsView::resizeEvent(event);
    }
    // The size of the view enters the scene rectangle, so it has to be worked out again.
    updateSceneRect();
}

void DiagramControl::ensureVisible(const QRectF& twips) {
    if (viewFrozen_) return;
    const double viewW = DiagramUnits::toTwips(viewport()->width() * 100.0 / drawnXZoom());
    const double viewH = DiagramUnits::toTwips(viewport()->height() * 100.0 / drawnYZoom());
    const double margin = pixelTolerance(20);
    double x = scrollX_, y = scrollY_;
    // A rectangle too large for the view with its margins is shown from its left edge; otherwise
    // the view moves just far enough. With a view 1000 wide at 0 and a margin of 100, a rectangle
    // from 1200 to 1500 gives 1500 + 100 - 1000 = 600. The vertical direction works the same way.
    if (twips.left() < x || twips.width() + 2 * margin > viewW)
        x = twips.left() - margin;
    else if (twips.right() > x + viewW)
        x = twips.right() + margin - viewW;
    if (twips.top() < y || twips.height() + 2 * margin > viewH)
        y = twips.top() - margin;
    else if (twips.bottom() > y + viewH)
        y = twips.bottom() + margin - viewH;
    scrollX_ = x;
    scrollY_ = y;
    updateSceneRect();
}

void DiagramControl::repaintAll() {
    scene_->update();
    viewport()->update();
}

void DiagramControl::wholeFrame() {
    // Qt's scene marks no item while a whole update is pending: the items a step changes after
    // this are not gathered one by one, where the scene would walk every item of the net at the
    // frame to find them (a few milliseconds at 30,000 entities).
    repaintAll();
}

void DiagramControl::Refresh() {
    updateSceneRect();
    repaintAll();
}

// ---------------------------------------------------------------- look properties

void DiagramControl::setBackColor(int bgr) {
    // A negative value is ignored and the colour stays.
    if (bgr < 0) return;
    backColor_ = bgr;
    repaintAll();
}

void DiagramControl::setGridColor(int bgr) {
    if (bgr < 0) return;
    gridColor_ = bgr;
    repaintAll();
}

void DiagramControl::setXGrid(double twips) {
    if (!std::isfinite(twips)) return;
    xGrid_ = twips;
    repaintAll();
}

void DiagramControl::setYGrid(double twips) {
    if (!std::isfinite(twips)) return;
    yGrid_ = twips;
    repaintAll();
}

void DiagramControl::setGridStyle(int style) {
    gridStyle_ = style;
    repaintAll();
}

void DiagramControl::setShowGrid(bool show) {
    showGrid_ = show;
    repaintAll();
}

void DiagramControl::setShowTexts(bool show) {
    showTexts_ = show;
    repaintAll();
}

void DiagramControl::setMousePointer(int pointer) {
    mousePointer_ = pointer;
    viewport()->setCursor(cursorFor(pointer, mouseIcon_));
}

void DiagramControl::setMouseIcon(const DiagramPicture& icon) {
    mouseIcon_ = icon;
    // The icon shows at once if pointer 99 is already set and otherwise waits for it, so the two
    // setters may be called in either order.
    if (mousePointer_ == 99) viewport()->setCursor(cursorFor(99, mouseIcon_));
}

// Sets all four switches together and so overrides what was set for one of them before.
void DiagramControl::setCanEdit(bool can) {
    canMove_ = can;
    canSize_ = can;
    canDrawLink_ = can;
    canRubberBand_ = can;
}

double DiagramControl::Left() const { return DiagramUnits::toTwips(x()); }
double DiagramControl::Top() const { return DiagramUnits::toTwips(y()); }
double DiagramControl::Width() const { return DiagramUnits::toTwips(width()); }
double DiagramControl::Height() const { return DiagramUnits::toTwips(height()); }

void DiagramControl::Move(double left, double top, double width, double height) {
    // Twips are rounded to whole pixels for the widget's geometry; a value that is not finite
    // counts as 0.
    auto px = [](double twips) { return int(std::lround(DiagramUnits::toPixels(std::isfinite(twips) ? twips : 0))); };
    setGeometry(px(left), px(top), std::max(0, px(width)), std::max(0, px(height)));
}

void DiagramControl::setDragStarter(std::function<void(DiagramControl&)> starter) {
    // One starter serves all controls of the process. While it is set, Drag hands over to it and
    // starts no drag of its own; an empty function brings the Qt drag back.
    dragStarter() = std::move(starter);
}

void DiagramControl::Drag() {
    if (dragStarter()) {
        dragStarter()(*this);
        return;
    }
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("application/x-procyra-diagram-source"), objectName().toUtf8());
    // The drag takes ownership of the mime data, and Qt disposes of the drag after exec, so
    // neither is deleted here.
    drag->setMimeData(mime);
    if (dragIcon_.hasContent()) drag->setPixmap(QPixmap::fromImage(dragIcon_.toImage()));
    drag->exec(Qt::CopyAction | Qt::MoveAction);
}

// ---------------------------------------------------------------- clipboard

QString DiagramControl::nextPasteKey() {
    QString key;
    do {
        // The counter is not set back, and a key that a node already has is skipped: with the
        // counter at 4 and "P|5" in use, the next key is "P|6". Pasted links draw from the same
        // counter.
        key = QStringLiteral("P|") + QString::number(++pasteSerial_);
    } while (nodeByKey_.contains(key));
    return key;
}

void DiagramControl::Copy(int) {
    traced("DiagramControl.Copy", [&] {
        QList<DiagramNode*> nodes;
        // Walks nodes_ rather than selNodes_, so the clip holds the nodes in the diagram's order,
        // not in the order of selection.
        for (DiagramNode* n : std::as_const(nodes_))
            if (n->Selected()) nodes.append(n);
        // Without a selected node the clipboard keeps what it holds.
        if (nodes.isEmpty()) return;
        const QSet<DiagramNode*> copied(nodes.cbegin(), nodes.cend());
        // The links are chosen by their ends, not by their own selection: a link between two
        // copied nodes goes along, and a selected link with an end outside does not.
        QList<DiagramLink*> links;
        for (DiagramLink* l : std::as_const(links_))
            if (copied.contains(l->Org()) && copied.contains(l->Dst())) links.append(l);
        ui().setClipboardData({{ClipMimeType, DiagramClip::encode(nodes, links)}});
    });
}

bool DiagramControl::CanPaste() const {
    try {
        if (!ui().clipboardHas(ClipMimeType)) return false;
        // Decodes the whole content, so the answer is yes just when Paste would find at least one
        // node it accepts.
        return !DiagramClip::decode(ui().clipboardData(ClipMimeType)).nodes.isEmpty();
    } catch (const Failure&) {
        return false;
    }
}

void DiagramControl::Paste(bool) {
    traced("DiagramControl.Paste", [&] {
        if (!ui().clipboardHas(ClipMimeType)) return;
        wholeFrame();
        DiagramClip::Content clip;
        try {
            clip = DiagramClip::decode(ui().clipboardData(ClipMimeType));
        } catch (const Failure&) {
            return;  // nothing this control can paste
        }
        // Up to here the diagram and its selection are untouched, so a clip without usable nodes
        // changes neither.
        if (clip.nodes.isEmpty()) return;
        ClearSelection();
        struct Stacked {
            int clipZ;
            DiagramNode* node;
            DiagramLink* link;
        };
        QList<Stacked> stack;
        QList<DiagramNode*> made;
        for (const DiagramClip::ClipNode& c : std::as_const(clip.nodes)) {
            DiagramNode* node = addNode(QRectF(0, 0, 1440, 720));  // the size when the look has none
            // The key from the clip is not taken over, since the copied node may still be in this
            // diagram and node keys must be unique.
            node->setKey(nextPasteKey());
            node->setTag(c.tag);
            node->setText(c.text);
            if (c.graphic) DiagramGraphic::readNode(c.graphic, *node);
            node->setSourceEntity(c.entity);
            made.append(node);
            // Read after readNode, so that it is the stacking value the look may have brought
            // along, before the new ones are given out below.
            stack.append({node->ZIndex(), node, nullptr});
        }
        QList<DiagramLink*> madeLinks;
        for (const DiagramClip::ClipLink& c : std::as_const(clip.links)) {
            // made has one entry for each clip node in the same order, so the ends, which decode
            // has checked, index it directly.
            DiagramLink* link = AddLink(made[c.org], made[c.dst]);
            link->setKey(nextPasteKey());
            link->setTag(c.tag);
            link->setText(c.text);
            if (c.graphic) DiagramGraphic::readLink(c.graphic, *link);
            madeLinks.append(link);
            stack.append({link->ZIndex(), nullptr, link});
        }
        // The pasted items keep their stacking among themselves, in front of the others.
        std::stable_sort(stack.begin(), stack.end(),
                         [](const Stacked& a, const Stacked& b) { return a.clipZ < b.clipZ; });
        for (const Stacked& s : std::as_const(stack)) {
            // Each call gives the next free value in front, since the item before has raised
            // maxZ_: clip values 5, 9 and 7 come out as n, n + 2 and n + 1.
            if (s.node) s.node->setZIndex(frontZ());
            if (s.link) s.link->setZIndex(frontZ());
        }
        for (DiagramNode* n : std::as_const(made)) n->setSelected(true);
        for (DiagramLink* l : std::as_const(madeLinks)) l->setSelected(true);
    });
}

// ---------------------------------------------------------------- picture

QRectF DiagramControl::DrawingExtent() const {
    QRectF extent(0, 0, 0, 0);
    for (NodeItem* item : std::as_const(nodeItems_))
        if (!nodeBySerial(item->serial())->Hidden()) extent |= item->sceneBoundingRect();
    for (LinkItem* item : std::as_const(linkItems_)) extent |= item->sceneBoundingRect();
    // Holds the origin and is at least 1 by 1, so an empty diagram still gives a picture with a
    // size.
    return QRectF(QPointF(std::min(0.0, extent.left()), std::min(0.0, extent.top())),
                  QPointF(std::max(1.0, extent.right()), std::max(1.0, extent.bottom())));
}

DiagramPicture DiagramControl::GetMetafile(int selector, bool, bool) {
    return traced("DiagramControl.GetMetafile", [&] {
        QRectF source;
        QRectF target;
        // Selector 1 takes the visible part at the size it has on the screen; other values take
        // the whole drawing at 100 percent, whatever the zoom.
        if (selector == 1) {
            source = mapToScene(viewport()->rect()).boundingRect();
            target = QRectF(QPointF(0, 0), QSizeF(viewport()->size()));
        } else {
            source = DrawingExtent();
            target = QRectF(QPointF(0, 0), source.size());
        }
        QPicture picture;
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // Renders the scene and not the view, so the selection handles and the tool's feedback,
        // which the view's drawForeground paints, stay out of the picture.
        scene_->render(&painter, target, source, Qt::IgnoreAspectRatio);
        // The recording is complete once the painter has ended, so this must come before the
        // picture is used.
        painter.end();
        picture.setBoundingRect(target.toAlignedRect());
        return DiagramPicture::fromVector(picture, DiagramUnits::toTwips(target.size()));
    });
}

// ---------------------------------------------------------------- events

void DiagramControl::raiseError(const Failure& failure) {
    DiagramErrorArgs args;
    args.Number = failure.number;
    args.Description = failure.description;
    args.Source = failure.source;
    args.HelpFile = failure.helpFile;
    args.HelpContext = failure.helpContext;
    try {
        Q_EMIT Error(&args);
    } catch (...) {
        // A handler of the error event has nobody left to tell.
    }
    // A handler of the Error signal that sets CancelDisplay keeps the failure out of the log.
    if (!args.CancelDisplay)
        qWarning("diagram control failure %d: %s (%s)", args.Number, qPrintable(args.Description),
                 qPrintable(args.Source));
}

// Runs the body of an event handler and turns a Failure or a standard exception into the Error
// signal, with the procedure's name added. Qt does not support exceptions that leave an event
// handler and pass through its event loop.
template <class F>
void DiagramControl::guarded(const char* procedure, F&& body) {
    try {
        body();
    } catch (Failure& f) {
        f.appendPiece(QString::fromLatin1(procedure));
        raiseError(f);
    } catch (const std::exception& e) {
        Failure f = Failure::fromStd(e);
        f.appendPiece(QString::fromLatin1(procedure));
        raiseError(f);
    }
}

std::unique_ptr<DiagramTool> DiagramControl::toolFor(int zone, DiagramNode* node, DiagramLink* link, int handle) const {
    switch (zone) {
    case DiagramCode::ZoneHandleDiagonalDown:
    case DiagramCode::ZoneHandleVertical:
    case DiagramCode::ZoneHandleDiagonalUp:
    case DiagramCode::ZoneHandleHorizontal:
        // The zone gives just the direction of sizing, the same for opposite handles, so the tool
        // also needs the handle number from 0 to 7.
        return std::make_unique<ResizeTool>(node, handle);
    case DiagramCode::ZoneLinkPoint:
        return std::make_unique<BendTool>(link, handle);
    case DiagramCode::ZoneLinkStart:
        return std::make_unique<LinkTool>(node);
    case DiagramCode::ZoneNode:
        return std::make_unique<SelectMoveTool>(node, nullptr);
    case DiagramCode::ZoneLink:
        return std::make_unique<SelectMoveTool>(nullptr, link);
    default:
        return std::make_unique<RubberBandTool>(canRubberBand_);
    }
}

void DiagramControl::mousePressEvent(QMouseEvent* event) {
    event->accept();
    wholeFrame();
    guarded("DiagramControl.MouseDown", [&] {
        const QPointF X = eventTwips(event->position());
        const bool ctrl = event->modifiers() & Qt::ControlModifier;
        lastUserAction_ = DiagramCode::ActionNone;
        // A tool left over from a press without a release is dropped before anything new begins.
        tool_.reset();
        // Set before the signal, so that a handler of MouseDown can already ask which zone was
        // hit.
        hitZone_ = hitAt(viewPoint(X)).zone;
        // A handler may delete the control; self then becomes null and the members must not be
        // touched any more.
        QPointer<DiagramControl> self(this);
        Q_EMIT MouseDown(buttonCode(event->button()), shiftCode(event->modifiers()), X.x(), X.y());
        if (!self || event->button() != Qt::LeftButton) return;
        // Worked out anew, since the handler may also have scrolled or zoomed.
        const QPointF p = viewPoint(X);
        const Hit hit = hitAt(p);  // the handler may have changed the diagram
        tool_ = toolFor(hit.zone, hit.node, hit.link, hit.handle);
        tool_->press(*this, {p, ctrl});
    });
}

void DiagramControl::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    guarded("DiagramControl.MouseMove", [&] {
        const QPointF X = eventTwips(event->position());
        const QPointF p = viewPoint(X);
        // Without a tool, or with the left button up, a move just refreshes hitZone_ and raises
        // the signal; the full repaint is kept for real dragging.
        if (tool_ && (event->buttons() & Qt::LeftButton)) {
            wholeFrame();
            tool_->move(*this, {p, bool(event->modifiers() & Qt::ControlModifier)});
        }
        hitZone_ = hitAt(p).zone;
        Q_EMIT MouseMove(buttonMask(event->buttons()), shiftCode(event->modifiers()), X.x(), X.y());
    });
}

void DiagramControl::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    wholeFrame();
    guarded("DiagramControl.MouseUp", [&] {
        const QPointF X = eventTwips(event->position());
        const QPointF p = viewPoint(X);
        if (event->button() == Qt::LeftButton && tool_) {
            // Taken out of tool_ before it runs, so that code called from release finds no active
            // tool and drawForeground paints no more feedback, while the tool lives to the end of
            // this block.
            std::unique_ptr<DiagramTool> tool = std::move(tool_);
            tool->release(*this, {p, bool(event->modifiers() & Qt::ControlModifier)});
            viewport()->update();
            updateSceneRect();
        }
        // Tested after the tool has finished, so the zone fits the diagram as the MouseUp handler
        // finds it.
        hitZone_ = hitAt(p).zone;
        Q_EMIT MouseUp(buttonCode(event->button()), shiftCode(event->modifiers()), X.x(), X.y());
    });
}

void DiagramControl::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    guarded("DiagramControl.DblClick", [&] {
        // Qt sends press, release, double click and a second release; with no tool left, that last
        // release just raises MouseUp.
        tool_.reset();
        lastUserAction_ = DiagramCode::ActionNone;
        hitZone_ = hitAt(viewPoint(eventTwips(event->position()))).zone;
        if (event->button() == Qt::LeftButton) Q_EMIT DblClick();
    });
}

void DiagramControl::keyPressEvent(QKeyEvent* event) {
    event->accept();
    wholeFrame();
    guarded("DiagramControl.KeyDown", [&] {
        DiagramKeyArgs args;
        args.KeyCode = virtualKey(event);
        args.Shift = shiftCode(event->modifiers());
        // A key without a number raises no signal, though the event counts as handled all the
        // same.
        if (args.KeyCode != 0) Q_EMIT KeyDown(&args);
    });
}

void DiagramControl::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();  // no menu of its own: the callers open theirs from MouseUp
}

void DiagramControl::PerformClick() {
    // Raises the signals of a left click on the empty diagram at 0, 0, without a tool and without
    // changing the selection itself.
    guarded("DiagramControl.PerformClick", [&] {
        QPointer<DiagramControl> self(this);
        lastUserAction_ = DiagramCode::ActionNone;
        hitZone_ = DiagramCode::ZoneDiagram;
        Q_EMIT MouseDown(DiagramCode::ButtonLeft, 0, 0, 0);
        if (!self) return;
        // Set again, since the MouseDown handler may have changed them.
        lastUserAction_ = DiagramCode::ActionNone;
        hitZone_ = DiagramCode::ZoneDiagram;
        Q_EMIT MouseUp(DiagramCode::ButtonLeft, 0, 0, 0);
    });
}

void DiagramControl::drawForeground(QPainter* painter, const QRectF& rect) {
    // Dividing by the painter's scale keeps the handles equally large on the screen at each zoom.
    // Their half size is 4 * 0.75 = 3 pixels, a little less than the 4 that hitAt accepts. The
    // lower limit keeps the division away from zero.
    const double scale = std::max(1e-6, painter->worldTransform().m11());
    const double h = HandlePixels / scale * 0.75;
    painter->save();
    // Width 0 is Qt's cosmetic pen, one pixel wide at each zoom.
    painter->setPen(QPen(Qt::black, 0));
    for (const DiagramNode* n : std::as_const(selNodes_)) {
        if (n->Hidden()) continue;
        const QRectF r = DiagramUnits::toPixels(n->Rect());
        // The handles stick out by h beyond the rectangle, so it is widened before the test; a
        // node just outside the exposed part may still have handles in it.
        if (!r.adjusted(-2 * h, -2 * h, 2 * h, 2 * h).intersects(rect)) continue;
        // Black handles can be dragged to size the node; white ones merely show that it is
        // selected.
        painter->setBrush(n->Sizeable() ? QBrush(Qt::black) : QBrush(Qt::white));
        for (const QPointF& p : handlePoints(r)) painter->drawRect(QRectF(p.x() - h, p.y() - h, 2 * h, 2 * h));
    }
    for (const DiagramLink* l : std::as_const(selLinks_)) {
        const LinkItem* item = linkItems_.value(l->serial());
        if (!item || l->Hidden() || item->polyline().size() < 2) continue;
        const QPolygonF& line = item->polyline();
        for (int i = 0; i < line.size(); ++i) {
            // The two ends are white and the bends between them black, so a straight link of two
            // points shows two white squares.
            const bool end = i == 0 || i == line.size() - 1;
            painter->setBrush(end ? QBrush(Qt::white) : QBrush(Qt::black));
            painter->drawRect(QRectF(line[i].x() - h, line[i].y() - h, 2 * h, 2 * h));
        }
    }
    // Painted last, so the feedback of a running tool lies above the handles.
    if (tool_) tool_->paintFeedback(*painter, *this);
    painter->restore();
}
