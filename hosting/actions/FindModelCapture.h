#pragma once

#include "skin/model/IAppModelConnect.h"

#include "foundation/core/IMessageLog.h"
#include "foundation/runtime/IDynamicObject.h"
#include "foundation/runtime/TTypeInfo.h"
#include "foundation/runtime/TypedLookup.h"

#include <string>

namespace Orvik::Audio::PluginHost
{
// The model object under the identifier as a T, or null. With a log, a
// missing object is reported as "<id>: Unknown identifier (object does not
// exist)." and one of another kind as "<id>: Unknown object identifier
// (wrong object type).", at error level.
template <class T>
T* FindModelCapture(AppEngine::IAppModelConnect& model, const std::string& id, Core::IMessageLog* log)
{
    Runtime::IDynamicObject* object = model.FindModelObject(id.c_str());
    T* found = object != nullptr
                   ? static_cast<T*>(Runtime::GetTypedInterface(*object, Runtime::TTypeInfo<T>::Instance()))
                   : nullptr;
    if (found == nullptr && log != nullptr)
    {
        const std::string text =
            id + (object == nullptr ? ": Unknown identifier (object does not exist)."
                                    : ": Unknown object identifier (wrong object type).");
        log->Log(Core::IMessageLog::ErrorLevel, text.c_str(), 0);
    }
    return found;
}
} // namespace Orvik::Audio::PluginHost
