#include "graphics/DerivedMasks.h"

#include "graphics/CDIBBitmap.h"
#include "graphics/DrawTypes.h"
#include "graphics/IDrawSurface.h"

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
} // namespace

ISharedBitmap* CreateMonochromeMask(const IBitmap& image)
{
    return PaintInto(image, 1).release();
}

ISharedBitmap* CreateAlphaMask(const IBitmap& image)
{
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
