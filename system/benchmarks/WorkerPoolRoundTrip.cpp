// The time an audio block spends handing its tasks to the time-critical pool
// and getting them back: start every task, run whatever no worker took, wait
// for the rest. The tasks do nothing, so the figures are the pool's own cost.
#include "system/CWorkerThreadsPool.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
class CEmptyCommand : public Orvik::Core::ICommand
{
public:
    void Execute() override {}
};

constexpr int kWarmUpBlocks = 1000;
constexpr int kMeasuredBlocks = 20000;

double Microseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::micro>(duration).count();
}

void MeasureRoundTrip(Orvik::System::CWorkerThreadsPool& pool, int taskCount)
{
    CEmptyCommand command;
    std::vector<Orvik::System::IWaitablePoolWorkerTask*> tasks;
    for (int task = 0; task < taskCount; ++task)
    {
        tasks.push_back(pool.AddWaitableTask(&command, false));
    }
    std::vector<std::chrono::steady_clock::duration> times;
    times.reserve(kMeasuredBlocks);
    for (int block = 0; block < kWarmUpBlocks + kMeasuredBlocks; ++block)
    {
        const auto begin = std::chrono::steady_clock::now();
        pool.SyncWithAudioBlock();
        for (auto* task : tasks)
        {
            task->Start();
        }
        for (auto* task : tasks)
        {
            task->RunIfPending();
        }
        for (auto* task : tasks)
        {
            task->Wait();
        }
        if (block >= kWarmUpBlocks)
        {
            times.push_back(std::chrono::steady_clock::now() - begin);
        }
    }
    for (auto* task : tasks)
    {
        delete task;
    }
    std::sort(times.begin(), times.end());
    std::printf("%5d tasks  p50 %8.2f us  p99 %8.2f us  max %9.2f us\n", taskCount,
                Microseconds(times[times.size() / 2]), Microseconds(times[times.size() * 99 / 100]),
                Microseconds(times.back()));
}
} // namespace

int main()
{
    Orvik::System::CWorkerThreadsPool& pool = Orvik::System::CWorkerThreadsPool::GetInstance();
    std::printf("Pool round trip per block (%d blocks each)\n", kMeasuredBlocks);
    for (int taskCount : {2, 8, 32})
    {
        MeasureRoundTrip(pool, taskCount);
    }
    return 0;
}
