#include "skin/parser/skinmodel/MetadataHelperCallback.h"

#include "skin/parser/skinmodel/MetadataObjectRelease.h"

#include "datamodel/core/IValueChangedEventProvider.h"

namespace Orvik::AppEngine
{
MetadataHelperCallback::~MetadataHelperCallback()
{
    trackedListener.reset();
    listener.reset();
    ReleaseMetadataObject(maker.get(), value);
    children.reset();
    // A long chain is unlinked iteratively so that its length cannot exhaust
    // the stack.
    std::unique_ptr<MetadataHelperCallback> rest = std::move(next);
    while (rest != nullptr)
    {
        rest = std::move(rest->next);
    }
}
} // namespace Orvik::AppEngine
