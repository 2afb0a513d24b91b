#pragma once

#include "hosting/modules/PluginModule.h"
#include "plugin/vst2/abi/AEffect.h"

#include <cstdint>
#include <memory>

namespace Orvik::Core
{
class IMessageLog;
}

namespace Orvik::Audio::VSTHost
{
class CVSTPluginAdapter;

// Calls the module's entry ("VSTPluginMain", else "main") with the host
// callback under the loader lock, asking for the shell sub-plug-in shellID.
// Null, with the reason in the log, when the module has no entry, the entry
// throws or gives no effect, or the effect fails its checks (an effect with a
// valid record is closed again).
OrvikExt::VSTPlugin::AEffect* CallVSTEntry(Audio::PluginHost::PluginModule module, std::int32_t shellID,
                                           const char* path, Core::IMessageLog* log);
// Loads the module and opens its effect in a new adapter, which then owns
// both; null on any failure, with the module freed.
std::unique_ptr<CVSTPluginAdapter> LoadVSTPlugin(const char* path, std::int32_t shellID,
                                                 Core::IMessageLog* log = nullptr);
// Whether the module yields, for the identifier asked as shell sub-plug-in,
// an effect with that uniqueID.
bool LoadAndCheckVSTPluginID(const char* path, std::int32_t uniqueID);
} // namespace Orvik::Audio::VSTHost
