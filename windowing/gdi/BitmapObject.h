#pragma once

#include "windowing/core/Types.h"
#include "windowing/gdi/DibSection.h"
#include "windowing/gdi/PixelMemory.h"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace wl::detail
{
// A bitmap's packed pixels and the ARGB32 surface cairo draws on: the
// pixels themselves for top-down 32-bit bitmaps, otherwise a shadow copy
// converted back at flushes.
struct BitmapObject
{
    BitmapObject() = default;
    BitmapObject(const BitmapObject&) = delete;
    BitmapObject& operator=(const BitmapObject&) = delete;
    ~BitmapObject();

    // The row y counted from the top.
    std::uint8_t* Row(int y) const;
    // The drawing surface, made on first use.
    cairo_surface_t* Surface();
    // Packed pixels to the shadow surface.
    void LoadShadow();
    // The drawn area of the shadow back to the packed pixels (quantised to
    // the colour table), then reloaded so that both agree.
    void Flush();
    // Drawing happened on the surface within the area (pixels of the
    // bitmap, top-down).
    void Touched(const RECT& area);

    int width = 0;
    int height = 0;
    int bitsPerPixel = 32;
    bool topDown = true;
    int stride = 0;
    PixelMemory bits;
    std::vector<RGBQUAD> colors;
    // A DIB section (the application sees the bits).
    bool section = false;
    // The DC the bitmap is selected into, if any.
    HDC selectedInto = nullptr;

private:
    cairo_surface_t* m_surface = nullptr;
    bool m_direct = false;
    // The part of the shadow drawn since the last flush; empty when clean.
    RECT m_drawn{};
};
} // namespace wl::detail
