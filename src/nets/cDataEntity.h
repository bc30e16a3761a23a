#pragma once
// One diagram entity as the membership walks and the diagram search carry it.

#include <QString>
#include <QtGlobal>

class cDataEntity {
public:
    qint32 EntityId = 0;             // the entity's EntityId
    qint32 NetId = 0;                // the NetId of the net that holds it
    QString EntityType;              // the kind under which the entity is treated (normally its Type)
    QString ActId;                   // filled by the diagram search
    QString Description;             // filled by the diagram search
    bool SearchInputOutput = false;  // kept for the interface; nothing sets or reads it
};
