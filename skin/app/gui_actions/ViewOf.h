#pragma once

#include "foundation/runtime/IDynamicObject.h"
#include "foundation/runtime/TTypeInfo.h"
#include "foundation/runtime/TypedLookup.h"

namespace Orvik::AppEngine::GUIActions
{
// The object's view of the wanted type, or null.
template <class T> T* ViewOf(Runtime::IDynamicObject& object)
{
    return static_cast<T*>(Runtime::GetTypedInterface(object, Runtime::TTypeInfo<T>::Instance()));
}
} // namespace Orvik::AppEngine::GUIActions
