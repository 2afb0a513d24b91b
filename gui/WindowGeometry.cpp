/*
 * Measures, moves and resizes native windows, converting between logical units and device pixels
 * on the way. Sizes and child positions pass through the DPI conversions, while screen positions
 * are read and written inside a CDpiAwarenessScope and need no conversion afterwards. The public
 * functions combine a few small wrappers and often branch on IsChildWindow, because SetWindowPos
 * counts a child's position from its parent's client area and a top-level window's from the
 * screen. Nothing is kept between calls: rectangles and styles are read afresh.
 */
#include "gui/WindowGeometry.h"

#include "gui/CDpiAwarenessScope.h"
#include "gui/DpiScaling.h"
#include "gui/WindowStyles.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Monitors.h"
#include "windowing/core/Styles.h"
#include "windowing/core/SystemMetrics.h"
#include "windowing/core/WindowTree.h"

#include <algorithm>

namespace Orvik::GUI
{
namespace
{
// A move passes 0 x 0 as its size, which SWP_NOSIZE makes the call ignore. SWP_NOREDRAW means
// nothing is repainted by the move itself.
constexpr wl::UINT kMoveFlags =
    wl::SWP_NOSIZE | wl::SWP_NOZORDER | wl::SWP_NOREDRAW | wl::SWP_NOACTIVATE | wl::SWP_NOOWNERZORDER;
// The counterpart for resizing: SWP_NOMOVE makes the 0, 0 position ignored. Redrawing stays on
// here, unlike in kMoveFlags.
constexpr wl::UINT kSizeFlags =
    wl::SWP_NOMOVE | wl::SWP_NOZORDER | wl::SWP_NOACTIVATE | wl::SWP_NOOWNERZORDER;

// Right and bottom are exclusive edges, so plain differences give the size: {10, 20, 110, 70} is
// 100 x 50.
Core::C2DSize RectSize(const wl::RECT& rect)
{
    return {rect.right - rect.left, rect.bottom - rect.top};
}

wl::RECT WindowRect(wl::HWND window)
{
    wl::RECT rect{};
    wl::GetWindowRect(window, &rect);
    return rect;
}

wl::RECT ClientRect(wl::HWND window)
{
    wl::RECT rect{};
    wl::GetClientRect(window, &rect);
    return rect;
}

// The frame of the window's styles at 96 DPI around an empty rectangle.
wl::RECT LogicalFrame(wl::HWND window)
{
    // Around an empty rectangle the frame's left and top come out zero or negative, so callers
    // negate them to get the client area's inset.
    wl::RECT frame{};
    AdjustWindowRectForWindow(window, frame, 96);
    return frame;
}

void MoveToDevice(wl::HWND window, const Core::C2DPoint& device)
{
    wl::SetWindowPos(window, nullptr, device.x, device.y, 0, 0, kMoveFlags);
}
} // namespace

// SetWindowClientSizeDevice makes the same choice between child and top-level window, so a size
// read here can be handed back to it.
Core::C2DSize GetWindowSize(wl::HWND window)
{
    return RectSize(IsChildWindow(window) ? WindowRect(window) : ClientRect(window));
}

Core::C2DSize GetWindowLogicalSize(wl::HWND window)
{
    return DeviceToLogicalSize(window, GetWindowSize(window));
}

// Takes the client area for child windows too, where GetWindowLogicalSize would take the window
// rectangle.
Core::C2DSize GetNativeClientSize(wl::HWND window)
{
    return DeviceToLogicalSize(window, RectSize(ClientRect(window)));
}

Core::C2DSize GetWindowRectSize(wl::HWND window)
{
    return DeviceToLogicalSize(window, RectSize(WindowRect(window)));
}

Core::C2DRectangle GetClientRectInWindow(wl::HWND window)
{
    if (window == nullptr)
    {
        return {};
    }
    const wl::RECT windowRect = WindowRect(window);
    wl::POINT origin{0, 0};
    wl::ClientToScreen(window, &origin);
    // Both points are in screen coordinates, so their difference is the inset of the client area
    // from the window's outer corner.
    const Core::C2DPoint position(origin.x - windowRect.left, origin.y - windowRect.top);
    return {DeviceToLogicalPoint(window, position),
            DeviceToLogicalSize(window, RectSize(ClientRect(window)))};
}

Core::C2DRectangle ClientRectFromWindowSize(wl::HWND window, const Core::C2DSize& windowSize)
{
    const wl::RECT frame = LogicalFrame(window);
    const Core::C2DSize frameSize = RectSize(frame);
    // With a frame of {-8, -31, 8, 8}, a 216 x 139 window has its client area at (8, 31), sized
    // 200 x 100.
    return {-frame.left, -frame.top, windowSize.width - frameSize.width,
            windowSize.height - frameSize.height};
}

Core::C2DSize ClientSizeFromWindowSize(wl::HWND window, const Core::C2DSize& windowSize)
{
    const Core::C2DSize frameSize = RectSize(LogicalFrame(window));
    return {windowSize.width - frameSize.width, windowSize.height - frameSize.height};
}

Core::C2DPoint GetChildWindowPosition(wl::HWND window)
{
    if (!IsChildWindow(window))
    {
        return {};
    }
    const wl::HWND parent = wl::GetParent(window);
    const wl::RECT rect = WindowRect(window);
    wl::POINT position{rect.left, rect.top};
    wl::ScreenToClient(parent, &position);
    return DeviceToLogicalPoint(parent, {position.x, position.y});
}

Core::C2DPoint GetWindowScreenOrigin(wl::HWND window)
{
    // The scope must be open before the rectangle is read, since the thread's DPI context at the
    // time of the call decides the units of the result.
    CDpiAwarenessScope unaware;
    const wl::RECT rect = WindowRect(window);
    return {rect.left, rect.top};
}

// Measures between the outer corners of both windows, so the parent's frame is included, unlike in
// GetChildWindowPosition. A parent at (100, 100) and a child at (118, 141) give (18, 41).
Core::C2DPoint GetChildOffsetInParent(wl::HWND window)
{
    if (!IsChildWindow(window))
    {
        return {};
    }
    const Core::C2DPoint origin = GetWindowScreenOrigin(window);
    const Core::C2DPoint parentOrigin = GetWindowScreenOrigin(wl::GetParent(window));
    return {origin.x - parentOrigin.x, origin.y - parentOrigin.y};
}

Core::C2DPoint GetWindowScreenPosition(wl::HWND window)
{
    return GetWindowScreenOrigin(window);
}

// The point reaches SetWindowPos unconverted, and that call reads a child's coordinates relative
// to its parent, so it is a screen position only for a top-level window.
void SetWindowScreenPosition(wl::HWND window, const Core::C2DPoint& position)
{
    CDpiAwarenessScope unaware;
    MoveToDevice(window, position);
}

void MoveWindowBy(wl::HWND window, const Core::C2DPoint& offset)
{
    if (offset == Core::C2DPoint())
    {
        return;
    }
    // The offset is scaled to device pixels before it is added to the device rectangle: at scale
    // 1.5 an offset of 10 moves a left edge from 200 to 215.
    const Core::C2DPoint device = LogicalToDevicePoint(window, offset);
    wl::RECT rect = WindowRect(window);
    wl::POINT position{rect.left + device.x, rect.top + device.y};
    if (const wl::HWND parent = IsChildWindow(window) ? wl::GetParent(window) : nullptr)
    {
        // A child is placed in its parent's client coordinates.
        wl::ScreenToClient(parent, &position);
    }
    MoveToDevice(window, {position.x, position.y});
}

void SetChildWindowPosition(wl::HWND window, const Core::C2DPoint& position)
{
    if (IsChildWindow(window))
    {
        MoveToDevice(window, LogicalToDevicePoint(window, position));
    }
}

void MoveChildWindowBy(wl::HWND window, const Core::C2DPoint& offset)
{
    if (!IsChildWindow(window) || offset == Core::C2DPoint())
    {
        return;
    }
    // Position and offset are each converted to device pixels first and then added, as
    // MoveToDevice takes device units.
    Core::C2DPoint device = LogicalToDevicePoint(window, GetChildWindowPosition(window));
    device.Offset(LogicalToDevicePoint(window, offset));
    MoveToDevice(window, device);
}

// Sets the outer size of child and top-level windows alike; no frame is added, in contrast to
// SetWindowClientSize.
void SetWindowLogicalSize(wl::HWND window, const Core::C2DSize& size)
{
    const Core::C2DSize device = LogicalToDeviceSize(window, size);
    wl::SetWindowPos(window, nullptr, 0, 0, device.width, device.height, kSizeFlags);
}

void SetWindowClientSize(wl::HWND window, const Core::C2DSize& size)
{
    SetWindowClientSizeDevice(window, LogicalToDeviceSize(window, size));
}

void SetWindowClientSizeDevice(wl::HWND window, const Core::C2DSize& size)
{
    Core::C2DSize windowSize = size;
    if (!IsChildWindow(window))
    {
        // Adjusting pushes left and top below zero, so the size must come from the differences,
        // not from right and bottom. A 200 x 100 client in a frame of 8, 31, 8 and 8 becomes {-8,
        // -31, 208, 108}, that is 216 x 139.
        wl::RECT rect{0, 0, size.width, size.height};
        AdjustWindowRectForWindow(window, rect, -1);
        windowSize = RectSize(rect);
    }
    wl::SetWindowPos(window, nullptr, 0, 0, windowSize.width, windowSize.height, kSizeFlags);
}

Core::C2DPoint ClampPositionToVirtualScreen(const Core::C2DRectangle& rect)
{
    CDpiAwarenessScope unaware;
    const int left = wl::GetSystemMetrics(wl::SM_XVIRTUALSCREEN);
    const int top = wl::GetSystemMetrics(wl::SM_YVIRTUALSCREEN);
    const int width = wl::GetSystemMetrics(wl::SM_CXVIRTUALSCREEN);
    const int height = wl::GetSystemMetrics(wl::SM_CYVIRTUALSCREEN);
    // Capping the size at the screen's keeps the right limit from falling left of the left one; a
    // rectangle that is too wide ends up at the left edge.
    const int rectWidth = std::min(rect.width, width);
    const int rectHeight = std::min(rect.height, height);
    // The virtual screen may start below zero. With left -1920 and width 3840, a rectangle 400
    // wide at x 1900 is limited to 1520.
    const int x = std::max(std::min(rect.x, left + width - rectWidth), left);
    const int y = std::max(std::min(rect.y, top + height - rectHeight), top);
    return {x, y};
}

Core::C2DPoint ClampPositionToWorkArea(wl::HWND window, const Core::C2DRectangle& rect)
{
    CDpiAwarenessScope unaware;
    wl::MONITORINFO info;
    // Without monitor data the whole virtual screen serves as the limit.
    if (wl::GetMonitorInfo(wl::MonitorFromWindow(window, wl::MONITOR_DEFAULTTOPRIMARY), &info) == 0)
        return ClampPositionToVirtualScreen(rect);
    const wl::RECT& work = info.rcWork;
    const int width = std::min(rect.width, static_cast<int>(work.right - work.left));
    const int height = std::min(rect.height, static_cast<int>(work.bottom - work.top));
    // The work area's right and bottom are absolute edges, so the size is subtracted from them
    // directly: with bottom 1040, a rectangle 300 high at y 900 moves up to 740. The casts give
    // std::min and std::max two arguments of one type.
    const int x =
        std::max(std::min(rect.x, static_cast<int>(work.right) - width), static_cast<int>(work.left));
    const int y =
        std::max(std::min(rect.y, static_cast<int>(work.bottom) - height), static_cast<int>(work.top));
    return {x, y};
}

// Overwrites the point in place. The client point given and the screen point returned are both in
// the unaware context's units; ScreenToClientPoint is the inverse.
void ClientToScreenPoint(wl::HWND window, Core::C2DPoint& point)
{
    CDpiAwarenessScope unaware;
    wl::POINT native{point.x, point.y};
    wl::ClientToScreen(window, &native);
    point = {native.x, native.y};
}

void ScreenToClientPoint(wl::HWND window, Core::C2DPoint& point)
{
    CDpiAwarenessScope unaware;
    wl::POINT native{point.x, point.y};
    wl::ScreenToClient(window, &native);
    point = {native.x, native.y};
}

Core::C2DPoint GetMouseScreenPosition()
{
    CDpiAwarenessScope unaware;
    wl::POINT native{};
    wl::GetCursorPos(&native);
    return {native.x, native.y};
}

// Asks the window's own procedure and waits for its answer. WM_NCHITTEST carries screen
// coordinates, hence the way from logical through device to screen; this runs in the caller's DPI
// context, not an unaware one.
bool HitTestWindow(wl::HWND window, const Core::C2DPoint& point)
{
    const Core::C2DPoint device = LogicalToDevicePoint(window, point);
    wl::POINT screen{device.x, device.y};
    wl::ClientToScreen(window, &screen);
    return wl::SendMessage(window, wl::WM_NCHITTEST, 0, wl::MAKELPARAM(screen.x, screen.y)) !=
           wl::HTTRANSPARENT;
}
} // namespace Orvik::GUI
