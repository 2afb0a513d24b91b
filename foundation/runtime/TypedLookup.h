#pragma once

#include "foundation/runtime/IDynamicObject.h"
#include "foundation/runtime/IRTTypeInfo.h"

namespace Orvik::Runtime
{
// The view of a stored dynamic object that a typed lookup wants: the object
// itself when the wanted type is IDynamicObject (decided by the identity of
// the type information, not by its text), otherwise the object's interface
// for the wanted GUID. Null means the object is of the wrong type.
void* GetTypedInterface(IDynamicObject& object, const IRTTypeInfo& wanted);
} // namespace Orvik::Runtime
