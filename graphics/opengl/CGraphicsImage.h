#pragma once

#include "foundation/core/C2DSize.h"

#include <cstdint>

typedef struct _cairo_surface cairo_surface_t;

namespace Orvik::Graphics
{
class I2DGraphics;
}

namespace Orvik::GUI::OpenGL
{
// An ARGB32 image (premultiplied, blue in the low byte) into which graphics
// are drawn at a device size and scale, kept from one drawing to the next
// while the size stays.
class CGraphicsImage
{
public:
    CGraphicsImage() = default;
    ~CGraphicsImage();
    CGraphicsImage(const CGraphicsImage&) = delete;
    CGraphicsImage& operator=(const CGraphicsImage&) = delete;

    // Clears the image of the device size and draws the graphics scaled by
    // the factors (logical to device units); false, with no image, for an
    // empty size or an image that cannot be made.
    bool Draw(Graphics::I2DGraphics& graphics, const Core::C2DSize& deviceSize, double scaleX, double scaleY);

    // Rows top down; null without an image.
    const std::uint8_t* GetPixels() const;
    int GetStride() const;
    Core::C2DSize GetSize() const { return m_size; }
    // The pixel (0xAARRGGBB, premultiplied); 0 outside the image.
    std::uint32_t GetPixel(int x, int y) const;

private:
    void Release();

    cairo_surface_t* m_surface = nullptr;
    Core::C2DSize m_size;
};
} // namespace Orvik::GUI::OpenGL
