#pragma once

#include "datamodel/IObjectInfo.h"
#include "datamodel/objects/IConstParamInfo.h"

namespace Orvik::DataModel::Objects
{
// The write side of a parameter's description. The numeric setters notify
// only on a change and ignore NaN; the others notify every time.
class IParamInfo : public virtual IConstParamInfo, public virtual IObjectInfo
{
public:
    using IObjectInfo::Copy;

    virtual void SetType(int type) = 0;
    virtual void SetUnit(const char* unit) = 0;
    virtual void SetMin(double min) = 0;
    virtual void SetDefaultValue(double value) = 0;
    virtual void SetMax(double max) = 0;
    // The converter and the mapper must not be null; an owned one is deleted
    // when it is replaced and with the description.
    virtual void SetValueToText(IParamValueToText* converter, bool owned) = 0;
    virtual void SetPositionMapper(IParamPositionMapper* mapper, bool owned) = 0;
    // Every field of the other, metadata included, with one notification.
    virtual void Copy(const IConstParamInfo& other) = 0;
};
} // namespace Orvik::DataModel::Objects
