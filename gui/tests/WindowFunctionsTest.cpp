/*
 * Checks the free functions that work on bare window handles: objects bound to a window, style
 * bits, family, z-order, geometry, hit tests and text. The tests create real windows in the
 * headless backend, change them through one function and read the result through another or
 * through the native call. Geometry is checked on a monitor scaled by 1.5 as well as on an
 * unscaled one, so logical and device units cannot be confused. Several tests also pass null or a
 * destroyed window, for which the functions must give an empty answer.
 */
#include "gui/CWin32NativeEvent.h"
#include "gui/WindowFamily.h"
#include "gui/WindowGeometry.h"
#include "gui/WindowProperties.h"
#include "gui/WindowStyles.h"
#include "gui/WindowText.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/Messages.h"
#include "windowing/core/WindowProps.h"
#include "windowing/core/WindowTree.h"
#include "gui/tests/GuiTestFixture.h"

#include <string>

namespace Orvik::GUI
{
namespace
{
using Testing::GuiTest;

// Adds a helper for child windows to the common fixture.
class WindowFunctions : public GuiTest
{
protected:
    // Makes a visible child of the fixture's class. The name becomes the window text, which the
    // z-order test reads back to tell siblings apart.
    static wl::HWND CreateChild(wl::HWND parent, int x, int y, int width, int height,
                                const char* name = "child")
    {
        return wl::CreateWindowEx(0, kClass, name, wl::WS_CHILD | wl::WS_VISIBLE, x, y, width, height, parent,
                                  nullptr, nullptr, nullptr);
    }
};

TEST_F(WindowFunctions, ObjectsAreBoundUnderModuleUniqueNamesUntilRemoved)
{
    const wl::HWND window = CreateTopLevel(10, 10);
    const std::string name = MakeModuleUniqueName("_CWidgetBase::Ptr_").GetCString();
    // The name starts with a hexadecimal number and ends in the given text after "::". The number
    // keeps modules in one process from finding each other's objects.
    EXPECT_EQ(name.rfind("0x", 0), 0u) << name;
    EXPECT_NE(name.find("::_CWidgetBase::Ptr_"), std::string::npos);

    // Only the addresses of these integers matter. They stand in for the objects and are compared,
    // never dereferenced as widgets.
    int widget = 0;
    int windowObject = 0;
    SetWidgetBaseProperty(window, reinterpret_cast<CWidgetBase*>(&widget));
    SetWindowBaseProperty(window, reinterpret_cast<CWindowBase*>(&windowObject));
    EXPECT_EQ(GetWidgetBaseFromHandle(window), reinterpret_cast<CWidgetBase*>(&widget));
    EXPECT_EQ(GetWindowBaseFromHandle(window), reinterpret_cast<CWindowBase*>(&windowObject));
    EXPECT_EQ(wl::GetProp(window, "_CWidgetBase::Ptr_"), nullptr) << "another module's name finds nothing";
    // Null removes the widget's entry and leaves the window object's entry alone, so the two
    // bindings are independent.
    SetWidgetBaseProperty(window, nullptr);
    EXPECT_EQ(GetWidgetBaseFromHandle(window), nullptr);
    EXPECT_NE(GetWindowBaseFromHandle(window), nullptr);

    EXPECT_FALSE(IsNullWindow(window));
    SetNullWindowMark(window, true);
    EXPECT_TRUE(IsNullWindow(window));
    // Unlike the two object bindings, this mark is stored under a fixed name, so any module can
    // see it.
    EXPECT_NE(wl::GetProp(window, "_Orvik::GUI::IWindow::IsNullWindow_"), nullptr)
        << "shared by every module";
    SetNullWindowMark(window, false);
    EXPECT_FALSE(IsNullWindow(window));

    wl::DestroyWindow(window);
    EXPECT_EQ(GetWindowBaseFromHandle(window), nullptr) << "a dead window answers null";
    EXPECT_EQ(GetWidgetBaseFromHandle(nullptr), nullptr);

    // Only the HWND_MESSAGE constant counts as a message window. A window created below it is an
    // ordinary handle to this function.
    const wl::HWND messageOnly =
        wl::CreateWindowEx(0, kClass, "", 0, 0, 0, 0, 0, wl::HWND_MESSAGE, nullptr, nullptr, nullptr);
    EXPECT_TRUE(IsMessageWindow(wl::HWND_MESSAGE));
    EXPECT_FALSE(IsMessageWindow(messageOnly));
    EXPECT_FALSE(IsMessageWindow(nullptr));
}

TEST_F(WindowFunctions, StylesOpacityAndFamily)
{
    const wl::HWND root = CreateTopLevel(10, 10);
    // For a popup the parent argument sets the owner. The native GetParent would return that
    // owner, while GetParentWindow reports null.
    const wl::HWND owned =
        wl::CreateWindowEx(0, kClass, "owned", wl::WS_POPUP, 0, 0, 10, 10, root, nullptr, nullptr, nullptr);
    const wl::HWND child = CreateChild(root, 0, 0, 10, 10);
    const wl::HWND grandChild = CreateChild(child, 0, 0, 5, 5);
    EXPECT_TRUE(IsChildWindow(child));
    EXPECT_FALSE(IsChildWindow(root));
    EXPECT_EQ(GetParentWindow(owned), nullptr) << "the owner is not reported";
    EXPECT_EQ(GetParentWindow(grandChild), child);
    EXPECT_EQ(GetTopLevelAncestor(grandChild), root);
    EXPECT_EQ(GetTopLevelAncestor(root), root);

    EXPECT_FALSE(HasTabStopStyle(child));
    // The return value is the style from before the change, so the bit is still clear in it
    // although it is set afterwards.
    EXPECT_EQ(SetWindowStyleBits(child, wl::WS_TABSTOP, true) & wl::WS_TABSTOP, 0u);
    EXPECT_TRUE(HasTabStopStyle(child));
    SetWindowStyleBits(child, wl::WS_TABSTOP, false);
    EXPECT_FALSE(HasTabStopStyle(child));
    EXPECT_TRUE(IsWindowShown(root));
    ShowNativeWindow(root, false);
    EXPECT_FALSE(IsWindowShown(root));
    EnableNativeWindow(child, false);
    EXPECT_EQ(wl::IsWindowEnabled(child), 0);

    // 0.999 * 255 is 254.7, cut down to 254. Only a full 255 makes the window opaque again, so
    // this one remains layered.
    SetWindowOpacity(root, 0.999f);
    EXPECT_FALSE(IsWindowOpaque(root)) << "alpha 254 stays layered";
    SetWindowOpacity(root, 1.0f);
    EXPECT_TRUE(IsWindowOpaque(root));

    const wl::HWND other = CreateTopLevel(10, 10);
    // The call is ignored for a window that is not a child, so its parent stays null.
    SetParentWindow(other, child);
    EXPECT_EQ(wl::GetParent(other), nullptr) << "top-level windows are not re-parented";
    // Null is accepted and does nothing.
    DestroyNativeWindow(nullptr);
    DestroyNativeWindow(grandChild);
    EXPECT_EQ(wl::IsWindow(grandChild), 0);
}

TEST_F(WindowFunctions, ZOrderAmongSiblings)
{
    const wl::HWND root = CreateTopLevel(10, 10);
    const wl::HWND a = CreateChild(root, 0, 0, 10, 10, "a");
    const wl::HWND b = CreateChild(root, 0, 0, 10, 10, "b");
    const wl::HWND c = CreateChild(root, 0, 0, 10, 10, "c");
    // Walks the children from the topmost down and joins their names, so "cba" means that c is in
    // front. The names are single letters and fit the small buffer.
    auto order = [&]
    {
        std::string names;
        for (wl::HWND window = wl::GetWindow(root, wl::GW_CHILD); window != nullptr;
             window = wl::GetWindow(window, wl::GW_HWNDNEXT))
        {
            char name[8];
            wl::GetWindowText(window, name, sizeof name);
            names += name;
        }
        return names;
    };
    // Each new child goes on top of its siblings, so the order is the reverse of creation.
    EXPECT_EQ(order(), "cba");
    PlaceWindowAbove(a, c);
    EXPECT_EQ(order(), "acb") << "above the first one: on top";
    // From "acb", a moves directly below b, which is last, and so ends up at the bottom.
    PlaceWindowBelow(a, b);
    EXPECT_EQ(order(), "cba");
    PlaceWindowAbove(a, b);
    EXPECT_EQ(order(), "cab");
    // Asking again for a place the window already has must not move it past its neighbour.
    PlaceWindowAbove(a, b);
    EXPECT_EQ(order(), "cab") << "already directly above";
    SendWindowToBack(c);
    EXPECT_EQ(order(), "abc");
    GUI::BringWindowToTop(c);
    EXPECT_EQ(order(), "cab");
}

// The right monitor has a scale of 1.5, so logical values are device values divided by 1.5: 300 by
// 150 becomes 200 by 100, and the child at (15, 30) is reported at (10, 20).
TEST_F(WindowFunctions, GeometryIsLogicalAtTheWindowsScale)
{
    const wl::HWND root = CreateTopLevel(kRightMonitor + 30, 60, 300, 150);
    const wl::HWND child = CreateChild(root, 15, 30, 150, 75);
    EXPECT_EQ(GetWindowSize(root), Core::C2DSize(300, 150));
    EXPECT_EQ(GetWindowLogicalSize(root), Core::C2DSize(200, 100));
    EXPECT_EQ(GetWindowLogicalSize(child), Core::C2DSize(100, 50));
    EXPECT_EQ(GetNativeClientSize(child), Core::C2DSize(100, 50));
    EXPECT_EQ(GetChildWindowPosition(child), Core::C2DPoint(10, 20));
    // A top-level window has no position in a parent and answers with the origin.
    EXPECT_EQ(GetChildWindowPosition(root), Core::C2DPoint(0, 0));

    SetChildWindowPosition(child, {20, 30});
    EXPECT_EQ(GetChildWindowPosition(child), Core::C2DPoint(20, 30));
    // Offsets are logical too: (20, 30) plus (-10, 2) gives (10, 32), and the next call adds 2 to
    // x.
    MoveChildWindowBy(child, {-10, 2});
    EXPECT_EQ(GetChildWindowPosition(child), Core::C2DPoint(10, 32));
    MoveWindowBy(child, {2, 0});
    EXPECT_EQ(GetChildWindowPosition(child), Core::C2DPoint(12, 32));
    // Set in logical units and read back in device pixels: 40 * 1.5 = 60 and 20 * 1.5 = 30.
    SetWindowLogicalSize(child, {40, 20});
    EXPECT_EQ(GetWindowSize(child), Core::C2DSize(60, 30));
    // The root has no frame, so its client size and window size are the same 150 by 75 pixels.
    SetWindowClientSize(root, {100, 50});
    EXPECT_EQ(GetWindowSize(root), Core::C2DSize(150, 75));

    // The child is at logical (12, 32) by now, which is (18, 48) in device pixels.
    const Core::C2DPoint offset = GetChildOffsetInParent(child);
    EXPECT_EQ(offset, Core::C2DPoint(18, 48)) << "device offset, unscaled context";
    EXPECT_EQ(GetClientRectInWindow(root), Core::C2DRectangle(0, 0, 100, 50));
    EXPECT_EQ(GetClientRectInWindow(nullptr), Core::C2DRectangle());
}

TEST_F(WindowFunctions, FramesScreenPositionsAndClamping)
{
    const wl::HWND framed = wl::CreateWindowEx(0, kClass, "framed", wl::WS_POPUP | wl::WS_VSCROLL, 10, 10,
                                               100, 100, nullptr, nullptr, nullptr, nullptr);
    // The vertical scroll bar takes 17 pixels off the client width and leaves the height alone.
    EXPECT_EQ(ClientSizeFromWindowSize(framed, {100, 100}), Core::C2DSize(100 - 17, 100));
    EXPECT_EQ(ClientRectFromWindowSize(framed, {100, 100}), Core::C2DRectangle(0, 0, 100 - 17, 100));

    SetWindowScreenPosition(framed, {40, 50});
    EXPECT_EQ(GetWindowScreenPosition(framed), Core::C2DPoint(40, 50));
    Core::C2DPoint point(1, 2);
    ClientToScreenPoint(framed, point);
    // The window has no border or title, so its client origin is the window's corner, and (1, 2)
    // becomes (40 + 1, 50 + 2).
    EXPECT_EQ(point, Core::C2DPoint(41, 52));
    ScreenToClientPoint(framed, point);
    EXPECT_EQ(point, Core::C2DPoint(1, 2));

    struct Case
    {
        Core::C2DRectangle rect;
        Core::C2DPoint expected;
    };
    // The virtual screen ends at 3840 by 1080. A rectangle over the lower right corner moves back
    // by its own size, to 3840 - 100 = 3740 and 1080 - 100 = 980. One larger than the screen
    // cannot fit, and its top left corner is kept visible.
    const Case cases[] = {
        {{100, 100, 50, 50}, {100, 100}},
        {{-20, -30, 50, 50}, {0, 0}},
        {{3800, 1070, 100, 100}, {3740, 980}},
        {{10, 10, 5000, 2000}, {0, 0}},
    };
    for (const Case& test : cases)
    {
        EXPECT_EQ(ClampPositionToVirtualScreen(test.rect), test.expected)
            << test.rect.x << "," << test.rect.y;
    }
}

TEST_F(WindowFunctions, HitTestsSendSignedScreenWordsAndNativeMessagesKeepTheirAnswers)
{
    const wl::HWND window = CreateTopLevel(0, 0, 100, 100);
    wl::LPARAM seen = 0;
    SetProcedure(
        [&](wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam) -> wl::LRESULT
        {
            if (message == wl::WM_NCHITTEST)
            {
                seen = lParam;
                // The coordinate is a signed 16-bit word. Without the cast, -5 would read as
                // 65531, and a point left of the origin would look like one far to the right.
                return static_cast<std::int16_t>(wl::LOWORD(static_cast<std::uint64_t>(lParam))) < 0
                           ? wl::HTTRANSPARENT
                           : 1;
            }
            if (message == wl::WM_USER)
            {
                return 99;
            }
            return wl::DefWindowProc(hwnd, message, wParam, lParam);
        });
    EXPECT_TRUE(HitTestWindow(window, {5, 6}));
    EXPECT_EQ(seen, wl::MAKELPARAM(5, 6));
    EXPECT_FALSE(HitTestWindow(window, {-5, 6})) << "left of the screen origin";
    EXPECT_EQ(seen, wl::MAKELPARAM(-5, 6));

    CWin32NativeEvent event(window, wl::WM_USER, 0, 0);
    // The event carries the window procedure's answer back to the caller, so the 99 must arrive
    // unchanged.
    SendNativeMessage(window, event);
    EXPECT_EQ(event.GetResult(), 99);
    CWin32NativeEvent unsent(nullptr, wl::WM_USER, 0, 0);
    // Nothing is sent without a window, so the result keeps its initial 0.
    SendNativeMessage(nullptr, unsent);
    EXPECT_EQ(unsent.GetResult(), 0);
}

TEST_F(WindowFunctions, TextAndColours)
{
    const wl::HWND window = CreateTopLevel(0, 0);
    // The final e is written as \x65 because a hexadecimal escape takes in every hex digit that
    // follows, and a plain e would be read as part of \x9F.
    SetWindowTextUtf8(window, "Gr\xC3\xBC\xC3\x9F\x65");
    Core::CCharString text;
    GetWindowTextUtf8(window, text);
    EXPECT_STREQ(text.GetCString(), "Gr\xC3\xBC\xC3\x9F\x65");
    // Null text clears the title. The string read back still held the earlier text, so an empty
    // result shows that it was overwritten.
    SetWindowTextUtf8(window, nullptr);
    GetWindowTextUtf8(window, text);
    EXPECT_STREQ(text.GetCString(), "");
    GetWindowTextUtf8(nullptr, text);
    EXPECT_STREQ(text.GetCString(), "");

    EXPECT_EQ(GetSystemColor(0), Core::CColor(0, 0, 0));
    for (const int kind : {1, 2, 3})
    {
        EXPECT_EQ(GetSystemColor(kind), Core::CColor(255, 255, 255));
    }
    EXPECT_EQ(GetSystemColor(4), Core::CColor(0, 0, 0));
}
} // namespace
} // namespace Orvik::GUI
