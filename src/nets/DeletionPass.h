#pragma once
// The consistency pass after a deletion on the diagram: the process definition gives up the
// subprocesses, activities and states that are drawn nowhere any more, the conditions,
// pre-states and post-states of links that are gone, and the frame permissions of deleted
// frames. It decides from the nets as they stand, looked up through one NetGraph index built
// when the pass starts, so a deletion costs time in proportion to the document once, never a
// search of all nets per model object. Edits are recorded in the open ModelTransaction.

#include "nets/NetGraph.h"

#include <QHash>
#include <QList>
#include <QString>

class BusinessProcess;

class DeletionPass {
public:
    DeletionPass(BusinessProcess& process, const XmlNode& nets);

    void run();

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

private:
    void removeUndrawnSubprocesses();
    void removeUndrawnActivities();
    void removeUndrawnStates();
    void dropGoneLinks();
    void dropGonePermissions();
    // The condition under which activity actId follows state sttId goes, with its pre-state;
    // the links that carried it carry none.
    void dropCondition(qint32 actId, qint32 sttId);
    void readSubprocessStates();

    // Entities of one net whose child holds that number (by its decimal text).
    const QList<int>& inNet(int net, const char* child, qint32 value) const;
    bool linksTo(int from, int to) const;
    qint32 netIdOf(int entity) const;

    BusinessProcess& process_;
    NetGraph graph_;
    QHash<qint32, qint32> subprocessOfState_;  // state id -> first subprocess standing on it
    mutable QHash<QByteArray, QList<int>> inNet_;
    mutable bool inNetBuilt_ = false;
    QHash<QByteArray, QList<XmlNode>> linksByCondition_;
    bool linksBuilt_ = false;
};
