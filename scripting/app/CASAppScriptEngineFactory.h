#pragma once

#include "skin/parser/skinmodel/IAppScriptEngineFactory.h"

namespace Orvik::AppEngineAngelScript
{
// Makes application script engines for skin models; RegisterScriptingClasses
// installs the process-wide one as the skin models' default.
class CASAppScriptEngineFactory : public AppEngine::IAppScriptEngineFactory
{
public:
    // An initialised engine with the "Ov::GUI" API, or null.
    AppEngine::IAppScriptEngine* CreateScriptEngine(const AppEngine::CScriptEngineOptions& options) override;
};
} // namespace Orvik::AppEngineAngelScript
