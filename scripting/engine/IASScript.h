#pragma once

namespace Orvik::Core
{
class IMessageLog;
}

namespace Orvik::AngelScriptEngine
{
// A compiled script function of an engine, run on that engine's context.
class IASScript
{
public:
    // Runs the function once; true when it ran to completion. A script whose
    // engine was reset or destroyed runs nothing and answers false.
    virtual bool Run(Core::IMessageLog* log) = 0;
    // Runs it and, when its return type is resultTypeId, copies the return
    // value into result; true only then.
    virtual bool RunAndGetResult(void* result, int resultTypeId, Core::IMessageLog* log) = 0;
    virtual ~IASScript() = default;
};
} // namespace Orvik::AngelScriptEngine
