/*
 * Gives AppEngine a function that makes a new CBuildTimeScriptEngine at each call and returns it
 * as its interface.
 */
#include "scripting/RegisterScriptingClasses.h"

#include "scripting/CBuildTimeScriptEngine.h"

namespace Orvik::AngelScriptEngine
{
namespace
{
AppEngine::IBuildTimeScriptEngine* MakeBuildTimeScriptEngine()
{
    return new CBuildTimeScriptEngine();
}
} // namespace

void RegisterScriptingClasses()
{
    AppEngine::SetBuildTimeScriptEngineMaker(MakeBuildTimeScriptEngine);
}
} // namespace Orvik::AngelScriptEngine
