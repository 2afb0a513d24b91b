#pragma once

#include "foundation/core/C2DPoint.h"
#include "foundation/core/C2DRectangle.h"
#include "foundation/core/C2DSize.h"
#include "windowing/core/Types.h"

namespace Orvik::Graphics
{
class IFont;
}

namespace Orvik::GUI
{
// Logical units are pixels at 96 DPI. Every conversion rounds half away from
// zero and is the identity for a thread that is not DPI-aware or a window
// whose scale is exactly 1.0.

// The thread's awareness is system or per monitor.
bool IsThreadDpiAware();
// Aware, but not per-monitor v2: widgets then pass DPI changes on to their
// children themselves.
bool NeedsDpiChangeForwarding();
// 96 when not aware or for a null window.
unsigned GetWindowDpi(wl::HWND window);
// The window's DPI / 96 when aware, else 1.0.
double GetWindowScaleFactor(wl::HWND window);
// The same; 1.0 for a null window.
double GetWindowScaleFactorOrDefault(wl::HWND window);

// Rounds half away from zero.
int RoundScaled(double value);
Core::C2DPoint LogicalToDevicePoint(wl::HWND window, const Core::C2DPoint& point);
Core::C2DSize LogicalToDeviceSize(wl::HWND window, const Core::C2DSize& size);
int LogicalToDeviceValue(wl::HWND window, int value);
Core::C2DPoint DeviceToLogicalPoint(wl::HWND window, const Core::C2DPoint& point);
Core::C2DSize DeviceToLogicalSize(wl::HWND window, const Core::C2DSize& size);
int DeviceToLogicalValue(wl::HWND window, int value);
// Position and size converted apart, as a point and a size.
Core::C2DRectangle DeviceToLogicalRect(wl::HWND window, const Core::C2DRectangle& rect);
// The device rectangle covering every pixel the logical one touches;
// unchanged when both scales are 1.0 or either is not positive.
Core::C2DRectangle ScaleRectOutward(const Core::C2DRectangle& rect, double scaleX, double scaleY);
// The window's device extent over its logical extent when the two differ by
// a quarter pixel or more from the plain scale, else the plain scale: the
// exact factor of a window whose device size was rounded.
double GetHorizontalScaleFactor(wl::HWND window, const Core::C2DSize& logicalSize);
double GetVerticalScaleFactor(wl::HWND window, const Core::C2DSize& logicalSize);

// Adds the frame of the window's styles and menu at the DPI (the window's
// own for 0 or less; 96 gives the logical frame).
void AdjustWindowRectForWindow(wl::HWND window, wl::RECT& rect, int dpi);
void EnableNonClientDpiScalingIfAware(wl::HWND window);
// A system metric in logical units.
int GetSystemMetricsLogical(int index);
// A copy of the font whose size is multiplied (scaled) or divided (unscaled)
// by the window's scale, owned by the caller; null when the scale is 1.0.
Graphics::IFont* CreateScaledFont(wl::HWND window, const Graphics::IFont& font);
Graphics::IFont* CreateUnscaledFont(wl::HWND window, const Graphics::IFont& font);
// The device screen position a top-level window placed at the logical screen
// point gets.
Core::C2DPoint GetDeviceScreenPosition(const Core::C2DPoint& logicalPoint);
} // namespace Orvik::GUI
