// The document's commands on the diagram as a whole and on its window: automatic layouts, the
// default look of the selected entities, the three docked panels, the skin and the diagram's
// handle. The look commands of the net (grid, colours, zoom) are in src/nets/cDocumentNetView.cpp.

#include "diagram/DocumentView.h"
#include "document/cDocument.h"

#include "base/UiServices.h"
#include "core/General.h"
#include "docwindow/frmDocument.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramLayouts.h"
#include "platform/diagram/DiagramLink.h"
#include "platform/diagram/DiagramNode.h"
#include "platform/diagram/DiagramPicture.h"
#include "platform/diagram/NetManager.h"

namespace {

// Every link of the diagram once: the links leaving each node.
template <class F>
void forEachLink(DiagramControl& diagram, F&& visit) {
    for (DiagramNode* node : diagram.Nodes())
        for (DiagramLink* link : node->OutLinks()) visit(*link);
}

// The failure number with which a layout refuses a diagram it cannot arrange.
constexpr qint32 LayoutRefused = 1000;

}  // namespace

void DocumentView::ChangeLayout(qint32 layout) {
    traced("cDocument.ChangeLayout", [&] {
        if (AddFlow) {
            DiagramControl& diagram = *AddFlow;
            // The layouts may straighten the links: their line style waits in the spare number.
            forEachLink(diagram, [](DiagramLink& link) { link.setUserData(link.LineStyle()); });
            try {
                switch (layout) {
                case 0:
                    LayoutTree().Layout(diagram);
                    break;
                case 1:
                    LayoutHierarchical().Layout(diagram);
                    break;
                case 2:
                    LayoutSymmetric().Layout(diagram);
                    break;
                default:
                    break;
                }
            } catch (const Failure& f) {
                if (f.number != LayoutRefused) throw;
                // A refusal is the user's information, not a failure; nothing changed.
                ui().message({f.description, General::ApplicationTitle(), MsgIcon::Information, MsgButtons::Ok});
                return;
            }
            forEachLink(diagram, [](DiagramLink& link) { link.setLineStyle(link.UserData()); });
        }
        doc_.MarkChanged();
    });
}

void DocumentView::ChangeToDefaultSettings() {
    traced("cDocument.ChangeToDefaultSettings", [&] {
        const XmlNode folderNode =
            doc_.Definition().selectSingleNode(QStringLiteral("/BPDefinition/Properties/EntitiesPatternPath"));
        if (!folderNode)
            throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document names no folder of entity patterns"));
        const QString folder = folderNode.text();
        if (AddFlow) {
            NetManager nets;
            int handled = 0;
            for (DiagramNode* node : AddFlow->SelNodes().toList()) {
                nets.SetNodeDefaultSettings(node, folder);
                node->setPicture(DiagramPicture::empty());
                ++handled;
            }
            if (handled > 0) doc_.SaveNet();
            AddFlow->Refresh();
        }
        doc_.MarkChanged();
    });
}

namespace {
// The window shows or hides the panel in its docking host; it reports its own failures.
void showPanel(frmDocument* window, const QString& key, bool visible) {
    if (!window) return;
    if (visible)
        window->FormShow(key);
    else
        window->FormHide(key);
}
}  // namespace

void DocumentView::ChangeStatusPanelDocumentation(bool visible) {
    traced("cDocument.ChangeStatusPanelDocumentation", [&] {
        doc_.SetDocPanelVisible(visible);
        showPanel(ofrmDocument, frmDocument::KeyDocumentation, visible);
        doc_.MarkChanged();
    });
}

void DocumentView::ChangeStatusPanelTasks(bool visible) {
    traced("cDocument.ChangeStatusPanelTasks", [&] {
        doc_.SetTasksPanelVisible(visible);
        showPanel(ofrmDocument, frmDocument::KeyTasks, visible);
        doc_.MarkChanged();
    });
}

void DocumentView::ChangeStatusPanelTrees(bool visible) {
    traced("cDocument.ChangeStatusPanelTrees", [&] {
        doc_.SetTreesPanelVisible(visible);
        showPanel(ofrmDocument, frmDocument::KeyTrees, visible);
        doc_.MarkChanged();
    });
}

void DocumentView::ChangeSettings() {
    traced("cDocument.ChangeSettings", [&] {
        if (ofrmDocument) ofrmDocument->ChangeSettings();
    });
}

qint32 DocumentView::GetAddFlowHandle() {
    return traced("cDocument.GetAddFlowHandle", [&] {
        if (!AddFlow) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document has no window"));
        return AddFlow->handle();
    });
}
