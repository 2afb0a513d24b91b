// Sets this system's convolution engines beside an established FFTW-based
// convolver on the same workloads: stereo noise through a stereo impulse
// response at 48 kHz.
//
// First the end-to-end rows: the convolver filter driven as the plug-in
// drives it (the response swapped in, then blocks through Process with the
// block's snapshots) against the peer on the same input in the same process,
// repetitions interleaved, one "ratio" line per workload (see PeerComparison.h).
// Then where handing a block's channel jobs to the real-time pool pays: the
// audio thread's time per block and the CPU of all threads, channels run one
// after another or on the pool, in runs paced to real time. Last, for each
// engine and workload, the CPU time of all threads for a run as fast as
// possible, the audio-thread time per block of a paced run, and the largest
// error against a double-precision direct convolution on short windows.
#include "filters/benchmarks/PeerComparison.h"
#include "filters/convolution/CBgFFTConvolver.h"
#include "filters/convolution/CConvolver.h"
#include "filters/fftconvolver/FFTConvolver.h"
#include "filters/tests/ConvolverRig.h"
#include "filters/tests/SlotFilterHarness.h"
#include "foundation/core/TCommand.h"
#include "system/CCompletionFlag.h"
#include "system/CWorkerThreadsPool.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <sched.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Orvik::Audio::DSP::Benchmarks;
using Orvik::Audio::DSP::Filters::CConvolver;

constexpr double SampleRate = kSampleRate;
constexpr std::size_t Channels = kChannels;
constexpr double InputSeconds = 10.0;
constexpr std::size_t ErrorWindow = 512;
constexpr int Repetitions = 5;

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
// The tail block the impulse response rebuild chooses: the power of two
// nearest to sqrt(length * block / 2), from twice the block up to 16384.
std::size_t TailBlock(std::size_t block, std::size_t length)
{
    const std::size_t rounded = std::bit_ceil(block);
    const double best = std::sqrt(0.5 * static_cast<double>(length) * static_cast<double>(rounded));
    std::size_t tail = std::min<std::size_t>(2 * rounded, 16384);
    while (tail < 16384 && static_cast<double>(tail) * std::numbers::sqrt2 < best)
    {
        tail *= 2;
    }
    return tail;
}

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
        const std::size_t length = ir[0].size();
        const std::size_t tail = TailBlock(block, length);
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

class CPeerEngine : public IEngine
{
public:
    bool Prepare(const Signal& ir, std::size_t block) override { return m_peer.Start(ir, block); }
    void ProcessBlock(const float* const* input, float* const* output) override
    {
        m_peer.ProcessBlock(input, output);
    }
    void Finish() override { m_peer.Stop(); }

private:
    CPeerConvolver m_peer;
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
// The convolver filter as the plug-in runs it: the response swapped in by an
// offline block, then every block through Process with the block's
// snapshots, followed by the output updates.
RunFigures RunFilter(const Signal& ir, const Signal& input, std::size_t block)
{
    using namespace Orvik::Audio::DSP;
    using namespace Orvik::Audio::DSP::Testing;
    constexpr int kNormalize = 2;
    const int n = static_cast<int>(block);
    CConvolver filter(static_cast<int>(Channels));
    SetUpFilter(filter, SampleRate, -1, -1, n);
    CAudioDataRig rig(filter);
    rig.snapshots.Apply({{kNormalize, 0.0}});
    rig.SetAudio(MakeAudioData(ir, SampleRate));
    rig.Run(Signal(Channels, std::vector<float>(block)), n, true);
    if (static_cast<std::size_t>(filter.GetTailSize()) != ir[0].size())
    {
        std::printf("the filter did not take the response\n");
    }
    CStreamBuffers in(static_cast<int>(Channels), n);
    CStreamBuffers out(static_cast<int>(Channels), n);
    return TimeBlocks(input[0].size() / block,
                      [&](std::size_t b)
                      {
                          for (std::size_t c = 0; c < Channels; ++c)
                          {
                              in.Stream(static_cast<int>(c)).samples =
                                  const_cast<float*>(input[c].data() + b * block);
                          }
                          ProcessContext context = Block(in, out, n);
                          context.variations = &rig.snapshots.variations;
                          filter.Process(context);
                          filter.UpdateOutputValues();
                          filter.UpdateOutputData();
                          rig.snapshots.Commit();
                      });
}

void ReportRatios()
{
    struct Row
    {
        const char* name;
        double irSeconds;
        std::size_t block;
    };
    const Row rows[] = {{"filter-3s-b64", 3.0, 64},
                        {"filter-3s-b256", 3.0, 256},
                        {"filter-3s-b1024", 3.0, 1024},
                        {"filter-10s-b256", 10.0, 256}};
    const Signal input = Noise(static_cast<std::size_t>(InputSeconds * SampleRate), 2, 0.0, 1.0f);
    for (const Row& row : rows)
    {
        const Signal ir = Response(row.irSeconds);
        const std::uint64_t waits = Orvik::System::CCompletionFlag::GetWaitCount();
        const std::uint64_t sleeps = Orvik::System::CCompletionFlag::GetSleepCount();
        const std::uint64_t late = Orvik::Audio::DSP::Filters::CBgFFTConvolver::GetLateStageCount();
        PrintRatioRow(
            row.name, Repetitions, [&] { return RunFilter(ir, input, row.block); },
            [&] { return RunPeer(ir, input, row.block); });
        std::printf(
            "  pool waits of the filter runs: %llu, of which slept on the futex: %llu; late background "
            "stages the audio thread ran itself: %llu\n",
            static_cast<unsigned long long>(Orvik::System::CCompletionFlag::GetWaitCount() - waits),
            static_cast<unsigned long long>(Orvik::System::CCompletionFlag::GetSleepCount() - sleeps),
            static_cast<unsigned long long>(Orvik::Audio::DSP::Filters::CBgFFTConvolver::GetLateStageCount() -
                                            late));
    }
}

// The jobs of one block as the filter runs them: one background-tail
// convolver per job, job j reading input channel j % 2 (four jobs are a
// stereo fade). On the pool, the calling thread runs the first job and
// whatever no worker has taken, then waits for the rest.
class CJobsBlock
{
public:
    CJobsBlock(int jobs, const Signal& ir, std::size_t block)
    {
        auto& pool = Orvik::System::CWorkerThreadsPool::GetInstance();
        for (int j = 0; j < jobs; ++j)
        {
            auto job = std::make_unique<CJob>(pool);
            const std::vector<float>& h = ir[static_cast<std::size_t>(j) % Channels];
            job->convolver.Init(block, TailBlock(block, h.size()), h.data(), h.size());
            job->output.resize(block);
            job->samples = block;
            m_jobs.push_back(std::move(job));
        }
        for (auto& job : m_jobs)
        {
            m_tasks.emplace_back(pool.AddWaitableTask(job.get(), false));
        }
    }

    void Run(const float* const* input, bool onPool)
    {
        for (std::size_t j = 0; j < m_jobs.size(); ++j)
        {
            m_jobs[j]->input = input[j % Channels];
        }
        for (std::size_t j = 1; onPool && j < m_jobs.size(); ++j)
        {
            m_tasks[j]->Start();
        }
        m_jobs[0]->Execute();
        for (std::size_t j = 1; j < m_jobs.size(); ++j)
        {
            if (onPool)
            {
                m_tasks[j]->RunIfPending();
                m_tasks[j]->Wait();
            }
            else
            {
                m_jobs[j]->Execute();
            }
        }
    }

private:
    struct CJob : Orvik::Core::ICommand
    {
        explicit CJob(Orvik::System::CWorkerThreadsPool& pool) : convolver(pool) {}
        void Execute() override { convolver.Process(input, output.data(), samples); }

        Orvik::Audio::DSP::Filters::CBgFFTConvolver convolver;
        const float* input = nullptr;
        std::vector<float> output;
        std::size_t samples = 0;
    };

    std::vector<std::unique_ptr<CJob>> m_jobs;
    // Declared last: removed first, waiting for a run in progress.
    std::vector<std::unique_ptr<Orvik::System::IWaitablePoolWorkerTask>> m_tasks;
};

class CJobsEngine : public IEngine
{
public:
    CJobsEngine(CJobsBlock& jobs, bool onPool) : m_jobs(jobs), m_onPool(onPool) {}
    bool Prepare(const Signal&, std::size_t) override { return true; }
    void ProcessBlock(const float* const* input, float* const*) override { m_jobs.Run(input, m_onPool); }

private:
    CJobsBlock& m_jobs;
    const bool m_onPool;
};

// Paced to real time, so that idle workers sleep between blocks as they do
// in a host: the median audio-thread time per block and the CPU of all
// threads, with the jobs on the calling thread and on the pool.
void ReportPoolBreakEven()
{
    constexpr double kSeconds = 1.0;
    const Signal ir = Response(3.0);
    const Signal input = Noise(static_cast<std::size_t>(kSeconds * SampleRate), 3, 0.0, 1.0f);
    std::printf("\nChannel jobs on the pool, 3 s response, paced runs of %.0f s, medians of 3:\n", kSeconds);
    for (int jobs : {2, 4})
    {
        for (std::size_t block : {256, 512, 1024, 2048, 4096, 8192})
        {
            std::vector<double> blockTimes;
            std::vector<double> median[2];
            std::vector<double> cpu[2];
            for (int r = 0; r < 3; ++r)
            {
                for (int mode = 0; mode < 2; ++mode)
                {
                    const bool onPool = (mode + r) % 2 == 1;
                    CJobsBlock jobsBlock(jobs, ir, block);
                    CJobsEngine engine(jobsBlock, onPool);
                    const double before = Seconds(CLOCK_PROCESS_CPUTIME_ID);
                    Run(engine, input, block, true, blockTimes);
                    cpu[onPool ? 1 : 0].push_back(Seconds(CLOCK_PROCESS_CPUTIME_ID) - before);
                    median[onPool ? 1 : 0].push_back(Median(blockTimes));
                }
            }
            const double saved = 1.0 - Median(median[1]) / Median(median[0]);
            const double added = Median(cpu[1]) / Median(cpu[0]) - 1.0;
            std::printf("jobs %d block %5zu  calling thread: %8.1f us/block cpu %.3f s;  pool: %8.1f us/block"
                        " cpu %.3f s;  audio thread saves %5.1f %%, all threads add %5.1f %%;  filter puts"
                        " them on the pool: %s\n",
                        jobs, block, 1e6 * Median(median[0]), Median(cpu[0]), 1e6 * Median(median[1]),
                        Median(cpu[1]), 100.0 * saved, 100.0 * added,
                        CConvolver::JobsPayOnPool(static_cast<int>(block), jobs) ? "yes" : "no");
            std::fflush(stdout);
        }
    }
}
} // namespace

int main()
{
    ReportRatios();
    ReportPoolBreakEven();
    std::printf(
        "\n10 s of stereo noise at 48 kHz; cpu = CPU seconds of all threads, run as fast as possible;\n"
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
