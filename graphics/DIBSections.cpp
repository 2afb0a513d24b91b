/*
 * Creates, loads, inspects and copies GDI bitmaps. The queries rest on what GetObject reports for
 * a handle, so they need no bookkeeping of their own and give a null or zero answer for a handle
 * that does not fit. Loading reads a file at its own depth, then either keeps it, premultiplies it
 * in place or passes it on for conversion to 32 bits, which creates a new section and copies
 * through two memory DCs. Ownership of a handle follows the return value: the conversion may
 * delete its argument.
 */
#include "graphics/DIBSections.h"
#include "system/ReadBoundedFile.h"

#include "windowing/gdi/BitBlt.h"
#include "windowing/gdi/BmpReader.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/gdi/DibSection.h"
#include "windowing/gdi/GdiObjects.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace Orvik::Graphics
{
namespace
{
// GetObject fills a whole DIBSECTION only for a DIB section; for a device-dependent bitmap it
// returns the smaller size of a BITMAP. The exact comparison therefore tells the two kinds apart.
bool ReadSection(wl::HBITMAP bitmap, wl::DIBSECTION& section)
{
    return bitmap != nullptr && wl::GetObject(wl::ToObject(bitmap), sizeof(wl::DIBSECTION), &section) ==
                                    static_cast<int>(sizeof(wl::DIBSECTION));
}

// Accepts both kinds of bitmap, since depth and size are known even where there is no direct pixel
// memory.
bool ReadBitmap(wl::HBITMAP bitmap, wl::BITMAP& info)
{
    return bitmap != nullptr && wl::GetObject(wl::ToObject(bitmap), sizeof(wl::BITMAP), &info) >=
                                    static_cast<int>(sizeof(wl::BITMAP));
}

// Meant for 32-bit DIB sections only: their rows need no padding, so width times height covers the
// pixel memory without gaps.
std::uint32_t* Pixels32(wl::HBITMAP bitmap, std::size_t& count)
{
    const Core::C2DSize size = GetBitmapSize(bitmap);
    count = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
    return static_cast<std::uint32_t*>(GetBitmapBits(bitmap));
}
} // namespace

wl::HBITMAP CreateDIBSectionBitmap(const Core::C2DSize& size, int bitsPerPixel)
{
    if (size.width <= 0 || size.height <= 0 || size.width > kMaxBitmapSide || size.height > kMaxBitmapSide)
    {
        return nullptr;
    }
    // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 = 8 units, 32
    // bytes. The 64-bit type keeps the products from overflowing an int.
    const unsigned long long stride =
        ((static_cast<unsigned long long>(size.width) * bitsPerPixel + 31) / 32) * 4;
    // The byte limit applies on top of the side limit: 8192 x 8192 at 32 bits is exactly 256 MiB
    // and passes, one more row does not.
    if (bitsPerPixel <= 0 || stride * static_cast<unsigned long long>(size.height) > kMaxBitmapBytes)
    {
        return nullptr;
    }
    // BITMAPINFO declares a single colour entry, so the buffer adds room for the largest table
    // written below.
    std::vector<std::uint8_t> buffer(sizeof(wl::BITMAPINFO) + 256 * sizeof(wl::RGBQUAD));
    auto* const info = reinterpret_cast<wl::BITMAPINFO*>(buffer.data());
    info->bmiHeader = wl::BITMAPINFOHEADER{};
    info->bmiHeader.biWidth = size.width;
    // A negative height makes the rows run from the top down.
    info->bmiHeader.biHeight = -size.height;
    info->bmiHeader.biBitCount = static_cast<wl::WORD>(bitsPerPixel);
    if (bitsPerPixel == 1 || bitsPerPixel == 8)
    {
        const int count = bitsPerPixel == 1 ? 2 : 256;
        info->bmiHeader.biClrUsed = static_cast<wl::DWORD>(count);
        for (int i = 0; i < count; ++i)
        {
            // The two-colour table gets 0 and 255; in the 256-colour one each index is its own
            // grey.
            const auto grey = static_cast<wl::BYTE>(bitsPerPixel == 1 ? i * 255 : i);
            info->bmiColors[i] = wl::RGBQUAD{grey, grey, grey, 0};
        }
    }
    void* bits = nullptr;
    // The pixel address is not kept here, as GetBitmapBits can ask the handle for it later. The
    // caller owns the bitmap.
    return wl::CreateDIBSection(nullptr, info, wl::DIB_RGB_COLORS, &bits, nullptr, 0);
}

wl::HBITMAP GetDIBSectionOfDC(wl::HDC dc)
{
    if (dc == nullptr)
    {
        return nullptr;
    }
    // The DC keeps the bitmap selected, so the caller only borrows the handle and must not delete
    // it.
    const auto bitmap = reinterpret_cast<wl::HBITMAP>(wl::GetCurrentObject(dc, wl::OBJ_BITMAP));
    return GetBitmapBits(bitmap) != nullptr ? bitmap : nullptr;
}

int GetBitmapBitsPerPixel(wl::HBITMAP bitmap)
{
    wl::BITMAP info;
    return ReadBitmap(bitmap, info) ? info.bmBitsPixel : 0;
}

void* GetBitmapBits(wl::HBITMAP bitmap)
{
    wl::DIBSECTION section;
    return ReadSection(bitmap, section) ? section.dsBm.bmBits : nullptr;
}

Core::C2DSize GetBitmapSize(wl::HBITMAP bitmap)
{
    wl::BITMAP info;
    if (!ReadBitmap(bitmap, info))
    {
        return {};
    }
    return {info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight};
}

wl::HBITMAP LoadBMPFile(const char* path, bool& hasAlpha)
{
    hasAlpha = false;
    if (!System::IsRegularFile(path))
    {
        return nullptr;
    }
    // The DIB section flag keeps the file's own depth, which the branches below depend on, and
    // gives access to the pixels.
    const auto bitmap = static_cast<wl::HBITMAP>(
        wl::LoadImage(nullptr, path, wl::IMAGE_BITMAP, 0, 0, wl::LR_LOADFROMFILE | wl::LR_CREATEDIBSECTION));
    if (bitmap == nullptr)
    {
        return nullptr;
    }
    const int depth = GetBitmapBitsPerPixel(bitmap);
    if (depth == 1)
    {
        return bitmap;
    }
    if (depth != 32)
    {
        // The loaded handle is given away here; only the returned one may be used afterwards.
        return ConvertTo32BitBitmap(bitmap);
    }
    std::size_t count = 0;
    std::uint32_t* const pixels = Pixels32(bitmap, count);
    bool anyAlpha = false;
    // This pass has to finish before any pixel changes, because a single non-zero alpha byte
    // decides how all pixels are read. It stops at the first one found.
    for (std::size_t i = 0; i < count && !anyAlpha; ++i)
    {
        anyAlpha = (pixels[i] >> 24) != 0;
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint32_t pixel = pixels[i];
        if (!anyAlpha)
        {
            // The plain format leaves the fourth byte unused.
            pixels[i] = pixel | 0xFF000000u;
            continue;
        }
        const std::uint32_t alpha = pixel >> 24;
        // For example 0x80FF4000 has alpha 128, so red 255 becomes 128, green 64 becomes 32 and
        // the result is 0x80802000.
        const std::uint32_t red = ((pixel >> 16) & 0xFF) * alpha / 255;
        const std::uint32_t green = ((pixel >> 8) & 0xFF) * alpha / 255;
        const std::uint32_t blue = (pixel & 0xFF) * alpha / 255;
        pixels[i] = alpha << 24 | red << 16 | green << 8 | blue;
    }
    hasAlpha = anyAlpha;
    return bitmap;
}

wl::HBITMAP ConvertTo32BitBitmap(wl::HBITMAP bitmap)
{
    const int depth = GetBitmapBitsPerPixel(bitmap);
    const Core::C2DSize size = GetBitmapSize(bitmap);
    // The same handle comes back for other depths, so callers can pass the result on without
    // checking whether a conversion took place.
    if ((depth != 8 && depth != 16 && depth != 24) || size.width <= 0 || size.height <= 0)
    {
        return bitmap;
    }
    const wl::HBITMAP converted = CreateDIBSectionBitmap(size, 32);
    if (converted == nullptr)
    {
        return bitmap;
    }
    const wl::HDC source = wl::CreateCompatibleDC(nullptr);
    const wl::HDC destination = wl::CreateCompatibleDC(nullptr);
    const wl::HGDIOBJ oldSource = wl::SelectObject(source, wl::ToObject(bitmap));
    const wl::HGDIOBJ oldDestination = wl::SelectObject(destination, wl::ToObject(converted));
    // BitBlt translates the colours between the two depths, including the colour table of an 8-bit
    // source.
    wl::BitBlt(destination, 0, 0, size.width, size.height, source, 0, 0, wl::SRCCOPY);
    // Both bitmaps must leave their DCs first: GDI does not delete a bitmap that is still
    // selected.
    wl::SelectObject(source, oldSource);
    wl::SelectObject(destination, oldDestination);
    wl::DeleteDC(source);
    wl::DeleteDC(destination);
    wl::DeleteObject(wl::ToObject(bitmap));
    std::size_t count = 0;
    std::uint32_t* const pixels = Pixels32(converted, count);
    for (std::size_t i = 0; i < count; ++i)
    {
        // The source depths carry no alpha to copy, so every pixel is made opaque afterwards.
        pixels[i] |= 0xFF000000u;
    }
    return converted;
}

void BlitBitmap(wl::HDC dc, wl::HBITMAP bitmap, const Core::C2DPoint& source,
                const Core::C2DPoint& destination, const Core::C2DSize& size)
{
    if (dc == nullptr || bitmap == nullptr)
    {
        return;
    }
    // The bitmap is read through a temporary DC. GDI allows a bitmap in only one DC at a time, so
    // it must not be selected elsewhere during the call.
    const wl::HDC memory = wl::CreateCompatibleDC(dc);
    const wl::HGDIOBJ previous = wl::SelectObject(memory, wl::ToObject(bitmap));
    wl::BitBlt(dc, destination.x, destination.y, size.width, size.height, memory, source.x, source.y,
               wl::SRCCOPY);
    wl::SelectObject(memory, previous);
    wl::DeleteDC(memory);
}
} // namespace Orvik::Graphics
