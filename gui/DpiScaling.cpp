/*
 * Converts between logical units and device pixels and answers the DPI questions behind that. The
 * value conversions take their scale from GetWindowDpi, which falls back to the monitor's DPI for
 * windows that are not per-monitor aware; the font and axis factors use GetWindowScaleFactor,
 * which asks the system for the window's DPI directly, so the two can differ for such a window.
 * Awareness is read from the calling thread on each call and nothing is cached, so the same window
 * can give different results on threads of different awareness.
 */
#include "gui/DpiScaling.h"

#include "graphics/IFont.h"
#include "gui/WindowGeometry.h"
#include "windowing/core/Dpi.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/HResult.h"
#include "windowing/core/Monitors.h"
#include "windowing/core/Styles.h"
#include "windowing/core/SystemMetrics.h"
#include "windowing/core/WindowProps.h"
#include "windowing/core/WindowTree.h"

#include <cmath>

namespace Orvik::GUI
{
namespace
{
constexpr double kLogicalDpi = 96.0;

// The scale of the conversions, 1.0 when they change nothing.
double ConversionScale(wl::HWND window)
{
    const double scale = GetWindowDpi(window) / kLogicalDpi;
    return scale > 0.0 ? scale : 1.0;
}

// Works on a clone, so the given font keeps its size; the unit is carried over. Size 9 at factor
// 1.5 gives 13.5, rounded to 14.
Graphics::IFont* CreateFontScaledBy(double factor, const Graphics::IFont& font)
{
    Graphics::IFont* copy = font.Clone();
    Graphics::IFontDescription& description = copy->GetDescription();
    description.SetSize(RoundScaled(description.GetSize() * factor), description.GetSizeUnit());
    return copy;
}

// A logical extent of 101 at scale 1.25 would be 126.25 pixels; a window 126 pixels wide is off by
// 0.25, so the factor becomes 126 / 101, about 1.2475. An extent of 100 with 125 pixels keeps
// 1.25. The check for a positive extent also guards the division.
double AxisScaleFactor(wl::HWND window, int deviceExtent, int logicalExtent)
{
    const double scale = GetWindowScaleFactor(window);
    if (logicalExtent > 0 && std::fabs(deviceExtent - logicalExtent * scale) >= 0.25)
    {
        return static_cast<double>(deviceExtent) / logicalExtent;
    }
    return scale;
}

} // namespace

bool IsThreadDpiAware()
{
    const wl::DPI_AWARENESS awareness =
        wl::GetAwarenessFromDpiAwarenessContext(wl::GetThreadDpiAwarenessContext());
    return awareness == wl::DPI_AWARENESS_SYSTEM_AWARE || awareness == wl::DPI_AWARENESS_PER_MONITOR_AWARE;
}

bool NeedsDpiChangeForwarding()
{
    // Under per-monitor v2 the system tells child windows of DPI changes itself. Contexts are
    // opaque handles, so they are compared by the system function and not with ==.
    return IsThreadDpiAware() &&
           !wl::AreDpiAwarenessContextsEqual(wl::GetThreadDpiAwarenessContext(),
                                             wl::DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
}

unsigned GetWindowDpi(wl::HWND window)
{
    if (window == nullptr || !IsThreadDpiAware())
    {
        return 96;
    }
    if (wl::GetAwarenessFromDpiAwarenessContext(wl::GetWindowDpiAwarenessContext(window)) ==
        wl::DPI_AWARENESS_PER_MONITOR_AWARE)
    {
        const unsigned dpi = wl::GetDpiForWindow(window);
        return dpi != 0 ? dpi : 96;
    }
    // For other windows the DPI is that of the monitor showing the top-level window. The style is
    // tested before GetParent is called, because GetParent gives the owner for a popup and the
    // climb must not continue into another window tree.
    wl::HWND topLevel = window;
    while ((static_cast<wl::DWORD>(wl::GetWindowLongPtr(topLevel, wl::GWL_STYLE)) & wl::WS_CHILD) != 0)
    {
        const wl::HWND parent = wl::GetParent(topLevel);
        if (parent == nullptr)
        {
            break;
        }
        topLevel = parent;
    }
    // A window that touches no monitor gives null here and so 96, not the DPI of the nearest
    // monitor.
    const wl::HMONITOR monitor = wl::MonitorFromWindow(topLevel, wl::MONITOR_DEFAULTTONULL);
    wl::UINT dpiX = 0;
    wl::UINT dpiY = 0;
    if (monitor == nullptr ||
        wl::GetDpiForMonitor(monitor, wl::MDT_EFFECTIVE_DPI, &dpiX, &dpiY) != wl::S_OK || dpiX == 0)
    {
        return 96;
    }
    return dpiX;
}

double GetWindowScaleFactor(wl::HWND window)
{
    // GetDpiForWindow gives 0 for an invalid handle and the factor is then 0.0, which the font
    // functions treat as nothing to scale.
    return IsThreadDpiAware() && window != nullptr ? wl::GetDpiForWindow(window) / kLogicalDpi : 1.0;
}

double GetWindowScaleFactorOrDefault(wl::HWND window)
{
    return window != nullptr ? GetWindowScaleFactor(window) : 1.0;
}

int RoundScaled(double value)
{
    // The cast cuts towards zero, so the half is added with the value's sign: 2.5 becomes 3 and
    // -2.5 becomes -3.
    return static_cast<int>(value >= 0.0 ? value + 0.5 : value - 0.5);
}

int LogicalToDeviceValue(wl::HWND window, int value)
{
    const double scale = ConversionScale(window);
    return scale == 1.0 ? value : RoundScaled(value * scale);
}

int DeviceToLogicalValue(wl::HWND window, int value)
{
    const double scale = ConversionScale(window);
    // Undoes LogicalToDeviceValue for scales above 1.0: at 1.25, 10 becomes 12.5 and so 13, and 13
    // comes back as 10.4 and so 10.
    return scale == 1.0 ? value : RoundScaled(value * (1.0 / scale));
}

Core::C2DPoint LogicalToDevicePoint(wl::HWND window, const Core::C2DPoint& point)
{
    return {LogicalToDeviceValue(window, point.x), LogicalToDeviceValue(window, point.y)};
}

Core::C2DSize LogicalToDeviceSize(wl::HWND window, const Core::C2DSize& size)
{
    return {LogicalToDeviceValue(window, size.width), LogicalToDeviceValue(window, size.height)};
}

Core::C2DPoint DeviceToLogicalPoint(wl::HWND window, const Core::C2DPoint& point)
{
    return {DeviceToLogicalValue(window, point.x), DeviceToLogicalValue(window, point.y)};
}

Core::C2DSize DeviceToLogicalSize(wl::HWND window, const Core::C2DSize& size)
{
    return {DeviceToLogicalValue(window, size.width), DeviceToLogicalValue(window, size.height)};
}

// The right edge can differ from the edge converted alone: at 1.25, x 3 and width 3 become 2 and
// 2, ending at 4, while edge 6 converts to 5.
Core::C2DRectangle DeviceToLogicalRect(wl::HWND window, const Core::C2DRectangle& rect)
{
    return {DeviceToLogicalPoint(window, {rect.x, rect.y}),
            DeviceToLogicalSize(window, {rect.width, rect.height})};
}

Core::C2DRectangle ScaleRectOutward(const Core::C2DRectangle& rect, double scaleX, double scaleY)
{
    if ((scaleX == 1.0 && scaleY == 1.0) || scaleX <= 0.0 || scaleY <= 0.0)
    {
        return rect;
    }
    // Edges are scaled, not the width: x 1 and width 2 at 1.25 span 1.25 to 3.75, giving left 1
    // and width 3. Floor also moves negative edges outward, -1.25 to -2, where a plain cast would
    // give -1.
    const int left = static_cast<int>(std::floor(rect.x * scaleX));
    const int top = static_cast<int>(std::floor(rect.y * scaleY));
    const int right = static_cast<int>(std::ceil((rect.x + rect.width) * scaleX));
    const int bottom = static_cast<int>(std::ceil((rect.y + rect.height) * scaleY));
    return {left, top, right - left, bottom - top};
}

double GetHorizontalScaleFactor(wl::HWND window, const Core::C2DSize& logicalSize)
{
    return AxisScaleFactor(window, GetWindowSize(window).width, logicalSize.width);
}

double GetVerticalScaleFactor(wl::HWND window, const Core::C2DSize& logicalSize)
{
    return AxisScaleFactor(window, GetWindowSize(window).height, logicalSize.height);
}

void AdjustWindowRectForWindow(wl::HWND window, wl::RECT& rect, int dpi)
{
    const auto style = static_cast<wl::DWORD>(wl::GetWindowLongPtr(window, wl::GWL_STYLE));
    const auto exStyle = static_cast<wl::DWORD>(wl::GetWindowLongPtr(window, wl::GWL_EXSTYLE));
    const wl::BOOL menu = wl::GetMenu(window) != nullptr ? 1 : 0;
    // Only an aware thread uses the dpi argument; for others it has no effect. The rectangle goes
    // in as the client area and comes out as the window rectangle.
    if (IsThreadDpiAware())
    {
        const wl::UINT frameDpi = dpi > 0 ? static_cast<wl::UINT>(dpi) : wl::GetDpiForWindow(window);
        wl::AdjustWindowRectExForDpi(&rect, style, menu, exStyle, frameDpi);
    }
    else
    {
        wl::AdjustWindowRectEx(&rect, style, menu, exStyle);
    }
}

void EnableNonClientDpiScalingIfAware(wl::HWND window)
{
    if (IsThreadDpiAware())
    {
        // The system expects this call while the window handles WM_NCCREATE.
        wl::EnableNonClientDpiScaling(window);
    }
}

int GetSystemMetricsLogical(int index)
{
    if (!IsThreadDpiAware())
    {
        return wl::GetSystemMetrics(index);
    }
    const int pixels = wl::GetSystemMetricsForDpi(index, 96);
    // Asking for 96 DPI already gives logical units for the other metrics, but the screen extents
    // stay in pixels and are converted below with the primary monitor's DPI: 1920 pixels at 120
    // DPI become 1536.
    if (index != wl::SM_CXSCREEN && index != wl::SM_CYSCREEN)
    {
        return pixels;
    }
    const wl::HMONITOR primary = wl::MonitorFromPoint(wl::POINT{0, 0}, wl::MONITOR_DEFAULTTOPRIMARY);
    wl::UINT dpiX = 0;
    wl::UINT dpiY = 0;
    if (wl::GetDpiForMonitor(primary, wl::MDT_EFFECTIVE_DPI, &dpiX, &dpiY) != wl::S_OK)
    {
        return pixels;
    }
    const wl::UINT dpi = index == wl::SM_CXSCREEN ? dpiX : dpiY;
    return dpi != 0 ? RoundScaled(pixels * kLogicalDpi / dpi) : pixels;
}

Graphics::IFont* CreateScaledFont(wl::HWND window, const Graphics::IFont& font)
{
    const double scale = GetWindowScaleFactor(window);
    // Null tells the caller to go on using the font it passed.
    return scale == 1.0 || scale <= 0.0 ? nullptr : CreateFontScaledBy(scale, font);
}

Graphics::IFont* CreateUnscaledFont(wl::HWND window, const Graphics::IFont& font)
{
    const double scale = GetWindowScaleFactor(window);
    return scale == 1.0 || scale <= 0.0 ? nullptr : CreateFontScaledBy(1.0 / scale, font);
}

Core::C2DPoint GetDeviceScreenPosition(const Core::C2DPoint& logicalPoint)
{
    // An aware thread places top-level windows at device screen coordinates,
    // which are the coordinates it is given.
    return logicalPoint;
}
} // namespace Orvik::GUI
