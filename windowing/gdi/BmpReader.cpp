/*
 * Turns a BMP file into top-down packed rows and, for LoadImage, into a DIB section that holds
 * them. LoadImage reads the file into memory and passes it to ReadBmp, which has ReadHeader check
 * size and layout and then checks masks, colour table and pixel area itself. Offsets taken from
 * the file are compared with its size before they are followed. The image is built in a local and
 * moved out last, so a refused file leaves the caller's image as it was.
 */
#include "windowing/gdi/BmpReader.h"

#include "windowing/core/ErrorCodes.h"
#include "windowing/gdi/DibSection.h"

#include <bit>
#include <cstring>
#include <fstream>
#include <limits>

namespace wl::detail
{
namespace
{
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::int64_t kMaxDimension = 32767;
// Bounds the memory for the rows: 67,108,864 pixels take 256 MiB at 32 bits, while the side limit
// alone would allow over a billion pixels.
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 26;
constexpr std::uint64_t kMaxFileBytes = std::uint64_t{1} << 28;

// Bytes are joined one by one, so the result depends neither on the host's byte order nor on
// alignment.
std::uint32_t U32(const std::uint8_t* p)
{
    return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

std::uint16_t U16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::int64_t Stride(std::int64_t width, int bitsPerPixel)
{
    // Rows are rounded up to whole groups of four bytes: 5 pixels at 24 bits are 15 bytes and take
    // 16.
    return ((width * bitsPerPixel + 31) / 32) * 4;
}

// A colour channel under a bit mask, scaled to 8 bits.
struct Channel
{
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    BYTE Read(std::uint32_t pixel) const
    {
        // An absent channel reads as 0; going on would divide by a maximum of 0.
        if (mask == 0)
        {
            return 0;
        }
        const std::uint32_t value = (pixel & mask) >> shift;
        const std::uint32_t maximum = (std::uint32_t{1} << bits) - 1;
        // Scales with rounding: 16 of 31 gives (4080 + 15) / 31 = 132. MakeChannel admits at most
        // 16 bits, which keeps the product within 32 bits.
        return static_cast<BYTE>((value * 255 + maximum / 2) / maximum);
    }
};

// A mask of contiguous bits within the pixel.
bool MakeChannel(std::uint32_t mask, int bitsPerPixel, Channel& channel)
{
    channel = Channel{};
    if (mask == 0)
    {
        // An absent mask is accepted here; ReadBmp decides which channels may be missing.
        return true;
    }
    // The depth is tested first because shifting a 32-bit value by 32 is undefined.
    if (bitsPerPixel < 32 && (mask >> bitsPerPixel) != 0)
    {
        return false;
    }
    channel.mask = mask;
    channel.shift = std::countr_zero(mask);
    channel.bits = std::popcount(mask);
    const std::uint32_t shifted = mask >> channel.shift;
    // A run of ones has no bit in common with itself plus one: 0x7E0 shifts to 0x3F, and 0x3F &
    // 0x40 is 0. A mask of 5 fails, since 5 & 6 is 4.
    return channel.bits <= 16 && (shifted & (shifted + 1)) == 0;
}

struct Header
{
    // Sizes are held in 64 bits so that negating the lowest 32-bit height and multiplying the
    // sides cannot overflow.
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool topDown = false;
    int bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t headerSize = 0;
    std::uint32_t masks[4] = {0, 0, 0, 0};
};

bool ReadHeader(const std::uint8_t* data, std::size_t size, Header& header)
{
    if (size < kFileHeaderSize + 40 || data[0] != 'B' || data[1] != 'M')
    {
        return false;
    }
    const std::uint8_t* const info = data + kFileHeaderSize;
    header.headerSize = U32(info);
    if (header.headerSize != 40 && header.headerSize != 52 && header.headerSize != 56 &&
        header.headerSize != 108 && header.headerSize != 124)
    {
        return false;
    }
    // The subtraction cannot wrap, because the first test guaranteed at least 54 bytes.
    if (size - kFileHeaderSize < header.headerSize)
    {
        return false;
    }
    header.width = static_cast<std::int32_t>(U32(info + 4));
    const std::int64_t height = static_cast<std::int32_t>(U32(info + 8));
    // A negative height marks rows stored from the top down; from here on the height is positive.
    header.topDown = height < 0;
    header.height = header.topDown ? -height : height;
    header.bitsPerPixel = U16(info + 14);
    header.compression = U32(info + 16);
    header.colorsUsed = U32(info + 32);
    if (U16(info + 12) != 1 || header.width <= 0 || header.height <= 0 || header.width > kMaxDimension ||
        header.height > kMaxDimension || header.width * header.height > kMaxPixels)
    {
        return false;
    }
    switch (header.bitsPerPixel)
    {
    case 1:
    case 4:
    case 8:
    case 24:
        if (header.compression != BI_RGB)
        {
            return false;
        }
        break;
    case 16:
    case 32:
        if (header.compression != BI_RGB && header.compression != BI_BITFIELDS)
        {
            return false;
        }
        break;
    default:
        return false;
    }
    if (header.compression == BI_BITFIELDS)
    {
        // Masks follow a 40-byte header, or are part of a longer one.
        const std::size_t at = kFileHeaderSize + 40;
        // A 52-byte header ends after the three colour masks, and only the longer ones have room
        // for a fourth, for alpha. With three, the alpha mask stays 0.
        const std::size_t count = header.headerSize >= 56 ? 4 : 3;
        if (size < at + 4 * count)
        {
            return false;
        }
        for (std::size_t i = 0; i < count; ++i)
        {
            header.masks[i] = U32(data + at + 4 * i);
        }
    }
    return true;
}

void StoreRgb(std::uint8_t* out, int bitsPerPixel, BYTE red, BYTE green, BYTE blue, BYTE alpha)
{
    out[0] = blue;
    out[1] = green;
    out[2] = red;
    if (bitsPerPixel == 32)
    {
        out[3] = alpha;
    }
}
} // namespace

bool ReadBmp(const std::uint8_t* data, std::size_t size, BmpImage& image)
{
    Header header;
    if (data == nullptr || !ReadHeader(data, size, header))
    {
        return false;
    }
    BmpImage result;
    result.width = static_cast<int>(header.width);
    result.height = static_cast<int>(header.height);
    const int depth = header.bitsPerPixel;
    Channel channels[4];
    if (header.compression == BI_BITFIELDS)
    {
        for (int i = 0; i < 4; ++i)
        {
            if (!MakeChannel(header.masks[i], depth, channels[i]))
            {
                return false;
            }
        }
        // Red, green and blue must all be present and no two masks may share a bit; alpha may be
        // missing.
        if (channels[0].mask == 0 || channels[1].mask == 0 || channels[2].mask == 0 ||
            (header.masks[0] & header.masks[1]) != 0 || (header.masks[1] & header.masks[2]) != 0 ||
            (header.masks[0] & header.masks[2]) != 0 ||
            ((header.masks[0] | header.masks[1] | header.masks[2]) & header.masks[3]) != 0)
        {
            return false;
        }
        // Masked pixels are unpacked to whole bytes per channel, so even a 16-bit file yields
        // 24-bit rows, or 32-bit ones if it has alpha.
        result.bitsPerPixel = channels[3].mask != 0 ? 32 : 24;
    }
    else
    {
        // 4-bit pixels are widened to a byte each, while their table still holds at most 16
        // entries.
        result.bitsPerPixel = depth == 4 ? 8 : depth;
    }
    std::size_t paletteAt = kFileHeaderSize + header.headerSize;
    if (header.compression == BI_BITFIELDS && header.headerSize == 40)
    {
        paletteAt += 12;
    }
    if (depth <= 8)
    {
        const std::uint32_t limit = 1u << depth;
        // A count of 0 stands for a full table, so an 8-bit file then needs 256 entries, or 1024
        // bytes.
        const std::uint32_t count = header.colorsUsed != 0 ? header.colorsUsed : limit;
        // The start is compared with the size first, since the subtraction after it would
        // otherwise wrap.
        if (count > limit || paletteAt > size || (size - paletteAt) / 4 < count)
        {
            return false;
        }
        result.colors.resize(count);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            const std::uint8_t* const entry = data + paletteAt + 4 * i;
            result.colors[i] = RGBQUAD{entry[0], entry[1], entry[2], 0};
        }
    }
    const std::uint32_t pixelsAt = U32(data + 10);
    const std::int64_t inStride = Stride(header.width, depth);
    // Dividing counts the complete rows present: 100 bytes at a stride of 16 hold 6. The last row
    // must therefore be there with its padding.
    if (pixelsAt < kFileHeaderSize + header.headerSize || pixelsAt > size ||
        static_cast<std::int64_t>(size - pixelsAt) / inStride < header.height)
    {
        return false;
    }
    const std::int64_t outStride = Stride(header.width, result.bitsPerPixel);
    // Zero filling also gives a fixed value to padding that the unpacking loops do not write.
    result.rows.assign(static_cast<std::size_t>(outStride * header.height), 0);
    for (std::int64_t y = 0; y < header.height; ++y)
    {
        // Output row 0 is the top line, which a bottom-up file stores last.
        const std::int64_t source = header.topDown ? y : header.height - 1 - y;
        const std::uint8_t* const in = data + pixelsAt + source * inStride;
        std::uint8_t* const out = result.rows.data() + y * outStride;
        if (depth == 4)
        {
            for (std::int64_t x = 0; x < header.width; ++x)
            {
                // The left pixel of a pair is the high half of the byte: 0x3A gives 3, then 10.
                out[x] = static_cast<std::uint8_t>((x % 2 == 0 ? in[x / 2] >> 4 : in[x / 2]) & 0x0F);
            }
        }
        else if (header.compression == BI_BITFIELDS)
        {
            const int bytes = depth / 8;
            const int outBytes = result.bitsPerPixel / 8;
            for (std::int64_t x = 0; x < header.width; ++x)
            {
                const std::uint32_t pixel = bytes == 2 ? U16(in + 2 * x) : U32(in + 4 * x);
                StoreRgb(out + outBytes * x, result.bitsPerPixel, channels[0].Read(pixel),
                         channels[1].Read(pixel), channels[2].Read(pixel), channels[3].Read(pixel));
            }
        }
        else
        {
            // At these depths input and output strides are equal, so the row is copied with its
            // padding, and at 32 bits with its fourth byte as stored.
            std::memcpy(out, in, static_cast<std::size_t>(Stride(header.width, depth)));
        }
    }
    image = std::move(result);
    return true;
}
} // namespace wl::detail

namespace wl
{
// Loads bitmaps from files only. The instance and the wanted size are ignored, so the bitmap has
// the file's own dimensions.
HANDLE LoadImage(HINSTANCE, const char* name, UINT type, int, int, UINT flags)
{
    if (name == nullptr || type != IMAGE_BITMAP || (flags & LR_LOADFROMFILE) == 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::ifstream file(name, std::ios::binary);
    if (!file)
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    file.seekg(0, std::ios::end);
    const std::streamoff length = file.tellg();
    // A failed tellg returns -1 and is refused here together with empty files.
    if (length <= 0 || static_cast<std::uint64_t>(length) > detail::kMaxFileBytes)
    {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(bytes.data()), length);
    detail::BmpImage image;
    // The stream is tested again because a read that came up short leaves it in a failed state.
    if (!file || !detail::ReadBmp(bytes.data(), bytes.size(), image))
    {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    // BITMAPINFO is followed by its colour table in the same block, so there is room for the 256
    // entries of the largest one.
    std::vector<std::uint8_t> info(sizeof(BITMAPINFO) + 256 * sizeof(RGBQUAD));
    auto* const header = reinterpret_cast<BITMAPINFO*>(info.data());
    header->bmiHeader = BITMAPINFOHEADER{};
    header->bmiHeader.biWidth = image.width;
    // The negative height asks for top-down rows, the order in which ReadBmp delivers them.
    header->bmiHeader.biHeight = -image.height;
    header->bmiHeader.biBitCount = static_cast<WORD>(image.bitsPerPixel);
    header->bmiHeader.biClrUsed = static_cast<DWORD>(image.colors.size());
    if (!image.colors.empty())
    {
        std::memcpy(header->bmiColors, image.colors.data(), image.colors.size() * sizeof(RGBQUAD));
    }
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(nullptr, header, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr)
    {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    // A single copy works because both sides use top-down rows padded to four bytes.
    std::memcpy(bits, image.rows.data(), image.rows.size());
    return bitmap;
}
} // namespace wl
