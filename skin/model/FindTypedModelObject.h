#pragma once

#include "skin/model/IAppModelConnect.h"

#include "foundation/runtime/IDynamicObject.h"
#include "foundation/runtime/TTypeInfo.h"
#include "foundation/runtime/TypedLookup.h"

namespace Orvik::AppEngine
{
// The object under the identifier as a T, through the connector an
// application object is given; null when it is missing or of another kind.
template <class T> T* FindTypedObject(IAppModelConnect& model, const char* identifier)
{
    Runtime::IDynamicObject* object = model.FindModelObject(identifier);
    if (object == nullptr)
    {
        return nullptr;
    }
    return static_cast<T*>(Runtime::GetTypedInterface(*object, Runtime::TTypeInfo<T>::Instance()));
}
} // namespace Orvik::AppEngine
