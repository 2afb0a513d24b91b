#include "scripting/guards/CKeptMemoryMap.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Orvik::AngelScriptEngine
{
namespace
{
const void* At(std::uintptr_t address)
{
    return reinterpret_cast<const void*>(address);
}

struct SMarked
{
    const char* name;
    std::uintptr_t begin;
    std::size_t bytes;
};

// Ranges within one word of bits, across words and across two gigabytes of
// addresses (two maps of bits); only the addresses a map was never made for
// are read here.
class KeptMemoryMap : public ::testing::TestWithParam<SMarked>
{
};

TEST_P(KeptMemoryMap, MarksTheGranulesARangeTouchesAndNoOthers)
{
    const SMarked& range = GetParam();
    const std::uintptr_t firstGranule = range.begin & ~std::uintptr_t(15);
    const std::uintptr_t end = (range.begin + range.bytes + 15) & ~std::uintptr_t(15);
    CKeptMemoryMap::Mark(At(range.begin), range.bytes);
    EXPECT_FALSE(CKeptMemoryMap::Contains(At(firstGranule - 1)));
    EXPECT_TRUE(CKeptMemoryMap::Contains(At(firstGranule)));
    EXPECT_TRUE(CKeptMemoryMap::Contains(At(range.begin)));
    EXPECT_TRUE(CKeptMemoryMap::Contains(At((range.begin + end) / 2)));
    EXPECT_TRUE(CKeptMemoryMap::Contains(At(end - 1)));
    EXPECT_FALSE(CKeptMemoryMap::Contains(At(end)));
    CKeptMemoryMap::Unmark(At(range.begin), range.bytes);
    for (const std::uintptr_t address : {firstGranule, range.begin, (range.begin + end) / 2, end - 1})
    {
        EXPECT_FALSE(CKeptMemoryMap::Contains(At(address)));
    }
}

constexpr std::uintptr_t kGiB = std::uintptr_t(1) << 30;

INSTANTIATE_TEST_SUITE_P(Ranges, KeptMemoryMap,
                         ::testing::Values(SMarked{"OneGranule", 0x10000000, 16},
                                           SMarked{"UnalignedWithinAWord", 0x10000018, 40},
                                           SMarked{"AcrossWords", 0x10000000 + 60 * 16, 9 * 16},
                                           SMarked{"ManyWords", 0x10000008, 300000},
                                           SMarked{"AcrossGigabytes", 3 * kGiB - 1000, 5000}),
                         [](const auto& info) { return info.param.name; });

// A neighbour's mark in the same word of bits stays when a range is unmarked.
TEST(KeptMemoryMapNeighbours, UnmarkingARangeKeepsItsNeighbours)
{
    CKeptMemoryMap::Mark(At(0x20000000), 32);
    CKeptMemoryMap::Mark(At(0x20000020), 48);
    CKeptMemoryMap::Unmark(At(0x20000000), 32);
    EXPECT_FALSE(CKeptMemoryMap::Contains(At(0x2000001F)));
    EXPECT_TRUE(CKeptMemoryMap::Contains(At(0x20000020)));
    EXPECT_TRUE(CKeptMemoryMap::Contains(At(0x2000004F)));
    CKeptMemoryMap::Unmark(At(0x20000020), 48);
    EXPECT_FALSE(CKeptMemoryMap::Contains(At(0x20000020)));
}

// Addresses past the user address space are never kept.
TEST(KeptMemoryMapNeighbours, AddressesPastTheUserSpaceAreNeverKept)
{
    const std::uintptr_t high = std::uintptr_t(1) << 47;
    CKeptMemoryMap::Mark(At(high + 64), 64);
    EXPECT_FALSE(CKeptMemoryMap::Contains(At(high + 64)));
    EXPECT_FALSE(CKeptMemoryMap::Contains(At(~std::uintptr_t(0))));
}
} // namespace
} // namespace Orvik::AngelScriptEngine
