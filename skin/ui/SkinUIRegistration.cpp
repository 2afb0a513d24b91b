/*
 * Registers the sub-skin's stored state with the static factory under the IDynamicPropertyValue
 * interface.
 */
#include "skin/ui/SkinUIRegistration.h"

#include "skin/ui/CSubSkinPersistentData.h"

#include "foundation/runtime/TStaticFactory.h"

namespace Orvik::AppEngine
{
void RegisterSkinUIClasses()
{
    Runtime::TStaticFactory<CSubSkinPersistentData, DataModel::Objects::IDynamicPropertyValue>::Register();
}
} // namespace Orvik::AppEngine
