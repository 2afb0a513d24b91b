#include "graphics/ImageFiles.h"

#include "graphics/DIBSections.h"
#include "graphics/PremultipliedPixels.h"
#include "graphics/SVGImages.h"
#include "system/ReadBoundedFile.h"
#include "windowing/gdi/GdiObjects.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <string>

namespace Orvik::Graphics
{
namespace
{
// Bounds what one ancillary chunk may allocate.
constexpr png_alloc_size_t kMaxPNGChunkBytes = 8 * 1024 * 1024;
// An image above a megapixel needs a byte of input per thousand pixels, so
// that a header declaring more pixels than its file holds fails before its
// bitmap is made. Deflate compresses at most about 1,030 to 1: an 8-bit
// RGBA image reaches 258 pixels per byte, RGB 344; only flat images of one
// byte per pixel or less can pass the bound.
constexpr unsigned long long kPNGPixelsFreeOfTheInputBound = 1000000;
constexpr unsigned long long kMaxPNGPixelsPerInputByte = 1000;

[[noreturn]] void OnPNGError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void OnPNGWarning(png_structp, png_const_charp) {}

void DeleteBitmap(wl::HBITMAP bitmap)
{
    wl::DeleteObject(wl::ToObject(bitmap));
}

// The bytes from the stream's position to its end; 0 when it cannot seek.
unsigned long long RemainingBytes(std::FILE* file)
{
    const long start = std::ftell(file);
    if (start < 0 || std::fseek(file, 0, SEEK_END) != 0)
    {
        return 0;
    }
    const long end = std::ftell(file);
    if (std::fseek(file, start, SEEK_SET) != 0 || end < start)
    {
        return 0;
    }
    return static_cast<unsigned long long>(end - start);
}

// Decodes into a new DIB section of premultiplied pixels, each row
// premultiplied as soon as it is final (while it is in the cache), and tells
// whether any alpha is below 255. The bitmap is made once the first row has
// decoded, so that a header alone costs no pixels. Nothing with a destructor
// lives in this frame: a libpng error jumps back into it.
wl::HBITMAP ReadPNG(png_structp png, png_infop info, std::FILE* file, unsigned long long inputBytes,
                    bool& hasAlpha)
{
    wl::HBITMAP volatile bitmap = nullptr;
    png_bytep volatile firstRow = nullptr;
    if (setjmp(png_jmpbuf(png)) != 0)
    {
        png_free(png, firstRow);
        if (bitmap != nullptr)
        {
            DeleteBitmap(bitmap);
        }
        return nullptr;
    }
    png_init_io(png, file);
    png_set_user_limits(png, kMaxBitmapSide, kMaxBitmapSide);
    png_set_chunk_malloc_max(png, kMaxPNGChunkBytes);
    // Every chunk but the header, palette, transparency, image data and end
    // is skipped unread: libpng would otherwise buffer some (a suggested
    // palette among them) at the length they declare, whatever the file holds.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    // The image data's own Adler-32 check is skipped (a tenth of the decode
    // time): every chunk's CRC is still checked, so damage after encoding is
    // still refused, and a bad stream inflates at most into the bitmap's size.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colorType = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
    const unsigned long long pixels = static_cast<unsigned long long>(width) * height;
    if (pixels * 4 > kMaxBitmapBytes ||
        (pixels > kPNGPixelsFreeOfTheInputBound &&
         pixels > std::min(inputBytes, kMaxBitmapBytes) * kMaxPNGPixelsPerInputByte))
    {
        return nullptr;
    }
    if (colorType == PNG_COLOR_TYPE_PALETTE)
    {
        png_set_palette_to_rgb(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8)
    {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS) != 0)
    {
        png_set_tRNS_to_alpha(png);
    }
    if (depth == 16)
    {
        png_set_strip_16(png);
    }
    if (depth < 8)
    {
        png_set_packing(png);
    }
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
    {
        png_set_gray_to_rgb(png);
    }
    const int passes = interlace != PNG_INTERLACE_NONE ? png_set_interlace_handling(png) : 1;
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4)
    {
        return nullptr;
    }
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    firstRow = static_cast<png_bytep>(png_calloc(png, stride));
    png_read_row(png, firstRow, nullptr);
    bitmap = CreateDIBSectionBitmap(Core::C2DSize(static_cast<int>(width), static_cast<int>(height)), 32);
    if (bitmap == nullptr)
    {
        png_free(png, firstRow);
        return nullptr;
    }
    auto* const bits = static_cast<png_bytep>(GetBitmapBits(bitmap));
    std::memcpy(bits, firstRow, stride);
    png_free(png, firstRow);
    firstRow = nullptr;
    // An interlaced row is final after the last pass only.
    std::uint32_t alphas = 0xFF000000u;
    auto* const words = reinterpret_cast<std::uint32_t*>(bits);
    if (passes == 1)
    {
        PremultiplyRGBAIntoBGRA(words, width, alphas);
        for (png_uint_32 y = 1; y < height; ++y)
        {
            png_read_row(png, bits + y * stride, nullptr);
            PremultiplyRGBAIntoBGRA(words + static_cast<std::size_t>(y) * width, width, alphas);
        }
    }
    else
    {
        for (int pass = 0; pass < passes; ++pass)
        {
            for (png_uint_32 y = pass == 0 ? 1 : 0; y < height; ++y)
            {
                png_read_row(png, bits + y * stride, nullptr);
            }
        }
        PremultiplyRGBAIntoBGRA(words, static_cast<std::size_t>(width) * height, alphas);
    }
    hasAlpha = (alphas >> 24) != 0xFFu;
    return bitmap;
}

} // namespace

wl::HBITMAP LoadPNGStream(std::FILE* file, bool& hasAlpha)
{
    hasAlpha = false;
    if (file == nullptr)
    {
        return nullptr;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPNGError, OnPNGWarning);
    if (png == nullptr)
    {
        return nullptr;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return nullptr;
    }
    const wl::HBITMAP bitmap = ReadPNG(png, info, file, RemainingBytes(file), hasAlpha);
    png_destroy_read_struct(&png, &info, nullptr);
    return bitmap;
}

wl::HBITMAP LoadPNGFile(const char* path, bool& hasAlpha)
{
    hasAlpha = false;
    if (!System::IsRegularFile(path))
    {
        return nullptr;
    }
    std::FILE* const file = std::fopen(path, "rb");
    if (file == nullptr)
    {
        return nullptr;
    }
    const wl::HBITMAP bitmap = LoadPNGStream(file, hasAlpha);
    std::fclose(file);
    return bitmap;
}

wl::HBITMAP LoadImageFile(const char* path, bool& hasAlpha)
{
    hasAlpha = false;
    if (path == nullptr || *path == '\0')
    {
        return nullptr;
    }
    const char* const dot = std::strrchr(path, '.');
    std::string extension = dot != nullptr ? dot : "";
    for (char& c : extension)
    {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (extension == ".png")
    {
        return LoadPNGFile(path, hasAlpha);
    }
    if (extension == ".svg")
    {
        return LoadSVGFileAsBitmap(path, 1.0, &hasAlpha);
    }
    return LoadBMPFile(path, hasAlpha);
}
} // namespace Orvik::Graphics
