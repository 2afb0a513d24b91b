#pragma once

#include "scripting/CASEngine.h"
#include "skin/parser/IBuildTimeScriptEngine.h"

namespace Orvik::AngelScriptEngine
{
// The skin parser's engine for build-time scripts over a CASEngine.
class CBuildTimeScriptEngine : public AppEngine::IBuildTimeScriptEngine
{
public:
    void Init(Core::IMessageLog* log, bool jitEnabled, bool garbageCollectionEnabled) override;
    void Reset() override;
    // The parser admits the file through its own allowed folders before it
    // hands it over; its folder becomes readable for the file's includes.
    bool AddScriptFile(const char* path, Core::IMessageLog* log) override;
    bool Build(Core::IMessageLog* log) override;
    bool EvaluateToString(const char* expression, char*& result, Core::IMessageLog* log) override;

private:
    CASEngine m_engine;
    System::CAllowedFolders m_folders;
};
} // namespace Orvik::AngelScriptEngine
