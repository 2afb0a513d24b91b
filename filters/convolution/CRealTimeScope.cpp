/*
 * Keeps a nesting depth per thread and two counters shared by all threads. A check adds to its
 * counter only when its own thread is inside a scope.
 */
#include "filters/convolution/CRealTimeScope.h"

#include <atomic>

namespace Orvik::Audio::DSP::Filters
{
namespace
{
thread_local int t_depth = 0;
std::atomic<std::uint64_t> g_destructions{0};
std::atomic<std::uint64_t> g_tailStages{0};
} // namespace

CRealTimeScope::CRealTimeScope()
{
    ++t_depth;
}

CRealTimeScope::~CRealTimeScope()
{
    --t_depth;
}

bool CRealTimeScope::IsActive()
{
    return t_depth > 0;
}

void CRealTimeScope::CheckDestruction()
{
    // Relaxed order is enough, because the counters are plain totals and no other data depends on
    // them.
    if (t_depth > 0)
    {
        g_destructions.fetch_add(1, std::memory_order_relaxed);
    }
}

std::uint64_t CRealTimeScope::GetDestructionCount()
{
    return g_destructions.load(std::memory_order_relaxed);
}

void CRealTimeScope::CheckTailStage()
{
    if (t_depth > 0)
    {
        g_tailStages.fetch_add(1, std::memory_order_relaxed);
    }
}

std::uint64_t CRealTimeScope::GetTailStageCount()
{
    return g_tailStages.load(std::memory_order_relaxed);
}
} // namespace Orvik::Audio::DSP::Filters
