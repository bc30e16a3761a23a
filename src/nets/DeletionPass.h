#pragma once
// The consistency pass after a deletion on the diagram: the process definition gives up the
// subprocesses, activities and states that are drawn nowhere any more, the conditions,
// pre-states and post-states of links that are gone, and the frame permissions of deleted
// frames. Edits are recorded in the open ModelTransaction.
//
// The whole pass (run) asks every object of the definition, through one NetGraph index built
// when it starts. When the definition agreed with the nets before the deletion (a whole pass
// would have changed nothing), runAfter asks only about what the deletion touched: an answer
// can only have changed for an object that a removed entity, or an entity that lost a link,
// stands for, and for the activities whose pre- or post-states are among those. It asks the
// kept index of each net's entities (EntityIndex) about just those ids: no walk of the nets. The
// activities by state and the subprocesses by state come from indexes kept with the document
// (nets/DefinitionIndex.h), which read again only what changed since the last deletion.

#include "nets/DefinitionIndex.h"
#include "nets/NetGraph.h"
#include "platform/diagram/NetManager.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

class BusinessProcess;
class ProcessActivity;

class DeletionPass {
public:
    // graph, when given, is an index of nets already built (it must outlive the pass).
    DeletionPass(BusinessProcess& process, const XmlNode& nets, const NetGraph* graph = nullptr);
    ~DeletionPass();

    void run();
    // Whether run() would change nothing: the definition agrees with the nets. Changes nothing
    // itself; fails where run() would fail reading the definition or the nets.
    bool agrees();
    // The same result as run() on a definition that agreed with the nets before removal was
    // taken out of them.
    void runAfter(const NetManager::Removal& removal);

    // Is the model object drawn in any net: the one id that is not -1 (0 or more) is asked
    // about; an activity by any entity carrying its ActId, a state by a "State" entity, a
    // subprocess by a "Subprocess" entity.
    bool drawn(qint32 subProId, qint32 actId, qint32 sttId) const;
    // Is a link drawn from the origin (an activity, state or subprocess, by its id) to the
    // destination; see docs/nets.md for how border entities stand for their entities.
    bool linkDrawn(qint32 originId, const QString& originType, qint32 destinationId,
                   const QString& destinationType) const;
    // Is the state the state of some subprocess of the model.
    bool isSubprocessState(qint32 sttId) const;

    // Where the pass finds the entities that stand for process objects (NetGraph, or the kept
    // indexes of the nets' entities for some ids).
    class Lookup;

private:
    void removeSubprocess(qint32 id);
    void removeActivity(qint32 id);
    void removeState(qint32 id);
    // The pre- and post-states of the activity whose links are gone.
    struct GoneLinks {
        QList<qint32> conditions, preStates, postStates;
        bool none() const { return conditions.isEmpty() && preStates.isEmpty() && postStates.isEmpty(); }
    };
    GoneLinks goneLinks(const ProcessActivity& activity) const;
    void dropGoneLinks(ProcessActivity& activity);
    // The frame permissions (profile, net, entity) of frames that are gone; of the entities of
    // entityIds alone when given.
    struct GonePermission {
        QString profile;
        qint32 net, entity;
    };
    QList<GonePermission> gonePermissions(const QSet<qint32>* entityIds) const;
    void dropGonePermissions(const QSet<qint32>* entityIds);
    // The condition under which activity actId follows state sttId goes, with its pre-state;
    // the links that carried it carry none.
    void dropCondition(qint32 actId, qint32 sttId);
    void readSubprocessStates();
    // False when an id could not be read: the whole pass then decides.
    bool incremental(const NetManager::Removal& removal);

    bool linksTo(int from, int to) const;
    const Lookup& lookup() const;

    BusinessProcess& process_;
    XmlNode nets_;
    const NetGraph* graph_ = nullptr;
    mutable std::unique_ptr<Lookup> lookup_;
    std::shared_ptr<const SubprocessesByState> subprocesses_;
    QHash<qint32, qint32> readSubprocesses_;  // through the model, where the index cannot tell
    // State id -> the first subprocess standing on it, as last read (by readSubprocessStates).
    const QHash<qint32, qint32>* subprocessOfState_ = &readSubprocesses_;
};
