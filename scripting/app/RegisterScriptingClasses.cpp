/*
 * Connects the scripting code to the skin code by handing over a function that creates build-time
 * engines and the address of one shared factory for application engines.
 */
#include "scripting/app/RegisterScriptingClasses.h"

#include "scripting/app/CASAppScriptEngineFactory.h"
#include "scripting/app/CBuildTimeScriptEngine.h"

namespace Orvik::AngelScriptEngine
{
namespace
{
AppEngine::IBuildTimeScriptEngine* MakeBuildTimeScriptEngine()
{
    return new CBuildTimeScriptEngine();
}

// Static storage keeps the factory in place after registration, which passes only its address.
AppEngineAngelScript::CASAppScriptEngineFactory g_appScriptEngineFactory;
} // namespace

void RegisterScriptingClasses()
{
    AppEngine::SetBuildTimeScriptEngineMaker(MakeBuildTimeScriptEngine);
    AppEngine::SetDefaultScriptEngineFactory(&g_appScriptEngineFactory);
}
} // namespace Orvik::AngelScriptEngine
