// Feeds arbitrary bytes to the SVG parser as a document text, then measures
// it and rasterises it at scales 1 and 2. A rasterisation must have the
// document's rounded size at that scale.
#include "graphics/CSVGImage.h"
#include "graphics/DIBSections.h"
#include "graphics/SVGImages.h"
#include "windowing/gdi/GdiObjects.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Orvik::Graphics;
    const std::unique_ptr<CSVGImage> image(
        CSVGImage::Parse(reinterpret_cast<const char*>(data), size, Orvik::Core::CColor(10, 20, 30)));
    if (image == nullptr)
    {
        return 0;
    }
    if (!(image->GetWidth() >= 0.0) || !(image->GetHeight() >= 0.0))
    {
        std::abort();
    }
    for (const double scale : {1.0, 2.0})
    {
        bool hasAlpha = false;
        const wl::HBITMAP bitmap = RasterizeSVGImage(*image, scale, &hasAlpha);
        if (bitmap == nullptr)
        {
            continue;
        }
        const Orvik::Core::C2DSize bitmapSize = GetBitmapSize(bitmap);
        if (bitmapSize.width != std::lround(image->GetWidth() * scale) ||
            bitmapSize.height != std::lround(image->GetHeight() * scale))
        {
            std::abort();
        }
        wl::DeleteObject(wl::ToObject(bitmap));
    }
    return 0;
}
