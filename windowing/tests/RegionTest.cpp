/*
 * Tests region handles: how two regions combine, how a result is measured, and how its rectangles
 * are read out. Combined shapes are checked by return kind, bounding box and a count of the points
 * inside, as the box alone cannot tell an L shape from a full square.
 */
#include "windowing/core/Region.h"
#include "windowing/gdi/GdiObjects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace wl::testing
{
namespace
{
bool SameBounds(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Two overlapping squares: (0, 0)-(10, 10) and (5, 5)-(15, 15).
TEST(Regions, CombineInEveryMode)
{
    // Each square has 100 pixels and they share 5 * 5 = 25, so OR gives 175, XOR 150 and DIFF 75.
    // A single rectangle counts as simple, other non-empty shapes as complex.
    const struct
    {
        int mode;
        int kind;
        int pixels;
        RECT box;
    } cases[] = {
        {RGN_AND, SIMPLEREGION, 25, RECT{5, 5, 10, 10}},   {RGN_OR, COMPLEXREGION, 175, RECT{0, 0, 15, 15}},
        {RGN_XOR, COMPLEXREGION, 150, RECT{0, 0, 15, 15}}, {RGN_DIFF, COMPLEXREGION, 75, RECT{0, 0, 10, 10}},
        {RGN_COPY, SIMPLEREGION, 100, RECT{0, 0, 10, 10}},
    };
    const HRGN first = CreateRectRgn(0, 0, 10, 10);
    const HRGN second = CreateRectRgn(5, 5, 15, 15);
    for (const auto& c : cases)
    {
        // CombineRgn writes into an existing region, so an empty one is made to receive the
        // result.
        const HRGN result = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(result, first, second, c.mode), c.kind) << c.mode;
        RECT box;
        EXPECT_EQ(GetRgnBox(result, &box), c.kind);
        EXPECT_TRUE(SameBounds(box, c.box)) << c.mode;
        int pixels = 0;
        // Probes from -1 to 15, one step beyond the largest box on each side; right and bottom
        // edges are exclusive, so 15 is already outside.
        for (int y = -1; y < 16; ++y)
        {
            for (int x = -1; x < 16; ++x)
            {
                pixels += PtInRegion(result, x, y);
            }
        }
        EXPECT_EQ(pixels, c.pixels) << c.mode;
        EXPECT_TRUE(DeleteObject(ToObject(result)));
    }
    // Leaves first as (5, 5)-(10, 10), which the offset then moves to (0, 0)-(5, 5).
    EXPECT_EQ(CombineRgn(first, first, second, RGN_AND), SIMPLEREGION) << "a source may be the destination";
    EXPECT_EQ(OffsetRgn(first, -5, -5), SIMPLEREGION);
    const HRGN expected = CreateRectRgn(0, 0, 5, 5);
    EXPECT_TRUE(EqualRgn(first, expected));
    // Left equals right, so the width is zero and the region is empty despite its height.
    const HRGN empty = CreateRectRgn(3, 3, 3, 9);
    RECT box;
    EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
    for (const HRGN region : {first, second, expected, empty})
    {
        EXPECT_TRUE(DeleteObject(ToObject(region)));
    }
    EXPECT_EQ(CombineRgn(first, second, second, RGN_OR), ERROR_REGION) << "deleted regions are gone";
}

TEST(Regions, RegionDataListsTheRectanglesOrAsksForRoom)
{
    const HRGN first = CreateRectRgn(0, 0, 10, 10);
    const HRGN second = CreateRectRgn(20, 0, 30, 10);
    // The gap from 10 to 20 keeps the two rectangles from merging into one.
    CombineRgn(first, first, second, RGN_OR);
    // Without a buffer the call returns the size it needs.
    const DWORD needed = GetRegionData(first, 0, nullptr);
    EXPECT_EQ(needed, sizeof(RGNDATAHEADER) + 2 * sizeof(RECT));
    std::vector<unsigned char> buffer(needed);
    auto* const data = reinterpret_cast<RGNDATA*>(buffer.data());
    // One byte too few must fail outright instead of giving a partial list.
    EXPECT_EQ(GetRegionData(first, needed - 1, data), 0u);
    ASSERT_EQ(GetRegionData(first, needed, data), needed);
    EXPECT_EQ(data->rdh.nCount, 2u);
    EXPECT_TRUE(SameBounds(data->rdh.rcBound, RECT{0, 0, 30, 10}));
    RECT rects[2];
    // Buffer is a plain char array, so the rectangles are copied out before being read as RECT.
    std::memcpy(rects, data->Buffer, sizeof(rects));
    EXPECT_TRUE(SameBounds(rects[0], RECT{0, 0, 10, 10}));
    EXPECT_TRUE(SameBounds(rects[1], RECT{20, 0, 30, 10}));
    DeleteObject(ToObject(first));
    DeleteObject(ToObject(second));
}
} // namespace
} // namespace wl::testing
