// The drawing tools of the diagram and the user's mouse, keys and double-clicks on it: each
// edit reaches the net, the process definition and the undo history in one step.

#include "diagram/DocumentView.h"
#include "document/cDocument.h"

#include "core/General.h"
#include "diagram/DiagramEdits.h"
#include "docwindow/frmDocument.h"
#include "nets/ModelTransaction.h"
#include "nets/cGraphicRestriction.h"
#include "platform/Notifier.h"
#include "platform/controls/Cursors.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramLink.h"
#include "platform/diagram/DiagramNode.h"
#include "platform/diagram/DiagramPicture.h"
#include "platform/diagram/DiagramTypes.h"
#include "platform/diagram/NetFormat.h"
#include "platform/diagram/NetManager.h"

#include <QHash>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

using diagram_edits::entitiesPatternFolder;

const QString MouseTool = QStringLiteral("ID_Mouse");
const QString LockTool = QStringLiteral("ID_Lock_UnlockDrawing");

// Pointer numbers of the diagram control.
constexpr int PointerDefault = 0;
constexpr int PointerCustom = 99;

// The diagram's keys the document answers to.
constexpr qint16 KeyDelete = 46;
constexpr qint16 KeyZoomReset = 106;  // numeric keypad *
constexpr qint16 KeyZoomIn = 107;     // numeric keypad +
constexpr qint16 KeyZoomOut = 109;    // numeric keypad -
constexpr int ZoomStep = 10;
constexpr int ZoomMin = 10;
constexpr int ZoomMax = 999;

// The entity type each drawing tool draws.
const QHash<QString, QString>& toolTypes() {
    static const QHash<QString, QString> types{
        {QStringLiteral("ID_Activity"), NetFormat::Activity},
        {QStringLiteral("ID_FinalActivity"), NetFormat::FinalActivity},
        {QStringLiteral("ID_Subprocess"), NetFormat::Subprocess},
        {QStringLiteral("ID_State"), NetFormat::State},
        {QStringLiteral("ID_ExternalProcess"), NetFormat::ExternalProcess},
        {QStringLiteral("ID_InitialActivity"), NetFormat::InitialActivity},
        {QStringLiteral("ID_FreeEntity"), NetFormat::FreeEntity},
        {QStringLiteral("ID_Note"), NetFormat::Note},
        {QStringLiteral("ID_RefinedActivity"), NetFormat::RefinedActivity},
        {QStringLiteral("ID_OrganizationalFrame"), NetFormat::OrganizationalFrame},
    };
    return types;
}

// Types that stand for an object of the process definition.
bool isModelType(const QString& type) {
    return type == NetFormat::Activity || type == NetFormat::FinalActivity || type == NetFormat::Subprocess ||
           type == NetFormat::State || type == NetFormat::ExternalProcess || type == NetFormat::InitialActivity;
}

bool isNodeZone(int zone) {
    return (zone >= DiagramCode::ZoneHandleDiagonalDown && zone <= DiagramCode::ZoneHandleHorizontal) ||
           zone == DiagramCode::ZoneLinkStart || zone == DiagramCode::ZoneNode;
}

// A pointer position of a mouse event as a diagram point.
QPointF diagramPoint(const DiagramControl& diagram, double X, double Y) {
    return {diagram.ScrollX() + X * 100.0 / double(diagram.XZoom()),
            diagram.ScrollY() + Y * 100.0 / double(diagram.YZoom())};
}

// What took the object under the pointer: the control has already answered a left click (a
// Ctrl+click may have taken the object out), never a right one; the release that ends a drawn
// link selected the link, not what lies under it.
enum class Taken { ByLeftClick, ByRightClick, ByLinkDrawn };

// The object under the pointer becomes the current one while at most one of its kind is
// selected; with more, the current one stays. Making it current never widens the selection: a
// right click, or the end of a drawn link, on an unselected object selects it alone, as a click
// would, and an object the left click left unselected (Ctrl+click) stays so.
template <class Object>
Object* takeAt(DiagramControl& diagram, Object* under, Object* current, int selected, Taken taken,
               void (DiagramControl::*makeCurrent)(Object*)) {
    if (selected > 1) return current;
    if (under && under->Selectable() && !under->Selected()) {
        if (taken == Taken::ByLeftClick) return current;
        diagram.ClearSelection();
    }
    (diagram.*makeCurrent)(under);  // an unselectable object leaves none current
    return under && under->Selected() ? under : nullptr;
}

DiagramNode* takeNodeAt(DiagramControl& diagram, const QPointF& p, Taken taken) {
    return takeAt(diagram, diagram.NodeAt(p.x(), p.y()), diagram.SelectedNode(), diagram.SelNodes().Count(), taken,
                  &DiagramControl::setSelectedNode);
}

DiagramLink* takeLinkAt(DiagramControl& diagram, const QPointF& p, Taken taken) {
    return takeAt(diagram, diagram.LinkAt(p.x(), p.y()), diagram.SelectedLink(), diagram.SelLinks().Count(), taken,
                  &DiagramControl::setSelectedLink);
}

}  // namespace

// ---- the drawing tools ----------------------------------------------------------------------

void DocumentView::DiagramToolClick(const QString& toolId, bool& pressed) {
    traced("cDocument.DiagramToolClick", [&] {
        if (toolId == LockTool) {
            mDrawingLocked = pressed;
            return;
        }
        if (toolId == MouseTool) {
            mPendingTool = MouseTool;
            mDrawingPending = false;
            if (AddFlow) {
                AddFlow->setMousePointer(PointerDefault);
                AddFlow->setCanEdit(true);
            }
            return;
        }
        mPendingTool = toolId;
        mDrawingPending = true;
        if (AddFlow) {
            if (ofrmDocument && ofrmDocument->ImgCursors.exists(QStringLiteral("ENTITY")))
                AddFlow->setMouseIcon(
                    DiagramPicture::fromImage(ofrmDocument->ImgCursors.picture(QStringLiteral("ENTITY")).toImage()));
            AddFlow->setMousePointer(PointerCustom);
            AddFlow->setCanEdit(false);
        }
    });
}

void DocumentView::CancelDrawing() {
    traced("cDocument.CancelDrawing", [&] {
        mPendingTool = MouseTool;
        mDrawingPending = false;
        if (AddFlow) {
            AddFlow->setMousePointer(PointerDefault);
            AddFlow->setCanEdit(true);
        }
        if (doc_.oNotifier) doc_.oNotifier->RaiseChangeStatusTool(MouseTool, true);
    });
}

QString DocumentView::PendingTool() const { return mPendingTool; }
bool DocumentView::DrawingPending() const { return mDrawingPending; }
bool DocumentView::DrawingLocked() const { return mDrawingLocked; }

void DocumentView::CreateEntityByDrawing(double X, double Y, const QString& entityPatternPath) {
    if (!AddFlow) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document has no diagram"));
    const auto tool = toolTypes().constFind(mPendingTool);
    if (tool == toolTypes().constEnd())
        throw Failure(FailureNo::InvalidArgument, QStringLiteral("The tool %1 draws no entity").arg(mPendingTool));
    const QString type = tool.value();
    DiagramControl& diagram = *AddFlow;
    cDocument::DefinitionKept kept(doc_);  // the entity lands with its model objects

    diagram.ClearSelection();
    const QPointF p = diagramPoint(diagram, X, Y);
    const XmlNode languages = doc_.GetLanguagesAvailablesforDoc();

    // The node, its entity and what the definition holds for it land together or not at all.
    const int nodesBefore = diagram.Nodes().Count();
    bool historyRestarts = false;
    try {
        ModelTransaction transaction;
        NetManager netManager;
        doc_.CreateEntityOnNet(diagram, p.x(), p.y(), type, entityPatternPath, languages);
        DiagramNode* node = diagram.SelectedNode();
        if (!node) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The new entity has no node"));
        const QString key = node->Key();
        if (isModelType(type)) {
            doc_.AddEntityToBusinessProcess(key, type);
        } else if (type == NetFormat::RefinedActivity) {
            doc_.AddSubnetForEntity(key, node->Tag(), node->Text().trimmed());
            historyRestarts = true;
        } else if (type == NetFormat::OrganizationalFrame) {
            if (DiagramNode* frame = diagram.NodeAt(p.x(), p.y())) frame->ZOrder(1);
            doc_.SetPermisosOrgFrame(netManager);
        }
        transaction.commit();
    } catch (...) {
        if (diagram.Nodes().Count() > nodesBefore) diagram.RemoveNode(diagram.Nodes().Item(diagram.Nodes().Count()));
        throw;
    }
    doc_.MarkChanged();
    if (historyRestarts) {
        if (ofrmDocument) ofrmDocument->RefreshNets(doc_.Nets(), doc_.CurrentNetId());
        doc_.InicializarVector();
    } else {
        doc_.SaveNet();
    }
    kept.done();

    if (mDrawingLocked) return;
    mPendingTool = MouseTool;
    mDrawingPending = false;
    diagram.setMousePointer(PointerDefault);
    diagram.setCanEdit(true);
    if (doc_.oNotifier) doc_.oNotifier->RaiseChangeStatusTool(MouseTool, true);
}

// ---- the diagram's mouse events -------------------------------------------------------------

void DocumentView::AddFlow_MouseDown(qint32 button, qint32, double x, double y) {
    if (button != 1 || mAssigning || !mDrawingPending) return;
    CreateEntityByDrawing(x, y, entitiesPatternFolder(doc_.Definition()));
}

void DocumentView::Addflow_MouseMove(qint32 button, qint32, double x, double y) {
    if (!AddFlow) return;
    DiagramControl& diagram = *AddFlow;
    const QPointF p = diagramPoint(diagram, x, y);
    mMouseX = qint32(std::nearbyint(p.x()));
    mMouseY = qint32(std::nearbyint(p.y()));
    if (doc_.oNotifier)
        doc_.oNotifier->RaiseChangeStatusBar(
            QStringLiteral("XY"), QStringLiteral("Coord X: ") + QString::number(mMouseX) + QStringLiteral(" - ") +
                                      QStringLiteral("Coord Y: ") + QString::number(mMouseY));
    if (mPendingTool != MouseTool || (button & 1)) return;
    switch (diagram.HitZone()) {
    case DiagramCode::ZoneHandleDiagonalDown:
        diagram.setMousePointer(platform::Cursors::SizeNWSE);
        break;
    case DiagramCode::ZoneHandleVertical:
        diagram.setMousePointer(platform::Cursors::SizeNS);
        break;
    case DiagramCode::ZoneHandleDiagonalUp:
        diagram.setMousePointer(platform::Cursors::SizeNESW);
        break;
    case DiagramCode::ZoneHandleHorizontal:
        diagram.setMousePointer(platform::Cursors::SizeWE);
        break;
    case DiagramCode::ZoneLinkStart:
        if (ofrmDocument && ofrmDocument->ImgCursors.exists(QStringLiteral("LINK")))
            diagram.setMouseIcon(
                DiagramPicture::fromImage(ofrmDocument->ImgCursors.picture(QStringLiteral("LINK")).toImage()));
        diagram.setMousePointer(PointerCustom);
        break;
    default:
        diagram.setMousePointer(PointerDefault);
        break;
    }
}

void DocumentView::AddFlow_MouseUp(qint32 button, qint32 shift, double x, double y) {
    if (!AddFlow || (button != 1 && button != 2)) return;
    // A drawn link lands with its place in the definition, a move touches looks, and the
    // reports of a click give the clicked element its documentation placeholders: none of it
    // changes whether the definition agrees with the nets.
    cDocument::DefinitionKept kept(doc_);
    const auto keep = qScopeGuard([&] {
        if (std::uncaught_exceptions() == 0) kept.done();
    });
    DiagramControl& diagram = *AddFlow;
    const QPointF p = diagramPoint(diagram, x, y);
    const int zone = diagram.HitZone();

    if (button == 2) {
        if (mAssigning) {
            // The right button ends the assignment with nothing bound.
            mAssigning = false;
            if (ofrmDocument) ofrmDocument->CancelAssign();
            diagram.setMousePointer(PointerDefault);
            platform::Cursors::setScreenPointer(platform::Cursors::Default);
            return;
        }
        if (zone == DiagramCode::ZoneNode) {
            if (DiagramNode* node = takeNodeAt(diagram, p, Taken::ByRightClick)) NotifyClickEntity(node);
        } else if (zone == DiagramCode::ZoneDiagram) {
            NotifyClickInDiagram();
        } else if (zone == DiagramCode::ZoneLink) {
            if (DiagramLink* link = takeLinkAt(diagram, p, Taken::ByRightClick)) NotifyClickLink(link);
        }
        if (mPendingTool != MouseTool || !doc_.oNotifier) return;
        const float px = float(x + diagram.Left());
        const float py = float(y + diagram.Top());
        const int nodes = diagram.SelNodes().Count();
        const int links = diagram.SelLinks().Count();
        switch (diagram.HitZone()) {
        case DiagramCode::ZoneDiagram:
            doc_.oNotifier->RaiseRightButtonInEntity(px, py, 0);
            break;
        case DiagramCode::ZoneNode:
            if (nodes > 0) doc_.oNotifier->RaiseRightButtonInEntity(px, py, links > 0 ? 3 : 1);
            break;
        case DiagramCode::ZoneLink:
            if (links > 0) doc_.oNotifier->RaiseRightButtonInEntity(px, py, nodes > 0 ? 3 : 2);
            break;
        default:
            break;
        }
        return;
    }

    if (mAssigning) {
        // Assignment to a menu item: any release but on a bend point ends it; only an
        // activity answers it.
        if (zone == DiagramCode::ZoneLinkPoint || zone > DiagramCode::ZoneLink) return;
        mAssigning = false;
        const auto pointers = qScopeGuard([&] {
            diagram.setMousePointer(PointerDefault);
            platform::Cursors::setScreenPointer(platform::Cursors::Default);
        });
        const DiagramNode* node = isNodeZone(zone) ? takeNodeAt(diagram, p, Taken::ByLeftClick) : nullptr;
        const QString type = node ? node->Tag() : QString();
        if (type == QLatin1String("Activity") || type == QLatin1String("Initial_Activity") ||
            type == QLatin1String("External_Process")) {
            qint32 actId = 0;
            const bool found = step(
                [&] { actId = NetManager().GetEntityActId(doc_.CurrentNet(), NetFormat::keyId(node->Key()), type); },
                [](const Failure& f) { General::ReportError(f, QStringLiteral("cDocument.AddFlow_MouseUp")); });
            if (found) {
                if (ofrmDocument) ofrmDocument->SelectedActivityForAssign(actId, type);
                // The binding is a change of the tree panel: no later step may take it back.
                ofrmDocument_InformarCambio(true);
                return;
            }
        }
        if (ofrmDocument) ofrmDocument->CancelAssign();
        return;
    }

    doc_.MarkChanged();
    Taken taken = Taken::ByLeftClick;
    switch (diagram.LastUserAction()) {
    case DiagramCode::ActionLinkDrawn:
        LinkDrawn();
        if (!(shift & DiagramCode::ShiftCtrl)) taken = Taken::ByLinkDrawn;
        break;
    case DiagramCode::ActionMoved:
    case DiagramCode::ActionResized:
    case DiagramCode::ActionLinkReshaped:
        doc_.SaveNet();
        break;
    default:
        break;
    }

    if (zone == DiagramCode::ZoneDiagram) {
        NotifyClickInDiagram();
    } else if (zone == DiagramCode::ZoneLink) {
        if (DiagramLink* link = takeLinkAt(diagram, p, Taken::ByLeftClick)) NotifyClickLink(link);
    } else if (isNodeZone(zone)) {
        if (DiagramNode* node = takeNodeAt(diagram, p, taken)) NotifyClickEntity(node);
    }
}

// The link the user has just drawn: the rules decide; a link they allow is made again by the
// net manager, with its border entity and its place in the definition, in one step.
void DocumentView::LinkDrawn() {
    DiagramControl& diagram = *AddFlow;
    DiagramLink* drawn = diagram.SelectedLink();
    if (!drawn || !drawn->Org() || !drawn->Dst()) return;
    const QString orgKey = drawn->Org()->Key(), dstKey = drawn->Dst()->Key();
    const QString orgType = drawn->Org()->Tag(), dstType = drawn->Dst()->Tag();
    // The link as drawn goes whatever the rules say (and should asking them fail): it carries
    // no key and no entry of the net.
    diagram.RemoveLink(drawn);
    const bool allowed = cGraphicRestriction().ValidateLink(orgType, dstType) &&
                         cGraphicRestriction().ValidateLinkInOut(doc_.CurrentNet(), orgKey, dstKey, orgType, dstType);
    if (!allowed) return;

    const QString folder = entitiesPatternFolder(doc_.Definition());
    const int linksBefore = int(diagram.allLinks().size());
    try {
        ModelTransaction transaction;
        doc_.AddLinkToNet(diagram, orgKey, orgType, dstKey, folder);
        doc_.AddEntitiesToSubnet(orgKey, dstKey);
        doc_.AddLinkToBusinessProcess(orgKey, dstKey, folder);
        transaction.commit();
    } catch (...) {
        if (int(diagram.allLinks().size()) > linksBefore) diagram.RemoveLink(diagram.allLinks().last());
        throw;
    }
    doc_.SaveNet();
}

// ---- the diagram's keys and double-click ----------------------------------------------------

void DocumentView::Addflow_KeyDown(qint16 keyCode, qint16) {
    const auto pointerBack = qScopeGuard([] { platform::Cursors::setScreenPointer(platform::Cursors::Default); });
    if (!AddFlow) return;
    DiagramControl& diagram = *AddFlow;
    NetManager netManager;
    netManager.MsgRemoveEntitiesByRelated(doc_.MsgRemoveEntitiesByRelated);
    netManager.MsgRemoveEntityByRelatedButAsk(doc_.MsgRemoveEntityByRelatedButAsk);
    netManager.MsgRemoveEntityByRelatedToRefined(doc_.MsgRemoveEntityByRelatedToRefined);
    netManager.MsgRemoveLink(doc_.MsgRemoveLink);

    switch (keyCode) {
    case KeyDelete: {
        // Whatever went, and also when a step of it failed, the panel shows nothing taken out.
        const auto panelBack = qScopeGuard([this] { quietStep([&] { ShowNetIfShownRemoved(); }); });
        const qsizetype objectsBefore = diagram.Nodes().Count() + diagram.allLinks().size();
        const quint64 editsBefore = doc_.Definition().edits();
        const bool consistent = doc_.DefinitionKnownConsistent();
        if (diagram.SelectedNode()) doc_.RemoveSelectedNode(netManager, diagram);
        if (diagram.SelNodes().Count() > 0) doc_.RemoveSelectedNodes(netManager, diagram);
        if (diagram.SelectedLink()) doc_.RemoveSelectedLink(netManager, diagram);
        platform::Cursors::setScreenPointer(platform::Cursors::Hourglass);
        doc_.RefreshBPByDelete2(netManager, consistent);
        platform::Cursors::setScreenPointer(platform::Cursors::Default);
        // Refused questions leave the document as it was, and a deletion that took nothing and
        // changed nothing is no step: no undo step, and Redo stays offered.
        if (diagram.Nodes().Count() + diagram.allLinks().size() != objectsBefore)
            doc_.MarkChanged();
        else if (doc_.Definition().edits() == editsBefore)
            break;
        if (ofrmDocument) {
            ofrmDocument->RefreshNets(doc_.Nets(), doc_.CurrentNetId());
            ofrmDocument->SetNets(doc_.Nets());
            ofrmDocument->RefreshMenuItemsByDelete();
        }
        bool netsDeleted = false;
        netManager.GetNetsDeleted(netsDeleted);
        if (netsDeleted)
            doc_.InicializarVector();
        else
            doc_.SaveNet();
        break;
    }
    case KeyZoomIn:
    case KeyZoomOut:
    case KeyZoomReset: {
        int xZoom = 100, yZoom = 100;
        if (keyCode == KeyZoomIn) {
            const bool over = diagram.XZoom() + ZoomStep > ZoomMax;
            xZoom = over ? ZoomMax : diagram.XZoom() + ZoomStep;
            yZoom = over ? ZoomMax : diagram.YZoom() + ZoomStep;
        } else if (keyCode == KeyZoomOut) {
            const bool under = diagram.XZoom() - ZoomStep < ZoomMin;
            xZoom = under ? ZoomMin : diagram.XZoom() - ZoomStep;
            yZoom = under ? ZoomMin : diagram.YZoom() - ZoomStep;
        }
        diagram.setXZoom(xZoom);
        diagram.setYZoom(yZoom);
        doc_.MarkChanged();
        if (doc_.oNotifier) doc_.oNotifier->RaiseZoomChange(diagram.XZoom());
        doc_.SaveNet();
        break;
    }
    default:
        break;
    }
}

void DocumentView::DeleteSelectedEntities() { Addflow_KeyDown(KeyDelete, 0); }

void DocumentView::AddFlow_DblClick() {
    if (mAssigning || !AddFlow) return;
    DiagramControl& diagram = *AddFlow;
    DiagramNode* node = diagram.SelectedNode();
    // The press of a double-click on the empty diagram has cleared the selection: the process's
    // own dialog opens, and what it changed is no step to undo.
    const QString tag = node ? node->Tag() : QString();
    if (!node) {
        // Two or more selected open nothing: nothing to start the history again after.
        if (EditBPProperties()) doc_.RestartHistory();
    } else if (tag == NetFormat::RefinedActivity) {
        const QString folder = entitiesPatternFolder(doc_.Definition());
        doc_.SaveDiagramToNet(diagram, folder);
        NetManager netManager;
        qint32 subNetId = 0;
        netManager.GetSubNetId(doc_.CurrentNet(), node->Key(), NetFormat::RefinedActivity, subNetId);
        // A subnet that is missing or cannot be drawn leaves the document on its net.
        doc_.ShowNet(subNetId);
        if (ofrmDocument) ofrmDocument->SelectNet(subNetId);
        doc_.RestartNetHistory();
    } else if (NetFormat::isBorderType(tag)) {
        doc_.GoToParentNet();
        doc_.RestartNetHistory();
    } else if (tag != NetFormat::TitleEntity) {
        // The editor's OK is one change of the document: the history starts again from it.
        if (EditBPProperties()) doc_.RestartHistory();
    }
}

// The window reports the control's errors and keeps the control's own message away.
void DocumentView::AddFlow_Error() {}
