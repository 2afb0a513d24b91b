#pragma once

// What the benchmarks that set this system beside the established FFTW-based
// convolver share: the stereo signals, the peer engine, and the ratio rows
// built from interleaved repetitions.
#include <zita-convolver.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <random>
#include <sched.h>
#include <thread>
#include <vector>

namespace Orvik::Audio::DSP::Benchmarks
{
inline constexpr double kSampleRate = 48000.0;
inline constexpr std::size_t kChannels = 2;

using Signal = std::vector<std::vector<float>>;

// Stereo noise in [-gain, gain], decaying by e every decaySeconds (0: flat).
inline Signal Noise(std::size_t length, unsigned seed, double decaySeconds, float gain)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
    Signal signal(kChannels, std::vector<float>(length));
    for (auto& channel : signal)
    {
        for (std::size_t i = 0; i < length; ++i)
        {
            const double envelope =
                decaySeconds > 0.0 ? std::exp(-static_cast<double>(i) / (decaySeconds * kSampleRate)) : 1.0;
            channel[i] = static_cast<float>(gain * envelope * distribution(generator));
        }
    }
    return signal;
}

// A response of that many seconds falling by 60 dB over its length.
inline Signal Response(double seconds)
{
    return Noise(static_cast<std::size_t>(seconds * kSampleRate), 1, seconds / std::log(1000.0), 0.01f);
}

inline double Seconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// The peer without added delay: quantum = minimum partition = block.
class CPeerConvolver
{
public:
    CPeerConvolver() = default;
    CPeerConvolver(const CPeerConvolver&) = delete;
    CPeerConvolver& operator=(const CPeerConvolver&) = delete;
    ~CPeerConvolver()
    {
        if (m_running)
        {
            Stop();
        }
    }

    bool Start(const Signal& ir, std::size_t block)
    {
        m_block = block;
        m_ir = ir;
        const auto length = static_cast<uint32_t>(ir[0].size());
        if (m_convolver.configure(kChannels, kChannels, length, static_cast<uint32_t>(block),
                                  static_cast<uint32_t>(block), Convproc::MAXPART, 0.5f) != 0)
        {
            return false;
        }
        for (uint32_t c = 0; c < kChannels; ++c)
        {
            if (m_convolver.impdata_create(c, c, 1, m_ir[c].data(), 0, static_cast<int32_t>(length)) != 0)
            {
                return false;
            }
        }
        if (m_convolver.start_process(0, SCHED_OTHER) != 0)
        {
            return false;
        }
        m_running = true;
        // Its level threads must be running before the first block.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return true;
    }

    void ProcessBlock(const float* const* input, float* const* output)
    {
        for (uint32_t c = 0; c < kChannels; ++c)
        {
            std::copy_n(input[c], m_block, m_convolver.inpdata(c));
        }
        m_convolver.process(true);
        for (uint32_t c = 0; c < kChannels; ++c)
        {
            std::copy_n(m_convolver.outdata(c), m_block, output[c]);
        }
    }

    void Stop()
    {
        m_running = false;
        m_convolver.stop_process();
        while (!m_convolver.check_stop())
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        m_convolver.cleanup();
    }

private:
    std::size_t m_block = 0;
    Signal m_ir;
    Convproc m_convolver;
    bool m_running = false;
};

// One timed run of an engine over every block of the input.
struct RunFigures
{
    // CPU seconds of every thread of the process, and of the calling thread.
    double total = 0.0;
    double audio = 0.0;
    // The 99th percentile of the per-block times on the calling thread, s.
    double p99 = 0.0;
};

// Times blocks calls of block(b) as fast as they run.
inline RunFigures TimeBlocks(std::size_t blocks, const std::function<void(std::size_t)>& block)
{
    std::vector<double> times(blocks);
    const double totalBefore = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    const double audioBefore = Seconds(CLOCK_THREAD_CPUTIME_ID);
    for (std::size_t b = 0; b < blocks; ++b)
    {
        const double before = Seconds(CLOCK_MONOTONIC);
        block(b);
        times[b] = Seconds(CLOCK_MONOTONIC) - before;
    }
    RunFigures figures;
    figures.audio = Seconds(CLOCK_THREAD_CPUTIME_ID) - audioBefore;
    figures.total = Seconds(CLOCK_PROCESS_CPUTIME_ID) - totalBefore;
    std::sort(times.begin(), times.end());
    figures.p99 = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    return figures;
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// At least five repetitions, ours and the peer's interleaved (the order
// alternating), each a fresh engine; prints
// "ratio <workload> total=<x> audio=<y> p99=<z>" (ours over the peer's, of the
// medians), followed by both sets of medians.
inline void PrintRatioRow(const char* workload, int repetitions, const std::function<RunFigures()>& ours,
                          const std::function<RunFigures()>& peer)
{
    std::vector<double> oursTotal, oursAudio, oursP99, peerTotal, peerAudio, peerP99;
    for (int r = 0; r < std::max(repetitions, 5); ++r)
    {
        RunFigures a;
        RunFigures b;
        if (r % 2 == 0)
        {
            a = ours();
            b = peer();
        }
        else
        {
            b = peer();
            a = ours();
        }
        oursTotal.push_back(a.total);
        oursAudio.push_back(a.audio);
        oursP99.push_back(a.p99);
        peerTotal.push_back(b.total);
        peerAudio.push_back(b.audio);
        peerP99.push_back(b.p99);
    }
    const RunFigures o{Median(oursTotal), Median(oursAudio), Median(oursP99)};
    const RunFigures p{Median(peerTotal), Median(peerAudio), Median(peerP99)};
    std::printf("ratio %s total=%.3f audio=%.3f p99=%.3f   ours: total %.4f s audio %.4f s p99 %.1f us;"
                " peer: total %.4f s audio %.4f s p99 %.1f us\n",
                workload, o.total / p.total, o.audio / p.audio, o.p99 / p.p99, o.total, o.audio, 1e6 * o.p99,
                p.total, p.audio, 1e6 * p.p99);
    std::fflush(stdout);
}

// Runs the peer over every block of the stereo input.
inline RunFigures RunPeer(const Signal& ir, const Signal& input, std::size_t block)
{
    CPeerConvolver peer;
    if (!peer.Start(ir, block))
    {
        std::printf("the peer cannot be set up\n");
        return {};
    }
    Signal output(kChannels, std::vector<float>(block));
    float* out[kChannels] = {output[0].data(), output[1].data()};
    const RunFigures figures = TimeBlocks(
        input[0].size() / block,
        [&](std::size_t b)
        {
            const float* in[kChannels] = {input[0].data() + b * block, input[1].data() + b * block};
            peer.ProcessBlock(in, out);
        });
    peer.Stop();
    return figures;
}
} // namespace Orvik::Audio::DSP::Benchmarks
