/*
 * Turns a dynamic object into the view a typed lookup wants, comparing addresses before it asks
 * the object.
 */
#include "foundation/runtime/TypedLookup.h"

#include "foundation/runtime/TTypeInfo.h"

namespace Orvik::Runtime
{
void* GetTypedInterface(IDynamicObject& object, const IRTTypeInfo& wanted)
{
    if (&wanted == &TTypeInfo<IDynamicObject>::Instance())
    {
        return &object;
    }
    return object.GetInterface(wanted.GetTypeId());
}
} // namespace Orvik::Runtime
