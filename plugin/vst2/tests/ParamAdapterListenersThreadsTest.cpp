/*
 * Races adding and removing listeners on one thread against a parameter being automated on
 * another. The host thread keeps setting the adapter's value while the test thread, round after
 * round, puts a listener on three events, takes it off, marks it as removed and then counts the
 * calls that still arrive.
 */
#include "plugin/vst2/CVSTEffect.h"
#include "plugin/vst2/TVSTParamsAdapter.h"

#include "datamodel/objects/CParamInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace OrvikExt::VSTPlugin;

namespace
{
std::intptr_t SilentHost(AEffect*, std::int32_t, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

// The least an adapter can be built on: processing and parameter writes do nothing, and the host
// callback answers 0, so the effect adds no work of its own to the race.
class CSilentEffect : public CVSTEffect
{
public:
    CSilentEffect() : CVSTEffect(&SilentHost, 1, 1) {}
    void processReplacing(float**, float**, std::int32_t) override {}
    void setParameter(std::int32_t, float) override {}
};

// Notes a call made after the GUI thread took it off the event.
class CWatchedListener : public Orvik::Core::ICommand
{
public:
    void Execute() override
    {
        if (removed.load())
        {
            lateCalls.fetch_add(1);
        }
    }
    // Atomic because the test thread sets it while the host thread may be reading it in Execute.
    std::atomic<bool> removed{false};
    std::atomic<int> lateCalls{0};
};

// The effect's own parameters are hosted as a plug-in's parameters: skin
// listeners come and go on the GUI thread while the host automates them on
// its own thread.
TEST(ParamAdapterListenersThreads, ListenersComeAndGoWhileTheHostAutomates)
{
    CSilentEffect effect;
    Orvik::DataModel::Objects::CParamInfo info(Orvik::DataModel::Objects::kParamTypeReal, 0.0, 1.0, 0.5,
                                               "Mix");
    CVSTParamAdapter adapter(&effect, info, nullptr, 0, nullptr);
    std::atomic<bool> stop{false};
    std::thread host(
        [&]
        {
            for (int i = 0; !stop.load(); ++i)
            {
                adapter.SetNormalized((i % 100) / 100.0);
            }
        });
    int late = 0;
    for (int round = 0; round < 2000; ++round)
    {
        // The listener lives for one round on the stack, so no call may still be using it when the
        // round ends.
        CWatchedListener listener;
        adapter.GetValueChangedEvent().AddListener(&listener);
        adapter.GetBeginCaptureEvent().AddListener(&listener);
        adapter.GetEndCaptureEvent().AddListener(&listener);
        std::this_thread::yield();
        adapter.GetValueChangedEvent().RemoveAllOf(&listener);
        adapter.GetBeginCaptureEvent().RemoveAllOf(&listener);
        adapter.GetEndCaptureEvent().RemoveAllOf(&listener);
        // Set after all three removals; setting it sooner would count calls that are still
        // allowed.
        listener.removed.store(true);
        // Gives the host thread a chance to make a late call before the count is read.
        std::this_thread::yield();
        late += listener.lateCalls.load();
    }
    // The host loop ends on this flag alone, so it must be set before the join.
    stop.store(true);
    host.join();
    EXPECT_EQ(late, 0) << "a listener removed is not called any more";
}
} // namespace
