#include "system/CMTEventProvider.h"

#include "system/tests/ThreadTestDoubles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace Orvik::System
{
namespace
{
using Testing::CCountingCommand;
using Testing::CFunctionCommand;

TEST(ThreadSafeEvent, BehavesAsAnEventOnOneThread)
{
    CMTEventProvider event;
    CCountingCommand first;
    int selfRuns = 0;
    Core::ICommand* self = nullptr;
    CFunctionCommand selfRemoving(
        [&]
        {
            ++selfRuns;
            event.RemoveListener(self, false);
        });
    self = &selfRemoving;
    event.Connect(&first);
    event.AddListener(&selfRemoving);
    event.AddListener(&first);
    event.Notify();
    event.Notify();
    EXPECT_EQ(first.Runs(), 4);
    EXPECT_EQ(selfRuns, 1);
    event.SetEnabled(false);
    event.Notify();
    EXPECT_EQ(first.Runs(), 4);
    event.SetEnabled(true);
    event.RemoveAllOf(&first);
    event.Notify();
    EXPECT_EQ(first.Runs(), 4);
}

TEST(ThreadSafeEvent, ListenersConnectDisconnectAndFireFromSeveralThreads)
{
    CMTEventProvider event;
    CCountingCommand always;
    event.Connect(&always);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 200; ++i)
                {
                    CCountingCommand transient;
                    event.AddListener(&transient);
                    event.Notify();
                    event.RemoveAllOf(&transient);
                    EXPECT_GE(transient.Runs(), 1);
                }
            });
    }
    for (auto& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(always.Runs(), 800);
}
} // namespace
} // namespace Orvik::System
