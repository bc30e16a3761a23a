// The process definition kept in step with the drawing: the model objects of new entities,
// the permissions of new frames, the border entities and definition entries of new links, and
// the pass that follows a deletion. The work is done by DefinitionObjects, LinkDefinition and
// DeletionPass; each operation here is one transaction: a failure leaves the definition and
// the nets as they were.

#include "document/cDocument.h"

#include "nets/DefinitionObjects.h"
#include "nets/DeletionPass.h"
#include "nets/LinkDefinition.h"
#include "nets/ModelTransaction.h"
#include "platform/diagram/NetFormat.h"
#include "platform/diagram/NetManager.h"
#include "platform/processmodel/BusinessProcess.h"

namespace {
// Its text is the pattern folder that AddEntitiesToSubnet hands to addBorderEntity.
const QString EntitiesPatternPath = QStringLiteral("/BPDefinition/Properties/EntitiesPatternPath");
}

// The net is the caller's choice here; the two-argument overload passes the net on display. A
// throw from addEntity leaves through the transaction, so no half-added model object stays behind.
void cDocument::AddEntityToBusinessProcess(XmlNode& net, const QString& nodeKey, const QString& entityType) {
    traced("cDocument.AddEntityToBusinessProcess", [&] {
        ModelTransaction::run([&] { DefinitionObjects(GetBusinessProcess()).addEntity(net, nodeKey, entityType); });
    });
}

// The frame is not named by the caller: it is taken to be the entity with the last id given out in
// the net on display. Call this straight after the frame is added, since another entity added in
// between would get the permissions instead.
void cDocument::SetPermisosOrgFrame(NetManager& netManager) {
    traced("cDocument.SetPermisosOrgFrame", [&] {
        const qint32 netId = netManager.GetNetId(mCurrentNet);
        const qint32 entityId = netManager.GetLastEntityId(mCurrentNet);
        qint32 subNetId = 0;
        // The answer comes back through subNetId, which starts at 0 and keeps that value if the
        // call writes nothing to it.
        netManager.GetSubNetId(mCurrentNet, NetFormat::makeKey(entityId), NetFormat::OrganizationalFrame, subNetId);
        ModelTransaction::run(
            [&] { DefinitionObjects(GetBusinessProcess()).addFramePermissions(netId, entityId, subNetId); });
    });
}

void cDocument::AddEntitiesToSubnet(const QString& orgKey, const QString& dstKey) {
    traced("cDocument.AddEntitiesToSubnet", [&] {
        // Looked up before the transaction begins, so a document without this element fails with
        // nothing to undo.
        const XmlNode folder = mDomDefinition.selectSingleNode(EntitiesPatternPath);
        if (folder.isNull())
            throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document names no entity pattern folder"));
        ModelTransaction::run([&] {
            LinkDefinition({GetBusinessProcess(), mNets, mCurrentNet, mSurface, GetLanguagesAvailablesforDoc()})
                .addBorderEntity(orgKey, dstKey, folder.text());
        });
    });
}

// The third argument has no name because it is not used. The ends of the link are given by their
// keys alone.
void cDocument::AddLinkToBusinessProcess(const QString& orgKey, const QString& dstKey, const QString&) {
    traced("cDocument.AddLinkToBusinessProcess", [&] {
        ModelTransaction::run([&] {
            LinkDefinition({GetBusinessProcess(), mNets, mCurrentNet, mSurface, GetLanguagesAvailablesforDoc()})
                .addLink(orgKey, dstKey,
                         [this](qint32 sttId, qint32 conditionId, const QString& org, const QString& dst,
                                const XmlNode& description) {
                             // addLink gets the writing of a condition as a callback. A call made
                             // while addLink runs enters ModelTransaction::run again inside the
                             // transaction already open, so the condition belongs to the same unit
                             // of work as the link.
                             AddDataConditionToLinks(sttId, conditionId, org, dst, description);
                         });
        });
    });
}

// Builds its own LinkDefinition from the document's present state, so it works both as addLink's
// callback and when called by itself.
void cDocument::AddDataConditionToLinks(qint32 sttId, qint32 conditionId, const QString& orgKey, const QString& dstKey,
                                        const XmlNode& description) {
    traced("cDocument.AddDataConditionToLinks", [&] {
        ModelTransaction::run([&] {
            LinkDefinition({GetBusinessProcess(), mNets, mCurrentNet, mSurface, GetLanguagesAvailablesforDoc()})
                .writeCondition(sttId, conditionId, orgKey, dstKey, description);
        });
    });
}

void cDocument::markAgreedAtOpen() {
    MarkDefinitionConsistent();
    // The first deletion asks these, and the model's look-ups by id of the objects it removes;
    // read now, while the open reads the whole document anyway.
    BusinessProcess& process = GetBusinessProcess();
    // The results are dropped: these calls are made for the reading they cause. A process without
    // the element skips the step.
    if (const XmlNode activities = process.GetActivities().GetXml(true)) ActivitiesByState::of(activities);
    if (const XmlNode subprocesses = process.GetSubprocesses().GetXml(true)) SubprocessesByState::of(subprocesses);
    // Id 0 need not belong to anything. The objects returned are ignored, and only the look-up
    // having been made once matters.
    process.GetActivities().Item(0);
    process.GetStates().Item(0);
    process.GetSubprocesses().Item(0);
    process.GetLastId();  // the ids the first new entity's id comes from
}

// The full pass, for a caller that cannot say what was deleted or whether the definition agreed
// with the nets before.
void cDocument::RefreshBPByDelete2() {
    traced("cDocument.RefreshBPByDelete2", [&] {
        ModelTransaction::run([&] { DeletionPass(GetBusinessProcess(), mNets).run(); });
        // Reached only when the pass returned. If it throws, the mark is not set, and the
        // definition is not taken to agree with the nets.
        MarkDefinitionConsistent();
    });
}

// Give it the same NetManager that carried out the deletion, for example the one passed to
// RemoveSelectedNode, because removal() is read from it. The value of consistentBefore must be the
// state of things before that deletion.
void cDocument::RefreshBPByDelete2(const NetManager& netManager, bool consistentBefore) {
    traced("cDocument.RefreshBPByDelete2", [&] {
        ModelTransaction::run([&] {
            DeletionPass pass(GetBusinessProcess(), mNets);
            // The removal alone is enough to go by only if the definition and the nets agreed
            // beforehand. Otherwise older differences could remain that the removal does not
            // mention, so the whole pass runs.
            if (consistentBefore)
                pass.runAfter(netManager.removal());
            else
                pass.run();
        });
        // Set after the transaction has returned, so a pass that was rolled back does not leave
        // the definition marked as agreeing.
        MarkDefinitionConsistent();
    });
}

// The three ids are handed on by reference, so the caller's own variables are what drawn works
// with. Being a question, it opens no transaction.
bool cDocument::ExistDataInGraphic(qint32& subProId, qint32& actId, qint32& sttId) {
    return traced("cDocument.ExistDataInGraphic",
                  [&] { return DeletionPass(GetBusinessProcess(), mNets).drawn(subProId, actId, sttId); });
}

bool cDocument::ExistLinkGraphic(qint32 originId, const QString& originType, qint32 destinationId,
                                 const QString& destinationType) {
    return traced("cDocument.ExistLinkGraphic", [&] {
        return DeletionPass(GetBusinessProcess(), mNets)
            .linkDrawn(originId, originType, destinationId, destinationType);
    });
}

// Compares the id with the SttId of the subprocesses in turn and stops at the first match. With
// subprocesses holding SttId 4 and 9, asking for 9 gives true and asking for 5 gives false; an
// empty list gives false.
bool cDocument::StateIsSubProcess(qint32 sttId) {
    return traced("cDocument.StateIsSubProcess", [&] {
        for (const ProcessSubprocess& s : GetBusinessProcess().GetSubprocesses().GetList())
            if (s.GetSttId() == sttId) return true;
        return false;
    });
}
