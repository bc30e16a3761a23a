#pragma once
// Rules and queries over the nets of a document that need no state of their own: each call
// works only on the elements it is given. An instance is made where it is needed and dropped
// after the call.
//
// The link rules decide whether a link just drawn may stay: ValidateLink by the two entity
// types alone, ValidateLinkInOut by the links already stored in the net (the new link is on
// the diagram only when it is asked).
//
// The membership queries below have no caller in the program; they are part of the class's
// interface and reached by their tests through cGraphicRestrictionAccess.

#include "nets/cQueue.h"
#include "platform/Xml.h"

class NetGraph;

class cGraphicRestriction {
public:
    cGraphicRestriction() = default;

    // True exactly for the pairs of types that may be linked (origin first); types compare
    // exactly.
    bool ValidateLink(const QString& originType, const QString& destinationType);
    // False when the net already holds the reverse link between a state, subprocess or refined
    // activity pair, or when an initial activity already leads to a subprocess. The keys are
    // diagram keys ("K|" and the EntityId); a key without a number fails (13), so does a
    // stored link to an entity the net does not hold (91).
    bool ValidateLinkInOut(const XmlNode& net, const QString& originKey, const QString& destinationKey,
                           const QString& originType, const QString& destinationType);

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
    struct Call {
        bool fromOutput = false;  // the downstream half
        int net = -1;
        qint32 id = 0;
    };
    struct Step {
        bool calls = false;  // the frame asks call next and resumes after it
        qint32 value = 0;    // else the frame's result
        Call call;
    };
    struct Frame;
    static qint32 run(Search& search, Call first);
    static Step stepAssigned(Search& search, Frame& frame);
    static Step stepFromOutput(Search& search, Frame& frame);
};
