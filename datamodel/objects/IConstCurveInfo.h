#pragma once

#include "datamodel/IConstObjectInfo.h"

namespace Orvik::Math
{
class IFunction;
}

namespace Orvik::DataModel::Objects
{
class IConstParamInfo;

// The read side of a curve's description: its axes and its default curve.
class IConstCurveInfo : public virtual IConstObjectInfo
{
public:
    virtual const IConstParamInfo& GetXInfo() const = 0;
    virtual const IConstParamInfo& GetYInfo() const = 0;
    // Valid until the next change of the description.
    virtual const Math::IFunction& GetDefaultValue() const = 0;
};
} // namespace Orvik::DataModel::Objects
