#pragma once

namespace Orvik::Core
{
class IMessageLog;
}

namespace Orvik::System
{
class CAllowedFolders;
}

namespace Orvik::AppEngine
{
// The script engine a skin parser runs while it reads: the scripts of the
// root's "build_time_script_include" and VARIABLE's "script" expressions.
// Scripting provides it by installing the process-wide maker.
class IBuildTimeScriptEngine
{
public:
    // A fresh engine with its standard add-ons.
    virtual void Init(Core::IMessageLog* log, bool jitEnabled, bool garbageCollectionEnabled) = 0;
    // Releases the engine, its context and its module.
    virtual void Reset() = 0;
    // The folders scripts, their includes and their file calls may reach:
    // the parser's own, given before each script file.
    virtual void SetAllowedFolders(const System::CAllowedFolders& folders) = 0;
    virtual bool AddScriptFile(const char* path, Core::IMessageLog* log) = 0;
    virtual bool Build(Core::IMessageLog* log) = 0;
    // On success result is a new text (array new) that the caller frees.
    virtual bool EvaluateToString(const char* expression, char*& result, Core::IMessageLog* log) = 0;
    virtual ~IBuildTimeScriptEngine() = default;
};

// Makes a new engine owned by the caller.
using BuildTimeScriptEngineMaker = IBuildTimeScriptEngine* (*)();

// Installs the maker used by every parser constructed from then on; null
// removes it. Parsers built without a maker run no scripts.
void SetBuildTimeScriptEngineMaker(BuildTimeScriptEngineMaker maker);
BuildTimeScriptEngineMaker GetBuildTimeScriptEngineMaker();
} // namespace Orvik::AppEngine
