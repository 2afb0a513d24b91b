/*
 * Checks the counted lifetime of the layer without the shared fixture, whose own reference would
 * upset the count. The test takes two references, leaves traces in the classes, windows, quit
 * flag, cursor and clock, and releases twice. It then acquires the layer afresh to see that those
 * traces are gone.
 */
#include "windowing/core/Backend.h"
#include "windowing/core/Cursors.h"
#include "windowing/core/Layer.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Timers.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <vector>

namespace wl
{
namespace
{
LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, message, wParam, lParam);
}

ATOM RegisterLifetimeClass()
{
    WNDCLASSEX windowClass;
    windowClass.lpfnWndProc = &Procedure;
    windowClass.lpszClassName = "LifetimeWindow";
    return RegisterClassEx(&windowClass);
}

TEST(LayerLifetime, TheLastReleaseRunsItsCallbacksAndReturnsTheLayerToItsFirstState)
{
    AcquireLayer();
    AcquireLayer();
    headless::UseHeadlessBackend();
    ASSERT_NE(RegisterLifetimeClass(), 0);
    const HWND window =
        CreateWindowEx(0, "LifetimeWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // The quit flag, the cursor and the clock are changed on purpose, so that the checks after the
    // restart have something to find if a reset is left out.
    PostQuitMessage(0);
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    headless::AdvanceClock(1234);
    std::vector<int> order;
    AtLastRelease(
        [&]
        {
            // Results are gathered here and checked later: the window must still exist, and the
            // callback must run on the thread that owns it.
            order.push_back(IsWindow(window));
            order.push_back(
                static_cast<int>(GetCurrentThreadId() == GetWindowThreadProcessId(window, nullptr)));
        });

    ReleaseLayer();
    EXPECT_TRUE(order.empty()) << "not the last release";
    EXPECT_EQ(IsWindow(window), 1);
    ReleaseLayer();
    EXPECT_EQ(order, (std::vector<int>{1, 1})) << "callbacks run on the releasing thread while windows live";
    EXPECT_EQ(IsWindow(window), 0);

    AcquireLayer();
    headless::UseHeadlessBackend();
    // The same name can be registered anew because the last release dropped the class.
    EXPECT_NE(RegisterLifetimeClass(), 0) << "classes were forgotten";
    EXPECT_EQ(headless::Now(), headless::VirtualClock::kStart);
    MSG message;
    EXPECT_FALSE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) << "the quit flag was cleared";
    EXPECT_EQ(GetCursor(), nullptr) << "the thread's cursor was forgotten";
    ReleaseLayer();
    // One more release than acquires: the count must not fall below zero.
    ReleaseLayer();
    EXPECT_EQ(IsWindow(window), 0) << "an unbalanced release does nothing";
}
} // namespace
} // namespace wl
