/*
 * Finds a model object by its identifier and returns it as the requested interface, logging an
 * error when either step fails. The result is untyped: the LookUp template casts it to the same
 * type whose type info it passed in, and the two must agree.
 */
#include "skin/app/gui_actions/ConnectLookup.h"

#include "foundation/core/IMessageLog.h"
#include "foundation/runtime/TypedLookup.h"

namespace Orvik::AppEngine::GUIActions
{
void* LookUpInterface(IAppModelConnect& model, const std::string& id, const Runtime::IRTTypeInfo& wanted,
                      Core::IMessageLog* log, const char* kind)
{
    Runtime::IDynamicObject* object = model.FindModelObject(id.c_str());
    if (object == nullptr)
    {
        if (log != nullptr)
        {
            const std::string text = id + ": Unknown identifier (object does not exist).";
            log->Log(Core::IMessageLog::ErrorLevel, text.c_str(), 0);
        }
        return nullptr;
    }
    void* found = Runtime::GetTypedInterface(*object, wanted);
    // The object exists but does not offer the interface. Null is returned either way; the log
    // only decides whether the failure is reported.
    if (found == nullptr && log != nullptr)
    {
        const std::string text = id + ": Unknown " + kind + " identifier (wrong object type).";
        log->Log(Core::IMessageLog::ErrorLevel, text.c_str(), 0);
    }
    return found;
}
} // namespace Orvik::AppEngine::GUIActions
