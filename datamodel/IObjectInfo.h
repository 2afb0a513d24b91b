#pragma once

#include "datamodel/IConstObjectInfo.h"

namespace Orvik::DataModel
{
// The write side of a model object's description. Every operation notifies
// the info-changed event.
class IObjectInfo : public virtual IConstObjectInfo
{
public:
    virtual void SetName(const char* name) = 0;
    virtual void SetDescription(const char* description) = 0;
    // Keeps a clone of the metadata; null removes it.
    virtual void SetMetaData(const Runtime::IClonableNamedObjectsFactory* metadata) = 0;
    // Name, description and a clone of the metadata, with one notification.
    virtual void Copy(const IConstObjectInfo& other) = 0;
};
} // namespace Orvik::DataModel
