#include "windowing/gdi/PixelMemory.h"

#include "windowing/gdi/PixelArena.h"

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace wl::detail
{
namespace
{
constexpr std::size_t kMappedBytes = std::size_t{256} << 10;
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
} // namespace

// A huge page more is mapped, and what lies before the boundary and after
// the block is given back.
void* MapHugePageAligned(std::size_t bytes)
{
    const std::size_t spare = bytes >= kHugePageBytes ? kHugePageBytes : 0;
    void* const mapped =
        mmap(nullptr, bytes + spare, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
    {
        return nullptr;
    }
    const auto address = reinterpret_cast<std::uintptr_t>(mapped);
    const std::size_t head = spare == 0 ? 0 : (kHugePageBytes - address % kHugePageBytes) % kHugePageBytes;
    if (head > 0)
    {
        munmap(mapped, head);
    }
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t used = (bytes + page - 1) / page * page;
    if (spare - head > 0)
    {
        munmap(static_cast<std::uint8_t*>(mapped) + head + used, spare - head);
    }
    return static_cast<std::uint8_t*>(mapped) + head;
}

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
    // A thread whose arena cannot make a reserve maps the block on its own.
    if (wl::PixelArena* const arena = wl::PixelArena::Current())
    {
        if (void* const taken = arena->Take(bytes))
        {
            return PixelMemory(static_cast<std::uint8_t*>(taken), PixelMemoryDeleter{bytes});
        }
    }
    void* const mapped = MapHugePageAligned(bytes);
    if (mapped == nullptr)
    {
        return PixelMemory(nullptr, PixelMemoryDeleter{bytes});
    }
    // A hint only (older systems refuse it): huge pages where a block spans
    // one. The pages are not populated up front: each is faulted in by the
    // thread that first writes it, while populating would hold the address
    // space's lock and stall every other thread mapping a bitmap meanwhile.
    if (bytes >= kHugePageBytes)
    {
        madvise(mapped, bytes, MADV_HUGEPAGE);
    }
    return PixelMemory(static_cast<std::uint8_t*>(mapped), PixelMemoryDeleter{bytes});
}
} // namespace wl::detail
