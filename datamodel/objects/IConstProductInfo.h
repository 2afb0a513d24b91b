#pragma once

#include "datamodel/IConstObjectInfo.h"

namespace Orvik::DataModel::Objects
{
// Names a piece of software: its name and description are those of the
// object description, with vendor, short name, version and copyright.
class IConstProductInfo : public virtual IConstObjectInfo
{
public:
    virtual const char* GetVendor() const = 0;
    // The name when no short name is set.
    virtual const char* GetShortName() const = 0;
    // Null when unset.
    virtual const char* GetVersion() const = 0;
    // Null when unset.
    virtual const char* GetCopyright() const = 0;
};
} // namespace Orvik::DataModel::Objects
