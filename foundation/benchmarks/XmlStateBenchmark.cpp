// Save and restore of an XML state holding two channels of ten seconds of
// 48 kHz float samples as Base64, as a state chunk with an impulse response
// would: times of each phase and the peak heap it takes above what was live
// before it, with the process's peak resident size at the end.
#include "foundation/serialization/CXmlDataObject.h"
#include "foundation/serialization/IDeSerialize.h"
#include "foundation/serialization/ISerialize.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
using namespace Orvik::Serialization;

constexpr int kSampleRate = 48000;
constexpr int kSeconds = 10;
constexpr int kFrames = kSampleRate * kSeconds;

class CStereoSamples : public virtual ISerialize, public virtual IDeSerialize
{
public:
    std::vector<float> m_left;
    std::vector<float> m_right;

    bool Serialize(IWriteDataStream& stream) const override
    {
        const auto bytes = static_cast<std::int64_t>(m_left.size() * sizeof(float));
        return stream.WriteInt("sampleRate", kSampleRate) && stream.WriteData("left", m_left.data(), bytes) &&
               stream.WriteData("right", m_right.data(), bytes);
    }

    bool DeSerialize(const IReadDataStream& stream) override
    {
        return Read(stream, "left", m_left) && Read(stream, "right", m_right);
    }

private:
    static bool Read(const IReadDataStream& stream, const char* name, std::vector<float>& samples)
    {
        std::int64_t size = 0;
        if (!stream.ReadData(name, static_cast<void*>(nullptr), size))
        {
            return false;
        }
        samples.resize(static_cast<std::size_t>(size) / sizeof(float));
        return stream.ReadData(name, static_cast<void*>(samples.data()), size);
    }
};

double Milliseconds(const timeval& time)
{
    return time.tv_sec * 1000.0 + time.tv_usec / 1000.0;
}

// Runs the phase and prints its time (wall, then user and system CPU), the
// page faults it took (fresh memory costs more than the work on it) and the
// heap it took above the live bytes at its start.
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
} // namespace

int main()
{
    CStereoSamples state;
    state.m_left.resize(kFrames);
    state.m_right.resize(kFrames);
    for (int i = 0; i < kFrames; ++i)
    {
        const double decay = std::exp(-3.0 * i / kFrames);
        state.m_left[i] = static_cast<float>(decay * std::sin(0.011 * i));
        state.m_right[i] = static_cast<float>(decay * std::cos(0.017 * i));
    }
    std::printf("state: 2 x %d s of %d Hz float samples (%.1f MiB)\n", kSeconds, kSampleRate,
                2.0 * kFrames * sizeof(float) / (1024.0 * 1024.0));

    // The first round meets fresh memory; later ones show the steady cost of
    // a host that saves and restores again.
    std::unique_ptr<char[]> text;
    bool same = true;
    for (int round = 1; round <= 4; ++round)
    {
        std::printf("round %d\n", round);
        Measure("save",
                [&]
                {
                    CXmlDataObject chunk("Preset", kXmlAttributes);
                    chunk.WriteObject("impulse", state);
                    char* printed = nullptr;
                    chunk.ToText(printed);
                    text.reset(printed);
                });
        CStereoSamples restored;
        bool read = false;
        Measure("restore",
                [&]
                {
                    CXmlDataObject chunk("Preset", kXmlAttributes);
                    read = chunk.Parse(text.get()) && chunk.ReadObject("impulse", restored);
                });
        same = same && read && restored.m_left == state.m_left && restored.m_right == state.m_right;
    }
    std::printf("text: %.1f MiB\n", static_cast<double>(std::strlen(text.get())) / (1024.0 * 1024.0));

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident size: %.1f MiB; restored %s\n", static_cast<double>(usage.ru_maxrss) / 1024.0,
                same ? "exactly" : "WRONG");
    return same ? 0 : 1;
}
