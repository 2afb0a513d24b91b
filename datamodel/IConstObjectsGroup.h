#pragma once

#include "datamodel/core/IConstCapture.h"
#include "datamodel/core/IValueChangedEventProvider.h"

#include "foundation/core/IDisconnect.h"
#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Runtime
{
class IConstDynamicObjectsDictionary;
}

namespace Orvik::DataModel
{
class IObjectInfo;

// Named model objects handled as one: the group announces every member's
// change and brackets the members' gestures as one gesture.
class IConstObjectsGroup : public virtual Core::IDisconnect,
                           public virtual Core::IValueChangedEventProvider,
                           public virtual Core::IConstCapture
{
public:
    // The group's own description, writable so that holders may rename it.
    virtual IObjectInfo& GetInfo() const = 0;
    // The members, by name.
    virtual const Runtime::IConstDynamicObjectsDictionary& GetObjects() const = 0;
};
} // namespace Orvik::DataModel

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<DataModel::IConstObjectsGroup>
{
    static constexpr const char* Name = "IConstObjectsGroup";
    static constexpr const char* Id = "{0779F8E6-34E0-4DA5-9307-ECC37BE0FA8A}";
};
} // namespace Orvik::Runtime
