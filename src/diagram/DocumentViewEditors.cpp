// The view's opening of the entity editors: the dialog that fits the entity selected on the
// diagram gets the document, the entity and its hooks, and what it hands back after OK goes
// into the net, the diagram and the document.

#include "diagram/DocumentView.h"
#include "document/cDocument.h"
#include "core/General.h"
#include "editors/activity/ActivityEditor.h"
#include "editors/entities/ProcessPropertiesEditor.h"
#include "editors/entities/frmEditOrgFrame.h"
#include "editors/states/StateEditor.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramNode.h"
#include "platform/diagram/NetFormat.h"
#include "platform/diagram/NetManager.h"
#include "platform/controls/ImageList.h"
#include "platform/diagram/DiagramPicture.h"
#include "platform/processmodel/BusinessProcess.h"

namespace {
bool isActivityKind(const QString& type) {
    return type == NetFormat::Activity || type == NetFormat::FinalActivity || type == NetFormat::InitialActivity ||
           type == NetFormat::ExternalProcess;
}

// Whether an event of the activity has a dispatcher condition with a dispatcher.
bool hasDispatchers(const ProcessActivity& activity) {
    for (const ActivityEvent& event : activity.GetEventList())
        for (const DispatcherCondition& condition : event.GetConditions().GetList())
            if (!condition.GetDispatchers().GetList().isEmpty()) return true;
    return false;
}

// The process's new description where the document shows it: the root net's title on the
// diagram, the caption bar over it and the nets tree.
ProcessPropertiesHooks processHooks(DocumentView& view) {
    ProcessPropertiesHooks hooks;
    hooks.storeTitle = [&view](const XmlNode& description) {
        view.ChangeBusinessProcesDescription(description);
        // Giving the title its text selects it; the dialog opened with nothing selected.
        if (DiagramControl* diagram = view.Diagram()) diagram->ClearSelection();
    };
    return hooks;
}
}  // namespace

bool DocumentView::EditBPProperties() {
    return traced("cDocument.EditBPProperties", [&] {
        if (!AddFlow) return false;
        DiagramControl& diagram = *AddFlow;
        // Nothing selected opens the process's own dialog, and two or more nothing.
        if (diagram.SelNodes().Count() == 0) {
            // The process's OK is one step of the undo history.
            if (EditProcessProperties(doc_, processHooks(*this)).accepted) doc_.SaveNet();
            return true;
        }
        if (diagram.SelNodes().Count() != 1) return false;
        DiagramNode* node = diagram.SelectedNode();
        if (!node) return false;
        const QString type = node->Tag();
        if (type == NetFormat::Note || type == NetFormat::FreeEntity) {
            if (!mShapeTextEditor) return false;
            mShapeTextEditor();
            return true;
        }
        if (isActivityKind(type)) {
            editActivityOf(*node);
            return true;
        }
        if (type == NetFormat::RefinedActivity) {
            editRightsOf(*node, true);
            return true;
        }
        if (type == NetFormat::OrganizationalFrame) {
            editRightsOf(*node, false);
            return true;
        }
        const bool isState = type == NetFormat::State;
        const bool isSubprocess = type == NetFormat::Subprocess;
        if (!isState && !isSubprocess) return false;

        NetManager nets;
        const qint32 entityId = NetFormat::keyId(node->Key());
        const XmlNode entity = nets.GetEntityNode(doc_.CurrentNet(), entityId, type);
        const StateEditResult result =
            isState ? EditState(doc_, nets.GetEntitySttId(doc_.CurrentNet(), entityId, type), entity)
                    : EditSubprocess(doc_, nets.GetEntitySubProId(doc_.CurrentNet(), entityId, type), entity);
        if (!result.accepted) return true;

        ChangeEntityText(result.entity);
        doc_.MarkChanged();
        // The links that carry the state's conditions show their texts as edited.
        doc_.SetStateConditionTexts(result.stateId);
        nets.RefreshNodeLinks(doc_.CurrentNet(), node);
        diagram.Refresh();
        return true;
    });
}

void DocumentView::editRightsOf(DiagramNode& node, bool refined) {
    traced(refined ? QStringLiteral("EditRefinedActivityProperties") : QStringLiteral("EditOrgFrameProperties"), [&] {
        NetManager nets;
        const XmlNode& net = doc_.CurrentNet();
        EntityRightsPlace place;
        place.entityId = General::GetIdNumber(node.Key());
        place.entity = nets.GetEntityNode(net, place.entityId, node.Tag());
        place.netId = nets.GetNetId(net);
        nets.GetSubNetId(net, node.Key(), node.Tag(), place.subNetId);
        const EntityRightsResult result =
            refined ? EditRefinedActivityProperties(doc_, place) : EditOrgFrameProperties(doc_, place);
        if (result.accepted) ChangeEntityText(result.entity);
    });
}

void DocumentView::editActivityOf(DiagramNode& node) {
    NetManager nets;
    const QString type = node.Tag();
    const qint32 entityId = NetFormat::keyId(node.Key());
    const DiagramPicture before = node.Picture();
    const qint32 activityId = nets.GetEntityActId(doc_.CurrentNet(), entityId, type);
    ProcessActivities activities = doc_.GetBusinessProcess().GetActivities();
    bool wasAutomatic = false;
    bool hadDispatchers = false;
    if (activities.Exists(activityId)) {
        const ProcessActivity activity = activities.Item(activityId);
        wasAutomatic = activity.GetExecution() == QLatin1String("A");
        hadDispatchers = hasDispatchers(activity);
    }
    ActivityEditorHooks hooks = shippedActivityHooks();
    hooks.server = mServerClient;
    const ActivityEditResult result =
        EditActivity(doc_, activityId, nets.GetEntityNode(doc_.CurrentNet(), entityId, type), hooks);
    if (!result.accepted) return;
    ChangeEntityText(result.entity);

    // The dispatcher marker follows the activity's dispatchers.
    if (result.dispatchers) {
        if (node.Transparent() && node.DrawStyle() == 5) ChangeToDefaultSettings();
        const platform::ImageList pictures =
            platform::ImageList::shipped(QStringLiteral("frmDispatcherSelector"), QStringLiteral("imgIconos"));
        PutPictureDispatcher(pictures.exists(QStringLiteral("Dispatcher"))
                                 ? DiagramPicture::fromImage(pictures.picture(QStringLiteral("Dispatcher")).toImage())
                                 : DiagramPicture());
    } else if (!before.hasContent() || hadDispatchers) {
        PutPictureDispatcher(DiagramPicture());
    } else {
        node.setPicture(before);
    }

    // Automatic activities are cyan; one that stops being automatic takes the standard fill.
    if (type == NetFormat::Activity && activities.Exists(activityId)) {
        if (activities.Item(activityId).GetExecution() == QLatin1String("A")) {
            node.setTransparent(false);
            node.setFillColor(0xFFFF00);
        } else if (wasAutomatic) {
            node.setTransparent(false);
            node.setFillColor(0x80FFFF);
        }
    }
    doc_.MarkChanged();
    if (AddFlow) AddFlow->Refresh();
}
