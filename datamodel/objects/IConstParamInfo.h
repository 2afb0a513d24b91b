#pragma once

#include "datamodel/IConstObjectInfo.h"

namespace Orvik::DataModel::Objects
{
class IParamValueToText;
class IParamPositionMapper;

// The read side of a parameter's description: value type, range, default,
// unit, and the converter and position mapper of its values (never null).
class IConstParamInfo : public virtual IConstObjectInfo
{
public:
    virtual int GetType() const = 0;
    // "" when unset.
    virtual const char* GetUnit() const = 0;
    virtual const IParamValueToText& GetValueToText() const = 0;
    virtual const IParamPositionMapper& GetPositionMapper() const = 0;
    virtual double GetMin() const = 0;
    virtual double GetDefaultValue() const = 0;
    virtual double GetMax() const = 0;
};
} // namespace Orvik::DataModel::Objects
