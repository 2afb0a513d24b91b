/*
 * Keeps one cairo image surface and redraws graphics into it. Draw makes the surface on first use
 * or a change of size, clears it, draws, and leaves the pixels flushed for direct reading. The
 * surface and m_size are set and reset together, so after a failed Draw the getters report an
 * empty image.
 */
#include "graphics/opengl/CGraphicsImage.h"

#include "foundation/graphics/I2DGraphics.h"
#include "graphics/CairoDrawSurface.h"
#include "graphics/IDrawTransform.h"

#include <cairo.h>

#include <cstring>

namespace Orvik::GUI::OpenGL
{
CGraphicsImage::~CGraphicsImage()
{
    Release();
}

void CGraphicsImage::Release()
{
    if (m_surface != nullptr)
    {
        cairo_surface_destroy(m_surface);
        m_surface = nullptr;
    }
    m_size = Core::C2DSize();
}

bool CGraphicsImage::Draw(Graphics::I2DGraphics& graphics, const Core::C2DSize& deviceSize, double scaleX,
                          double scaleY)
{
    if (deviceSize.width <= 0 || deviceSize.height <= 0)
    {
        Release();
        return false;
    }
    if (m_surface == nullptr || m_size != deviceSize)
    {
        Release();
        cairo_surface_t* const surface =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, deviceSize.width, deviceSize.height);
        // cairo reports failure through an error surface rather than null, hence the status test.
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        {
            cairo_surface_destroy(surface);
            return false;
        }
        m_surface = surface;
        m_size = deviceSize;
    }
    // Direct writes to the pixels must stand between a flush and a mark-dirty, or cairo may work
    // from stale contents.
    cairo_surface_flush(m_surface);
    std::memset(cairo_image_surface_get_data(m_surface), 0,
                static_cast<std::size_t>(GetStride()) * static_cast<std::size_t>(m_size.height));
    cairo_surface_mark_dirty(m_surface);
    cairo_t* const cairo = cairo_create(m_surface);
    {
        Graphics::CairoDrawSurface surface(cairo);
        cairo_destroy(cairo);
        if (graphics.GetSize() != Core::C2DSize())
        {
            surface.GetTransform().Scale(scaleX, scaleY);
        }
        graphics.Draw(surface);
    }
    cairo_surface_flush(m_surface);
    return true;
}

const std::uint8_t* CGraphicsImage::GetPixels() const
{
    return m_surface != nullptr ? cairo_image_surface_get_data(m_surface) : nullptr;
}

int CGraphicsImage::GetStride() const
{
    return m_surface != nullptr ? cairo_image_surface_get_stride(m_surface) : 0;
}

std::uint32_t CGraphicsImage::GetPixel(int x, int y) const
{
    if (m_surface == nullptr || x < 0 || y < 0 || x >= m_size.width || y >= m_size.height)
    {
        return 0;
    }
    std::uint32_t pixel = 0;
    // Rows are a stride apart, which may exceed four bytes per pixel of width: with a stride of
    // 40, pixel (3, 2) starts at byte 92.
    std::memcpy(&pixel, GetPixels() + static_cast<std::ptrdiff_t>(y) * GetStride() + x * 4, sizeof pixel);
    return pixel;
}
} // namespace Orvik::GUI::OpenGL
