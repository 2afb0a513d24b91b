#pragma once

#include "datamodel/IConstObjectInfo.h"

namespace Orvik::DataModel::Objects
{
// The read side of a string's description.
class IConstStringInfo : public virtual IConstObjectInfo
{
public:
    // "" when unset.
    virtual const char* GetDefaultValue() const = 0;
};
} // namespace Orvik::DataModel::Objects
