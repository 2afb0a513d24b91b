/*
 * Tests the memory of DIB sections made while a PixelArena exists, and which arena counts as
 * current. Each bitmap is filled with a byte value of its own, so that an overlap or lost memory
 * shows up later as a wrong byte.
 */
#include "windowing/gdi/DibSection.h"
#include "windowing/gdi/GdiObjects.h"
#include "windowing/gdi/PixelArena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

namespace wl::testing
{
namespace
{
// The pixels belong to the bitmap, so bits is valid only until the handle is deleted. A null
// handle marks an entry already deleted.
struct Dib
{
    HBITMAP handle = nullptr;
    std::uint8_t* bits = nullptr;
    std::size_t bytes = 0;
};

Dib MakeDib(int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const HBITMAP handle = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Four bytes a pixel leave no row padding: 3 by 90001 gives 1080012 bytes.
    return {handle, static_cast<std::uint8_t*>(bits), static_cast<std::size_t>(width) * height * 4};
}

bool Holds(const Dib& dib, std::uint8_t value)
{
    return std::all_of(dib.bits, dib.bits + dib.bytes, [value](std::uint8_t b) { return b == value; });
}

// Bitmaps of odd sizes, small and above a reserve, made in an arena: each is
// zeroed, none overlaps another, deleting some leaves the others whole, and
// all outlive the arena.
TEST(PixelArenas, BitmapsMadeInOneAreZeroedApartAndOutliveIt)
{
    const struct
    {
        int width;
        int height;
    } sizes[] = {{257, 255}, {3, 90001}, {1001, 999}, {513, 512}, {4099, 2049}, {70, 1}, {2047, 2047}};
    std::vector<Dib> dibs;
    {
        const PixelArena arena;
        for (int round = 0; round < 2; ++round)
        {
            for (const auto& size : sizes)
            {
                dibs.push_back(MakeDib(size.width, size.height));
                ASSERT_NE(dibs.back().handle, nullptr);
                EXPECT_TRUE(Holds(dibs.back(), 0)) << size.width << " x " << size.height;
                // The size after the push is the index plus one, so the values run from 1 to 14
                // and differ from zeroed memory.
                std::fill_n(dibs.back().bits, dibs.back().bytes, static_cast<std::uint8_t>(dibs.size()));
            }
            // Every other one of the first round goes before the second.
            for (std::size_t i = 0; round == 0 && i < dibs.size(); i += 2)
            {
                // Indices 0, 2, 4 and 6 go while full of non-zero bytes, so a later bitmap that
                // reuses their memory passes the zero check only if it was cleared again.
                DeleteObject(ToObject(dibs[i].handle));
                // Keeps the slot, so that later entries stay at the index their fill value came
                // from.
                dibs[i] = Dib{};
            }
        }
    }
    // The arena is gone by now; three bitmaps of the first round and seven of the second remain.
    for (std::size_t i = 0; i < dibs.size(); ++i)
    {
        if (dibs[i].handle != nullptr)
        {
            EXPECT_TRUE(Holds(dibs[i], static_cast<std::uint8_t>(i + 1))) << i;
            DeleteObject(ToObject(dibs[i].handle));
        }
    }
}

TEST(PixelArenas, ArenasNestOnTheirOwnThread)
{
    EXPECT_EQ(PixelArena::Current(), nullptr);
    const PixelArena outer;
    {
        const PixelArena inner;
        EXPECT_EQ(PixelArena::Current(), &inner);
        // The current arena is kept per thread, so a new thread sees none. Joining at once makes
        // the check finish while inner still exists.
        std::thread([] { EXPECT_EQ(PixelArena::Current(), nullptr); }).join();
    }
    EXPECT_EQ(PixelArena::Current(), &outer);
}
} // namespace
} // namespace wl::testing
