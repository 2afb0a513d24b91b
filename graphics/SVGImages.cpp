/*
 * Parses SVG files or text into images and draws such images into 32-bit bitmaps. Both parse
 * functions feed the same parser, and loading a file as a bitmap chains parsing and drawing. A
 * failure at any step gives null, and what is returned belongs to the caller.
 */
#include "graphics/SVGImages.h"

#include "graphics/CBitmapAdapter.h"
#include "graphics/CSVGImage.h"
#include "graphics/DIBSections.h"
#include "graphics/IDrawSurface.h"
#include "system/ReadBoundedFile.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace Orvik::Graphics
{
IConstSVGImage* ParseSVGFile(const char* path)
{
    std::vector<char> bytes;
    if (System::ReadBoundedFile(path, kMaxSVGBytes, bytes) != System::EFileRead::kRead)
    {
        return nullptr;
    }
    return CSVGImage::Parse(bytes.data(), bytes.size(), Core::CColor());
}

IConstSVGImage* ParseSVGText(const char* text, const Core::CColor& currentColor)
{
    if (text == nullptr)
    {
        return nullptr;
    }
    return CSVGImage::Parse(text, std::strlen(text), currentColor);
}

wl::HBITMAP RasterizeSVGImage(const IConstSVGImage& image, double scale, bool* hasAlpha)
{
    if (hasAlpha != nullptr)
    {
        *hasAlpha = true;
    }
    const double width = std::round(image.GetWidth() * scale);
    const double height = std::round(image.GetHeight() * scale);
    // Negated so that a NaN fails as well. The byte count, four for each pixel, is worked out in
    // double, where it cannot overflow, and all limits hold before the casts to int.
    if (!(width >= 1.0 && height >= 1.0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide &&
          width * height * 4 <= static_cast<double>(kMaxBitmapBytes)))
    {
        return nullptr;
    }
    const Core::C2DSize size(static_cast<int>(width), static_cast<int>(height));
    CBitmapAdapter bitmap(CreateDIBSectionBitmap(size, 32));
    if (bitmap.GetHandle() == nullptr)
    {
        return nullptr;
    }
    std::unique_ptr<IDrawSurface> surface(bitmap.CreateDrawSurface());
    if (surface == nullptr)
    {
        return nullptr;
    }
    // Uses the rounded size so that the picture fills the bitmap: a width of 25 at 1.1 becomes 28,
    // drawn at 28 / 25 = 1.12.
    surface->GetTransform().Scale(width / image.GetWidth(), height / image.GetHeight());
    image.Draw(*surface);
    // The drawing surface has to be gone before the pixels it drew are read.
    surface.reset();
    const auto* const pixels = static_cast<const std::uint32_t*>(bitmap.GetBits());
    if (hasAlpha != nullptr && pixels != nullptr)
    {
        const std::size_t count = static_cast<std::size_t>(size.width) * size.height;
        bool translucent = false;
        for (std::size_t i = 0; i < count && !translucent; ++i)
        {
            // Alpha is the top byte, so the comparison looks at it alone: 0xFEFFFFFF is
            // translucent, 0xFF000000 is not. The loop ends at the first hit.
            translucent = pixels[i] < 0xFF000000u;
        }
        *hasAlpha = translucent;
    }
    return bitmap.Detach();
}

wl::HBITMAP LoadSVGFileAsBitmap(const char* path, double scale, bool* hasAlpha)
{
    // Set here too, because a file that fails to parse never reaches RasterizeSVGImage.
    if (hasAlpha != nullptr)
    {
        *hasAlpha = true;
    }
    const std::unique_ptr<IConstSVGImage> image(ParseSVGFile(path));
    if (image == nullptr)
    {
        return nullptr;
    }
    return RasterizeSVGImage(*image, scale, hasAlpha);
}
} // namespace Orvik::Graphics
