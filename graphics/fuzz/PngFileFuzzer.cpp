// Feeds arbitrary bytes to the PNG decoder through a memory stream. Whatever
// it loads must be a top-down 32-bit DIB section whose premultiplied pixels
// never exceed their alpha, and has-alpha must match the pixels.
#include "graphics/ImageFiles.h"
#include "windowing/gdi/DibSection.h"
#include "windowing/gdi/GdiObjects.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    std::FILE* const file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (file == nullptr)
    {
        return 0;
    }
    bool hasAlpha = true;
    const wl::HBITMAP bitmap = Orvik::Graphics::LoadPNGStream(file, hasAlpha);
    std::fclose(file);
    if (bitmap == nullptr)
    {
        if (hasAlpha)
        {
            std::abort();
        }
        return 0;
    }
    wl::DIBSECTION section;
    if (wl::GetObject(wl::ToObject(bitmap), sizeof(section), &section) != static_cast<int>(sizeof(section)) ||
        section.dsBm.bmBits == nullptr || section.dsBmih.biHeight >= 0 || section.dsBm.bmBitsPixel != 32)
    {
        std::abort();
    }
    const auto* const pixels = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
    const std::size_t count = static_cast<std::size_t>(section.dsBm.bmWidth) * -section.dsBmih.biHeight;
    bool translucent = false;
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint8_t* const pixel = pixels + 4 * i;
        if (pixel[0] > pixel[3] || pixel[1] > pixel[3] || pixel[2] > pixel[3])
        {
            std::abort();
        }
        translucent = translucent || pixel[3] != 255;
    }
    if (translucent != hasAlpha)
    {
        std::abort();
    }
    wl::DeleteObject(wl::ToObject(bitmap));
    return 0;
}
