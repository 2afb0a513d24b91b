/*
 * Checks the helpers that lead from a widget to its native window, its top-level window and the
 * active window, and that convert points between client and screen. One test uses a child window
 * wrapped by an adapter, the other a framework window. Null widgets give null handles and count as
 * inactive.
 */
#include "gui/controls/ObjectWindows.h"
#include "gui/CFrameWindow.h"
#include "gui/CWidgetAdapter.h"
#include "windowing/core/Activation.h"
#include "gui/tests/GuiTestFixture.h"

namespace Orvik::GUI
{
namespace
{
class ObjectWindows : public Testing::GuiTest
{
};

TEST_F(ObjectWindows, AWidgetsWindowsAreFoundAndItsPointsConverted)
{
    const wl::HWND top = CreateTopLevel(100, 100);
    const wl::HWND child = wl::CreateWindowEx(0, kClass, "child", wl::WS_CHILD | wl::WS_VISIBLE, 10, 20, 50,
                                              30, top, nullptr, nullptr, nullptr);
    IWidget* const widget = CWidgetAdapter::GetOrCreate(child);
    EXPECT_EQ(GetNativeHandleOf(widget), child);
    EXPECT_EQ(GetTopLevelWindowHandle(widget), top);
    EXPECT_EQ(GetNativeHandleOf(nullptr), nullptr);
    EXPECT_EQ(GetTopLevelWindowHandle(nullptr), nullptr);
    EXPECT_FALSE(IsFrameworkWindow(top)) << "a widget adapter is no framework window";

    Core::C2DPoint point(5, 6);
    ClientToScreenOf(widget, point);
    // The top-level window is at (100, 100) and the child at (10, 20) inside it, so x is 100 + 10
    // + 5 and y is 100 + 20 + 6.
    EXPECT_EQ(point, Core::C2DPoint(115, 126));
    ScreenToClientOf(widget, point);
    EXPECT_EQ(point, Core::C2DPoint(5, 6));

    ASSERT_EQ(wl::GetActiveWindow(), top);
    EXPECT_TRUE(IsInActiveWindow(widget));
    // Creating a second top-level window activates it, which makes the first one inactive.
    const wl::HWND other = CreateTopLevel(400, 100);
    ASSERT_EQ(wl::GetActiveWindow(), other);
    EXPECT_FALSE(IsInActiveWindow(widget));
    EXPECT_FALSE(IsInActiveWindow(nullptr));
}

TEST_F(ObjectWindows, AFrameworkWindowIsItsOwnTopLevelWindow)
{
    CFrameWindow window;
    // A framework window has no native handle until CreateNativeWindow succeeds.
    EXPECT_EQ(GetNativeHandleOf(&window), nullptr);
    ASSERT_TRUE(window.CreateNativeWindow(nullptr));
    EXPECT_EQ(GetNativeHandleOf(&window), window.GetNativeHandle());
    EXPECT_EQ(GetTopLevelWindowHandle(&window), window.GetNativeHandle());
    EXPECT_TRUE(IsFrameworkWindow(window.GetNativeHandle()));
}
} // namespace
} // namespace Orvik::GUI
