#include "windowing/gdi/PixelMemory.h"

#include <cstdlib>
#include <sys/mman.h>

namespace wl::detail
{
namespace
{
constexpr std::size_t kMappedBytes = std::size_t{256} << 10;
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
} // namespace

void PixelMemoryDeleter::operator()(std::uint8_t* pixels) const
{
    if (bytes >= kMappedBytes)
    {
        munmap(pixels, bytes);
    }
    else
    {
        std::free(pixels);
    }
}

PixelMemory AllocatePixelMemory(std::size_t bytes)
{
    if (bytes < kMappedBytes)
    {
        return PixelMemory(static_cast<std::uint8_t*>(std::calloc(bytes, 1)), PixelMemoryDeleter{bytes});
    }
    void* const mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
    {
        return PixelMemory(nullptr, PixelMemoryDeleter{bytes});
    }
    // Hints only (older systems refuse them and fault page by page): huge
    // pages where a block spans one, and every page mapped in one call
    // instead of one fault each, since a new bitmap is written whole.
    if (bytes >= kHugePageBytes)
    {
        madvise(mapped, bytes, MADV_HUGEPAGE);
    }
    madvise(mapped, bytes, MADV_POPULATE_WRITE);
    return PixelMemory(static_cast<std::uint8_t*>(mapped), PixelMemoryDeleter{bytes});
}
} // namespace wl::detail
