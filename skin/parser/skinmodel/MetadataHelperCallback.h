#pragma once

#include "foundation/core/IDestroy.h"
#include "foundation/coreutilities/CCallbackHelper.h"

#include <memory>

namespace Orvik::Core
{
class IValueChangedEventProvider;
}

namespace Orvik::Runtime
{
class IClonableNamedObjectsFactory;
}

namespace Orvik::AppEngine
{
// One link of a metadata watch chain: a restorable metadata value made for a
// persistent object's description, the listeners connected to its change
// event, the chain of the value's own metadata and the next link. The
// listeners leave the value's event before the value goes, and the value goes
// back to metadata of its kind: a copy of the one that made it, since the
// description may replace its own meanwhile.
struct MetadataHelperCallback : public Core::IDestroy
{
    MetadataHelperCallback() = default;
    MetadataHelperCallback(const MetadataHelperCallback&) = delete;
    MetadataHelperCallback& operator=(const MetadataHelperCallback&) = delete;
    ~MetadataHelperCallback() override;

    Core::IValueChangedEventProvider* value = nullptr;
    std::shared_ptr<const Runtime::IClonableNamedObjectsFactory> maker;
    std::unique_ptr<CoreUtilities::CCallbackHelper> trackedListener;
    std::unique_ptr<CoreUtilities::CCallbackHelper> listener;
    std::unique_ptr<MetadataHelperCallback> children;
    std::unique_ptr<MetadataHelperCallback> next;
};
} // namespace Orvik::AppEngine
