/*
 * Keeps a cairo copy of what each root window last presented and cuts images out of it for pixel
 * checks. Present copies the dirty rectangles of a backing store under the root's native id.
 * Snapshot resolves a window to that id and an area in root coordinates, and Crop converts the
 * stored pixels into an Image of COLORREF values. Drawing that was not presented therefore does
 * not show. Snapshot gives up the layer lock before Crop takes the mutex of the stored screens.
 */
#include "windowing/headless/Snapshot.h"

#include "windowing/core/Compositor.h"
#include "windowing/core/LayerState.h"
#include "windowing/core/TreeInternals.h"
#include "windowing/core/WindowRecord.h"
#include "windowing/headless/HeadlessBackend.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace wl::headless
{
namespace
{
constexpr COLORREF kInvalid = 0xFFFFFFFF;

// Swaps red and blue, because cairo keeps red in the high colour byte and COLORREF in the low one:
// 0xFF8000 becomes 0x0080FF. The top byte is dropped.
COLORREF FromPixel(std::uint32_t pixel)
{
    return ((pixel >> 16) & 0xFF) | (pixel & 0xFF00) | ((pixel & 0xFF) << 16);
}

// The reverse swap. The top byte is filled with 0xFF, which the RGB24 format ignores.
std::uint32_t ToPixel(COLORREF color)
{
    return 0xFF000000u | ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}
} // namespace

// Negative sizes count as 0. The members are initialised in the order of their declaration, so the
// pixel vector is sized from the already clamped width and height.
Image::Image(int width, int height)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), 0)
{
}

COLORREF Image::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
    {
        return kInvalid;
    }
    return m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                    static_cast<std::size_t>(x)];
}

void Image::SetPixel(int x, int y, COLORREF color)
{
    if (x >= 0 && y >= 0 && x < m_width && y < m_height)
    {
        // Clearing the top byte keeps a stored pixel from ever equalling kInvalid, so that value
        // from Pixel can only mean a position outside the image.
        m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                 static_cast<std::size_t>(x)] = color & 0xFFFFFF;
    }
}

// A rectangle wholly outside comes back inverted: left 50 and right 60 in an image 40 wide give
// left 50 and right 40. The callers' loops then run zero times, so no further check is needed.
RECT Image::Clamp(const RECT* rect) const
{
    RECT area{0, 0, m_width, m_height};
    if (rect != nullptr)
    {
        area.left = std::max(area.left, rect->left);
        area.top = std::max(area.top, rect->top);
        area.right = std::min(area.right, rect->right);
        area.bottom = std::min(area.bottom, rect->bottom);
    }
    return area;
}

int Image::CountPixels(const RECT* rect, const PixelPredicate& predicate) const
{
    const RECT area = Clamp(rect);
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
    {
        for (int x = area.left; x < area.right; ++x)
        {
            count += predicate(Pixel(x, y)) ? 1 : 0;
        }
    }
    return count;
}

RECT Image::BoundingBox(const PixelPredicate& predicate) const
{
    // The box starts inside out, so the first match sets all four edges. Right and bottom are
    // exclusive: a single match at (3, 4) gives {3, 4, 4, 5}.
    RECT box{m_width, m_height, 0, 0};
    for (int y = 0; y < m_height; ++y)
    {
        for (int x = 0; x < m_width; ++x)
        {
            if (predicate(Pixel(x, y)))
            {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
        }
    }
    // Without a match right is still 0, which is not greater than left, and an empty rectangle is
    // returned instead of the inverted start value.
    return box.right > box.left ? box : RECT{};
}

COLORREF Image::DominantColour(const RECT* rect) const
{
    const RECT area = Clamp(rect);
    std::unordered_map<COLORREF, int> counts;
    COLORREF best = kInvalid;
    int bestCount = 0;
    for (int y = area.top; y < area.bottom; ++y)
    {
        for (int x = area.left; x < area.right; ++x)
        {
            const int count = ++counts[Pixel(x, y)];
            // Only a strictly higher count replaces the best, so on a tie the colour that reached
            // the count first, row by row, wins. An empty area leaves kInvalid.
            if (count > bestCount)
            {
                bestCount = count;
                best = Pixel(x, y);
            }
        }
    }
    return best;
}

bool Image::WritePNG(const std::string& path) const
{
    if (Empty())
    {
        return false;
    }
    cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, m_width, m_height);
    unsigned char* const data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < m_height; ++y)
    {
        for (int x = 0; x < m_width; ++x)
        {
            const std::uint32_t pixel = ToPixel(Pixel(x, y));
            // Rows are addressed by cairo's stride, not by the width, because cairo decides the
            // row length in bytes.
            std::memcpy(data + y * stride + x * 4, &pixel, 4);
        }
    }
    // The pixels were written behind cairo's back, so it must be told before it reads the surface
    // for the PNG.
    cairo_surface_mark_dirty(surface);
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

PixelPredicate IsColour(COLORREF color)
{
    // Only the low 24 bits are compared, since stored pixels have no top byte.
    return [color](COLORREF pixel) { return pixel == (color & 0xFFFFFF); };
}

void PresentedPixels::Present(std::uint64_t nativeId, cairo_surface_t* store, const std::vector<RECT>& dirty)
{
    if (store == nullptr || cairo_surface_get_type(store) != CAIRO_SURFACE_TYPE_IMAGE)
    {
        return;
    }
    const int width = cairo_image_surface_get_width(store);
    const int height = cairo_image_surface_get_height(store);
    std::lock_guard lock(m_mutex);
    // A new id gets a null entry here. The reference points into the map, so the assignments below
    // update the stored surface.
    cairo_surface_t*& screen = m_screens[nativeId];
    if (screen != nullptr &&
        (cairo_image_surface_get_width(screen) != width || cairo_image_surface_get_height(screen) != height))
    {
        // After a size change the old copy is useless. The new surface starts out black, and only
        // the dirty rectangles of this call are filled in.
        cairo_surface_destroy(screen);
        screen = nullptr;
    }
    if (screen == nullptr)
    {
        screen = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    }
    cairo_t* const cairo = cairo_create(screen);
    // The rectangles form one path that becomes the clip, so a single paint copies them all. An
    // empty list clips everything away and the screen stays as it was.
    for (const RECT& rect : dirty)
    {
        cairo_rectangle(cairo, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    }
    cairo_clip(cairo);
    cairo_set_source_surface(cairo, store, 0, 0);
    // SOURCE replaces the old pixels, where the default operator would blend a translucent store
    // over them.
    cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cairo);
    cairo_destroy(cairo);
    // Finishes pending drawing, because Crop reads the pixel memory directly.
    cairo_surface_flush(screen);
}

void PresentedPixels::Forget(std::uint64_t nativeId)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_screens.find(nativeId);
    if (found != m_screens.end())
    {
        cairo_surface_destroy(found->second);
        m_screens.erase(found);
    }
}

Image PresentedPixels::Crop(std::uint64_t nativeId, RECT area)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_screens.find(nativeId);
    if (found == m_screens.end() || area.right <= area.left || area.bottom <= area.top)
    {
        return Image();
    }
    cairo_surface_t* const screen = found->second;
    const int width = cairo_image_surface_get_width(screen);
    const int height = cairo_image_surface_get_height(screen);
    const unsigned char* const data = cairo_image_surface_get_data(screen);
    const int stride = cairo_image_surface_get_stride(screen);
    // The image has the full requested size even where the area leaves the screen; those pixels
    // stay 0. With left at -5 the first five columns are never written, and screen column 0 lands
    // in image column 5.
    Image image(area.right - area.left, area.bottom - area.top);
    for (int y = std::max<LONG>(area.top, 0); y < std::min<LONG>(area.bottom, height); ++y)
    {
        for (int x = std::max<LONG>(area.left, 0); x < std::min<LONG>(area.right, width); ++x)
        {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, data + y * stride + x * 4, 4);
            image.SetPixel(x - area.left, y - area.top, FromPixel(pixel));
        }
    }
    return image;
}

void PresentedPixels::Reset()
{
    std::lock_guard lock(m_mutex);
    for (const auto& [id, screen] : m_screens)
    {
        cairo_surface_destroy(screen);
    }
    m_screens.clear();
}

Image Snapshot(HWND hwnd)
{
    std::uint64_t nativeId = 0;
    RECT area{};
    {
        // The window records are read only under the layer lock; the id and the area are copied
        // out so that the crop can run without it.
        std::lock_guard lock(detail::Layer().lock);
        detail::WindowRecord* const window = detail::FindLocked(hwnd);
        detail::WindowRecord* const root = window != nullptr ? detail::CompositionRootOf(window) : nullptr;
        if (root == nullptr || root->composition == nullptr)
        {
            return Image();
        }
        nativeId = root->composition->nativeId;
        if (window == root)
        {
            const SIZE size = detail::ClientSize(*root);
            area = RECT{0, 0, size.cx, size.cy};
        }
        else
        {
            // The child's rectangle is shifted by its parent's origin in the root: left 5 under a
            // parent at 10 gives 15.
            const POINT origin = detail::OriginInRoot(*window->parent);
            area = RECT{window->rect.left + origin.x, window->rect.top + origin.y,
                        window->rect.right + origin.x, window->rect.bottom + origin.y};
        }
    }
    return Presented().Crop(nativeId, area);
}
} // namespace wl::headless
