#pragma once
// The resource-type catalogue of the settings: `ResourceTypes/ResourceType`, each text a type name.

#include "platform/processmodel/ModelBase.h"

class ResourceTypes : public ModelObject {
public:
    ResourceTypes() : ModelObject("ResourceTypes") {}
    explicit ResourceTypes(ModelBinding::Ptr b) : ModelObject(std::move(b)) {}

    // The type names in catalogue order.
    QStringList GetList() const;
};
