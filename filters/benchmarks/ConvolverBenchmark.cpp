// Sets this system's convolution engines beside an established FFTW-based
// convolver on the same workloads: stereo noise through a stereo impulse
// response at 48 kHz. For each engine and workload it prints the CPU time of
// all threads for a run as fast as possible, the audio-thread time per block
// of a run paced to real time, and the largest error against a
// double-precision direct convolution on short windows.
#include "filters/convolution/CBgFFTConvolver.h"
#include "filters/fftconvolver/FFTConvolver.h"
#include "foundation/core/TCommand.h"
#include "system/CWorkerThreadsPool.h"

#include <zita-convolver.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <random>
#include <sched.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr double SampleRate = 48000.0;
constexpr std::size_t Channels = 2;
constexpr double InputSeconds = 10.0;
constexpr std::size_t ErrorWindow = 512;

using Signal = std::vector<std::vector<float>>;

// One engine under test: a stereo convolver that processes one block per call.
class IEngine
{
public:
    virtual ~IEngine() = default;
    // Returns false when the engine cannot take this set-up.
    virtual bool Prepare(const Signal& ir, std::size_t block) = 0;
    virtual void ProcessBlock(const float* const* input, float* const* output) = 0;
    virtual void Finish() {}
};

class CUniformEngine : public IEngine
{
public:
    bool Prepare(const Signal& ir, std::size_t block) override
    {
        m_block = block;
        for (std::size_t c = 0; c < Channels; ++c)
        {
            if (!m_convolvers[c].Init(block, ir[c].data(), ir[c].size()))
            {
                return false;
            }
        }
        return true;
    }

    void ProcessBlock(const float* const* input, float* const* output) override
    {
        for (std::size_t c = 0; c < Channels; ++c)
        {
            m_convolvers[c].Process(input[c], output[c], m_block);
        }
    }

private:
    std::size_t m_block = 0;
    fftconvolver::FFTConvolver m_convolvers[Channels];
};

// The two-stage engine: one background-tail convolver per channel, the tail
// block chosen from the block size and the response length as the impulse
// response rebuild chooses it. With parallel channels, the channels run as
// waitable tasks of the real-time pool with the audio thread taking part, as
// the convolver filter runs them; otherwise one after the other on the audio
// thread.
class CTwoStageEngine : public IEngine
{
public:
    explicit CTwoStageEngine(bool parallelChannels) : m_parallelChannels(parallelChannels)
    {
        auto& pool = Orvik::System::CWorkerThreadsPool::GetInstance();
        for (std::size_t c = 0; c < Channels; ++c)
        {
            m_convolvers[c] = std::make_unique<Orvik::Audio::DSP::Filters::CBgFFTConvolver>(pool);
        }
        m_command =
            std::make_unique<Orvik::Core::TCommand<CTwoStageEngine>>(this, &CTwoStageEngine::ProcessSecond);
        m_secondChannelTask.reset(pool.AddWaitableTask(m_command.get(), false));
    }

    bool Prepare(const Signal& ir, std::size_t block) override
    {
        m_block = block;
        const std::size_t rounded = std::bit_ceil(block);
        const std::size_t length = ir[0].size();
        std::size_t tail = length <= 32000 ? (rounded < 32 ? 16 * rounded : 8 * rounded)
                                           : (rounded < 32    ? 128 * rounded
                                              : rounded < 128 ? 64 * rounded
                                                              : 32 * rounded);
        tail = std::min<std::size_t>(tail, 16384);
        for (std::size_t c = 0; c < Channels; ++c)
        {
            if (!m_convolvers[c]->Init(block, tail, ir[c].data(), length))
            {
                return false;
            }
        }
        return true;
    }

    void ProcessBlock(const float* const* input, float* const* output) override
    {
        m_input = input;
        m_output = output;
        if (!m_parallelChannels)
        {
            m_convolvers[0]->Process(input[0], output[0], m_block);
            m_convolvers[1]->Process(input[1], output[1], m_block);
            return;
        }
        m_secondChannelTask->Start();
        m_convolvers[0]->Process(input[0], output[0], m_block);
        m_secondChannelTask->RunIfPending();
        m_secondChannelTask->Wait();
    }

private:
    void ProcessSecond() { m_convolvers[1]->Process(m_input[1], m_output[1], m_block); }

    const bool m_parallelChannels;
    std::size_t m_block = 0;
    const float* const* m_input = nullptr;
    float* const* m_output = nullptr;
    std::unique_ptr<Orvik::Audio::DSP::Filters::CBgFFTConvolver> m_convolvers[Channels];
    std::unique_ptr<Orvik::Core::TCommand<CTwoStageEngine>> m_command;
    // Declared last: removed first, waiting for a run in progress.
    std::unique_ptr<Orvik::System::IWaitablePoolWorkerTask> m_secondChannelTask;
};

// The peer engine without added delay: quantum = minimum partition = block.
class CPeerEngine : public IEngine
{
public:
    bool Prepare(const Signal& ir, std::size_t block) override
    {
        m_block = block;
        m_ir = ir;
        const auto length = static_cast<uint32_t>(ir[0].size());
        if (m_convolver.configure(Channels, Channels, length, static_cast<uint32_t>(block),
                                  static_cast<uint32_t>(block), Convproc::MAXPART, 0.5f) != 0)
        {
            return false;
        }
        for (uint32_t c = 0; c < Channels; ++c)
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
        // Its level threads must be running before the first block.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return true;
    }

    void ProcessBlock(const float* const* input, float* const* output) override
    {
        for (uint32_t c = 0; c < Channels; ++c)
        {
            std::copy_n(input[c], m_block, m_convolver.inpdata(c));
        }
        m_convolver.process(true);
        for (uint32_t c = 0; c < Channels; ++c)
        {
            std::copy_n(m_convolver.outdata(c), m_block, output[c]);
        }
    }

    void Finish() override
    {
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
};

struct EngineEntry
{
    const char* name;
    std::function<std::unique_ptr<IEngine>()> create;
};

const std::vector<EngineEntry>& Engines()
{
    static const std::vector<EngineEntry> engines = {
        {"uniform", [] { return std::make_unique<CUniformEngine>(); }},
        {"two-stage", [] { return std::make_unique<CTwoStageEngine>(false); }},
        {"two-stage, channels on pool", [] { return std::make_unique<CTwoStageEngine>(true); }},
        {"peer (FFTW)", [] { return std::make_unique<CPeerEngine>(); }},
    };
    return engines;
}

struct Workload
{
    double irSeconds;
    std::size_t block;
};

Signal Noise(std::size_t length, unsigned seed, double decaySeconds, float gain)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
    Signal signal(Channels, std::vector<float>(length));
    for (auto& channel : signal)
    {
        for (std::size_t i = 0; i < length; ++i)
        {
            const double envelope =
                decaySeconds > 0.0 ? std::exp(-static_cast<double>(i) / (decaySeconds * SampleRate)) : 1.0;
            channel[i] = static_cast<float>(gain * envelope * distribution(generator));
        }
    }
    return signal;
}

double Seconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Runs the whole input through the engine, paced to real time or not, and
// returns the output; blockTimes receives the time of each block call.
Signal Run(IEngine& engine, const Signal& input, std::size_t block, bool paced,
           std::vector<double>& blockTimes)
{
    const std::size_t blocks = input[0].size() / block;
    Signal output(Channels, std::vector<float>(blocks * block));
    blockTimes.assign(blocks, 0.0);
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (std::size_t b = 0; b < blocks; ++b)
    {
        if (paced)
        {
            const auto offset = static_cast<long long>(1e9 * static_cast<double>(b * block) / SampleRate);
            timespec due = start;
            due.tv_sec += static_cast<time_t>(offset / 1000000000);
            due.tv_nsec += static_cast<long>(offset % 1000000000);
            if (due.tv_nsec >= 1000000000)
            {
                due.tv_sec += 1;
                due.tv_nsec -= 1000000000;
            }
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
        }
        const float* in[Channels];
        float* out[Channels];
        for (std::size_t c = 0; c < Channels; ++c)
        {
            in[c] = input[c].data() + b * block;
            out[c] = output[c].data() + b * block;
        }
        const double before = Seconds(CLOCK_MONOTONIC);
        engine.ProcessBlock(in, out);
        blockTimes[b] = Seconds(CLOCK_MONOTONIC) - before;
    }
    return output;
}

// The largest error on a few short windows against a direct convolution in
// double precision, relative to the sum of |h| of the channel.
double MaxRelativeError(const Signal& input, const Signal& ir, const Signal& output)
{
    const std::size_t length = output[0].size();
    double worst = 0.0;
    for (std::size_t c = 0; c < Channels; ++c)
    {
        double sumOfMagnitudes = 0.0;
        for (float v : ir[c])
        {
            sumOfMagnitudes += std::abs(static_cast<double>(v));
        }
        for (std::size_t first : {length / 10, length / 2 + 333, length - ErrorWindow})
        {
            for (std::size_t n = first; n < first + ErrorWindow; ++n)
            {
                double sum = 0.0;
                for (std::size_t k = 0; k < ir[c].size() && k <= n; ++k)
                {
                    sum += static_cast<double>(ir[c][k]) * static_cast<double>(input[c][n - k]);
                }
                worst = std::max(worst, std::abs(sum - static_cast<double>(output[c][n])) / sumOfMagnitudes);
            }
        }
    }
    return worst;
}

void Report(const char* name, const Workload& workload)
{
    const auto irLength = static_cast<std::size_t>(workload.irSeconds * SampleRate);
    const Signal ir = Noise(irLength, 1, workload.irSeconds / std::log(1000.0), 0.01f);
    const Signal input = Noise(static_cast<std::size_t>(InputSeconds * SampleRate), 2, 0.0, 1.0f);
    std::vector<double> blockTimes;

    for (const EngineEntry& entry : Engines())
    {
        std::unique_ptr<IEngine> fast = entry.create();
        if (!fast->Prepare(ir, workload.block))
        {
            std::printf("%-20s %-28s cannot be set up\n", name, entry.name);
            continue;
        }
        const double cpuBefore = Seconds(CLOCK_PROCESS_CPUTIME_ID);
        const double wallBefore = Seconds(CLOCK_MONOTONIC);
        const Signal output = Run(*fast, input, workload.block, false, blockTimes);
        const double wall = Seconds(CLOCK_MONOTONIC) - wallBefore;
        const double cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore;
        fast->Finish();
        const double error = MaxRelativeError(input, ir, output);

        std::unique_ptr<IEngine> paced = entry.create();
        paced->Prepare(ir, workload.block);
        Run(*paced, input, workload.block, true, blockTimes);
        paced->Finish();
        std::sort(blockTimes.begin(), blockTimes.end());
        const double median = blockTimes[blockTimes.size() / 2];
        const double p99 = blockTimes[blockTimes.size() * 99 / 100];
        const double maximum = blockTimes.back();
        const double period = static_cast<double>(workload.block) / SampleRate;

        std::printf("%-20s %-28s cpu %7.3f s  wall %7.3f s  block median %8.1f us  p99 %8.1f us  max %8.1f us"
                    "  (period %7.1f us)  max error %.2e x sum|h|\n",
                    name, entry.name, cpu, wall, 1e6 * median, 1e6 * p99, 1e6 * maximum, 1e6 * period, error);
        std::fflush(stdout);
    }
}
} // namespace

int main()
{
    std::printf("10 s of stereo noise at 48 kHz; cpu = CPU seconds of all threads, run as fast as possible;\n"
                "block times = audio-thread time per block, run paced to real time.\n");
    const Workload workloads[] = {{3.0, 64}, {3.0, 256}, {3.0, 1024}, {10.0, 256}};
    for (const Workload& workload : workloads)
    {
        const std::string name = std::to_string(static_cast<int>(workload.irSeconds)) + " s IR, block " +
                                 std::to_string(workload.block);
        Report(name.c_str(), workload);
    }
    return 0;
}
