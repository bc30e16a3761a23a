#pragma once
// Rules and queries over the nets of a document that need no state of their own: each call
// works only on the elements it is given. An instance is made where it is needed and dropped
// after the call.
//
// The membership queries below have no caller in the program; they are part of the class's
// interface and reached by their tests through cGraphicRestrictionAccess.

#include "nets/cQueue.h"
#include "platform/Xml.h"

class NetGraph;

class cGraphicRestriction {
public:
    cGraphicRestriction() = default;

private:
    friend class cGraphicRestrictionAccess;

    // The subprocess an entity belongs to, by a depth-first search along the links: downstream
    // first, then upstream, ending at the first Subprocess entity met upstream. net is the Net
    // element that holds the entity, nets the Nets element. 0 when none. The search keeps its
    // visits in the marks (1 upstream, 2 downstream) and expects them at 0 when it starts.
    qint32 GetSubProIdAssigned(XmlNode& net, XmlNode& nets, qint32 entityId);
    // The downstream half of the same search.
    qint32 GetSubProIdAssignedFromOutPut(XmlNode& net, XmlNode& nets, qint32 entityId);
    // The SubProId of that entity of the net, as the net manager reads it.
    qint32 GetSubProIdFromEntity(XmlNode& net, qint32 entityId, const QString& entityType);
    // The same walk as the document's membership update, without touching the process model:
    // one visited queue per Subprocess entity, in document order. Marks are cleared once before
    // the first walk and left as the walks set them, so an entity reached by an earlier walk
    // is not visited again.
    std::shared_ptr<cQueues> GetQueryQueues(XmlNode& nets);
    // Every Mark of every entity of the nets becomes "0".
    void ClearMarksInEntities(XmlNode& nets);

    struct Search;
    static qint32 assigned(Search& search, int net, qint32 entityId);
    static qint32 assignedFromOutput(Search& search, int net, qint32 entityId);
};
