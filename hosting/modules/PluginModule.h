#pragma once

namespace Orvik::Core
{
class IMessageLog;
}

// Plug-in modules: shared objects opened with dlopen. Every load is counted
// per handle, so that CountModuleLoads answers how many loads of a module
// this process still holds.
namespace Orvik::Audio::PluginHost
{
using PluginModule = void*;

// Loads the module at the UTF-8 path (symbols bound now, kept local). With
// firstLoad, a module that is already loaded is returned with one more
// reference and the flag false; otherwise the flag is true. Null when the
// module cannot be loaded; the loader's reason then goes to the log.
PluginModule LoadPluginModule(const char* path, bool* firstLoad = nullptr, Core::IMessageLog* log = nullptr);
// The exported function of that name, or null.
void* GetPluginModuleEntry(PluginModule module, const char* name);
// Releases one reference taken by LoadPluginModule.
void FreePluginModule(PluginModule module);
// The loads of the module that are not freed yet; 0 for null.
unsigned CountModuleLoads(PluginModule module);
} // namespace Orvik::Audio::PluginHost
