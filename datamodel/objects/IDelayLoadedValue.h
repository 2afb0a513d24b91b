#pragma once

#include "foundation/core/IDisconnect.h"
#include "foundation/core/TIArgCommand.h"
#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::DataModel::Objects
{
class IDynamicPropertyValue;

// A custom-property value that finishes loading later (an audio file decoded
// in the background), offered through its dynamic object.
class IDelayLoadedValue
{
public:
    // Registers the handler: when loading ends the value calls it once, on
    // the loading thread, with the final value (a new value that the handler
    // owns). The connection returned belongs to the caller and stays valid
    // after the value itself is deleted; once the connection is deleted the
    // handler is not called and no call of it is running, except the call
    // that deletes it, which may do so.
    virtual Core::IDisconnect* ConnectLoadHandler(Core::TIArgCommand<IDynamicPropertyValue*>* handler) = 0;
    // True while the load is still running.
    virtual bool IsLoading() const = 0;
    virtual ~IDelayLoadedValue() = default;
};
} // namespace Orvik::DataModel::Objects

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<DataModel::Objects::IDelayLoadedValue>
{
    static constexpr const char* Name = "IDelayLoadedValue";
    static constexpr const char* Id = "{E798CCC4-918C-4C8F-8FF1-13D2242030A7}";
};
} // namespace Orvik::Runtime
