/*
 * Forwards creation, lookup and registration to the one CObjectsFactory instance, so that its
 * callers share the same registrations; a pair can be created only after its factory has been
 * registered here or directly.
 */
#include "foundation/runtime/ClassRegistry.h"

#include "foundation/runtime/CObjectsFactory.h"

namespace Orvik::Runtime
{
void* CreateRegisteredObject(const char* classId, const char* interfaceId)
{
    const IObjectFactory& registry = CObjectsFactory::Instance();
    return registry.Create(classId, interfaceId);
}

bool IsClassRegistered(const char* classId, const char* interfaceId)
{
    return CObjectsFactory::Instance().IsRegistered(classId, interfaceId);
}

bool RegisterStaticFactory(const char* classId, const char* interfaceId, IObjectFactory* factory)
{
    return CObjectsFactory::Instance().Register(classId, interfaceId, factory);
}
} // namespace Orvik::Runtime
