/*
 * Checks bitmaps whose pixel memory the program can read and write directly while a device context
 * draws on them. Most tests build a small bitmap, select it into a memory context, draw, flush,
 * and then compare the raw bytes with a copy worked out by hand. The reverse direction is covered
 * too: bytes written before selection must show up in the context. Order matters throughout:
 * memory is read only after a flush or a deselection, and a context is deleted before the bitmap
 * selected into it, because a selected bitmap refuses deletion.
 */
#include "windowing/gdi/DibSection.h"
#include "windowing/gdi/BitBlt.h"
#include "windowing/tests/PaintTestFixture.h"

#include <cstring>
#include <vector>

namespace wl::testing
{
namespace
{
using DibSections = PaintTest;

// Thirteen pixels leave row padding at each depth used here except 32. A row takes 2 bytes padded
// to 4 at 1 bit, 13 to 16 at 8 bits, 26 to 28 at 16 bits and 39 to 40 at 24 bits, so a wrong
// stride shows up from the second row on.
constexpr int kWidth = 13;
constexpr int kHeight = 5;

// A header with room for a 256-entry colour table.
struct Info
{
    // BITMAPINFO ends in a single colour entry; the 255 that follow it in memory bring the table
    // to 256.
    BITMAPINFO info;
    RGBQUAD more[255];
};

// Returns a bitmap the caller must delete, and stores the address of its pixel memory in bits. A
// negative height asks for rows stored from the top down, a positive one for rows from the bottom
// up. Header fields not set here stay zero.
HBITMAP MakeDib(int depth, bool topDown, void** bits)
{
    Info header{};
    header.info.bmiHeader.biWidth = kWidth;
    header.info.bmiHeader.biHeight = topDown ? -kHeight : kHeight;
    header.info.bmiHeader.biBitCount = static_cast<WORD>(depth);
    RGBQUAD* const colors = header.info.bmiColors;
    if (depth == 1)
    {
        // Entry 0 keeps its zeroes and so is black, which makes a set bit white and a clear bit
        // black.
        colors[1] = RGBQUAD{255, 255, 255, 0};
    }
    else if (depth == 8)
    {
        for (int i = 0; i < 256; ++i)
        {
            colors[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
        }
        // RGBQUAD lists blue first, so this is pure red. It replaces one near-black grey of the
        // ramp, leaving black at entry 0 and white at entry 255, and gives the pattern's three
        // colours an exact match each.
        colors[1] = RGBQUAD{0, 0, 255, 0};
    }
    return CreateDIBSection(nullptr, &header.info, DIB_RGB_COLORS, bits, nullptr, 0);
}

// White, black and a third colour the depth can hold.
COLORREF PatternAt(int x, int y, int depth)
{
    // Row 0 starts white, black, third colour; row 1 starts at 2 % 3, the third colour, and row 2
    // at 4 % 3, black. Rows thus begin at different points of the cycle, and a shifted or swapped
    // row does not pass unnoticed.
    switch ((x + 2 * y) % 3)
    {
    case 0:
        return kWhite;
    case 1:
        return kBlack;
    default:
        return depth == 1 ? kWhite : kRed;
    }
}

TEST_F(DibSections, EveryDepthRoundTripsADrawnPatternIntoThirtyTwoBits)
{
    const struct
    {
        int depth;
        bool topDown;
    } cases[] = {{1, true},  {1, false},  {8, true},  {8, false}, {16, false},
                 {24, true}, {24, false}, {32, true}, {32, false}};
    for (const auto& c : cases)
    {
        void* bits = nullptr;
        const HBITMAP source = MakeDib(c.depth, c.topDown, &bits);
        ASSERT_NE(source, nullptr) << c.depth;
        const HDC sourceDC = CreateCompatibleDC(nullptr);
        SelectObject(sourceDC, ToObject(source));
        for (int y = 0; y < kHeight; ++y)
        {
            for (int x = 0; x < kWidth; ++x)
            {
                SetPixel(sourceDC, x, y, PatternAt(x, y, c.depth));
            }
        }
        void* targetBits = nullptr;
        // The target is 32 bits deep and top-down whatever the source is, so pixel (x, y) lies at
        // byte (y * 13 + x) * 4 with no padding to account for.
        const HBITMAP target = MakeDib(32, true, &targetBits);
        const HDC targetDC = CreateCompatibleDC(nullptr);
        SelectObject(targetDC, ToObject(target));
        ASSERT_TRUE(BitBlt(targetDC, 0, 0, kWidth, kHeight, sourceDC, 0, 0, SRCCOPY));
        // Drawing may be batched, so it has to be flushed before the memory is read through the
        // pointer.
        GdiFlush();
        const auto* const out = static_cast<const std::uint8_t*>(targetBits);
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y)
        {
            for (int x = 0; x < kWidth; ++x)
            {
                const std::uint8_t* const pixel = out + (y * kWidth + x) * 4;
                const COLORREF expected = PatternAt(x, y, c.depth);
                // Memory holds blue, green, red, while a COLORREF has red in its low byte; hence
                // the crossed indices. The fourth byte is not compared. Mismatches are counted so
                // that a broken depth gives one failure rather than up to 65.
                wrong += pixel[0] != GetBValue(expected) || pixel[1] != GetGValue(expected) ||
                                 pixel[2] != GetRValue(expected)
                             ? 1
                             : 0;
            }
        }
        EXPECT_EQ(wrong, 0) << c.depth << (c.topDown ? " top-down" : " bottom-up");

        // The top-left pixel (white) sits in the first or the last row of
        // the memory, rows padded to 4 bytes; 1 bit per pixel keeps pixel 0
        // in bit 7.
        const int stride = ((kWidth * c.depth + 31) / 32) * 4;
        const auto* const packed = static_cast<const std::uint8_t*>(bits);
        // At 8 bits the stride is 16, so the top row of a bottom-up bitmap starts at byte 4 * 16 =
        // 64.
        const std::uint8_t* const topRow = packed + (c.topDown ? 0 : (kHeight - 1) * stride);
        switch (c.depth)
        {
        case 1:
            // The mask keeps pixels 0 and 1. White is index 1 and black index 0, giving binary 10
            // in the top two bits.
            EXPECT_EQ(topRow[0] & 0xC0, 0x80) << "white then black";
            break;
        case 8:
            EXPECT_EQ(topRow[0], 255);
            EXPECT_EQ(topRow[2], 1) << "red is entry 1";
            break;
        case 16:
            // White at 16 bits has five set bits per colour and the top bit clear, with the low
            // byte stored first.
            EXPECT_EQ(topRow[0] | (topRow[1] << 8), 0x7FFF);
            break;
        default:
            EXPECT_EQ(topRow[0] & topRow[1] & topRow[2], 255);
            break;
        }
        DeleteDC(sourceDC);
        DeleteDC(targetDC);
        EXPECT_TRUE(DeleteObject(ToObject(source)));
        EXPECT_TRUE(DeleteObject(ToObject(target)));
    }
}

// Writes the raw value of the pixel (x, y counted from the top) into
// packed rows of the depth.
void SetPacked(std::vector<std::uint8_t>& packed, int depth, bool topDown, int x, int y, std::uint32_t value)
{
    // At 24 bits this is (13 * 24 + 31) / 32 * 4 = 40 bytes for 39 bytes of pixels.
    const int stride = ((kWidth * depth + 31) / 32) * 4;
    std::uint8_t* const row = packed.data() + (topDown ? y : kHeight - 1 - y) * stride;
    if (depth == 1)
    {
        // The leftmost pixel is the highest bit: x = 10 falls in byte 1 with mask 0x80 >> 2 =
        // 0x20. The other seven bits must survive, so the byte is changed with or and and-not.
        const auto mask = static_cast<std::uint8_t>(0x80u >> (x % 8));
        row[x / 8] = static_cast<std::uint8_t>(value != 0 ? row[x / 8] | mask : row[x / 8] & ~mask);
        return;
    }
    // Copies the low 2, 3 or 4 bytes of the value, which relies on a little-endian machine for
    // values other than zero.
    std::memcpy(row + x * depth / 8, &value, static_cast<std::size_t>(depth / 8));
}

TEST_F(DibSections, AFlushWritesBackOnlyWhatWasDrawn)
{
    const struct
    {
        int depth;
        bool topDown;
    } cases[] = {{1, true}, {8, false}, {16, true}, {24, true}, {24, false}, {32, false}};
    // Two black rectangles, the second reaching the right edge; pixels
    // beside them keep the bytes the application wrote.
    const RECT drawn[] = {{4, 1, 9, 3}, {10, 2, kWidth, 4}};
    for (const auto& c : cases)
    {
        void* bits = nullptr;
        const HBITMAP bitmap = MakeDib(c.depth, c.topDown, &bits);
        ASSERT_NE(bitmap, nullptr) << c.depth;
        const std::size_t size = static_cast<std::size_t>(((kWidth * c.depth + 31) / 32) * 4 * kHeight);
        // White for one bit, grey 0x55 (or its 16-bit kin) for the others.
        std::vector<std::uint8_t> expected(size, c.depth == 1 ? 0xFF : 0x55);
        // Filled before the bitmap is selected, so that the context starts from these bytes. The
        // fill includes the row padding, which the final comparison also covers.
        std::memcpy(bits, expected.data(), size);
        const HDC hdc = CreateCompatibleDC(nullptr);
        SelectObject(hdc, ToObject(bitmap));
        for (const RECT& rect : drawn)
        {
            FillRect(hdc, &rect, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            // Right and bottom are exclusive, as in FillRect: the first rectangle covers columns 4
            // to 8 of rows 1 and 2, the second columns 10 to 12 of rows 2 and 3. In row 2 they
            // leave column 9 between them undrawn.
            for (int y = rect.top; y < rect.bottom; ++y)
            {
                for (int x = rect.left; x < rect.right; ++x)
                {
                    // Drawn black comes back with 0xFF in the fourth byte at 32 bits; at the other
                    // depths it is all zero bits.
                    SetPacked(expected, c.depth, c.topDown, x, y, c.depth == 32 ? 0xFF000000u : 0u);
                }
            }
        }
        GdiFlush();
        EXPECT_EQ(std::memcmp(bits, expected.data(), size), 0)
            << c.depth << (c.topDown ? " top-down" : " bottom-up");
        DeleteDC(hdc);
        EXPECT_TRUE(DeleteObject(ToObject(bitmap)));
    }
}

// Every run of drawn pixels, whatever its start and length, comes back as
// each pixel's three colour bytes in place, the bytes around it untouched.
TEST_F(DibSections, AFlushPacksEveryRunOfTwentyFourBitPixelsInPlace)
{
    constexpr int kWide = 28;
    const int stride = ((kWide * 24 + 31) / 32) * 4;
    Info header{};
    header.info.bmiHeader.biWidth = kWide;
    // Two top-down rows, with drawing only in the second, so row 0 must keep its 0x55 bytes. At 28
    // pixels a row is exactly 84 bytes and has no padding.
    header.info.bmiHeader.biHeight = -2;
    header.info.bmiHeader.biBitCount = 24;
    const auto colourAt = [](int x) {
        return RGB(10 * x + 1, 200 - x, 3 * x + 7);
    };
    int wrong = 0;
    // Starts 0 to 3 put the first drawn byte at offsets 0, 3, 6 and 9, which covers each alignment
    // within a 4-byte word. With the lengths up to the right edge that makes 28 + 27 + 26 + 25 =
    // 106 runs, each on a fresh bitmap.
    for (int left = 0; left < 4; ++left)
    {
        for (int length = 1; left + length <= kWide; ++length)
        {
            void* bits = nullptr;
            const HBITMAP bitmap = CreateDIBSection(nullptr, &header.info, DIB_RGB_COLORS, &bits, nullptr, 0);
            ASSERT_NE(bitmap, nullptr);
            std::vector<std::uint8_t> expected(static_cast<std::size_t>(stride) * 2, 0x55);
            std::memcpy(bits, expected.data(), expected.size());
            const HDC hdc = CreateCompatibleDC(nullptr);
            SelectObject(hdc, ToObject(bitmap));
            for (int x = left; x < left + length; ++x)
            {
                SetPixel(hdc, x, 1, colourAt(x));
                const std::uint8_t packed[] = {GetBValue(colourAt(x)), GetGValue(colourAt(x)),
                                               GetRValue(colourAt(x))};
                std::memcpy(expected.data() + stride + 3 * x, packed, 3);
            }
            GdiFlush();
            wrong += std::memcmp(bits, expected.data(), expected.size()) != 0 ? 1 : 0;
            DeleteDC(hdc);
            EXPECT_TRUE(DeleteObject(ToObject(bitmap)));
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(DibSections, BitsWrittenBeforeSelectionAreWhatTheDCSees)
{
    void* bits = nullptr;
    const HBITMAP bitmap = MakeDib(24, false, &bits);
    auto* const packed = static_cast<std::uint8_t*>(bits);
    const int stride = ((kWidth * 24 + 31) / 32) * 4;
    // Bottom-up: the last row in memory is the top row.
    std::uint8_t* const topLeft = packed + (kHeight - 1) * stride;
    topLeft[0] = 0x30;
    topLeft[1] = 0x20;
    topLeft[2] = 0x10;
    const HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, ToObject(bitmap));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0x10, 0x20, 0x30));
    EXPECT_FALSE(DeleteObject(ToObject(bitmap))) << "still selected";
    // Deleting the context ends the selection, which is why the same DeleteObject call now
    // succeeds.
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(ToObject(bitmap)));
}

TEST_F(DibSections, ObjectsDescribeThemselves)
{
    void* bits = nullptr;
    const HBITMAP section = MakeDib(8, true, &bits);
    DIBSECTION described;
    ASSERT_EQ(GetObject(ToObject(section), sizeof(described), &described),
              static_cast<int>(sizeof(DIBSECTION)));
    EXPECT_EQ(described.dsBm.bmWidth, kWidth);
    // The header asked for -5 to get top-down rows, but the description reports the plain height.
    EXPECT_EQ(described.dsBm.bmHeight, kHeight);
    EXPECT_EQ(described.dsBm.bmWidthBytes, 16);
    EXPECT_EQ(described.dsBm.bmBitsPixel, 8);
    EXPECT_EQ(described.dsBm.bmBits, bits);
    const HBITMAP compatible = CreateCompatibleBitmap(nullptr, 3, 2);
    BITMAP plain;
    ASSERT_EQ(GetObject(ToObject(compatible), sizeof(plain), &plain), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(plain.bmBitsPixel, 32);
    EXPECT_EQ(plain.bmBits, nullptr);
    Info bad{};
    bad.info.bmiHeader.biWidth = 4;
    bad.info.bmiHeader.biHeight = 4;
    for (const WORD depth : {WORD{0}, WORD{4}, WORD{7}, WORD{64}})
    {
        bad.info.bmiHeader.biBitCount = depth;
        EXPECT_EQ(CreateDIBSection(nullptr, &bad.info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << depth;
    }
    // A depth accepted elsewhere, so that the zero width alone is the reason for the refusal.
    bad.info.bmiHeader.biBitCount = 32;
    bad.info.bmiHeader.biWidth = 0;
    EXPECT_EQ(CreateDIBSection(nullptr, &bad.info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    DeleteObject(ToObject(section));
    DeleteObject(ToObject(compatible));
}
} // namespace
} // namespace wl::testing

namespace wl::testing
{
namespace
{
// The state is saved before the bitmap is selected, so restoring it takes the bitmap out again. No
// GdiFlush is called: the red byte, third in blue, green, red order, can reach memory only through
// the deselection.
TEST_F(DibSections, RestoringASavedStateDeselectsABitmapSelectedSince)
{
    void* bits = nullptr;
    const HBITMAP bitmap = MakeDib(24, true, &bits);
    const HDC hdc = CreateCompatibleDC(nullptr);
    const int saved = SaveDC(hdc);
    SelectObject(hdc, ToObject(bitmap));
    SetPixel(hdc, 0, 0, kRed);
    RestoreDC(hdc, saved);
    EXPECT_EQ(GetCurrentObject(hdc, OBJ_BITMAP), nullptr);
    EXPECT_EQ(static_cast<const std::uint8_t*>(bits)[2], 255) << "deselection flushes";
    EXPECT_TRUE(DeleteObject(ToObject(bitmap))) << "no longer selected";
    DeleteDC(hdc);
}
} // namespace
} // namespace wl::testing
