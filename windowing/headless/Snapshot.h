#pragma once

#include "windowing/core/Types.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace wl::headless
{
using PixelPredicate = std::function<bool(COLORREF)>;

// Pixels as the virtual screen shows them: rows from the top, colours as
// COLORREF (red in the low byte).
class Image
{
public:
    Image() = default;
    Image(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Empty() const { return m_width == 0 || m_height == 0; }
    // CLR_INVALID (0xFFFFFFFF) outside the image.
    COLORREF Pixel(int x, int y) const;
    void SetPixel(int x, int y, COLORREF color);
    // The pixels of the rectangle (the whole image for NULL) that match.
    int CountPixels(const RECT* rect, const PixelPredicate& predicate) const;
    // The smallest rectangle holding every matching pixel; empty for none.
    RECT BoundingBox(const PixelPredicate& predicate) const;
    // The most frequent colour of the rectangle (the whole image for NULL).
    COLORREF DominantColour(const RECT* rect) const;
    // For failure artefacts.
    bool WritePNG(const std::string& path) const;

private:
    RECT Clamp(const RECT* rect) const;

    int m_width = 0;
    int m_height = 0;
    std::vector<COLORREF> m_pixels;
};

// A predicate for one exact colour.
PixelPredicate IsColour(COLORREF color);

// The last presented pixels of each realised root.
class PresentedPixels
{
public:
    // Copies the dirty rectangles of the backing store.
    void Present(std::uint64_t nativeId, cairo_surface_t* store, const std::vector<RECT>& dirty);
    void Forget(std::uint64_t nativeId);
    // The area (root client coordinates) as last presented; empty for an
    // unknown root.
    Image Crop(std::uint64_t nativeId, RECT area);
    void Reset();

private:
    // RGB24 copies of the backing stores, owned.
    std::mutex m_mutex;
    std::map<std::uint64_t, cairo_surface_t*> m_screens;
};

// The window's area in its root (the client area for a root, the window
// rectangle for a child) as last presented; empty when it never was.
Image Snapshot(HWND hwnd);
} // namespace wl::headless
