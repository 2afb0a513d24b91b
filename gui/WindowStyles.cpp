/*
 * Reads and changes style bits, visibility, opacity and the enabled state of native windows. The
 * queries go through ReadLong and the bit changes through SetBits, which works on either the
 * normal or the extended style according to the index.
 */
#include "gui/WindowStyles.h"

#include "windowing/core/Geometry.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowProps.h"
#include "windowing/core/WindowTree.h"

namespace Orvik::GUI
{
namespace
{
wl::DWORD ReadLong(wl::HWND window, int index)
{
    return static_cast<wl::DWORD>(wl::GetWindowLongPtr(window, index));
}

// Reads, modifies and writes back the whole value, so bits outside the mask keep their state.
wl::DWORD SetBits(wl::HWND window, int index, wl::DWORD mask, bool on)
{
    const wl::DWORD previous = ReadLong(window, index);
    wl::SetWindowLongPtr(window, index, static_cast<wl::LONG_PTR>(on ? previous | mask : previous & ~mask));
    return previous;
}
} // namespace

bool IsChildWindow(wl::HWND window)
{
    return HasWindowStyle(window, wl::WS_CHILD);
}

// For a mask of several bits one is enough: WS_CAPTION also matches a window that has only
// WS_BORDER.
bool HasWindowStyle(wl::HWND window, wl::DWORD mask)
{
    return (ReadLong(window, wl::GWL_STYLE) & mask) != 0;
}

bool HasTabStopStyle(wl::HWND window)
{
    return HasWindowStyle(window, wl::WS_TABSTOP);
}

wl::DWORD SetWindowStyleBits(wl::HWND window, wl::DWORD mask, bool on)
{
    return SetBits(window, wl::GWL_STYLE, mask, on);
}

wl::DWORD SetWindowExStyleBits(wl::HWND window, wl::DWORD mask, bool on)
{
    return SetBits(window, wl::GWL_EXSTYLE, mask, on);
}

bool IsWindowShown(wl::HWND window)
{
    return wl::IsWindowVisible(window) == 1;
}

bool IsWindowOpaque(wl::HWND window)
{
    return (ReadLong(window, wl::GWL_EXSTYLE) & wl::WS_EX_LAYERED) == 0;
}

void SetWindowOpacity(wl::HWND window, float opacity)
{
    // The cast truncates: 0.5 gives 127, and only 255 or more counts as fully opaque.
    const auto alpha = static_cast<int>(opacity * 255.0f);
    if (alpha > 254)
    {
        SetWindowExStyleBits(window, wl::WS_EX_LAYERED, false);
        return;
    }
    // The layered style must be set first, as SetLayeredWindowAttributes fails on a window without
    // it. Negative opacities end up as alpha 0.
    SetWindowExStyleBits(window, wl::WS_EX_LAYERED, true);
    wl::SetLayeredWindowAttributes(window, 0, static_cast<wl::BYTE>(alpha < 0 ? 0 : alpha), wl::LWA_ALPHA);
}

void ShowNativeWindow(wl::HWND window, bool show)
{
    wl::ShowWindow(window, show ? wl::SW_SHOW : wl::SW_HIDE);
}

void EnableNativeWindow(wl::HWND window, bool enable)
{
    wl::EnableWindow(window, enable ? 1 : 0);
}

void DestroyNativeWindow(wl::HWND window)
{
    if (window != nullptr)
    {
        wl::DestroyWindow(window);
    }
}
} // namespace Orvik::GUI
