/*
 * Makes cairo surfaces and contexts over bitmaps and device contexts, and finds the DC or bitmap
 * again from them. Bitmaps go one of two ways: accessible 1-bit or 32-bit pixels become an image
 * surface, and the rest are selected into a new memory DC. That second way and CairoContextForDC
 * meet in SubSurfaceOf, which tags the sub-surface with its DC. The DC lookup, the bitmap view and
 * the commit all read this tag. Functions that make a surface or context report failure as null.
 */
#include "graphics/CairoSurfaces.h"

#include "graphics/CBitmapAdapter.h"
#include "graphics/CCairoBitmap.h"
#include "graphics/CairoClip.h"
#include "graphics/DIBSections.h"
#include "graphics/IBitmap.h"
#include "windowing/gdi/CairoBridge.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/gdi/GdiObjects.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace Orvik::Graphics
{
namespace
{
// Cairo tells user data apart by the address of the key, so the empty contents do not matter but
// the two objects must stay distinct. The first key finds the DC; the second only ties the cleanup
// of a memory DC to its surface.
const cairo_user_data_key_t kDCKey = {};
const cairo_user_data_key_t kMemoryDCKey = {};

// A memory DC made for a surface, and the object selected in it before.
struct MemoryDCRecord
{
    wl::HDC dc;
    wl::HGDIOBJ previous;
};

// Drawing through a fresh layer context marks the DC's bitmap as drawn, so
// that the next flush writes it back to the bits.
void CommitDC(wl::HDC dc)
{
    cairo_t* const cairo = wl::CairoForDC(dc);
    if (cairo != nullptr)
    {
        cairo_destroy(cairo);
    }
    wl::GdiFlush();
}

// Called by cairo when the last reference to the sub-surface goes, so a context or pattern still
// using that surface keeps the DC too. The order matters: the drawing is committed while the
// bitmap is still selected, then the old object is put back to free the bitmap, and only then is
// the DC deleted.
void DestroyMemoryDC(void* data)
{
    auto* const record = static_cast<MemoryDCRecord*>(data);
    CommitDC(record->dc);
    wl::SelectObject(record->dc, record->previous);
    wl::DeleteDC(record->dc);
    delete record;
}

// Cairo reports a failed creation with a surface in an error state rather than with null. Dropping
// it here lets callers test for null alone.
cairo_surface_t* Checked(cairo_surface_t* surface)
{
    if (surface != nullptr && cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

// A sub-surface of the layer context's target over the area of its clip,
// carrying the DC; the offset takes DC device coordinates to the
// sub-surface's.
cairo_surface_t* SubSurfaceOf(cairo_t* layer, wl::HDC dc, double& offsetX, double& offsetY)
{
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    cairo_clip_extents(layer, &x1, &y1, &x2, &y2);
    cairo_user_to_device(layer, &x1, &y1);
    cairo_user_to_device(layer, &x2, &y2);
    double originX = 0;
    double originY = 0;
    cairo_user_to_device(layer, &originX, &originY);
    // The area grows outwards to whole pixels. With the layer's origin at device x 100 and a clip
    // from 110.4 to 130.2, x1 becomes 110, the width 131 - 110 = 21 and offsetX -10, so DC x 15
    // lands at 5 in the sub-surface.
    x1 = std::floor(x1);
    y1 = std::floor(y1);
    cairo_surface_t* const sub = Checked(cairo_surface_create_for_rectangle(
        cairo_get_target(layer), x1, y1, std::ceil(x2) - x1, std::ceil(y2) - y1));
    if (sub == nullptr)
    {
        return nullptr;
    }
    // No destroy function is given: the tag does not own the DC, which must stay valid while the
    // surface is used to find it.
    cairo_surface_set_user_data(sub, &kDCKey, dc, nullptr);
    offsetX = originX - x1;
    offsetY = originY - y1;
    return sub;
}

// The bitmap selected into a new memory DC, as a sub-surface that owns the
// DC.
cairo_surface_t* SurfaceOnMemoryDC(wl::HBITMAP bitmap)
{
    if (bitmap == nullptr)
    {
        return nullptr;
    }
    const wl::HDC dc = wl::CreateCompatibleDC(nullptr);
    const wl::HGDIOBJ previous = wl::SelectObject(dc, wl::ToObject(bitmap));
    // A bitmap selected into another DC cannot be selected here.
    cairo_t* const layer =
        wl::GetCurrentObject(dc, wl::OBJ_BITMAP) == wl::ToObject(bitmap) ? wl::CairoForDC(dc) : nullptr;
    if (layer == nullptr)
    {
        wl::DeleteDC(dc);
        return nullptr;
    }
    double offsetX = 0;
    double offsetY = 0;
    cairo_surface_t* const sub = SubSurfaceOf(layer, dc, offsetX, offsetY);
    // The sub-surface holds a reference to the layer's target, so the layer context is no longer
    // needed.
    cairo_destroy(layer);
    if (sub == nullptr)
    {
        wl::SelectObject(dc, previous);
        wl::DeleteDC(dc);
        return nullptr;
    }
    // From here on the surface owns the DC, and destroying the surface cleans up both. Earlier
    // exits have to delete the DC themselves.
    cairo_surface_set_user_data(sub, &kMemoryDCKey, new MemoryDCRecord{dc, previous}, DestroyMemoryDC);
    return sub;
}

// A 32-bit bitmap's own pixels; a 1-bit bitmap as an A1 copy (cairo keeps
// pixel 0 in the low bit, a DIB in the high one).
cairo_surface_t* ImageSurfaceOf(const IBitmap& bitmap)
{
    const void* const bits = bitmap.GetBits();
    const int depth = bitmap.GetBitsPerPixel();
    const Core::C2DSize size = bitmap.GetSize();
    if (bits == nullptr || size.width <= 0 || size.height <= 0)
    {
        return nullptr;
    }
    // No pixels are copied: drawing into this surface changes the bitmap, and the bitmap must
    // outlive the surface. The 1-bit branch below returns an independent copy instead.
    if (depth == 32)
    {
        return Checked(cairo_image_surface_create_for_data(
            static_cast<unsigned char*>(const_cast<void*>(bits)), CAIRO_FORMAT_ARGB32, size.width,
            size.height, cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, size.width)));
    }
    if (depth != 1)
    {
        return nullptr;
    }
    cairo_surface_t* const image =
        Checked(cairo_image_surface_create(CAIRO_FORMAT_A1, size.width, size.height));
    if (image == nullptr)
    {
        return nullptr;
    }
    // Direct access to the pixels has to stand between this flush and cairo_surface_mark_dirty,
    // otherwise cairo may work with stale contents.
    cairo_surface_flush(image);
    unsigned char* const data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    // DIB rows are padded to 4 bytes: 32 pixels take 4 bytes, 33 take 8. Cairo's stride is asked
    // for separately and need not match.
    const int dibStride = ((size.width + 31) / 32) * 4;
    const auto* const rows = static_cast<const std::uint8_t*>(bits);
    for (int y = 0; y < size.height; ++y)
    {
        const std::uint8_t* const row = rows + static_cast<std::size_t>(y) * dibStride;
        auto* const out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < size.width; ++x)
        {
            // Pixel 10 is read from byte 1 with mask 0x20 and written to bit 10 of the first word.
            // A new image surface starts out zeroed, so clear pixels need no write.
            if ((row[x >> 3] & (0x80 >> (x & 7))) != 0)
            {
                out[x >> 5] |= std::uint32_t{1} << (x & 31);
            }
        }
    }
    cairo_surface_mark_dirty(image);
    return image;
}
} // namespace

cairo_surface_t* CairoSurfaceForBitmap(const IBitmap& bitmap)
{
    cairo_surface_t* const image = ImageSurfaceOf(bitmap);
    // Bitmaps without accessible bits, or with a depth such as 24, end up on the memory DC.
    return image != nullptr ? image : SurfaceOnMemoryDC(bitmap.GetHandle());
}

cairo_surface_t* CairoSurfaceForBitmapWithDC(const IBitmap& bitmap)
{
    // The DC way comes first even for 32-bit bitmaps, because an image surface over their pixels
    // would carry no DC.
    if (bitmap.GetHandle() != nullptr)
    {
        return SurfaceOnMemoryDC(bitmap.GetHandle());
    }
    // Pixels without a native bitmap: nothing to answer for a DC. Only
    // 32-bit memory can be drawn into in place.
    return bitmap.GetBitsPerPixel() == 32 ? ImageSurfaceOf(bitmap) : nullptr;
}

cairo_surface_t* CairoSurfaceForNativeBitmap(wl::HBITMAP bitmap)
{
    // With accessible bits only depths 1 and 32 pass, so a 24-bit one gives null. Without them the
    // depth is not looked at.
    const int depth = GetBitmapBitsPerPixel(bitmap);
    if (GetBitmapBits(bitmap) != nullptr && depth != 1 && depth != 32)
    {
        return nullptr;
    }
    return SurfaceOnMemoryDC(bitmap);
}

bool SaveBitmapAsPNG(const IBitmap& bitmap, const char* path)
{
    if (path == nullptr)
    {
        return false;
    }
    cairo_surface_t* const surface = CairoSurfaceForBitmap(bitmap);
    if (surface == nullptr)
    {
        return false;
    }
    cairo_surface_t* source = surface;
    // A sub-surface on a memory DC is first painted into an image of the bitmap's size; an image
    // surface is written as it is.
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
    {
        const Core::C2DSize size = bitmap.GetSize();
        source = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height);
        cairo_t* const copy = cairo_create(source);
        cairo_set_source_surface(copy, surface, 0, 0);
        cairo_paint(copy);
        cairo_destroy(copy);
    }
    const bool written = cairo_surface_write_to_png(source, path) == CAIRO_STATUS_SUCCESS;
    // Without a copy both names mean the same surface, which must be destroyed only once.
    if (source != surface)
    {
        cairo_surface_destroy(source);
    }
    cairo_surface_destroy(surface);
    return written;
}

cairo_t* CairoContextForDC(wl::HDC dc)
{
    if (dc == nullptr)
    {
        return nullptr;
    }
    cairo_t* const layer = wl::CairoForDC(dc);
    if (layer == nullptr)
    {
        return nullptr;
    }
    double offsetX = 0;
    double offsetY = 0;
    cairo_surface_t* const sub = SubSurfaceOf(layer, dc, offsetX, offsetY);
    if (sub == nullptr)
    {
        cairo_destroy(layer);
        return nullptr;
    }
    cairo_t* const cairo = cairo_create(sub);
    // The new context holds its own reference to the sub-surface.
    cairo_surface_destroy(sub);
    if (cairo_status(cairo) != CAIRO_STATUS_SUCCESS)
    {
        cairo_destroy(cairo);
        cairo_destroy(layer);
        return nullptr;
    }
    // Makes the context's user space match DC device coordinates, which the clip rectangles below
    // rely on.
    cairo_translate(cairo, offsetX, offsetY);
    // The system clip, in DC device coordinates like the layer context's
    // user space.
    cairo_rectangle_list_t* const clip = cairo_copy_clip_rectangle_list(layer);
    // The status is an error when the clip cannot be expressed as rectangles; the context is then
    // limited only by the sub-surface's area at this step.
    if (clip->status == CAIRO_STATUS_SUCCESS)
    {
        // The rectangles are gathered into one path and clipped once. Clipping to each in turn
        // would leave only their intersection. An empty list makes an empty clip, so nothing is
        // drawn.
        for (int i = 0; i < clip->num_rectangles; ++i)
        {
            const cairo_rectangle_t& rect = clip->rectangles[i];
            cairo_rectangle(cairo, rect.x, rect.y, rect.width, rect.height);
        }
        cairo_clip(cairo);
    }
    cairo_rectangle_list_destroy(clip);
    cairo_destroy(layer);
    wl::POINT origin;
    // Zeroes the viewport origin and keeps the old one. The DC's clip is copied before that origin
    // enters the transformation, while user space still equals device coordinates. With an old
    // origin of (30, 10), user point (0, 0) finally lands at device (30, 10).
    wl::SetViewportOrgEx(dc, 0, 0, &origin);
    CopyDCClipToCairo(dc, cairo);
    cairo_translate(cairo, origin.x, origin.y);
    return cairo;
}

wl::HDC DCOfCairoSurface(cairo_surface_t* surface)
{
    return surface != nullptr ? static_cast<wl::HDC>(cairo_surface_get_user_data(surface, &kDCKey)) : nullptr;
}

wl::HDC DCOfCairoContext(cairo_t* cairo)
{
    // cairo_get_target returns the context's original target even while a group is pushed, so the
    // DC is found then too.
    return cairo != nullptr ? DCOfCairoSurface(cairo_get_target(cairo)) : nullptr;
}

IBitmap* BitmapOfCairoContext(cairo_t* cairo)
{
    return cairo != nullptr ? BitmapOfCairoSurface(cairo_get_target(cairo)) : nullptr;
}

IBitmap* BitmapOfCairoSurface(cairo_surface_t* surface)
{
    if (surface == nullptr)
    {
        return nullptr;
    }
    const cairo_surface_type_t type = cairo_surface_get_type(surface);
    if (type != CAIRO_SURFACE_TYPE_IMAGE && type != CAIRO_SURFACE_TYPE_SUBSURFACE)
    {
        return nullptr;
    }
    // A sub-surface without the DC tag was not made by SubSurfaceOf and gets no bitmap view.
    if (type == CAIRO_SURFACE_TYPE_SUBSURFACE && DCOfCairoSurface(surface) == nullptr)
    {
        return nullptr;
    }
    const wl::HBITMAP section = GetDIBSectionOfDC(DCOfCairoSurface(surface));
    if (section != nullptr)
    {
        auto* const adapter = new CBitmapAdapter(section);
        adapter->ReleaseOwnership();
        return adapter;
    }
    return new CCairoBitmap(surface);
}

void CommitCairoDrawing(cairo_surface_t* surface)
{
    if (surface == nullptr)
    {
        return;
    }
    // Cairo's pending drawing has to reach the target before the DC is committed. For a surface
    // without a DC, this flush is the whole job.
    cairo_surface_flush(surface);
    const wl::HDC dc = DCOfCairoSurface(surface);
    if (dc != nullptr)
    {
        CommitDC(dc);
    }
}
} // namespace Orvik::Graphics
