#pragma once

#include "datamodel/IObjectInfo.h"
#include "datamodel/objects/IConstSurfaceInfo.h"

namespace Orvik::DataModel::Objects
{
// The write side of a surface's description; every operation notifies.
class ISurfaceInfo : public virtual IConstSurfaceInfo, public virtual IObjectInfo
{
public:
    using IObjectInfo::Copy;

    virtual void SetXInfo(const IConstParamInfo& info) = 0;
    virtual void SetYInfo(const IConstParamInfo& info) = 0;
    virtual void SetZInfo(const IConstParamInfo& info) = 0;
    // Keeps a clone.
    virtual void SetDefaultValue(const Math::IBinaryFunction& function) = 0;
    virtual void Copy(const IConstSurfaceInfo& other) = 0;
};
} // namespace Orvik::DataModel::Objects
