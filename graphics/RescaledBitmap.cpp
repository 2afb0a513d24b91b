/*
 * Makes a resampled copy of a bitmap: exact doubling of 32-bit pixels runs directly on the pixel
 * memory, and every other case is painted through a draw surface. Both ways write into the same
 * new bitmap, whose size is settled and checked first.
 */
#include "graphics/RescaledBitmap.h"

#include "graphics/BilinearDoubling.h"
#include "graphics/CDIBBitmap.h"
#include "graphics/DIBSections.h"
#include "graphics/DrawTypes.h"
#include "graphics/IDrawSurface.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace Orvik::Graphics
{
ISharedBitmap* CreateRescaledBitmap(const IBitmap& source, double scale)
{
    const Core::C2DSize size = source.GetSize();
    const double width = std::round(size.width * scale);
    const double height = std::round(size.height * scale);
    // The negated comparison also turns away a NaN, and the limits hold before the casts to int.
    // One pixel at scale 0.4 rounds to 0 and gives null.
    if (size.width <= 0 || size.height <= 0 || !(width >= 1.0 && height >= 1.0) || width > kMaxBitmapSide ||
        height > kMaxBitmapSide)
    {
        return nullptr;
    }
    auto bitmap = std::make_unique<CDIBBitmap>(
        Core::C2DSize(static_cast<int>(width), static_cast<int>(height)), source.GetBitsPerPixel());
    if (bitmap->GetHandle() == nullptr)
    {
        return nullptr;
    }
    const void* const sourceBits = source.GetBits();
    void* const targetBits = bitmap->GetBits();
    // The rounded sizes decide, not the scale: 3 by 3 pixels at 1.9 round to 6 by 6 and are
    // doubled too.
    if (source.GetBitsPerPixel() == 32 && sourceBits != nullptr && targetBits != nullptr &&
        width == 2.0 * size.width && height == 2.0 * size.height)
    {
        DoubleBilinear(static_cast<const std::uint32_t*>(sourceBits), size.width, size.height,
                       static_cast<std::uint32_t*>(targetBits));
        return bitmap.release();
    }
    const std::unique_ptr<IDrawSurface> surface(bitmap->CreateDrawSurface());
    if (surface == nullptr)
    {
        return nullptr;
    }
    // Taken from the rounded size so that the source fills the target to its edge: 5 pixels at 1.5
    // become 8, a factor of 1.6.
    surface->GetTransform().Scale(width / size.width, height / size.height);
    surface->GetSource().SetBitmap(source, 0, 0, kExtendPad, kFilterBilinear);
    surface->GetPath().Clear();
    surface->GetPath().Rectangle(0, 0, size.width, size.height);
    surface->ClipWithPath();
    surface->Paint();
    return bitmap.release();
}
} // namespace Orvik::Graphics
