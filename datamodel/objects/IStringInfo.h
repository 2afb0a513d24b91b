#pragma once

#include "datamodel/IObjectInfo.h"
#include "datamodel/objects/IConstStringInfo.h"

namespace Orvik::DataModel::Objects
{
// The write side of a string's description; every operation notifies.
class IStringInfo : public virtual IConstStringInfo, public virtual IObjectInfo
{
public:
    using IObjectInfo::Copy;

    virtual void SetDefaultValue(const char* text) = 0;
    virtual void Copy(const IConstStringInfo& other) = 0;
};
} // namespace Orvik::DataModel::Objects
