#pragma once

#include "foundation/core/IMessageLog.h"
#include "foundation/core/TextUtilities.h"
#include "skin/parser/IBuildTimeScriptEngine.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace Orvik::AppEngine::Testing
{
// A build-time script engine for the skin suites: a script file holds lines
// "name=value"; an expression that names a line evaluates to its value, any
// other expression fails with "unknown expression". Installed as the
// process-wide maker by the scope below.
class CFakeBuildTimeScriptEngine : public IBuildTimeScriptEngine
{
public:
    void Init(Core::IMessageLog*, bool, bool) override
    {
        m_values.clear();
        ++initCount;
    }
    void Reset() override { m_values.clear(); }
    void SetAllowedFolders(const System::CAllowedFolders&) override {}
    bool AddScriptFile(const char* path, Core::IMessageLog* log) override
    {
        std::ifstream file(path);
        if (!file)
        {
            if (log != nullptr)
            {
                log->Log(Core::IMessageLog::ErrorLevel, "cannot open script", 0);
            }
            return false;
        }
        std::string line;
        while (std::getline(file, line))
        {
            const std::size_t equals = line.find('=');
            if (equals != std::string::npos)
            {
                m_pending[line.substr(0, equals)] = line.substr(equals + 1);
            }
        }
        return true;
    }
    bool Build(Core::IMessageLog*) override
    {
        m_values.insert(m_pending.begin(), m_pending.end());
        m_pending.clear();
        return true;
    }
    bool EvaluateToString(const char* expression, char*& result, Core::IMessageLog* log) override
    {
        const auto found = m_values.find(expression);
        if (found == m_values.end())
        {
            if (log != nullptr)
            {
                log->Log(Core::IMessageLog::ErrorLevel, "unknown expression", 0);
            }
            return false;
        }
        result = CoreUtilities::DuplicateString(found->second.c_str());
        return true;
    }

    static inline int initCount = 0;

private:
    std::map<std::string, std::string> m_pending;
    std::map<std::string, std::string> m_values;
};

// Installs the fake engine's maker for its lifetime.
class CFakeScriptEngineScope
{
public:
    CFakeScriptEngineScope()
    {
        SetBuildTimeScriptEngineMaker([]() -> IBuildTimeScriptEngine*
                                      { return new CFakeBuildTimeScriptEngine(); });
    }
    ~CFakeScriptEngineScope() { SetBuildTimeScriptEngineMaker(nullptr); }
    CFakeScriptEngineScope(const CFakeScriptEngineScope&) = delete;
    CFakeScriptEngineScope& operator=(const CFakeScriptEngineScope&) = delete;
};
} // namespace Orvik::AppEngine::Testing
