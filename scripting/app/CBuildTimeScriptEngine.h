/*
 * Puts a script engine behind the interface the skin parser works with, so that parser code can
 * use build-time scripts without naming the engine class.
 */
#pragma once

#include "scripting/engine/CASEngine.h"
#include "skin/parser/IBuildTimeScriptEngine.h"

namespace Orvik::AngelScriptEngine
{
// The skin parser's engine for build-time scripts over a CASEngine.
class CBuildTimeScriptEngine : public AppEngine::IBuildTimeScriptEngine
{
public:
    void Init(Core::IMessageLog* log, bool jitEnabled, bool garbageCollectionEnabled) override;
    void Reset() override;
    void SetAllowedFolders(const System::CAllowedFolders& folders) override;
    bool AddScriptFile(const char* path, Core::IMessageLog* log) override;
    bool Build(Core::IMessageLog* log) override;
    bool EvaluateToString(const char* expression, char*& result, Core::IMessageLog* log) override;

private:
    // Held by value, so the engine and its state live exactly as long as this adapter.
    CASEngine m_engine;
};
} // namespace Orvik::AngelScriptEngine
