// Tick cost of 200 parameter timer proxies at 50 ms: first one round of ticks
// over all proxies, idle and with every source changed, then on a real
// message-loop thread for two seconds while another thread writes the sources
// at audio rate.
#include "datamodel/objects/CMTCaptureParam.h"
#include "datamodel/proxies/CConstCaptureParamTimerProxy.h"

#include "foundation/core/ICommand.h"
#include "system/CMessageLoopThread.h"
#include "system/CPreciseCPUWatch.h"
#include "testsupport/CManualTimerProvider.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using Orvik::DataModel::Objects::CConstCaptureParamTimerProxy;
using Orvik::DataModel::Objects::CMTCaptureParam;

constexpr int kProxies = 200;
constexpr int kRounds = 2000;

// Wraps a callable as a command, so that a lambda can be handed to the message-loop thread.
class CCallCommand : public Orvik::Core::ICommand
{
public:
    explicit CCallCommand(std::function<void()> call) : m_call(std::move(call)) {}
    void Execute() override { m_call(); }

private:
    std::function<void()> m_call;
};

// A proxy that times its own ticks.
class CTimedProxy : public CConstCaptureParamTimerProxy
{
public:
    CTimedProxy(IConstCaptureParam* source, Orvik::System::ITimerProvider* timers)
        : CConstCaptureParamTimerProxy(source, timers)
    {
    }

    void OnTimer() override
    {
        m_watch.Start();
        // The qualified call runs the base class's tick; an unqualified one would call this
        // override again without end.
        CConstCaptureParamTimerProxy::OnTimer();
        m_watch.Stop();
        const double microseconds = m_watch.GetElapsedMilliseconds() * 1000.0;
        m_total += microseconds;
        m_worst = std::max(m_worst, microseconds);
        ++m_ticks;
    }

    // Plain fields, written by the thread that ticks; main reads them through a command on that
    // same thread.
    double m_total = 0.0;
    double m_worst = 0.0;
    long m_ticks = 0;

private:
    Orvik::System::CPreciseCPUWatch m_watch;
};

std::vector<std::unique_ptr<CMTCaptureParam>> MakeSources()
{
    // Held by pointer, so the addresses given to the proxies stay valid while the vector grows or
    // is moved.
    std::vector<std::unique_ptr<CMTCaptureParam>> sources;
    for (int i = 0; i < kProxies; ++i)
    {
        sources.push_back(std::make_unique<CMTCaptureParam>());
        sources.back()->GetWritableInfo().SetMax(1.0);
    }
    return sources;
}

// One tick of every proxy, the timer provider's own cost left out.
double RoundMicroseconds(std::vector<std::unique_ptr<CConstCaptureParamTimerProxy>>& proxies,
                         std::vector<std::unique_ptr<CMTCaptureParam>>& sources, bool change)
{
    Orvik::System::CPreciseCPUWatch watch;
    double total = 0.0;
    for (int round = 0; round < kRounds; ++round)
    {
        if (change)
        {
            // The writes happen before the watch starts, so only the ticks are timed. The value
            // moves on by 0.01 each round and falls from 0.99 to 0.00 every hundredth, so each
            // round brings a new one.
            for (auto& source : sources)
            {
                source->SetValue((round % 100) / 100.0);
            }
        }
        watch.Start();
        for (auto& proxy : proxies)
        {
            proxy->OnTimer();
        }
        watch.Stop();
        total += watch.GetElapsedMilliseconds() * 1000.0;
    }
    // The mean time of one round, that is one tick of every proxy, not of a single tick.
    return total / kRounds;
}
} // namespace

int main()
{
    {
        auto sources = MakeSources();
        Orvik::TestSupport::CManualTimerProvider timers;
        // Declared after the sources and the timer provider, so the proxies, which hold pointers
        // to both, are destroyed first.
        std::vector<std::unique_ptr<CConstCaptureParamTimerProxy>> proxies;
        for (auto& source : sources)
        {
            proxies.push_back(std::make_unique<CConstCaptureParamTimerProxy>(source.get(), &timers));
        }
        // A warm-up whose result is dropped. It leaves every source at 0.99 with a tick after the
        // last write, so the idle run that follows finds nothing new.
        RoundMicroseconds(proxies, sources, true);
        const double idle = RoundMicroseconds(proxies, sources, false);
        const double changed = RoundMicroseconds(proxies, sources, true);
        std::printf("%d timer proxies, one tick of each: idle %.2f us, every source changed %.2f us\n",
                    kProxies, idle, changed);
    }

    auto sources = MakeSources();
    Orvik::System::CMessageLoopThread loop;
    std::vector<std::unique_ptr<CTimedProxy>> proxies;
    // The proxies are built on the loop thread, where their timers tick, so no tick can run in the
    // middle of the filling.
    loop.InvokeSync(new CCallCommand(
                        [&]
                        {
                            for (auto& source : sources)
                            {
                                proxies.push_back(std::make_unique<CTimedProxy>(source.get(), &loop));
                            }
                        }),
                    true);
    std::atomic<bool> running{true};
    std::thread audio(
        [&]
        {
            int block = 0;
            while (running.load(std::memory_order_relaxed))
            {
                for (auto& source : sources)
                {
                    // All sources get the same value, a new one each block. With a block about
                    // every 1.5 ms, some 33 writes fall between two ticks of a proxy at 50 ms.
                    source->SetValue((block % 100) / 100.0);
                }
                ++block;
                // The sleep lasts at least 1.5 ms and the writes come on top, so the real period
                // is somewhat longer.
                std::this_thread::sleep_for(std::chrono::microseconds(1500));
            }
        });
    std::this_thread::sleep_for(std::chrono::seconds(2));
    running.store(false);
    // Once this thread has ended nothing writes the sources, so the proxies can be taken down
    // without a set running beside them.
    audio.join();
    double total = 0.0;
    double worst = 0.0;
    long ticks = 0;
    // Reading the totals on the loop thread keeps them apart from the ticks that write them. The
    // proxies are destroyed in the same command, so no tick comes between the sums and the end.
    loop.InvokeSync(new CCallCommand(
                        [&]
                        {
                            for (const auto& proxy : proxies)
                            {
                                total += proxy->m_total;
                                worst = std::max(worst, proxy->m_worst);
                                ticks += proxy->m_ticks;
                            }
                            proxies.clear();
                        }),
                    true);
    // Without a single tick the mean is given as 0 instead of dividing by zero.
    const double perTick = ticks > 0 ? total / static_cast<double>(ticks) : 0.0;
    // The load is worked out from the mean tick: 2.5 us * 200 proxies = 500 us per period, and 500
    // of 50000 us is 1% of the thread.
    std::printf(
        "%d timer proxies at 50 ms on a message-loop thread for 2 s, sources written every 1.5 ms: "
        "%ld ticks, %.3f us per tick (worst %.2f us), %.1f us per 50 ms period (%.3f%% of the thread)\n",
        kProxies, ticks, perTick, worst, perTick * kProxies, perTick * kProxies / 50000.0 * 100.0);
    return 0;
}
