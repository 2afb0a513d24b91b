/*
 * Looks an identifier up and asks the found object for one interface, logging which of the two
 * steps failed.
 */
#include "skin/parser/skinmodel/FindTypedObject.h"

#include "foundation/core/IMessageLog.h"
#include "foundation/runtime/TypedLookup.h"

#include <string>

namespace Orvik::AppEngine
{
void* FindTypedInterface(const Runtime::IConstDynamicObjectsDictionary& place, const char* id,
                         const Runtime::IRTTypeInfo& wanted, Core::IMessageLog* log, const char* kind)
{
    Runtime::IDynamicObject* object = place.Find(id);
    if (object == nullptr)
    {
        if (log != nullptr)
        {
            // The id may be null here, and building a std::string from a null pointer is
            // undefined, so null prints as an empty id.
            const std::string text =
                std::string(id != nullptr ? id : "") + ": Unknown identifier (object does not exist).";
            log->Log(Core::IMessageLog::ErrorLevel, text.c_str(), 0);
        }
        return nullptr;
    }
    void* found = Runtime::GetTypedInterface(*object, wanted);
    if (found == nullptr && log != nullptr)
    {
        // The kind is appended to a std::string, so a caller that passes a log must pass a
        // non-null kind.
        const std::string text = std::string(id) + ": Unknown " + kind + " identifier (wrong object type).";
        log->Log(Core::IMessageLog::ErrorLevel, text.c_str(), 0);
    }
    return found;
}
} // namespace Orvik::AppEngine
