// The edits the view makes on the net on display: the net manager changes the diagram and the
// net together, and the document hands it the net. Each runs inside the caller's transaction,
// which records here what the edit is about to change.

#include "document/cDocument.h"

#include "document/DocumentSurface.h"
#include "nets/ModelTransaction.h"
#include "platform/diagram/NetFormat.h"
#include "platform/diagram/NetManager.h"
#include "platform/processmodel/BusinessProcess.h"

namespace {
// The counter that AddNet rewrites with the id of the net it creates.
const QString LastNetIdPath = QStringLiteral("/BPDefinition/DovediREVaraz/LastNetId");

// Adding entities to the net changes its counter and its list of entities.
void recordNetGrowth(const XmlNode& net) {
    // keep is given the single element whose value is replaced, grow the list that gains children.
    // Both must be called before the edit, while the old content is still there to record.
    ModelTransaction::keep(net.child(QStringLiteral("LastEntityId")));
    ModelTransaction::grow(net.child(QStringLiteral("Entities")));
}
}  // namespace

void cDocument::CreateEntityOnNet(DiagramControl& diagram, double x, double y, const QString& type,
                                  const QString& entityPatternFolder, const XmlNode& languages) {
    recordNetGrowth(mCurrentNet);
    // CreateEntity needs a variable for its result; the value is not read here.
    qint32 result = 0;
    NetManager().CreateEntity(mCurrentNet, x, y, diagram, type, entityPatternFolder, languages, result);
}

// Fills in the net on display and leaves the transaction to the overload it calls.
void cDocument::AddEntityToBusinessProcess(const QString& nodeKey, const QString& entityType) {
    AddEntityToBusinessProcess(mCurrentNet, nodeKey, entityType);
}

qint32 cDocument::AddSubnetForEntity(const QString& entityKey, const QString& entityType, const QString& title) {
    // AddNet writes the new id into LastNetId and appends the net to mNets, so both are recorded
    // first.
    ModelTransaction::keep(mDomDefinition.selectSingleNode(LastNetIdPath));
    ModelTransaction::grow(mNets);
    // The net on display becomes the parent. AddNet goes by the larger of LastNetId and the
    // highest net id present: with 5 and 7 the new net gets 8.
    const qint32 subNetId = AddNet(mDomDefinition, mCurrentNetId, title);
    // Ties the entity to its new net; this has to wait until AddNet has given out the id.
    NetManager().SetEntitySubNetId(mCurrentNet, entityKey, entityType, subNetId);
    return subNetId;
}

void cDocument::AddLinkToNet(DiagramControl& diagram, const QString& orgKey, const QString& orgType,
                             const QString& dstKey, const QString& entityPatternFolder) {
    NetManager netManager;
    // The link goes into the OutLinks of its origin entity, so that entity is found first, by the
    // number in its key and its type, and only its list is recorded.
    const XmlNode origin = netManager.GetEntityNode(mCurrentNet, NetFormat::keyId(orgKey), orgType);
    ModelTransaction::keep(mCurrentNet.child(QStringLiteral("LastLinkId")));
    ModelTransaction::grow(origin.child(QStringLiteral("OutLinks")));
    qint32 result = 0;
    netManager.AddLink(mCurrentNet, orgKey, dstKey, diagram, entityPatternFolder, result);
}

// Pasted entities can bring links and nets of their own, so the link counter, the net counter and
// the net list are recorded besides the entity counter and list.
void cDocument::PasteEntitiesToNet(DiagramControl& diagram, const QString& entityPatternFolder,
                                   const XmlNode& languages) {
    recordNetGrowth(mCurrentNet);
    ModelTransaction::keep(mCurrentNet.child(QStringLiteral("LastLinkId")));
    ModelTransaction::keep(mDomDefinition.selectSingleNode(LastNetIdPath));
    ModelTransaction::grow(mNets);
    qint32 result = 0;
    NetManager().PasteEntities(mCurrentNet, entityPatternFolder, diagram, languages, result);
}

// The caller supplies the NetManager and should keep it: RefreshBPByDelete2 reads from it
// afterwards what was removed.
void cDocument::RemoveSelectedNode(NetManager& netManager, DiagramControl& diagram) {
    netManager.DeleteSelectedNode(mCurrentNet, mNets, diagram);
}

void cDocument::RemoveSelectedNodes(NetManager& netManager, DiagramControl& diagram) {
    netManager.DeleteSelectedNodes(mCurrentNet, mNets, diagram);
}

void cDocument::RemoveSelectedLink(NetManager& netManager, DiagramControl& diagram) {
    // The nets come before the current net here, the reverse of the two node deletions above.
    netManager.DeleteSelectedLink(mNets, mCurrentNet, diagram);
}

void cDocument::SaveDiagramToNet(DiagramControl& diagram, const QString& entityPatternFolder) {
    DefinitionKept kept(*this);  // looks only
    NetManager().SaveDiagram(mCurrentNet, diagram, entityPatternFolder);
    // Cleared only after SaveDiagram returns; if it throws, the flag stays as it was and the edits
    // still count as unwritten.
    mDiagramUnwritten = false;
    kept.done();
}

void cDocument::StoreShownNet(const QString& entityPatternFolder) {
    DefinitionKept kept(*this);  // looks only
    // With a surface and a net, the diagram is stored. With a surface but no net, unwritten edits
    // are an error. Without a surface, or with nothing unwritten, there is nothing to do and the
    // call succeeds.
    if (mSurface && mCurrentNet) {
        mSurface->storeNet(mCurrentNet, entityPatternFolder);
        mDiagramUnwritten = false;
    } else if (mSurface && mDiagramUnwritten) {
        // A save that went on would report success over edits the file leaves out.
        throw Failure(FailureNo::ObjectNotSet,
                      QStringLiteral("There is no net on display to write the diagram's edits into"));
    }
    kept.done();
}

void cDocument::SetSelectedEntitiesText(DiagramControl& diagram, const XmlNode& texts) {
    NetManager().SetSelectedEntitiesText(mNets, mCurrentNet, diagram, texts);
}

void cDocument::SetRootNetTitle(const XmlNode& description) {
    NetManager nets;
    // When the root net is on display, the node already in hand is used and no search is needed.
    if (mCurrentNetId == mRootNetId) {
        nets.SetTitleText(mCurrentNet, description);
        return;
    }
    // The id is passed as a number, so NetId is compared by value and not as text.
    XmlNode root =
        mNets.selectSingleNode(QStringLiteral("Net[NetId=$id]"), {{QStringLiteral("id"), double(mRootNetId)}});
    // A document without that net is left unchanged, and no error is raised.
    if (root) nets.SetTitleText(root, description);
}

void cDocument::ShowNetTexts(DiagramControl& diagram, bool show) { NetManager().ShowTexts(mCurrentNet, diagram, show); }

// Writes the description of each of the state's conditions to its link, which is identified by the
// state's id together with the condition's id. An unknown state id does nothing.
void cDocument::SetStateConditionTexts(qint32 stateId) {
    const ProcessState state = GetBusinessProcess().GetStates().Item(QString::number(stateId));
    if (state.isNull()) return;
    NetManager nets;
    for (StateCondition condition : state.GetConditionList()) {
        // SetLinkCondition takes a place for a diagram link; it is reset for each condition and
        // not looked at afterwards.
        DiagramLink* unused = nullptr;
        nets.SetLinkCondition(mNets, mCurrentNet, condition.GetDescriptionNode(), state.GetId(), condition.GetId(),
                              unused);
    }
}
