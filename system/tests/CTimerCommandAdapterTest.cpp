/*
 * Checks the adapter that turns any number of Execute calls into at most one run of its command
 * per timer tick. Execute only marks a request; the next tick runs the command and clears the
 * mark. The provider's log shows when the timer is started and stopped.
 */
#include "system/CTimerCommandAdapter.h"

#include "system/tests/ThreadTestDoubles.h"
#include "testsupport/CManualTimerProvider.h"

#include <gtest/gtest.h>

namespace Orvik::System
{
namespace
{
using Testing::CCountingCommand;
using TestSupport::CManualTimerProvider;
using CCall = CManualTimerProvider::CCall;

TEST(TimerCoalescing, ManyRequestsBetweenTwoTicksRunTheCommandOnce)
{
    CManualTimerProvider provider;
    CCountingCommand command;
    CTimerCommandAdapter adapter(&provider, &command, false);
    // Construction alone starts the timer, at 50 ms, before anything has been requested.
    EXPECT_EQ(provider.Log(), (std::vector<CCall>{{true, 50}}));
    EXPECT_EQ(adapter.GetRefreshTime(), 50);
    provider.Tick();
    EXPECT_EQ(command.Runs(), 0) << "nothing requested";
    for (int i = 0; i < 100; ++i)
    {
        adapter.Execute();
    }
    provider.Tick();
    // The first tick used up all 100 requests, so this one finds none and the count stays at 1.
    provider.Tick();
    EXPECT_EQ(command.Runs(), 1);
}

TEST(TimerCoalescing, SetRefreshTimeRestartsTheTimerEvenWithTheSameTime)
{
    CManualTimerProvider provider;
    std::atomic<bool> deleted{false};
    {
        CTimerCommandAdapter adapter(&provider, new CCountingCommand(&deleted), true);
        adapter.SetRefreshTime(50);
        adapter.SetRefreshTime(20);
        EXPECT_EQ(adapter.GetRefreshTime(), 20);
        // Each change is a stop followed by a start, even from 50 to 50, so two changes add four
        // entries to the first start.
        EXPECT_EQ(provider.Log(),
                  (std::vector<CCall>{{true, 50}, {false, 0}, {true, 50}, {false, 0}, {true, 20}}));
        EXPECT_EQ(provider.TimerCount(), 1u);
    }
    EXPECT_EQ(provider.TimerCount(), 0u);
    // The adapter was given ownership, so destroying it removes its timer and deletes the command
    // too.
    EXPECT_TRUE(deleted.load());
}
} // namespace
} // namespace Orvik::System
