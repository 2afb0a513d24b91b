// Round-trip latency of a synchronous call into a message loop from another
// thread: queue, wake the loop, run an empty command, wake the caller.
#include "system/CMessageLoopThread.h"
#include "system/CPreciseCPUWatch.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
class CEmptyCommand : public Orvik::Core::ICommand
{
public:
    void Execute() override {}
};
} // namespace

int main()
{
    constexpr int kWarmUp = 1000;
    constexpr int kSamples = 20000;
    Orvik::System::CMessageLoopThread loop;
    CEmptyCommand command;
    for (int i = 0; i < kWarmUp; ++i)
    {
        loop.InvokeSync(&command, false);
    }
    std::vector<double> microseconds;
    microseconds.reserve(kSamples);
    Orvik::System::CPreciseCPUWatch watch;
    for (int i = 0; i < kSamples; ++i)
    {
        watch.Start();
        loop.InvokeSync(&command, false);
        watch.Stop();
        microseconds.push_back(watch.GetElapsedMilliseconds() * 1000.0);
    }
    std::sort(microseconds.begin(), microseconds.end());
    const auto at = [&](double fraction)
    { return microseconds[static_cast<std::size_t>(fraction * static_cast<double>(kSamples - 1))]; };
    std::printf("InvokeSync round trip over %d calls: p50 %.1f us, p99 %.1f us, max %.1f us\n", kSamples,
                at(0.5), at(0.99), microseconds.back());
    return 0;
}
