/*
 * Keeps a two-level bitmap over the address space: a fixed table of atomic pointers, one per
 * region, leads to leaves of 64-bit words. Marking and unmarking share one loop that changes up to
 * a word of bits in each atomic step, and a lookup reads a single bit.
 */
#include "scripting/guards/CKeptMemoryMap.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace Orvik::AngelScriptEngine
{
namespace
{
using TWord = std::atomic<std::uint64_t>;

constexpr unsigned kGranuleBits = 4;
// User addresses stay below 2^47 unless a mapping asks for more.
constexpr unsigned kAddressBits = 47;
constexpr unsigned kRegionBits = 30;
constexpr std::uint64_t kGranulesPerRegion = std::uint64_t(1) << (kRegionBits - kGranuleBits);
constexpr std::size_t kRegions = std::size_t(1) << (kAddressBits - kRegionBits);
// A region has 2^30 / 16 = 2^26 granules, so its leaf takes 2^23 bytes (8 MiB) of address space.
constexpr std::size_t kLeafBytes = kGranulesPerRegion / 8;

std::atomic<TWord*> leaves[kRegions];

// The bits of a region, mapped when asked to make them.
TWord* Leaf(std::uint64_t region, bool make)
{
    TWord* leaf = leaves[region].load(std::memory_order_acquire);
    if (leaf != nullptr || !make)
    {
        return leaf;
    }
    void* mapped = mmap(nullptr, kLeafBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                        -1, 0);
    if (mapped == MAP_FAILED)
    {
        // Without it a stale reference could write into live memory.
        std::fputs("Out of memory in the script quarantine\n", stderr);
        std::abort();
    }
    auto* made = static_cast<TWord*>(mapped);
    // Two threads may map the same leaf at once: the loser's exchange loads the winner's pointer
    // into leaf, so it unmaps its own and both set bits in one leaf.
    if (!leaves[region].compare_exchange_strong(leaf, made, std::memory_order_acq_rel))
    {
        munmap(mapped, kLeafBytes);
        return leaf;
    }
    return made;
}

// Sets or clears the bits of the granules the range touches.
void Apply(const void* begin, std::size_t bytes, bool set)
{
    const auto address = reinterpret_cast<std::uintptr_t>(begin);
    const std::uint64_t end = std::min<std::uint64_t>(address + bytes, std::uint64_t(1) << kAddressBits);
    std::uint64_t granule = address >> kGranuleBits;
    // Rounds up, so a partly covered last granule counts: 16 bytes at 0x1008 end at 0x1018 and
    // touch granules 0x100 and 0x101, last being 0x102.
    const std::uint64_t last = (end + (std::uint64_t(1) << kGranuleBits) - 1) >> kGranuleBits;
    while (granule < last)
    {
        const std::uint64_t region = granule / kGranulesPerRegion;
        const std::uint64_t regionEnd = std::min(last, (region + 1) * kGranulesPerRegion);
        TWord* leaf = Leaf(region, set);
        while (leaf != nullptr && granule < regionEnd)
        {
            const std::uint64_t bit = granule % kGranulesPerRegion;
            const std::uint64_t count = std::min<std::uint64_t>(64 - bit % 64, regionEnd - granule);
            // Shifting a 64-bit value by 64 is undefined, hence the case for a full word. Five
            // granules from bit 62 take two steps: 2 bits here, then 3 at the start of the next
            // word.
            const std::uint64_t mask = (count == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << count) - 1)
                                       << (bit % 64);
            TWord& word = leaf[bit / 64];
            set ? word.fetch_or(mask, std::memory_order_relaxed) : word.fetch_and(~mask, std::memory_order_relaxed);
            granule += count;
        }
        // Skips the whole region when clearing found no leaf, as nothing was ever marked there.
        granule = regionEnd;
    }
}
} // namespace

void CKeptMemoryMap::Mark(const void* begin, std::size_t bytes)
{
    Apply(begin, bytes, true);
}

void CKeptMemoryMap::Unmark(const void* begin, std::size_t bytes)
{
    Apply(begin, bytes, false);
}

bool CKeptMemoryMap::Contains(const void* address)
{
    const std::uint64_t granule = reinterpret_cast<std::uintptr_t>(address) >> kGranuleBits;
    const std::uint64_t region = granule / kGranulesPerRegion;
    // Must come before the table is indexed: an address from 2^47 on would read past its end.
    if (region >= kRegions)
    {
        return false;
    }
    const TWord* leaf = leaves[region].load(std::memory_order_acquire);
    const std::uint64_t bit = granule % kGranulesPerRegion;
    return leaf != nullptr && (leaf[bit / 64].load(std::memory_order_relaxed) >> (bit % 64) & 1) != 0;
}
} // namespace Orvik::AngelScriptEngine
