#include "scripting/RegisterScriptingClasses.h"

#include "scripting/CASAppScriptEngineFactory.h"
#include "scripting/CBuildTimeScriptEngine.h"

namespace Orvik::AngelScriptEngine
{
namespace
{
AppEngine::IBuildTimeScriptEngine* MakeBuildTimeScriptEngine()
{
    return new CBuildTimeScriptEngine();
}

AppEngineAngelScript::CASAppScriptEngineFactory g_appScriptEngineFactory;
} // namespace

void RegisterScriptingClasses()
{
    AppEngine::SetBuildTimeScriptEngineMaker(MakeBuildTimeScriptEngine);
    AppEngine::SetDefaultScriptEngineFactory(&g_appScriptEngineFactory);
}
} // namespace Orvik::AngelScriptEngine
