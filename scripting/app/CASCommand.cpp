/*
 * Runs a script as a command and deletes that script only while it is held as owned; the log is
 * passed to each run and never deleted here.
 */
#include "scripting/app/CASCommand.h"

#include "scripting/engine/IASScript.h"

namespace Orvik::AngelScriptEngine
{
CASCommand::CASCommand(IASScript* script, bool owned, Core::IMessageLog* log)
    : m_script(script), m_owned(owned), m_log(log)
{
}

CASCommand::~CASCommand()
{
    if (m_owned)
    {
        delete m_script;
    }
}

void CASCommand::Execute()
{
    if (m_script != nullptr)
    {
        m_script->Run(m_log);
    }
}

void CASCommand::SetScript(IASScript* script, bool owned)
{
    // Passing the current script again only changes the ownership flag, so the stored pointer
    // stays valid.
    if (m_owned && script != m_script)
    {
        delete m_script;
    }
    m_script = script;
    m_owned = owned;
}
} // namespace Orvik::AngelScriptEngine
