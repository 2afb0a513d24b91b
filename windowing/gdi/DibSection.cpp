/*
 * Creates the bitmap records behind bitmap handles. Both public functions have MakeBitmap size and
 * allocate the pixels, then hand the finished record to AddBitmap and return its handle. A refused
 * request sets ERROR_INVALID_PARAMETER and returns null before anything reaches the object table.
 */
#include "windowing/gdi/DibSection.h"

#include "windowing/core/ErrorCodes.h"
#include "windowing/gdi/GdiObjectTable.h"

#include <cstdint>
#include <limits>
#include <memory>

namespace wl::detail
{
namespace
{
// Rows of bitmaps are limited so that every size fits an int.
constexpr std::int64_t kMaxBytes = std::int64_t{1} << 30;

std::shared_ptr<BitmapObject> MakeBitmap(int width, int height, int bitsPerPixel, bool topDown)
{
    if (width <= 0 || height <= 0)
    {
        return nullptr;
    }
    // Rows round up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 gives 3
    // words, so the stride is 12 bytes.
    const std::int64_t stride = ((std::int64_t{width} * bitsPerPixel + 31) / 32) * 4;
    if (stride * height > kMaxBytes)
    {
        return nullptr;
    }
    auto bitmap = std::make_shared<BitmapObject>();
    bitmap->width = width;
    bitmap->height = height;
    bitmap->bitsPerPixel = bitsPerPixel;
    bitmap->topDown = topDown;
    bitmap->stride = static_cast<int>(stride);
    bitmap->bits = AllocatePixelMemory(static_cast<std::size_t>(stride * height));
    return bitmap->bits != nullptr ? bitmap : nullptr;
}
} // namespace
} // namespace wl::detail

namespace wl
{
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset)
{
    // Cleared first, so that a failure below leaves the caller a null pointer rather than an old
    // one.
    if (bits != nullptr)
    {
        *bits = nullptr;
    }
    if (info == nullptr || usage != DIB_RGB_COLORS || section != nullptr || offset != 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BITMAPINFOHEADER& header = info->bmiHeader;
    const int depth = header.biBitCount;
    const bool knownDepth = depth == 1 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
    const bool topDown = header.biHeight < 0;
    const std::int64_t height = topDown ? -std::int64_t{header.biHeight} : header.biHeight;
    // The depth is checked before the shift uses it. A table may be shorter than the depth allows
    // but not longer: at depth 8 a biClrUsed of 256 passes and 257 is refused.
    if (!knownDepth || header.biCompression != BI_RGB || height > std::numeric_limits<int>::max() ||
        (depth <= 8 && header.biClrUsed > (1u << depth)))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto bitmap = detail::MakeBitmap(header.biWidth, static_cast<int>(height), depth, topDown);
    if (bitmap == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (depth <= 8)
    {
        // A count of 0 stands for the full table, 2 colours at depth 1 and 256 at depth 8. The
        // caller's memory must hold that many entries after the header, beyond the one that
        // BITMAPINFO declares.
        const DWORD count = header.biClrUsed != 0 ? header.biClrUsed : (1u << depth);
        bitmap->colors.assign(info->bmiColors, info->bmiColors + count);
    }
    // GetObject reports the pixel pointer and the DIBSECTION form only for bitmaps with this set.
    bitmap->section = true;
    if (bits != nullptr)
    {
        *bits = bitmap->bits.get();
    }
    return detail::AddBitmap(std::move(bitmap));
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height)
{
    auto bitmap = detail::MakeBitmap(width, height, 32, true);
    if (bitmap == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return detail::AddBitmap(std::move(bitmap));
}
} // namespace wl
