/*
 * Keeps one maker for the whole process in an atomic; the release store and acquire load let a
 * reader see what was written before it was set.
 */
#include "skin/parser/IBuildTimeScriptEngine.h"

#include <atomic>

namespace Orvik::AppEngine
{
namespace
{
std::atomic<BuildTimeScriptEngineMaker> installedMaker{nullptr};
}

void SetBuildTimeScriptEngineMaker(BuildTimeScriptEngineMaker maker)
{
    installedMaker.store(maker, std::memory_order_release);
}

BuildTimeScriptEngineMaker GetBuildTimeScriptEngineMaker()
{
    return installedMaker.load(std::memory_order_acquire);
}
} // namespace Orvik::AppEngine
