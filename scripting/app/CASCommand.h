#pragma once

#include "foundation/core/ICommand.h"

namespace Orvik::Core
{
class IMessageLog;
}

namespace Orvik::AngelScriptEngine
{
class IASScript;

// A command that runs a compiled script when executed.
class CASCommand : public Core::ICommand
{
public:
    CASCommand(IASScript* script, bool owned, Core::IMessageLog* log);
    CASCommand(const CASCommand&) = delete;
    CASCommand& operator=(const CASCommand&) = delete;
    ~CASCommand() override;

    // Runs the attached script with the stored log; nothing without one.
    void Execute() override;
    // Deletes the owned script when a different one replaces it.
    void SetScript(IASScript* script, bool owned);

private:
    IASScript* m_script;
    bool m_owned;
    Core::IMessageLog* m_log;
};
} // namespace Orvik::AngelScriptEngine
