/*
 * Makes three implementations of IDynamicPropertyValue known to the class registry: the empty
 * value and the wrappers around the two math function interfaces.
 */
#include "datamodel/DataModelRegistration.h"

#include "datamodel/objects/CEmptyDynamicPropertyValue.h"
#include "datamodel/objects/GenericPropertyValueWrapper.h"

#include "foundation/runtime/TStaticFactory.h"

namespace Orvik::DataModel
{
void RegisterDataModelClasses()
{
    using namespace Objects;
    // A further property value class needs its own call here before the registry can create it.
    Runtime::TStaticFactory<CEmptyDynamicPropertyValue, IDynamicPropertyValue>::Register();
    Runtime::TStaticFactory<GenericPropertyValueWrapper<Math::IBinaryFunction>,
                            IDynamicPropertyValue>::Register();
    Runtime::TStaticFactory<GenericPropertyValueWrapper<Math::IFunction>, IDynamicPropertyValue>::Register();
}
} // namespace Orvik::DataModel
