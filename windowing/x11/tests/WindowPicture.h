#pragma once

// The test framework first: Xlib defines None as a macro.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace wl::testing
{
// Writes what the X server shows of the window's top-left width x height as
// "<name>.png" into the folder (made when missing); false when the window
// could not be read or the file not written.
inline bool WriteWindowPicture(Display* display, unsigned long window, int width, int height,
                               const std::filesystem::path& folder, const std::string& name)
{
    XSync(display, False);
    XImage* const image =
        XGetImage(display, window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    unsigned char* const data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
    {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x)
            row[x] = std::uint32_t(XGetPixel(image, x, y) & 0xFFFFFF);
    }
    cairo_surface_mark_dirty(surface);
    std::filesystem::create_directories(folder);
    const bool written =
        cairo_surface_write_to_png(surface, (folder / (name + ".png")).c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    XDestroyImage(image);
    return written;
}
} // namespace wl::testing
