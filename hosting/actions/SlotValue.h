#pragma once

#include "hosting/IAudioPluginPropertyValue.h"

#include "datamodel/CaptureIdentities.h"
#include "datamodel/objects/IDelayLoadedValue.h"

namespace Orvik::Audio::PluginHost
{
// The plug-in value a custom property holds, or null when it holds none.
inline const IAudioPluginPropertyValue* PluginValueOf(const DataModel::Objects::IDynamicPropertyValue& value)
{
    return static_cast<const IAudioPluginPropertyValue*>(
        value.GetInterface(Runtime::TTypeIdentity<IAudioPluginPropertyValue>::Id));
}

inline const IAudioPluginPropertyValue* PluginValueOf(const DataModel::IConstCaptureCustomProperty* property)
{
    return property != nullptr ? PluginValueOf(property->GetValue()) : nullptr;
}

// The value finishes loading later and has not yet.
inline bool IsStillLoading(const DataModel::Objects::IDynamicPropertyValue& value)
{
    const auto* delayed = static_cast<const DataModel::Objects::IDelayLoadedValue*>(
        value.GetInterface(Runtime::TTypeIdentity<DataModel::Objects::IDelayLoadedValue>::Id));
    return delayed != nullptr && delayed->IsLoading();
}
} // namespace Orvik::Audio::PluginHost
