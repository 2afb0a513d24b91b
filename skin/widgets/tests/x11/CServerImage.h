/*
 * Reads a window's pixels back from the X server and answers questions about boxes in them: how
 * many pixels have a colour, how many are dark, and whether two images agree. The constructor
 * copies everything at once, so later queries need no server. Boxes are in logical units and are
 * multiplied by the scale; their right and bottom edges are cut to the image. If the server gives
 * no image, the pixel list stays empty and the box queries visit no rows.
 */
#pragma once

// The test framework first: Xlib defines None as a macro.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Orvik::DataModel::GUIWidgets::Testing
{
// A logical box of a window's client area.
struct CBox
{
    const char* name;
    int x, y, width, height;
};

// A window as the server shows it, 0xRRGGBB per pixel.
class CServerImage
{
public:
    CServerImage(Display* display, unsigned long window)
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, window, &attributes);
        width = attributes.width;
        height = attributes.height;
        XImage* const image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width),
                                        static_cast<unsigned>(height), AllPlanes, ZPixmap);
        // The width and height keep the window's size here, so an empty pixel list, not a zero
        // size, marks the failure.
        if (image == nullptr)
            return;
        pixels.resize(static_cast<std::size_t>(width) * height);
        // XGetPixel hides the server's byte order and pixel layout; the mask drops bits above the
        // 24 of colour.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[static_cast<std::size_t>(y) * width + x] =
                    static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
        XDestroyImage(image);
    }

    // Does no range check: the image must have been read, and x and y must lie inside it.
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }

    // The pixels of the box (logical, times the scale) near the colour, or
    // unlike it.
    int Count(const CBox& box, int scale, std::uint32_t color, bool like) const
    {
        int count = 0;
        // A box at x 10 of width 20 covers columns 20 to 59 at scale 2. The left and top are not
        // cut, so they must not be negative.
        for (int y = box.y * scale; y < (box.y + box.height) * scale && y < Rows(); ++y)
            for (int x = box.x * scale; x < (box.x + box.width) * scale && x < width; ++x)
                count += Near(At(x, y), color) == like ? 1 : 0;
        return count;
    }

    // The pixels of the box darker than grey in every channel: text.
    int CountDark(const CBox& box, int scale) const
    {
        int count = 0;
        for (int y = box.y * scale; y < (box.y + box.height) * scale && y < Rows(); ++y)
            for (int x = box.x * scale; x < (box.x + box.width) * scale && x < width; ++x)
            {
                const std::uint32_t p = At(x, y);
                count += (p & 0xFF) < 96 && ((p >> 8) & 0xFF) < 96 && ((p >> 16) & 0xFF) < 96 ? 1 : 0;
            }
        return count;
    }

    // Compares exactly, without the tolerance of Count. The other image must have been read and
    // must cover the same area; with no rows in this one the result is true.
    bool SameBox(const CServerImage& other, const CBox& box, int scale) const
    {
        for (int y = box.y * scale; y < (box.y + box.height) * scale && y < Rows(); ++y)
            for (int x = box.x * scale; x < (box.x + box.width) * scale && x < width; ++x)
                if (At(x, y) != other.At(x, y))
                    return false;
        return true;
    }

    void SavePng(const std::string& path) const
    {
        if (pixels.empty())
            return;
        // RGB24 keeps each pixel in a 32-bit word with the top byte unused, so the stored words
        // can be copied as they are.
        cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_surface_flush(surface);
        unsigned char* const data = cairo_image_surface_get_data(surface);
        // The stride is in bytes and may exceed four times the width, so each row's start is
        // computed from it.
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride)[x] =
                    At(x, y);
        // Cairo must be told that the pixels were changed behind its back before it reads the
        // surface again.
        cairo_surface_mark_dirty(surface);
        cairo_surface_write_to_png(surface, path.c_str());
        cairo_surface_destroy(surface);
    }

    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

private:
    // The rows read back: none when the server gave no image.
    int Rows() const { return pixels.empty() ? 0 : height; }

    // Allows a difference of 8 in each channel: 0x80 and 0x88 are near, 0x80 and 0x89 are not.
    static bool Near(std::uint32_t a, std::uint32_t b)
    {
        for (int shift = 0; shift < 24; shift += 8)
        {
            // Converted to int before subtracting, since an unsigned difference could not go below
            // zero.
            const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
            if (d > 8 || d < -8)
                return false;
        }
        return true;
    }
};
} // namespace Orvik::DataModel::GUIWidgets::Testing
