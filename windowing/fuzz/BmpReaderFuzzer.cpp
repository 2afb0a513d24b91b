// Feeds arbitrary bytes to the BMP reader. Whatever it accepts must have
// rows for every line at its depth and a colour table no larger than the
// depth allows; whatever it refuses must leave the image untouched.
#include "windowing/gdi/BmpReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    wl::detail::BmpImage image;
    image.width = -1;
    if (!wl::detail::ReadBmp(data, size, image))
    {
        if (image.width != -1 || !image.rows.empty())
        {
            std::abort();
        }
        return 0;
    }
    const std::size_t stride = ((static_cast<std::size_t>(image.width) * image.bitsPerPixel + 31) / 32) * 4;
    if (image.width <= 0 || image.height <= 0 || image.rows.size() != stride * image.height ||
        (image.bitsPerPixel <= 8 && image.colors.size() > (std::size_t{1} << image.bitsPerPixel)))
    {
        std::abort();
    }
    return 0;
}
