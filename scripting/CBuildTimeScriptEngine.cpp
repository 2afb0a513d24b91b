/*
 * Adapts a CASEngine to the skin parser's build-time interface, keeping the set of folders scripts
 * may be read from. Init empties that set, and each added file extends it.
 */
#include "scripting/CBuildTimeScriptEngine.h"

#include <string>

namespace Orvik::AngelScriptEngine
{
void CBuildTimeScriptEngine::Init(Core::IMessageLog* log, bool jitEnabled, bool garbageCollectionEnabled)
{
    m_folders.Clear();
    m_engine.SetAllowedFolders(m_folders);
    m_engine.Init(log, garbageCollectionEnabled, jitEnabled);
}

void CBuildTimeScriptEngine::Reset()
{
    m_engine.Reset();
}

bool CBuildTimeScriptEngine::AddScriptFile(const char* path, Core::IMessageLog* log)
{
    if (path == nullptr)
    {
        return false;
    }
    const std::string file = System::ResolveRealPath(path);
    // Cuts the resolved path at its last slash: "/skins/a/main.as" admits "/skins/a". Folders
    // accumulate until the next Init, so earlier files keep theirs.
    m_folders.AddReadFolder(file.substr(0, file.find_last_of('/')).c_str());
    m_engine.SetAllowedFolders(m_folders);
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
