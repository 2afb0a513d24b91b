/*
 * Checks a timer provider that runs commands from WM_TIMER messages of its owner's window. The
 * fixture's window procedure hands each timer message to the provider, and the tests move a
 * simulated clock and pump messages, so no real time passes. Timers may be started before the
 * window exists and then wait for ArmTimers.
 */
#include "gui/TGUIWin32TimerProvider.h"
#include "windowing/core/Messages.h"
#include "gui/tests/GuiTestFixture.h"
#include "gui/tests/WindowTestObjects.h"

#include <algorithm>
#include <functional>
#include <string>

namespace Orvik::GUI
{
namespace
{
using Testing::CFunctionCommand;
using Testing::GuiTest;

// The least the provider needs from its owner. The handle is null until a test creates a window,
// which stands for an owner not created yet.
struct CWindowOwner
{
    wl::HWND GetNativeHandle() const { return window; }
    wl::HWND window = nullptr;
};

class WindowTimers : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        SetProcedure(
            [this](wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam) -> wl::LRESULT
            {
                if (message == wl::WM_TIMER)
                {
                    timers.OnTimer(wParam);
                    return 0;
                }
                return wl::DefWindowProc(hwnd, message, wParam, lParam);
            });
    }

    void Run(int milliseconds)
    {
        // The clock has to move before the pump, which then delivers the timers that have become
        // due.
        wl::headless::AdvanceClock(static_cast<std::uint64_t>(milliseconds));
        wl::headless::Pump();
    }

    CWindowOwner owner;
    TGUIWin32TimerProvider<CWindowOwner> timers{owner};
};

TEST_F(WindowTimers, TimersStartedBeforeTheWindowRunOnceItIsCreatedAndStopOnRequest)
{
    std::string log;
    CFunctionCommand fast([&] { log += "f"; });
    CFunctionCommand slow([&] { log += "s"; });
    // There is no window yet, so the request is accepted but cannot run until ArmTimers is called
    // below.
    EXPECT_TRUE(timers.StartTimer(20, &fast));
    EXPECT_FALSE(timers.StartTimer(20, nullptr));
    owner.window = CreateTopLevel(0, 0);
    timers.ArmTimers();
    timers.StartTimer(50, &slow);
    // Starting a command that already has a timer does not change its period. It runs at 20, 40
    // and 60, while the slow one becomes due once, at 50.
    timers.StartTimer(1000, &fast);
    Run(20);
    Run(20);
    Run(20);
    EXPECT_EQ(std::count(log.begin(), log.end(), 'f'), 3) << "the first period stays";
    EXPECT_EQ(std::count(log.begin(), log.end(), 's'), 1);
    // The command lives on the stack, so false is passed and the provider must not delete it.
    timers.StopTimer(&fast, false);
    log.clear();
    Run(100);
    EXPECT_EQ(log.find('f'), std::string::npos);
    // An id that belongs to no timer is ignored.
    timers.OnTimer(12345);
}

TEST_F(WindowTimers, ACommandMayStopAndDeleteItselfWhileItRuns)
{
    owner.window = CreateTopLevel(0, 0);
    int runs = 0;
    Core::ICommand* once = nullptr;
    once = new CFunctionCommand(
        [&]
        {
            ++runs;
            // Passing true deletes the command while its own function is still running, so this
            // has to be the last thing the function does.
            timers.StopTimer(once, true);
        });
    timers.StartTimer(10, once);
    Run(10);
    Run(10);
    Run(10);
    EXPECT_EQ(runs, 1);
}
} // namespace
} // namespace Orvik::GUI
