/*
 * Paints a two-colour test picture with cairo and saves it as a PNG, one rectangle per colour from
 * left to right.
 */
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace Orvik::AppEngine::Testing
{
// Writes a PNG whose left half is one colour and right half another
// (0xAARRGGBB), with cairo.
inline void WriteHalvesPng(const std::string& path, int width, int height, std::uint32_t left,
                           std::uint32_t right)
{
    cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* const cr = cairo_create(surface);
    // SOURCE writes colour and alpha as given instead of blending them over the surface.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    int x = 0;
    for (const std::uint32_t argb : {left, right})
    {
        // For 0x80FF0000 this gives red 1.0 and alpha 128/255, about 0.5.
        cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                              (argb & 0xFF) / 255.0, (argb >> 24) / 255.0);
        cairo_rectangle(cr, x, 0, width / 2, height);
        cairo_fill(cr);
        x += width / 2;
    }
    cairo_destroy(cr);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
}
} // namespace Orvik::AppEngine::Testing
