#pragma once

#include "foundation/runtime/IDynamicObject.h"

namespace Orvik::AppEngineAngelScript
{
// The object's view of interface I, or null (also for a null object).
template <class I> I* FindInterface(Runtime::IDynamicObject* object)
{
    return object != nullptr ? static_cast<I*>(object->GetInterface(Runtime::TTypeIdentity<I>::Id)) : nullptr;
}
} // namespace Orvik::AppEngineAngelScript
