// Feeds arbitrary bytes to LoadBMPFile through a memory file. Whatever it
// loads must be a top-down DIB section of 1 or 32 bits per pixel whose
// pixels can all be read; a 1-bit file never claims alpha.
#include "graphics/DIBSections.h"
#include "windowing/gdi/DibSection.h"
#include "windowing/gdi/GdiObjects.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int fd = memfd_create("bmp", MFD_CLOEXEC);
    if (fd < 0)
    {
        return 0;
    }
    if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size))
    {
        close(fd);
        return 0;
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    bool hasAlpha = true;
    const wl::HBITMAP bitmap = Orvik::Graphics::LoadBMPFile(path.c_str(), hasAlpha);
    close(fd);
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
        section.dsBm.bmBits == nullptr || section.dsBmih.biHeight >= 0 ||
        (section.dsBm.bmBitsPixel != 1 && section.dsBm.bmBitsPixel != 32) ||
        (section.dsBm.bmBitsPixel == 1 && hasAlpha))
    {
        std::abort();
    }
    const auto* const bytes = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
    const std::size_t length = static_cast<std::size_t>(section.dsBm.bmWidthBytes) * -section.dsBmih.biHeight;
    unsigned sum = 0;
    for (std::size_t i = 0; i < length; ++i)
    {
        sum += bytes[i];
    }
    static_cast<void>(sum);
    wl::DeleteObject(wl::ToObject(bitmap));
    return 0;
}
