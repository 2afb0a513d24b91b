/*
 * Hands out an engine only once it is initialised; after a failure the half-made one is destroyed
 * here.
 */
#include "scripting/app/CASAppScriptEngineFactory.h"

#include "scripting/app/CASAppScriptEngine.h"

#include <memory>

namespace Orvik::AppEngineAngelScript
{
AppEngine::IAppScriptEngine*
CASAppScriptEngineFactory::CreateScriptEngine(const AppEngine::CScriptEngineOptions& options)
{
    auto engine = std::make_unique<CASAppScriptEngine>();
    if (!engine->Initialize(options))
    {
        return nullptr;
    }
    engine->UseAPI("Ov::GUI");
    // From here on the caller owns the engine.
    return engine.release();
}
} // namespace Orvik::AppEngineAngelScript
