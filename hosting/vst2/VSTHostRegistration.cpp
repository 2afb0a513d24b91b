/*
 * Makes the VST 2 classes and the "*.so" module format known to the rest of the host.
 */
#include "hosting/vst2/VSTHostRegistration.h"

#include "foundation/runtime/TStaticFactory.h"
#include "hosting/vst2/CVSTPluginPropertyLoader.h"
#include "hosting/vst2/CVSTPluginPropertyValue.h"
#include "hosting/vst2/VSTPluginFolders.h"

#include "hosting/PluginModuleFormats.h"

namespace Orvik::Audio::VSTHost
{
void RegisterVSTHostClasses()
{
    Runtime::TStaticFactory<CVSTPluginPropertyLoader,
                            DataModel::Objects::IDynamicPropertyValueLoader>::Register();
    Runtime::TStaticFactory<CVSTPluginPropertyValue, PluginHost::IAudioPluginPropertyValue>::Register();
    // The same class is registered under a second interface, so that a lookup by either one finds
    // it.
    Runtime::TStaticFactory<CVSTPluginPropertyValue, DataModel::Objects::IDynamicPropertyValue>::Register();
    // The folders go in as a function, so the disk is searched when that is first called.
    PluginHost::AddPluginModuleFormat({"VST", Runtime::TTypeIdentity<CVSTPluginPropertyValue>::Id, "*.so",
                                       [] { return GetCachedDefaultVSTPluginsFolder(); }, nullptr});
}
} // namespace Orvik::Audio::VSTHost
