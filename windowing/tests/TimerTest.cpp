/*
 * Tests window timers against a virtual clock that moves only when a test advances it, so no real
 * waiting is involved. The main test runs a table of scenarios, each a list of steps on a new
 * window, and compares the number of WM_TIMER messages after every step. The other two look at the
 * queue directly: a pending timer message and a wait with nothing due.
 */
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Timers.h"
#include "windowing/tests/LayerTestFixture.h"

namespace wl::testing
{
namespace
{
using Timers = LayerTest;

// One step of a timer scenario: an action, then the clock moved and a pump,
// then the WM_TIMER count expected since the start.
struct Step
{
    enum Action
    {
        None,
        Set,
        Kill,
        Destroy
    };
    Action action;
    // Milliseconds, used by Set alone; the other actions ignore it.
    UINT interval;
    std::uint64_t advance;
    // Cumulative over the scenario, not the number of messages in this step.
    int expectedTimers;
};

struct Scenario
{
    const char* name;
    std::vector<Step> steps;
};

TEST_F(Timers, FireOnTheVirtualClockAsScheduled)
{
    // Ten periods of 50 ms pass in one advance of 500 and give one message; the next comes at 550.
    // Setting the id again at 30 moves its deadline from 50 to 80, so nothing has arrived at 60.
    // An interval of 5 is raised to 10, so 9 ms is too early.
    const Scenario scenarios[] = {
        {"due at 50, not at 49", {{Step::Set, 50, 49, 0}, {Step::None, 0, 1, 1}}},
        {"overdue expirations coalesce",
         {{Step::Set, 50, 500, 1}, {Step::None, 0, 49, 1}, {Step::None, 0, 1, 2}}},
        {"the same id restarts", {{Step::Set, 50, 30, 0}, {Step::Set, 50, 30, 0}, {Step::None, 0, 20, 1}}},
        {"below 10 ms becomes 10", {{Step::Set, 5, 9, 0}, {Step::None, 0, 1, 1}}},
        {"none after KillTimer", {{Step::Set, 50, 0, 0}, {Step::Kill, 0, 100, 0}}},
        {"none after the window is destroyed", {{Step::Set, 50, 0, 0}, {Step::Destroy, 0, 100, 0}}},
    };
    // Wider than 32 bits, so an id cut short on its way to the return value or wParam would show.
    const UINT_PTR id = 0x123456789ABCull;
    for (const Scenario& scenario : scenarios)
    {
        spy.Clear();
        const HWND window = Create("T");
        for (const Step& step : scenario.steps)
        {
            switch (step.action)
            {
            case Step::Set:
                EXPECT_EQ(SetTimer(window, id, step.interval, nullptr), id);
                break;
            case Step::Kill:
                EXPECT_TRUE(KillTimer(window, id));
                break;
            case Step::Destroy:
                DestroyWindow(window);
                break;
            case Step::None:
                break;
            }
            // The action comes before the advance, so an interval counts from the clock value at
            // which the step began.
            headless::AdvanceClock(step.advance);
            headless::Pump();
            EXPECT_EQ(spy.Count("T", WM_TIMER), step.expectedTimers) << scenario.name;
        }
        auto timer = Expect("T", WM_TIMER);
        timer.wParam = id;
        // Scenarios that expect no timer message have no wParam to compare.
        EXPECT_TRUE(spy.Count("T", WM_TIMER) == 0 || InOrder({timer})) << scenario.name;
        DestroyWindow(window);
    }
}

TEST_F(Timers, KillTimerRemovesAPendingTimerMessage)
{
    const HWND window = Create("T");
    SetTimer(window, 1, 50, nullptr);
    headless::AdvanceClock(50);
    MSG message;
    // PM_NOREMOVE leaves the message pending, so the empty queue after KillTimer is due to the
    // kill and not to this look.
    ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.message, WM_TIMER);
    KillTimer(window, 1);
    EXPECT_FALSE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Timers, WaitingWithOnlyAFutureTimerReturnsToTheTest)
{
    const HWND window = Create("T");
    SetTimer(window, 1, 50, nullptr);
    // The clock stands still during the wait, so blocking until the deadline would never end. The
    // wait returns although nothing is due yet.
    EXPECT_TRUE(WaitMessage()) << "a virtual deadline is not slept towards";
    headless::AdvanceClock(50);
    MSG message;
    ASSERT_TRUE(GetMessage(&message, nullptr, 0, 0));
    EXPECT_EQ(message.message, WM_TIMER);
}
} // namespace
} // namespace wl::testing
