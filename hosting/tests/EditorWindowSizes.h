#pragma once

#include "foundation/core/C2DSize.h"
#include "foundation/core/IMessageLog.h"
#include "windowing/core/Geometry.h"
#include "windowing/gdi/CairoBridge.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/headless/Snapshot.h"

#include <cairo.h>

#include <string>
#include <vector>

namespace Orvik::Audio::PluginHost::Testing
{
// What a top-level window holds on the headless back-end: its rectangle, its
// client area, the backing store the layer composes it in and the pixels
// last presented of it.
struct CWindowSizes
{
    Core::C2DSize window;
    Core::C2DSize client;
    Core::C2DSize store;
    Core::C2DSize presented;
};

inline CWindowSizes SizesOf(wl::HWND hwnd)
{
    CWindowSizes sizes;
    wl::RECT rect{};
    wl::GetWindowRect(hwnd, &rect);
    sizes.window = {rect.right - rect.left, rect.bottom - rect.top};
    wl::GetClientRect(hwnd, &rect);
    sizes.client = {rect.right - rect.left, rect.bottom - rect.top};
    const wl::HDC dc = wl::GetDC(hwnd);
    if (cairo_t* const cairo = wl::CairoForDC(dc))
    {
        cairo_surface_t* const store = cairo_get_target(cairo);
        sizes.store = {cairo_image_surface_get_width(store), cairo_image_surface_get_height(store)};
        cairo_destroy(cairo);
    }
    wl::ReleaseDC(hwnd, dc);
    const wl::headless::Image presented = wl::headless::Snapshot(hwnd);
    sizes.presented = {presented.Width(), presented.Height()};
    return sizes;
}

// Every line logged, in order.
class CLogLines : public Core::IMessageLog
{
public:
    void Log(int, const char* text, unsigned) override { lines.emplace_back(text); }
    std::vector<std::string> lines;
};
} // namespace Orvik::Audio::PluginHost::Testing
