#pragma once

#include "foundation/core/IEventProvider.h"
#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Runtime
{
class IClonableNamedObjectsFactory;
}

namespace Orvik::DataModel
{
// The read side of a model object's description: its name, a free
// description text, optional metadata, and the event fired after every change.
class IConstObjectInfo
{
public:
    // "" when unset, never null.
    virtual const char* GetName() const = 0;
    // "" when unset, never null.
    virtual const char* GetDescription() const = 0;
    // Null when the object has no metadata.
    virtual const Runtime::IClonableNamedObjectsFactory* GetMetaData() const = 0;
    // The info-changed event; listeners may connect through a read-only view.
    virtual Core::IEventProvider& GetEventProvider() const = 0;
    virtual ~IConstObjectInfo() = default;
};
} // namespace Orvik::DataModel

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<DataModel::IConstObjectInfo>
{
    static constexpr const char* Name = "IConstObjectInfo";
    static constexpr const char* Id = "{F72B56FD-F79E-4C90-9E81-D9C03EF13B48}";
};
} // namespace Orvik::Runtime
