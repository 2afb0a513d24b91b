#pragma once

#include "skin/model/IAppModelConnect.h"

#include "foundation/runtime/TTypeInfo.h"

#include <string>

namespace Orvik::Core
{
class IMessageLog;
}

namespace Orvik::AppEngine::GUIActions
{
// The object of the model under the identifier, as the wanted interface, or
// null. A failure goes to the log (null reports nothing) at error level: a
// missing object as "<id>: Unknown identifier (object does not exist).", one
// of another type as "<id>: Unknown <kind> identifier (wrong object type).".
void* LookUpInterface(IAppModelConnect& model, const std::string& id, const Runtime::IRTTypeInfo& wanted,
                      Core::IMessageLog* log, const char* kind);

template <class T>
T* LookUp(IAppModelConnect& model, const std::string& id, Core::IMessageLog* log, const char* kind)
{
    return static_cast<T*>(LookUpInterface(model, id, Runtime::TTypeInfo<T>::Instance(), log, kind));
}
} // namespace Orvik::AppEngine::GUIActions
