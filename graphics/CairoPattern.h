/*
 * Wraps cairo patterns as objects that can select themselves on their surface. Extend, filter and
 * color stops change the cairo pattern itself, so other holders of the same pattern see the change
 * too.
 */
#pragma once

#include "graphics/IGradientDrawPattern.h"

#include <cairo.h>
#include <memory>

namespace Orvik::Graphics
{
class CairoDrawSurface;

// A pattern of a cairo draw surface (one reference to the cairo pattern).
// Selected after its surface is gone, it does nothing.
class CairoPattern : public virtual IDrawPattern
{
public:
    // Adds a reference and leaves the caller's own untouched; a caller that has just created the
    // pattern must still destroy its reference.
    CairoPattern(std::weak_ptr<CairoDrawSurface*> surface, cairo_pattern_t* pattern)
        : m_surface(std::move(surface)), m_pattern(cairo_pattern_reference(pattern))
    {
    }
    ~CairoPattern() override { cairo_pattern_destroy(m_pattern); }
    CairoPattern(const CairoPattern&) = delete;
    CairoPattern& operator=(const CairoPattern&) = delete;

    void SelectAsSource() override;
    void SelectAsMask() override;
    // The number is cast unchanged, so it has to be a value of cairo's own enumeration. The same
    // holds for SetFilter.
    void SetExtend(int extend) override
    {
        cairo_pattern_set_extend(m_pattern, static_cast<cairo_extend_t>(extend));
    }
    void SetFilter(int filter) override
    {
        cairo_pattern_set_filter(m_pattern, static_cast<cairo_filter_t>(filter));
    }

protected:
    // Refers to a cell holding the surface's address and never extends the surface's life.
    std::weak_ptr<CairoDrawSurface*> m_surface;
    cairo_pattern_t* m_pattern;
};

class CairoGradientPattern : public CairoPattern, public virtual IGradientDrawPattern
{
public:
    using CairoPattern::CairoPattern;

    // The stop is opaque. Cairo masks by alpha alone, so a gradient meant to fade as a mask needs
    // the RGBA form.
    void AddColorStopRGB(double offset, double red, double green, double blue) override
    {
        cairo_pattern_add_color_stop_rgb(m_pattern, offset, red, green, blue);
    }
    void AddColorStopRGBA(double offset, double red, double green, double blue, double alpha) override
    {
        cairo_pattern_add_color_stop_rgba(m_pattern, offset, red, green, blue, alpha);
    }
};
} // namespace Orvik::Graphics
