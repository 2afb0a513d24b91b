#pragma once

#include "foundation/core/IDisconnect.h"
#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Runtime
{
class IDynamicObject;
}

namespace Orvik::DataModel
{
// One item of a collection: the objects built for it, found by their own
// identifier.
class ICollectionItem : public virtual Core::IDisconnect
{
public:
    // The item's object of that identifier (owned by the item), or null.
    virtual Runtime::IDynamicObject* FindObject(const char* identifier) = 0;
};
} // namespace Orvik::DataModel

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<DataModel::ICollectionItem>
{
    static constexpr const char* Name = "ICollectionItem";
    static constexpr const char* Id = "{D14E7DE1-B451-435C-BED2-A71DAB35B5F3}";
};
} // namespace Orvik::Runtime
