#pragma once

namespace Orvik::AppEngine
{
class IAppScriptEngine;

// How a new application script engine runs.
struct CScriptEngineOptions
{
    bool jitEnabled = true;
    bool garbageCollectionEnabled = true;
};

// Makes the script engines of skin models.
class IAppScriptEngineFactory
{
public:
    // A new engine initialised with the options, owned by the caller, or null
    // on failure.
    virtual IAppScriptEngine* CreateScriptEngine(const CScriptEngineOptions& options) = 0;
    virtual ~IAppScriptEngineFactory() = default;
};

// The process-wide factory that top-level models are given; null until
// Scripting installs one. The factory is not owned and must outlive its use.
void SetDefaultScriptEngineFactory(IAppScriptEngineFactory* factory);
IAppScriptEngineFactory* GetDefaultScriptEngineFactory();
} // namespace Orvik::AppEngine
