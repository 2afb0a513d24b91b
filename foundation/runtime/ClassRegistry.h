#pragma once

#include "foundation/runtime/IObjectFactory.h"

namespace Orvik::Runtime
{
// Free functions over the process-wide class registry (CObjectsFactory).

// A new object of the class under the interface, or null when the pair is not
// registered or its factory fails.
void* CreateRegisteredObject(const char* classId, const char* interfaceId);

bool IsClassRegistered(const char* classId, const char* interfaceId);

// Registers the factory (kept, not owned) for the pair; false when the pair
// is registered already, in which case the first factory stays.
bool RegisterStaticFactory(const char* classId, const char* interfaceId, IObjectFactory* factory);
} // namespace Orvik::Runtime
