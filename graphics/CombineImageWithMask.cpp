/*
 * Builds a premultiplied 32-bit bitmap from the colour of one bitmap and the grey value of
 * another. Both inputs are first brought to 32-bit pixels of the image's size, read in place where
 * possible and through a temporary copy otherwise, so that one loop can walk all three pixel
 * arrays with the same index. The image's own alpha byte is not used: the mask alone decides the
 * alpha.
 */
#include "graphics/CombineImageWithMask.h"

#include "graphics/CDIBBitmap.h"
#include "graphics/DIBSections.h"
#include "graphics/DrawTypes.h"
#include "graphics/IDrawSurface.h"
#include "windowing/gdi/BitBlt.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/gdi/GdiObjects.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace Orvik::Graphics
{
namespace
{
// The bitmap at its own size in a new cleared 32-bit bitmap of the size.
std::unique_ptr<CDIBBitmap> CopyTo32Bit(const IBitmap& source, const Core::C2DSize& size)
{
    auto copy = std::make_unique<CDIBBitmap>(size, 32);
    if (copy->GetBits() == nullptr)
    {
        return nullptr;
    }
    const Core::C2DSize own = source.GetSize();
    // Only the area both sizes share is copied. What lies beyond a smaller source stays cleared,
    // which for a mask means alpha 0.
    const int width = std::min(own.width, size.width);
    const int height = std::min(own.height, size.height);
    if (source.GetHandle() != nullptr)
    {
        const wl::HDC dc = wl::CreateCompatibleDC(nullptr);
        const wl::HGDIOBJ previous = wl::SelectObject(dc, wl::ToObject(copy->GetHandle()));
        BlitBitmap(dc, source.GetHandle(), {0, 0}, {0, 0}, {width, height});
        // The earlier bitmap goes back in first, so that the copy is no longer selected when the
        // DC is deleted.
        wl::SelectObject(dc, previous);
        wl::DeleteDC(dc);
        return copy;
    }
    const std::unique_ptr<IDrawSurface> surface(copy->CreateDrawSurface());
    if (surface != nullptr)
    {
        surface->GetSettings().SetBlendMode(1);
        surface->GetSource().SetBitmap(source, 0, 0, kExtendNone, kFilterNearest);
        surface->GetPath().Rectangle(0, 0, width, height);
        surface->FillPath();
        surface->Flush();
    }
    return copy;
}

// The bitmap as 32-bit pixels of the size: itself when it already is one.
const std::uint32_t* Pixels32(const IBitmap& bitmap, const Core::C2DSize& size,
                              std::unique_ptr<CDIBBitmap>& copy)
{
    // The size must match exactly because the caller indexes the pixels linearly. The pointer
    // returned belongs to the bitmap or to the copy, so both have to outlive its use.
    if (bitmap.GetBitsPerPixel() == 32 && bitmap.GetBits() != nullptr && bitmap.GetSize() == size)
    {
        return static_cast<const std::uint32_t*>(bitmap.GetBits());
    }
    copy = CopyTo32Bit(bitmap, size);
    return copy != nullptr ? static_cast<const std::uint32_t*>(copy->GetBits()) : nullptr;
}
} // namespace

ISharedBitmap* CombineImageWithMask(const IBitmap& image, const IBitmap& mask)
{
    const Core::C2DSize size = image.GetSize();
    auto* const result = new CDIBBitmap(size, 32);
    auto* const out = static_cast<std::uint32_t*>(result->GetBits());
    std::unique_ptr<CDIBBitmap> imageCopy;
    std::unique_ptr<CDIBBitmap> maskCopy;
    const std::uint32_t* const pixels = Pixels32(image, size, imageCopy);
    const std::uint32_t* const grey = Pixels32(mask, size, maskCopy);
    // A failure still hands back the new bitmap, without combined pixels, and not null.
    if (out == nullptr || pixels == nullptr || grey == nullptr)
    {
        return result;
    }
    const std::size_t count = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint32_t m = grey[i];
        const std::uint32_t p = pixels[i];
        // Green counts twice, so the weights add up to 4 and the shift divides by 4: channels 10,
        // 20 and 30 with 20 as green give (10 + 40 + 30) >> 2 = 20, and white gives 1020 >> 2 =
        // 255.
        const std::uint32_t a = ((m & 0xFF) + 2 * ((m >> 8) & 0xFF) + ((m >> 16) & 0xFF)) >> 2;
        // The division rounds down, so no channel exceeds its alpha, as premultiplied pixels
        // require: 200 at alpha 128 becomes 100.
        out[i] = a << 24 | (((p >> 16) & 0xFF) * a / 255) << 16 | (((p >> 8) & 0xFF) * a / 255) << 8 |
                 ((p & 0xFF) * a / 255);
    }
    return result;
}
} // namespace Orvik::Graphics
