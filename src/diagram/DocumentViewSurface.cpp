// The view as the document's surface: what the document's own work (undo, the write-back of
// the net on display, drawing a net and its look, the ends of a drawn link) asks of the diagram.

#include "diagram/DocumentView.h"

#include "core/General.h"
#include "docwindow/frmDocument.h"
#include "document/cDocument.h"
#include "platform/BackgroundFileEngine.h"
#include "platform/Notifier.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramLink.h"
#include "platform/diagram/DiagramNode.h"
#include "platform/diagram/NetFormat.h"
#include "platform/diagram/NetManager.h"

double DocumentView::scrollX() const { return AddFlow ? AddFlow->ScrollX() : 0.0; }

double DocumentView::scrollY() const { return AddFlow ? AddFlow->ScrollY() : 0.0; }

void DocumentView::clear() {
    if (!AddFlow) return;
    AddFlow->SelectAll();
    AddFlow->DeleteSelection();
}

void DocumentView::drawNet(const XmlNode& net) {
    if (!AddFlow) return;
    qint32 flag = 0;
    NetManager().LoadDiagram(*AddFlow, net, nullptr, flag);
}

void DocumentView::applyLook(const NetLook& look) {
    if (!AddFlow) return;
    if (look.showGrid) AddFlow->setShowGrid(*look.showGrid);
    if (look.snapToGrid) AddFlow->setSnapToGrid(*look.snapToGrid);
    if (look.gridSize) {
        AddFlow->setXGrid(*look.gridSize);
        AddFlow->setYGrid(*look.gridSize);
    }
    if (look.gridColor) AddFlow->setGridColor(*look.gridColor);
    if (look.gridStyle) AddFlow->setGridStyle(*look.gridStyle);
    if (look.backColor) AddFlow->setBackColor(*look.backColor);
    if (look.zoom) {
        AddFlow->setXZoom(*look.zoom);
        AddFlow->setYZoom(*look.zoom);
    }
}

void DocumentView::refresh() {
    if (AddFlow) AddFlow->Refresh();
}

void DocumentView::storeNet(XmlNode& net, const QString& entityPatternFolder) {
    if (!AddFlow) return;
    NetManager netManager;
    QString folder = entityPatternFolder;
    BackgroundFileEngine::SaveNet(net, netManager, *AddFlow, folder);
}

bool DocumentView::differsFrom(const XmlNode& net) const {
    if (!AddFlow) return false;
    QList<DiagramNode*> nodes;
    QList<DiagramLink*> links;
    return AddFlow->changesSince(net, nodes, links) && !(nodes.isEmpty() && links.isEmpty());
}

std::optional<DocumentSurface::Entity> DocumentView::entity(const QString& key) const {
    if (!AddFlow) return std::nullopt;
    const DiagramNode* node = AddFlow->Nodes().Find(key);
    if (!node) return std::nullopt;
    return Entity{node->Tag(), node->Left(), node->Top(), node->Width(), node->Height()};
}

QStringList DocumentView::linksBetween(const QString& orgKey, const QString& dstKey) const {
    QStringList keys;
    const DiagramNode* node = AddFlow ? AddFlow->Nodes().Find(orgKey) : nullptr;
    if (!node) return keys;
    for (DiagramLink* l : node->OutLinks())
        if (l->Dst() && l->Dst()->Key() == dstKey && NetFormat::isEntityKey(l->Key())) keys << l->Key();
    return keys;
}

void DocumentView::showCondition(XmlNode& net, const XmlNode& description, qint32 sttId, qint32 conditionId,
                                 const QString& orgKey, const QString& linkKey) {
    if (!AddFlow) return;
    DiagramControl& diagram = *AddFlow;
    DiagramLink* drawn = nullptr;
    if (const DiagramNode* org = linkKey.isEmpty() ? nullptr : diagram.Nodes().Find(orgKey))
        for (DiagramLink* l : org->OutLinks())
            if (l->Key() == linkKey) {
                drawn = l;
                break;
            }
    NetManager netManager;
    if (drawn) netManager.ShowLinkCondition(net, description, sttId, conditionId, *drawn);
    const qint32 showTexts = netManager.GetShowTexts(net);
    if (showTexts == 1) {
        netManager.ShowTexts(net, diagram, false);
    } else if (showTexts == 2) {
        const DiagramLinkList selected = diagram.SelLinks();
        if (!selected.isEmpty() && selected.Item(1)->Org()) {
            if (const DiagramNode* origin = diagram.Nodes().Find(selected.Item(1)->Org()->Key())) {
                for (DiagramLink* l : origin->OutLinks().toList()) {
                    const QString t = l->Dst() ? l->Dst()->Tag() : QString();
                    if (t == NetFormat::Activity || t == NetFormat::FinalActivity || t == NetFormat::ExternalProcess) {
                        l->setSelected(true);
                        netManager.ShowTexts(net, diagram, true);
                    }
                }
            }
        }
        if (drawn) drawn->setSelected(true);
    }
    diagram.Refresh();
}

void DocumentView::showRestoredNet(double scrollX, double scrollY, RestoreWatch* shown) {
    traced("cDocument.windowShowRestoredNet", [&] {
        if (!AddFlow || !doc_.CurrentNet()) return;
        const XmlNode& net = doc_.CurrentNet();
        DiagramControl& diagram = *AddFlow;
        diagram.wholeFrame();
        NetManager nets;
        // Each look only where the restored net's differs: a zoom set again lays the whole
        // scene out again, and the view is refreshed once below anyway.
        const auto set = [](auto current, auto wanted, auto apply) {
            if (current != wanted) apply(wanted);
        };
        set(diagram.ShowGrid(), nets.GetNetShowGrid(net), [&](bool v) { diagram.setShowGrid(v); });
        set(diagram.BackColor(), nets.GetNetBackColor(net), [&](qint32 v) { diagram.setBackColor(v); });
        set(diagram.GridColor(), nets.GetNetGridColor(net), [&](qint32 v) { diagram.setGridColor(v); });
        const double grid = nets.GetNetGridSize(net);
        set(diagram.XGrid(), grid, [&](double v) { diagram.setXGrid(v); });
        set(diagram.YGrid(), grid, [&](double v) { diagram.setYGrid(v); });
        set(diagram.GridStyle(), nets.GetNetGridStyle(net), [&](qint32 v) { diagram.setGridStyle(v); });
        diagram.setSnapToGrid(nets.GetNetSnapToGrid(net));
        const qint32 zoom = nets.GetNetZoom(net);
        set(diagram.XZoom(), zoom, [&](qint32 v) { diagram.setXZoom(v); });
        set(diagram.YZoom(), zoom, [&](qint32 v) { diagram.setYZoom(v); });
        // Where the restore kept the net's Entities element, only what changed there is drawn
        // again; the whole net otherwise.
        bool drawn = false;
        if (shown && shown->entities && shown->entities == net.child("Entities")) {
            const XmlChildWatch::Changes changes = shown->watch.take();
            drawn = !changes.lost && nets.redrawEntities(diagram, net, changes.children);
        }
        if (!drawn) {
            diagram.SelectAll();
            diagram.DeleteSelection();
            qint32 flag = 0;
            nets.LoadDiagram(diagram, net, ofrmDocument ? ofrmDocument->flowGraficos : nullptr, flag);
        }
        diagram.ClearSelection();
        diagram.setScrollX(scrollX);
        diagram.setScrollY(scrollY);
        diagram.Refresh();
    });
    // The zoom and grid tools follow the restored net, not the one before the step. Telling
    // them is no part of the restore: a tool that cannot follow leaves the restore done.
    quietStep([&] {
        if (doc_.oNotifier && AddFlow && doc_.IsActiveDocument()) doc_.oNotifier->RaiseZoomChange(AddFlow->XZoom());
    });
    // The panels and the caption bar follow the restored tree when the document says it was
    // restored (treeRestored, followRestoredTree).
    quietStep([&] { doc_.NotifyNetShown(); });
}
