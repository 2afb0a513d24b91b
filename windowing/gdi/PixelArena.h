#pragma once

#include <cstddef>
#include <cstdint>

namespace wl
{
// While one lives on a thread, the large bitmaps made on that thread take
// their pixel memory from a few big reserves on huge pages, page after page,
// instead of a mapping each: a thread making many bitmaps at once faults
// their memory in by 2 MB instead of 4 KB. Each bitmap's pages are still
// given back on their own when it is deleted (the part of a huge page shared
// with a live neighbour once the system splits it, at the latest when memory
// runs short); what the reserves did not hand out is given back when the
// arena ends. Arenas nest per thread.
class PixelArena
{
public:
    PixelArena();
    ~PixelArena();
    PixelArena(const PixelArena&) = delete;
    PixelArena& operator=(const PixelArena&) = delete;

    // The thread's innermost arena, else null.
    static PixelArena* Current();
    // Page-aligned zeroed memory for a bitmap of the bytes (unmapped on its
    // own by whoever frees it), null when no reserve can be made.
    void* Take(std::size_t bytes);

private:
    void ReleaseRest();

    std::uint8_t* m_next = nullptr;
    std::uint8_t* m_end = nullptr;
    PixelArena* m_outer;
};
} // namespace wl
