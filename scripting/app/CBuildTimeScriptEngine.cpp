/*
 * Forwards each call to the one engine it holds; only Init does more, as it also sets the allowed
 * folders.
 */
#include "scripting/app/CBuildTimeScriptEngine.h"

#include "system/CAllowedFolders.h"


namespace Orvik::AngelScriptEngine
{
void CBuildTimeScriptEngine::Init(Core::IMessageLog* log, bool jitEnabled, bool garbageCollectionEnabled)
{
    // This replaces the folders set before with a default-constructed set, so call
    // SetAllowedFolders after Init.
    m_engine.SetAllowedFolders(System::CAllowedFolders());
    // The engine takes the garbage collection flag first, the reverse of this method's order; both
    // are bool, so a swap would still compile.
    m_engine.Init(log, garbageCollectionEnabled, jitEnabled);
}

void CBuildTimeScriptEngine::Reset()
{
    m_engine.Reset();
}

void CBuildTimeScriptEngine::SetAllowedFolders(const System::CAllowedFolders& folders)
{
    m_engine.SetAllowedFolders(folders);
}

bool CBuildTimeScriptEngine::AddScriptFile(const char* path, Core::IMessageLog* log)
{
    return m_engine.AddScriptFile(path, log);
}

bool CBuildTimeScriptEngine::Build(Core::IMessageLog* log)
{
    return m_engine.Build(log);
}

bool CBuildTimeScriptEngine::EvaluateToString(const char* expression, char*& result, Core::IMessageLog* log)
{
    return m_engine.EvaluateToString(expression, result, log);
}
} // namespace Orvik::AngelScriptEngine
