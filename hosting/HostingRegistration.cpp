#include "hosting/HostingRegistration.h"

#include "hosting/CBuiltInPluginPropertyValue.h"
#include "hosting/actions/CParamsMappingTable.h"

#include "foundation/runtime/TStaticFactory.h"

namespace Orvik::Audio::PluginHost
{
void RegisterHostingClasses()
{
    Runtime::TStaticFactory<CBuiltInPluginPropertyValue, IAudioPluginPropertyValue>::Register();
    Runtime::TStaticFactory<CBuiltInPluginPropertyValue,
                            DataModel::Objects::IDynamicPropertyValue>::Register();
    Runtime::TStaticFactory<CParamsMappingTable, DataModel::Objects::IDynamicPropertyValue>::Register();
}
} // namespace Orvik::Audio::PluginHost
