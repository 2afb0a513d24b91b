#pragma once

#include "skin/model/IAppModelConnect.h"

#include "datamodel/CaptureIdentities.h"
#include "foundation/core/IMessageLog.h"
#include "foundation/runtime/IDynamicObject.h"
#include "foundation/runtime/TTypeInfo.h"
#include "foundation/runtime/TypedLookup.h"

#include <string>

namespace Orvik::AppEngine::ModelActions
{
// The object under the identifier as a T through the connection context,
// or null; with a log, a missing object and one of another kind are logged
// at error level with the kind word.
template <class T>
T* LookUpModelObject(IAppModelConnect& model, const char* id, Core::IMessageLog* log, const char* kind)
{
    Runtime::IDynamicObject* object = model.FindModelObject(id);
    if (object == nullptr)
    {
        if (log != nullptr)
        {
            const std::string text = std::string(id) + ": Unknown identifier (object does not exist).";
            log->Log(Core::IMessageLog::ErrorLevel, text.c_str(), 0);
        }
        return nullptr;
    }
    auto* found = static_cast<T*>(Runtime::GetTypedInterface(*object, Runtime::TTypeInfo<T>::Instance()));
    if (found == nullptr && log != nullptr)
    {
        const std::string text = std::string(id) + ": Unknown " + kind + " identifier (wrong object type).";
        log->Log(Core::IMessageLog::ErrorLevel, text.c_str(), 0);
    }
    return found;
}

// The same for an identifier that may be absent: null text looks nothing up.
template <class T>
T* LookUpOptional(IAppModelConnect& model, const std::string& id, Core::IMessageLog* log, const char* kind)
{
    return id.empty() ? nullptr : LookUpModelObject<T>(model, id.c_str(), log, kind);
}
} // namespace Orvik::AppEngine::ModelActions
