/*
 * Replaces the global operator new and delete so that all forms defined here pass through one pair
 * of functions, which keep a live byte count and its peak in two atomics. MeasurePhase restarts
 * the peak, runs the phase and prints the differences between readings taken before and after. The
 * heap figures cover all threads, while CPU times and page faults cover only the calling one.
 */
#include "testsupport/PhaseMeter.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <sys/resource.h>

namespace
{
std::atomic<std::size_t> g_liveBytes{0};
std::atomic<std::size_t> g_peakBytes{0};

void* Allocate(std::size_t size)
{
    // malloc may return null for zero bytes, which would look like exhaustion here, so one byte is
    // requested instead.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
    {
        throw std::bad_alloc();
    }
    // Counts the block's usable size rather than the requested one, because Free has only the
    // pointer and must subtract the same amount.
    const std::size_t live = g_liveBytes += malloc_usable_size(block);
    std::size_t peak = g_peakBytes.load();
    // A failed exchange reloads peak, so the loop ends once this value is stored or another thread
    // has recorded one at least as high.
    while (live > peak && !g_peakBytes.compare_exchange_weak(peak, live))
    {
    }
    return block;
}

void Free(void* block)
{
    if (block != nullptr)
    {
        g_liveBytes -= malloc_usable_size(block);
        std::free(block);
    }
}

double Milliseconds(const timeval& time)
{
    return time.tv_sec * 1000.0 + time.tv_usec / 1000.0;
}
} // namespace

void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void operator delete(void* block) noexcept
{
    Free(block);
}
void operator delete[](void* block) noexcept
{
    Free(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    Free(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    Free(block);
}

namespace Orvik::TestSupport
{
void MeasurePhase(const char* phase, const std::function<void()>& run)
{
    const std::size_t before = g_liveBytes.load();
    // With 10 MiB live at the start and a peak of 25 MiB, the line shows +15.0. A nested
    // MeasurePhase would restart the outer phase's peak.
    g_peakBytes = before;
    rusage startUsage{};
    getrusage(RUSAGE_THREAD, &startUsage);
    const auto start = std::chrono::steady_clock::now();
    run();
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    rusage endUsage{};
    getrusage(RUSAGE_THREAD, &endUsage);
    std::printf("%-8s %7.1f ms (user %6.1f, system %6.1f)  %6ld page faults  peak heap +%6.1f MiB\n", phase,
                elapsed.count(), Milliseconds(endUsage.ru_utime) - Milliseconds(startUsage.ru_utime),
                Milliseconds(endUsage.ru_stime) - Milliseconds(startUsage.ru_stime),
                endUsage.ru_minflt - startUsage.ru_minflt,
                static_cast<double>(g_peakBytes.load() - before) / (1024.0 * 1024.0));
}

double PeakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB, so one division yields MiB.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}
} // namespace Orvik::TestSupport
