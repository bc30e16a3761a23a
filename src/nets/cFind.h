#pragma once
// One hit of the activity search: the net that holds the entity and the entity's id, from
// which its diagram node key is made.

#include <QtGlobal>

class DiagramNode;

class cFind {
public:
    DiagramNode* oAfNode = nullptr;  // left empty by the search
    qint32 NetId = 0;
    qint32 ActId = 0;  // the entity's EntityId, not its process activity id
};
