// The document's commands on the diagram as a whole and on its window: automatic layouts, the
// default look of the selected entities, the three docked panels, the skin and the diagram's
// handle. The look commands of the net (grid, colours, zoom) are in src/nets/cDocumentNetView.cpp.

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

void cDocument::ChangeLayout(qint32 layout) {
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
        MarkChanged();
    });
}

void cDocument::ChangeToDefaultSettings() {
    traced("cDocument.ChangeToDefaultSettings", [&] {
        const XmlNode folderNode =
            mDomDefinition.selectSingleNode(QStringLiteral("/BPDefinition/Properties/EntitiesPatternPath"));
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
            if (handled > 0) SaveNet();
            AddFlow->Refresh();
        }
        MarkChanged();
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

void cDocument::ChangeStatusPanelDocumentation(bool visible) {
    traced("cDocument.ChangeStatusPanelDocumentation", [&] {
        mDocPanelVisible = visible;
        showPanel(ofrmDocument, frmDocument::KeyDocumentation, visible);
        MarkChanged();
    });
}

void cDocument::ChangeStatusPanelTasks(bool visible) {
    traced("cDocument.ChangeStatusPanelTasks", [&] {
        mTasksPanelVisible = visible;
        showPanel(ofrmDocument, frmDocument::KeyTasks, visible);
        MarkChanged();
    });
}

void cDocument::ChangeStatusPanelTrees(bool visible) {
    traced("cDocument.ChangeStatusPanelTrees", [&] {
        mTreesPanelVisible = visible;
        showPanel(ofrmDocument, frmDocument::KeyTrees, visible);
        MarkChanged();
    });
}

void cDocument::ChangeSettings() {
    traced("cDocument.ChangeSettings", [&] {
        if (ofrmDocument) ofrmDocument->ChangeSettings();
    });
}

qint32 cDocument::GetAddFlowHandle() {
    return traced("cDocument.GetAddFlowHandle", [&] {
        if (!AddFlow) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document has no window"));
        return AddFlow->handle();
    });
}
