// Latency of setting a thread-safe parameter capture, as the audio thread
// does, while another thread keeps connecting and disconnecting listeners on
// its events: percentiles and the worst case over many sets.
#include "datamodel/objects/CMTCaptureParam.h"

#include "system/CPreciseCPUWatch.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace
{
class CCountingCommand : public Orvik::Core::ICommand
{
public:
    void Execute() override { m_count.fetch_add(1, std::memory_order_relaxed); }

private:
    std::atomic<long> m_count{0};
};
} // namespace

int main()
{
    constexpr int kWarmUp = 1000;
    constexpr int kSamples = 200000;
    Orvik::DataModel::Objects::CMTCaptureParam capture;
    capture.GetWritableInfo().SetMax(1.0);
    CCountingCommand steady;
    CCountingCommand churned;
    // Stays connected throughout, so the value-changed event has a listener even while the churn
    // thread has removed its own.
    capture.GetValueChangedEvent().Connect(&steady);

    std::atomic<bool> running{true};
    std::thread churn(
        [&]
        {
            while (running.load(std::memory_order_relaxed))
            {
                capture.GetValueChangedEvent().Connect(&churned);
                capture.GetSetEvent().Connect(&churned);
                // Each round ends with both events rid of churned, so neither still points to it
                // once the loop has finished.
                capture.GetValueChangedEvent().RemoveAllOf(&churned);
                capture.GetSetEvent().RemoveAllOf(&churned);
            }
        });

    for (int i = 0; i < kWarmUp; ++i)
    {
        // Steps through 0.00, 0.01 up to 0.99 and back to 0.00, so each set differs from the one
        // before; the last warm-up value, 0.99, also differs from the first timed one, 0.00.
        capture.SetValue((i % 100) / 100.0);
    }
    std::vector<double> microseconds;
    microseconds.reserve(kSamples);
    Orvik::System::CPreciseCPUWatch watch;
    for (int i = 0; i < kSamples; ++i)
    {
        watch.Start();
        capture.SetValue((i % 100) / 100.0);
        watch.Stop();
        microseconds.push_back(watch.GetElapsedMilliseconds() * 1000.0);
    }
    running.store(false);
    // The thread uses capture and churned by reference, so it must end before they go.
    churn.join();
    // Locals are destroyed in reverse order, steady before capture, so the listener is detached
    // first.
    capture.GetValueChangedEvent().RemoveAllOf(&steady);

    std::sort(microseconds.begin(), microseconds.end());
    // Cuts the rank down to a whole index: 0.99 * 199999 = 197999.01 reads element 197999 of the
    // sorted samples.
    const auto at = [&](double fraction)
    { return microseconds[static_cast<std::size_t>(fraction * static_cast<double>(kSamples - 1))]; };
    std::printf("Thread-safe parameter set with listener churn over %d sets: p50 %.2f us, p99 %.2f us, "
                "p99.9 %.2f us, worst %.2f us\n",
                kSamples, at(0.5), at(0.99), at(0.999), microseconds.back());
    return 0;
}
