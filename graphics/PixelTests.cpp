/*
 * Tests single pixels or a whole bitmap, either through a pixel access object or straight from
 * 32-bit words whose top byte is alpha. The single-pixel tests share a threshold and a bounds
 * check and answer false for what they cannot read, while the whole-bitmap test then answers true.
 */
#include "graphics/PixelTests.h"

#include "graphics/IBitmap.h"
#include "graphics/IRGBPixelAccess.h"

#include <cstdint>
#include <memory>

namespace Orvik::Graphics
{
namespace
{
// 0.2 of 255.
constexpr int kHitThreshold = 51;

bool IsInside(const IBitmap& bitmap, const Core::C2DPoint& point)
{
    const Core::C2DSize size = bitmap.GetSize();
    return point.x >= 0 && point.y >= 0 && point.x < size.width && point.y < size.height;
}
} // namespace

bool IsBrightPixel(const IBitmap& bitmap, const Core::C2DPoint& point)
{
    if (!IsInside(bitmap, point))
    {
        return false;
    }
    const std::unique_ptr<IRGBPixelAccess> access(bitmap.CreatePixelAccess());
    if (access == nullptr)
    {
        return false;
    }
    const Core::CColor color = access->GetPixel(point);
    // Green counts double and the weights add up to 4, so a grey keeps its own value: 51 gives 204
    // / 4 = 51 and misses, 52 hits.
    return (color.red + 2 * color.green + color.blue) / 4 > kHitThreshold;
}

bool IsOpaquePixel(const IBitmap& bitmap, const Core::C2DPoint& point)
{
    const auto* const pixels = static_cast<const std::uint32_t*>(bitmap.GetBits());
    if (pixels == nullptr || bitmap.GetBitsPerPixel() != 32 || !IsInside(bitmap, point))
    {
        return false;
    }
    // Rows follow each other without padding. The bounds check has to come first, as a negative
    // coordinate would turn into a huge index.
    const std::uint32_t pixel = pixels[static_cast<std::size_t>(point.y) * bitmap.GetSize().width + point.x];
    return static_cast<int>(pixel >> 24) > kHitThreshold;
}

bool HasTranslucentPixel(const IBitmap& bitmap)
{
    const auto* const pixels = static_cast<const std::uint32_t*>(bitmap.GetBits());
    if (pixels == nullptr || bitmap.GetBitsPerPixel() != 32)
    {
        return true;
    }
    const Core::C2DSize size = bitmap.GetSize();
    const std::size_t count = static_cast<std::size_t>(size.width) * size.height;
    for (std::size_t i = 0; i < count; ++i)
    {
        if ((pixels[i] >> 24) != 0xFF)
        {
            return true;
        }
    }
    return false;
}
} // namespace Orvik::Graphics
