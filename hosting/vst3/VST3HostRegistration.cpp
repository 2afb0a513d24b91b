#include "hosting/vst3/VST3HostRegistration.h"

#include "foundation/runtime/TStaticFactory.h"
#include "hosting/vst3/CVST3PluginPropertyLoader.h"
#include "hosting/vst3/CVST3PluginPropertyValue.h"

namespace Orvik::Audio::VST3Host
{
void RegisterVST3HostClasses()
{
    Runtime::TStaticFactory<CVST3PluginPropertyLoader,
                            DataModel::Objects::IDynamicPropertyValueLoader>::Register();
    Runtime::TStaticFactory<CVST3PluginPropertyValue, PluginHost::IAudioPluginPropertyValue>::Register();
    Runtime::TStaticFactory<CVST3PluginPropertyValue, DataModel::Objects::IDynamicPropertyValue>::Register();
}
} // namespace Orvik::Audio::VST3Host
