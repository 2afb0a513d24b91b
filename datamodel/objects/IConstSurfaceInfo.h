#pragma once

#include "datamodel/IConstObjectInfo.h"

namespace Orvik::Math
{
class IBinaryFunction;
}

namespace Orvik::DataModel::Objects
{
class IConstParamInfo;

// The read side of a surface's description: three axes and a default surface.
class IConstSurfaceInfo : public virtual IConstObjectInfo
{
public:
    virtual const IConstParamInfo& GetXInfo() const = 0;
    virtual const IConstParamInfo& GetYInfo() const = 0;
    virtual const IConstParamInfo& GetZInfo() const = 0;
    // Valid until the next change of the description.
    virtual const Math::IBinaryFunction& GetDefaultValue() const = 0;
};
} // namespace Orvik::DataModel::Objects
