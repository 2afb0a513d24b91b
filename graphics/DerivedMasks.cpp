#include "graphics/DerivedMasks.h"

#include "graphics/CDIBBitmap.h"
#include "graphics/DrawTypes.h"
#include "graphics/IDrawSurface.h"
#include "windowing/gdi/DibSection.h"
#include "windowing/gdi/GdiObjects.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Orvik::Graphics
{
namespace
{
// Paints the image unscaled onto a new bitmap of its size and the depth;
// null when none can be made.
std::unique_ptr<CDIBBitmap> PaintInto(const IBitmap& image, int bitsPerPixel)
{
    const Core::C2DSize size = image.GetSize();
    auto bitmap = std::make_unique<CDIBBitmap>(size, bitsPerPixel);
    if (bitmap->GetHandle() == nullptr)
    {
        return nullptr;
    }
    const std::unique_ptr<IDrawSurface> surface(bitmap->CreateDrawSurface());
    if (surface == nullptr)
    {
        return nullptr;
    }
    surface->GetSource().SetBitmap(image, 0, 0, kExtendNone, kFilterBilinear);
    surface->GetPath().Clear();
    surface->GetPath().Rectangle(0, 0, size.width, size.height);
    surface->Paint();
    return bitmap;
}

// A 32-bit top-down DIB section's alpha bytes copied into a new 8-bit grey
// bitmap: what painting the image, turning each pixel into the grey of its
// alpha and painting that onto the grey bitmap gives, without the two
// paints. Null for any other image.
std::unique_ptr<CDIBBitmap> CopyAlphaOfTopDownPixels(const IBitmap& image)
{
    wl::DIBSECTION section;
    const auto* const pixels = static_cast<const std::uint8_t*>(image.GetBits());
    if (image.GetBitsPerPixel() != 32 || pixels == nullptr || image.GetHandle() == nullptr ||
        wl::GetObject(wl::ToObject(image.GetHandle()), sizeof(section), &section) !=
            static_cast<int>(sizeof(section)) ||
        section.dsBmih.biHeight >= 0)
    {
        return nullptr;
    }
    const Core::C2DSize size = image.GetSize();
    auto mask = std::make_unique<CDIBBitmap>(size, 8);
    auto* const grey = static_cast<std::uint8_t*>(mask->GetBits());
    if (grey == nullptr)
    {
        return nullptr;
    }
    const std::size_t width = static_cast<std::size_t>(size.width);
    const std::size_t stride = (width + 3) / 4 * 4;
    for (std::size_t y = 0; y < static_cast<std::size_t>(size.height); ++y)
    {
        const std::uint8_t* const in = pixels + y * width * 4;
        std::uint8_t* const out = grey + y * stride;
        for (std::size_t x = 0; x < width; ++x)
        {
            out[x] = in[4 * x + 3];
        }
    }
    return mask;
}
} // namespace

ISharedBitmap* CreateMonochromeMask(const IBitmap& image)
{
    return PaintInto(image, 1).release();
}

ISharedBitmap* CreateAlphaMask(const IBitmap& image)
{
    if (std::unique_ptr<CDIBBitmap> copied = CopyAlphaOfTopDownPixels(image))
    {
        return copied.release();
    }
    const std::unique_ptr<CDIBBitmap> working = PaintInto(image, 32);
    if (working == nullptr || working->GetBits() == nullptr)
    {
        return nullptr;
    }
    const Core::C2DSize size = working->GetSize();
    auto* const pixels = static_cast<std::uint32_t*>(working->GetBits());
    const std::size_t count = static_cast<std::size_t>(size.width) * size.height;
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint32_t alpha = pixels[i] >> 24;
        pixels[i] = 0xFF000000u | alpha << 16 | alpha << 8 | alpha;
    }
    return PaintInto(*working, 8).release();
}
} // namespace Orvik::Graphics
