/*
 * Reads and writes single pixels of a block of memory through one colour interface, whatever the
 * format of the pixels. The class template turns a point into the address of its row and a column,
 * and the layout given as its parameter turns the column into bytes and those into 8-bit channels.
 * A layout holds no state, so a new format needs just another class with the two static functions.
 * Points must lie within the width and height, since the address is computed from them as they
 * are.
 */
#pragma once

#include "graphics/IRGBPixelAccess.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Orvik::Graphics
{
// Pixel access over memory of one layout: rows top-down, stride in bytes.
// The layout is a class with static Get(row, x) and Set(row, x, colour).
template <class Layout> class TDIBPixelAccess : public IRGBPixelAccess
{
public:
    // Keeps the pointer without taking ownership, so the memory must outlive this object.
    TDIBPixelAccess(void* bits, int width, int height, std::size_t stride)
        : m_bits(static_cast<std::uint8_t*>(bits)), m_width(width), m_height(height), m_stride(stride)
    {
    }

    Core::CColor GetPixel(const Core::C2DPoint& point) const override
    {
        return Layout::Get(Row(point.y), point.x);
    }
    void SetPixel(const Core::C2DPoint& point, const Core::CColor& color) override
    {
        Layout::Set(Row(point.y), point.x, color);
    }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

private:
    // Steps by the stride rather than by the width, so padding at the end of a row is skipped:
    // with 3-pixel rows of 24 bits padded to 12 bytes, row 2 starts at byte 24.
    std::uint8_t* Row(int y) const { return m_bits + static_cast<std::size_t>(y) * m_stride; }

    std::uint8_t* m_bits;
    int m_width;
    int m_height;
    std::size_t m_stride;
};

namespace PixelLayout
{
// Copying with memcpy allows a row at any alignment and keeps to the aliasing rules, which a cast
// to a word pointer would not. The word has the byte order of the machine.
inline std::uint32_t Load32(const std::uint8_t* row, int x)
{
    std::uint32_t word;
    std::memcpy(&word, row + static_cast<std::size_t>(x) * 4, 4);
    return word;
}

inline void Store32(std::uint8_t* row, int x, std::uint32_t word)
{
    std::memcpy(row + static_cast<std::size_t>(x) * 4, &word, 4);
}

inline std::uint16_t Load16(const std::uint8_t* row, int x)
{
    std::uint16_t word;
    std::memcpy(&word, row + static_cast<std::size_t>(x) * 2, 2);
    return word;
}

inline void Store16(std::uint8_t* row, int x, std::uint16_t word)
{
    std::memcpy(row + static_cast<std::size_t>(x) * 2, &word, 2);
}
} // namespace PixelLayout

// Grey bytes (a grey colour table).
struct CDIB8MonoIterator
{
    static Core::CColor Get(const std::uint8_t* row, int x) { return {row[x], row[x], row[x]}; }
    static void Set(std::uint8_t* row, int x, const Core::CColor& c)
    {
        // Green counts twice, so the weights add up to 4 and the shift divides by it: pure red
        // gives 255 >> 2 = 63, and a grey v gives 4v >> 2 = v, unchanged.
        row[x] = static_cast<std::uint8_t>((c.red + 2 * c.green + c.blue) >> 2);
    }
};

// 5-5-5 words, red in bits 10-14.
struct CDIB16BGRIterator
{
    static Core::CColor Get(const std::uint8_t* row, int x)
    {
        const unsigned w = PixelLayout::Load16(row, x);
        // The five bits become the top bits of the byte and the low three stay zero, so a full
        // channel of 31 reads back as 248.
        return {static_cast<unsigned char>(((w >> 10) & 0x1F) << 3),
                static_cast<unsigned char>(((w >> 5) & 0x1F) << 3),
                static_cast<unsigned char>((w & 0x1F) << 3)};
    }
    static void Set(std::uint8_t* row, int x, const Core::CColor& c)
    {
        // The masks clear the bits that would run into the next channel: (255, 128, 8) becomes
        // 0x7C00 | 0x0200 | 0x0001 = 0x7E01. Bit 15 stays clear.
        PixelLayout::Store16(
            row, x,
            static_cast<std::uint16_t>(((c.red & 0xF8) << 7) | ((c.green & 0xF8) << 2) | (c.blue >> 3)));
    }
};

// 5-6-5 words, red in bits 11-15 (cairo's RGB16_565).
struct CRGB565Iterator
{
    static Core::CColor Get(const std::uint8_t* row, int x)
    {
        const unsigned w = PixelLayout::Load16(row, x);
        // Green has six bits and so moves up by two, not three: its full value 63 reads as 252,
        // while red and blue reach 248.
        return {static_cast<unsigned char>(((w >> 11) & 0x1F) << 3),
                static_cast<unsigned char>(((w >> 5) & 0x3F) << 2),
                static_cast<unsigned char>((w & 0x1F) << 3)};
    }
    static void Set(std::uint8_t* row, int x, const Core::CColor& c)
    {
        PixelLayout::Store16(
            row, x,
            static_cast<std::uint16_t>(((c.red & 0xF8) << 8) | ((c.green & 0xFC) << 3) | (c.blue >> 3)));
    }
};

// Bytes blue, green, red.
struct CDIB24BGRIterator
{
    static Core::CColor Get(const std::uint8_t* row, int x)
    {
        const std::uint8_t* const p = row + static_cast<std::size_t>(x) * 3;
        return {p[2], p[1], p[0]};
    }
    static void Set(std::uint8_t* row, int x, const Core::CColor& c)
    {
        std::uint8_t* const p = row + static_cast<std::size_t>(x) * 3;
        p[0] = c.blue;
        p[1] = c.green;
        p[2] = c.red;
    }
};

// Words with blue in the low byte; alpha ignored, written opaque.
struct CDIB32BGRIterator
{
    static Core::CColor Get(const std::uint8_t* row, int x)
    {
        const std::uint32_t w = PixelLayout::Load32(row, x);
        return {static_cast<unsigned char>(w >> 16), static_cast<unsigned char>(w >> 8),
                static_cast<unsigned char>(w)};
    }
    static void Set(std::uint8_t* row, int x, const Core::CColor& c)
    {
        // The colour (16, 32, 48) is stored as 0xFF102030.
        PixelLayout::Store32(row, x,
                             0xFF000000u | std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue);
    }
};

// Words with 10-bit channels, red in bits 20-29 (cairo's RGB30).
struct CRGB30Iterator
{
    static Core::CColor Get(const std::uint8_t* row, int x)
    {
        const std::uint32_t w = PixelLayout::Load32(row, x);
        // Each shift goes two bits past the start of its channel, which drops the two lowest of
        // the ten bits.
        return {static_cast<unsigned char>((w >> 22) & 0xFF), static_cast<unsigned char>((w >> 12) & 0xFF),
                static_cast<unsigned char>((w >> 2) & 0xFF)};
    }
    static void Set(std::uint8_t* row, int x, const Core::CColor& c)
    {
        // Repeats the top two bits at the bottom so that the full range is reached: 255 becomes
        // 1020 | 3 = 1023 and 128 becomes 514. Get shifts these two bits out again, so a stored
        // colour reads back exactly.
        const auto widen = [](unsigned char v) { return std::uint32_t{v} << 2 | std::uint32_t{v} >> 6; };
        PixelLayout::Store32(row, x, widen(c.red) << 20 | widen(c.green) << 10 | widen(c.blue));
    }
};
} // namespace Orvik::Graphics
