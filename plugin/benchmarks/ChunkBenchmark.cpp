// Save and restore of the host chunk of the product's plug-in holding five
// impulse responses of 3 s of stereo 48 kHz samples: the time of each phase
// (wall, user and system CPU), its page faults and the heap it takes above
// what was live before it, over a few rounds (the first meets fresh memory).
#include "datamodel/DataModelRegistration.h"
#include "dsp/DSPRegistration.h"
#include "filters/FiltersRegistration.h"
#include "filters/graph/CHalcyra.h"
#include "foundation/runtime/FoundationRegistration.h"
#include "math/MathRegistration.h"
#include "plugin/CAudioPluginDllFilePaths.h"
#include "plugin/CAudioPluginInternals.h"
#include "plugin/PluginRegistration.h"
#include "plugin/TAudioPluginConfig.h"
#include "plugin/tests/CImpulseTestFilter.h"
#include "plugin/tests/PluginHarness.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <new>
#include <sys/resource.h>
#include <vector>

namespace
{
std::atomic<std::size_t> g_liveBytes{0};
std::atomic<std::size_t> g_peakBytes{0};

void* Allocate(std::size_t size)
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
    {
        throw std::bad_alloc();
    }
    const std::size_t live = g_liveBytes += malloc_usable_size(block);
    std::size_t peak = g_peakBytes.load();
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

namespace
{
using namespace Orvik::Audio::Plugin;

constexpr int kSlots = 5;
constexpr double kRate = 48000.0;
constexpr std::uint64_t kFrames = 3 * 48000;

double Milliseconds(const timeval& time)
{
    return time.tv_sec * 1000.0 + time.tv_usec / 1000.0;
}

template <class F> void Measure(const char* phase, F&& run)
{
    const std::size_t before = g_liveBytes.load();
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

// A plug-in instance over the product's graph, with data paths that reach
// no folder.
struct CInstance
{
    CInstance() : config(nullptr, {"/nonexistent/effect.so", "", ""})
    {
        CPluginDescription description;
        description.filter = new PluginsFilters::CHalcyra(2);
        description.timerProvider = &timers;
        internals = std::make_unique<CAudioPluginInternals>(description, "VST", config);
        adapters = std::make_unique<Testing::CFakeHostAdapters>(internals->GetInputParamsInfo());
        internals->BindHost(adapters.get(), nullptr, nullptr);
    }
    ~CInstance() { internals->Shutdown(); }

    Orvik::TestSupport::CManualTimerProvider timers;
    TAudioPluginConfig<CAudioPluginDllFilePaths> config;
    std::unique_ptr<CAudioPluginInternals> internals;
    std::unique_ptr<Testing::CFakeHostAdapters> adapters;
};
} // namespace

int main()
{
    Orvik::Runtime::RegisterFoundationClasses();
    Orvik::Math::RegisterMathClasses();
    Orvik::DataModel::RegisterDataModelClasses();
    Orvik::Audio::DSP::RegisterDSPClasses();
    Orvik::Audio::DSP::Filters::RegisterFilterClasses();
    RegisterPluginClasses();

    CInstance source;
    // The impulse-response slots are the custom properties of the graph.
    auto& properties = source.internals->GetInputCustomProperties();
    for (int slot = 0; slot < kSlots && slot < properties.GetCount(); ++slot)
    {
        properties[slot].Adopt(Testing::MakeImpulse(kFrames, kRate, slot + 1));
    }
    std::printf("custom properties: %d\n", properties.GetCount());
    CInstance target;
    std::printf("state: %d impulse responses of 2 x %.0f s at %.0f Hz (%.1f MiB of samples)\n", kSlots,
                static_cast<double>(kFrames) / kRate, kRate,
                kSlots * 2.0 * static_cast<double>(kFrames) * sizeof(float) / (1024.0 * 1024.0));

    // The host's chunk buffer is kept from one save to the next.
    bool restored = true;
    std::vector<char> chunk;
    for (int round = 1; round <= 4; ++round)
    {
        std::printf("round %d\n", round);
        Measure("save", [&] { source.internals->GetChunk(chunk); });
        Measure("restore",
                [&] { restored = target.internals->SetChunk(chunk.data(), chunk.size()) && restored; });
    }
    const std::size_t chunkSize = chunk.size();
    std::printf("chunk: %.1f MiB\n", static_cast<double>(chunkSize) / (1024.0 * 1024.0));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident size: %.1f MiB; restored %s\n", static_cast<double>(usage.ru_maxrss) / 1024.0,
                restored ? "whole" : "WITH FAILURES");
    return restored ? 0 : 1;
}
