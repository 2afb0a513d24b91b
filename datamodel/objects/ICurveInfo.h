#pragma once

#include "datamodel/IObjectInfo.h"
#include "datamodel/objects/IConstCurveInfo.h"

namespace Orvik::DataModel::Objects
{
// The write side of a curve's description; every operation notifies.
class ICurveInfo : public virtual IConstCurveInfo, public virtual IObjectInfo
{
public:
    using IObjectInfo::Copy;

    virtual void SetXInfo(const IConstParamInfo& info) = 0;
    virtual void SetYInfo(const IConstParamInfo& info) = 0;
    // Keeps a clone.
    virtual void SetDefaultValue(const Math::IFunction& function) = 0;
    virtual void Copy(const IConstCurveInfo& other) = 0;
};
} // namespace Orvik::DataModel::Objects
