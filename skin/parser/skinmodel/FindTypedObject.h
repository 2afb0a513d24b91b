#pragma once

#include "foundation/runtime/IConstDynamicObjectsDictionary.h"
#include "foundation/runtime/IRTTypeInfo.h"
#include "foundation/runtime/TTypeInfo.h"

namespace Orvik::Core
{
class IMessageLog;
}

namespace Orvik::AppEngine
{
// Finds the identifier in the place and returns the object's interface of the
// wanted type (the object itself for IDynamicObject), or null. With a log
// (null reports nothing) a failure is logged at error level: a missing object
// as "<id>: Unknown identifier (object does not exist).", a wrong one as
// "<id>: Unknown <kind> identifier (wrong object type).".
void* FindTypedInterface(const Runtime::IConstDynamicObjectsDictionary& place, const char* id,
                         const Runtime::IRTTypeInfo& wanted, Core::IMessageLog* log, const char* kind);

template <class T>
T* FindTypedObject(const Runtime::IConstDynamicObjectsDictionary& place, const char* id,
                   Core::IMessageLog* log, const char* kind)
{
    return static_cast<T*>(FindTypedInterface(place, id, Runtime::TTypeInfo<T>::Instance(), log, kind));
}
} // namespace Orvik::AppEngine
