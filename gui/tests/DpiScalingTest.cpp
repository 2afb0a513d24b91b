/*
 * Checks conversions between logical units, counted at 96 DPI, and device pixels on simulated
 * monitors of 120, 144 and 192 DPI. Each result depends on the DPI of the window's monitor and on
 * the awareness context of the calling thread, which can hide the first. Tests that replace the
 * monitors do so before creating their window.
 */
#include "gui/DpiScaling.h"
#include "gui/CDpiAwarenessScope.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/SystemMetrics.h"
#include "gui/tests/GuiTestFixture.h"

namespace Orvik::GUI
{
namespace
{
using Testing::GuiTest;

class DpiScaling : public GuiTest
{
};

TEST_F(DpiScaling, ConversionsRoundHalfAwayFromZeroAtTheWindowsDpi)
{
    wl::headless::SetMonitors(
        {wl::MonitorInfo{wl::RECT{0, 0, 1920, 1080}, wl::RECT{0, 0, 1920, 1080}, 120, true}});
    const wl::HWND window = CreateTopLevel(10, 10);
    ASSERT_EQ(GetWindowDpi(window), 120u);
    EXPECT_DOUBLE_EQ(GetWindowScaleFactor(window), 1.25);
    struct Case
    {
        int logical, device;
    };
    // At 1.25 the value 3 becomes 3.75 and rounds to 4, while 2 becomes exactly 2.5 and goes to 3,
    // as -2.5 goes to -3.
    for (const Case& test : {Case{3, 4}, {-3, -4}, {0, 0}, {2, 3}, {-2, -3}})
    {
        EXPECT_EQ(LogicalToDeviceValue(window, test.logical), test.device) << test.logical;
    }
    for (const Case& test : {Case{4, 5}, {-4, -5}, {2, 3}, {-2, -3}, {1, 1}})
    {
        EXPECT_EQ(DeviceToLogicalValue(window, test.device), test.logical) << test.device;
    }
    EXPECT_EQ(LogicalToDevicePoint(window, {3, -3}), Core::C2DPoint(4, -4));
    EXPECT_EQ(LogicalToDeviceSize(window, {100, 10}), Core::C2DSize(125, 13));
    EXPECT_EQ(DeviceToLogicalRect(window, {5, 5, 5, 5}), Core::C2DRectangle(4, 4, 4, 4))
        << "position and size converted apart";
    EXPECT_EQ(LogicalToDeviceValue(nullptr, 3), 3);
    EXPECT_DOUBLE_EQ(GetWindowScaleFactorOrDefault(nullptr), 1.0);
}

TEST_F(DpiScaling, AnUnawareThreadConvertsNothingUntilItsScopeEnds)
{
    const wl::HWND window = CreateTopLevel(kRightMonitor + 10, 10);
    EXPECT_TRUE(IsThreadDpiAware());
    EXPECT_FALSE(NeedsDpiChangeForwarding()) << "per-monitor v2 passes changes on by itself";
    EXPECT_EQ(GetWindowDpi(window), 144u);
    {
        CDpiAwarenessScope unaware;
        EXPECT_FALSE(IsThreadDpiAware());
        EXPECT_EQ(GetWindowDpi(window), 96u);
        EXPECT_DOUBLE_EQ(GetWindowScaleFactor(window), 1.0);
        EXPECT_EQ(LogicalToDeviceValue(window, 3), 3);
        {
            // Takes the window's own context; its end returns to the unaware one of the outer
            // scope.
            CDpiAwarenessScope windowContext(window);
            EXPECT_TRUE(IsThreadDpiAware());
        }
        EXPECT_FALSE(IsThreadDpiAware());
    }
    EXPECT_EQ(LogicalToDeviceValue(window, 3), 5);
    wl::SetThreadDpiAwarenessContext(wl::DPI_AWARENESS_CONTEXT_SYSTEM_AWARE);
    EXPECT_TRUE(NeedsDpiChangeForwarding());
    EXPECT_EQ(SetThreadDpiAwarenessContext(nullptr), nullptr);
    // The context belongs to the thread and outlives this test's scopes, so it is put back by
    // hand.
    wl::SetThreadDpiAwarenessContext(wl::DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
}

TEST_F(DpiScaling, OutwardRectanglesAndTheExactFactorsOfRoundedWindows)
{
    // The left edge 1.5 goes down to 1 and the right edge 4 * 1.5 = 6 stays, so the width is 5.
    EXPECT_EQ(ScaleRectOutward({1, 1, 3, 3}, 1.5, 1.5), Core::C2DRectangle(1, 1, 5, 5));
    EXPECT_EQ(ScaleRectOutward({1, 1, 3, 3}, 1.0, 1.0), Core::C2DRectangle(1, 1, 3, 3));
    // A factor of 0 on one axis leaves both axes unscaled.
    EXPECT_EQ(ScaleRectOutward({1, 1, 3, 3}, 2.0, 0.0), Core::C2DRectangle(1, 1, 3, 3));
    EXPECT_EQ(ScaleRectOutward({-1, 0, 1, 1}, 1.25, 1.25), Core::C2DRectangle(-2, 0, 2, 2));

    wl::headless::SetMonitors(
        {wl::MonitorInfo{wl::RECT{0, 0, 1920, 1080}, wl::RECT{0, 0, 1920, 1080}, 192, true}});
    // The real size over the logical one, 201 / 100 = 2.01, wins over the 192 / 96 = 2 of the
    // monitor; a logical size of 0 falls back to the latter.
    const wl::HWND rounded = CreateTopLevel(0, 0, 201, 200);
    EXPECT_DOUBLE_EQ(GetHorizontalScaleFactor(rounded, {100, 100}), 2.01);
    EXPECT_DOUBLE_EQ(GetVerticalScaleFactor(rounded, {100, 100}), 2.0);
    EXPECT_DOUBLE_EQ(GetHorizontalScaleFactor(rounded, {0, 0}), 2.0);
}

TEST_F(DpiScaling, FramesAndMetricsInLogicalUnits)
{
    const wl::HWND window =
        wl::CreateWindowEx(0, kClass, "framed", wl::WS_POPUP | wl::WS_VSCROLL, kRightMonitor + 10, 10, 100,
                           100, nullptr, nullptr, nullptr, nullptr);
    wl::RECT logical{0, 0, 10, 10};
    AdjustWindowRectForWindow(window, logical, 96);
    EXPECT_EQ(logical.right - logical.left, 10 + 17) << "the scroll bar at 96 DPI";
    // A DPI of -1 selects that of the window itself instead of a given one.
    wl::RECT current{0, 0, 10, 10};
    AdjustWindowRectForWindow(window, current, -1);
    EXPECT_GT(current.right - current.left, 10 + 17) << "the window's own 144 DPI frame";
    EXPECT_EQ(GetSystemMetricsLogical(wl::SM_CXSCREEN), 1920);
    EXPECT_EQ(GetDeviceScreenPosition({kRightMonitor + 5, 7}), Core::C2DPoint(kRightMonitor + 5, 7));
}
} // namespace
} // namespace Orvik::GUI
