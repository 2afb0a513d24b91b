/*
 * Keeps one process-wide factory pointer in an atomic, so a store on one thread and a load on
 * another never race.
 */
#include "skin/parser/skinmodel/IAppScriptEngineFactory.h"

#include <atomic>

namespace Orvik::AppEngine
{
namespace
{
std::atomic<IAppScriptEngineFactory*> g_defaultFactory{nullptr};
}

void SetDefaultScriptEngineFactory(IAppScriptEngineFactory* factory)
{
    g_defaultFactory.store(factory);
}

IAppScriptEngineFactory* GetDefaultScriptEngineFactory()
{
    return g_defaultFactory.load();
}
} // namespace Orvik::AppEngine
