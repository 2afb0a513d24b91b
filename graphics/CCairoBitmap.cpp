/*
 * Gives size, pixel and drawing access to a cairo surface. The pixel queries check IsImage,
 * directly or through GetBits, so a null or non-image surface answers an empty size, zero depth
 * and null pointers. Drawing needs only a surface of some kind.
 */
#include "graphics/CCairoBitmap.h"

#include "graphics/CairoDrawSurface.h"
#include "graphics/TDIBPixelAccess.h"

#include <cstring>

namespace Orvik::Graphics
{
// Takes a reference of its own, which the destructor gives back; cairo accepts null in both calls.
CCairoBitmap::CCairoBitmap(cairo_surface_t* surface) : m_surface(cairo_surface_reference(surface)) {}

CCairoBitmap::~CCairoBitmap()
{
    cairo_surface_destroy(m_surface);
}

bool CCairoBitmap::IsImage() const
{
    return m_surface != nullptr && cairo_surface_get_type(m_surface) == CAIRO_SURFACE_TYPE_IMAGE;
}

Core::C2DSize CCairoBitmap::GetSize() const
{
    if (!IsImage())
    {
        return {};
    }
    return {cairo_image_surface_get_width(m_surface), cairo_image_surface_get_height(m_surface)};
}

int CCairoBitmap::GetBitsPerPixel() const
{
    if (!IsImage())
    {
        return 0;
    }
    switch (cairo_image_surface_get_format(m_surface))
    {
    case CAIRO_FORMAT_ARGB32:
        return 32;
    case CAIRO_FORMAT_RGB24:
    case CAIRO_FORMAT_RGB30:
        return 24;
    case CAIRO_FORMAT_A8:
        return 8;
    case CAIRO_FORMAT_A1:
        return 1;
    case CAIRO_FORMAT_RGB16_565:
        return 16;
    default:
        return 0;
    }
}

void* CCairoBitmap::GetBits()
{
    if (!IsImage())
    {
        return nullptr;
    }
    // Completes drawing that cairo may still have pending, so the memory is current before it is
    // touched directly.
    cairo_surface_flush(m_surface);
    return cairo_image_surface_get_data(m_surface);
}

const void* CCairoBitmap::GetBits() const
{
    return const_cast<CCairoBitmap*>(this)->GetBits();
}

IDrawSurface* CCairoBitmap::CreateDrawSurface()
{
    if (m_surface == nullptr)
    {
        return nullptr;
    }
    cairo_t* const cairo = cairo_create(m_surface);
    // cairo_create reports failure through a context in an error state, not by null, and that
    // context must still be destroyed.
    if (cairo_status(cairo) != CAIRO_STATUS_SUCCESS)
    {
        cairo_destroy(cairo);
        return nullptr;
    }
    auto* const surface = new CairoDrawSurface(cairo);
    // Drops this method's own reference; the draw surface must hold its own by now.
    cairo_destroy(cairo);
    return surface;
}

IDrawSurface* CCairoBitmap::CreateDrawSurface() const
{
    return const_cast<CCairoBitmap*>(this)->CreateDrawSurface();
}

void CCairoBitmap::Clear()
{
    void* const bits = GetBits();
    if (bits == nullptr)
    {
        return;
    }
    // Counts by stride because rows can carry padding: with a stride of 8, an A8 surface 5 pixels
    // wide and 10 high clears 80 bytes, not 50.
    std::memset(bits, 0,
                static_cast<std::size_t>(cairo_image_surface_get_stride(m_surface)) *
                    static_cast<std::size_t>(cairo_image_surface_get_height(m_surface)));
    // Cairo must be told of writes that bypassed it, or it may go on using cached contents.
    cairo_surface_mark_dirty(m_surface);
}

IRGBPixelAccess* CCairoBitmap::CreatePixelAccess()
{
    void* const bits = GetBits();
    if (bits == nullptr)
    {
        return nullptr;
    }
    const Core::C2DSize size = GetSize();
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(m_surface));
    switch (cairo_image_surface_get_format(m_surface))
    {
    // Both formats store a pixel in 32 bits, so one iterator serves them, although GetBitsPerPixel
    // answers 24 for RGB24.
    case CAIRO_FORMAT_ARGB32:
    case CAIRO_FORMAT_RGB24:
        return new TDIBPixelAccess<CDIB32BGRIterator>(bits, size.width, size.height, stride);
    case CAIRO_FORMAT_RGB30:
        return new TDIBPixelAccess<CRGB30Iterator>(bits, size.width, size.height, stride);
    case CAIRO_FORMAT_A8:
        return new TDIBPixelAccess<CDIB8MonoIterator>(bits, size.width, size.height, stride);
    case CAIRO_FORMAT_RGB16_565:
        return new TDIBPixelAccess<CRGB565Iterator>(bits, size.width, size.height, stride);
    default:
        return nullptr;
    }
}

IRGBPixelAccess* CCairoBitmap::CreatePixelAccess() const
{
    return const_cast<CCairoBitmap*>(this)->CreatePixelAccess();
}
} // namespace Orvik::Graphics
