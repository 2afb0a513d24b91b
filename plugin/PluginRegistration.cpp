#include "plugin/PluginRegistration.h"

#include "plugin/CDSPStatePropertyValue.h"

#include "datamodel/objects/IDynamicPropertyValue.h"
#include "foundation/runtime/TStaticFactory.h"

namespace Orvik::Audio::Plugin
{
void RegisterPluginClasses()
{
    // Stored DSP state snapshots are recreated by class.
    Runtime::TStaticFactory<CDSPStatePropertyValue, DataModel::Objects::IDynamicPropertyValue>::Register();
}
} // namespace Orvik::Audio::Plugin
