/*
 * Enters the VST 3 property loader and property value into the static factories and adds "VST3" to
 * the plug-in module formats.
 */
#include "hosting/vst3/VST3HostRegistration.h"

#include "foundation/runtime/TStaticFactory.h"
#include "hosting/vst3/CVST3PluginPropertyLoader.h"
#include "hosting/vst3/CVST3PluginPropertyValue.h"
#include "hosting/vst3/VST3Module.h"
#include "hosting/vst3/VST3PluginLoader.h"

#include "hosting/PluginModuleFormats.h"

namespace Orvik::Audio::VST3Host
{
void RegisterVST3HostClasses()
{
    Runtime::TStaticFactory<CVST3PluginPropertyLoader,
                            DataModel::Objects::IDynamicPropertyValueLoader>::Register();
    // One class is registered under two interfaces, so that it can be created through either.
    Runtime::TStaticFactory<CVST3PluginPropertyValue, PluginHost::IAudioPluginPropertyValue>::Register();
    Runtime::TStaticFactory<CVST3PluginPropertyValue, DataModel::Objects::IDynamicPropertyValue>::Register();
    // A bundle is a folder: its binary stands for it in the module dialogs.
    PluginHost::AddPluginModuleFormat(
        {"VST3", Runtime::TTypeIdentity<CVST3PluginPropertyValue>::Id, "*.vst3;*.so",
         [] { return std::string(GetDefaultVST3PluginsFolder()); }, &GetVST3BundleOfFile});
}
} // namespace Orvik::Audio::VST3Host
