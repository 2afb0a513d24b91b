/*
 * Forwards path calls to a cairo context and stores no geometry itself. The path lives in the
 * context, so other users of the same context add to it, consume it or clear it as well.
 */
#pragma once

#include "graphics/IDrawPath.h"

#include <cairo.h>

namespace Orvik::Graphics
{
// The current path of a cairo context (one reference held).
class CairoPath : public IDrawPath
{
public:
    // The extra reference keeps the context valid for as long as this object lives, whoever else
    // lets go of it.
    explicit CairoPath(cairo_t* cairo) : m_cairo(cairo_reference(cairo)) {}
    ~CairoPath() override { cairo_destroy(m_cairo); }
    // Two objects must not share one reference, since each destructor drops one.
    CairoPath(const CairoPath&) = delete;
    CairoPath& operator=(const CairoPath&) = delete;

    void MoveTo(double x, double y) override { cairo_move_to(m_cairo, x, y); }
    void LineTo(double x, double y) override { cairo_line_to(m_cairo, x, y); }
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override
    {
        cairo_curve_to(m_cairo, x1, y1, x2, y2, x3, y3);
    }
    void Arc(double xc, double yc, double radius, double angle1, double angle2) override;
    void ArcNegative(double xc, double yc, double radius, double angle1, double angle2) override;
    void Rectangle(double x, double y, double width, double height) override
    {
        cairo_rectangle(m_cairo, x, y, width, height);
    }
    // The relative calls need a current point. Without one, after Clear for example, cairo puts
    // the context into an error state and later drawing has no effect.
    void RelMoveTo(double dx, double dy) override { cairo_rel_move_to(m_cairo, dx, dy); }
    void RelLineTo(double dx, double dy) override { cairo_rel_line_to(m_cairo, dx, dy); }
    void RelCurveTo(double dx1, double dy1, double dx2, double dy2, double dx3, double dy3) override
    {
        cairo_rel_curve_to(m_cairo, dx1, dy1, dx2, dy2, dx3, dy3);
    }
    void Text(const char* text) override { cairo_text_path(m_cairo, text); }
    // Leaves no current point, so a following Arc starts on its own instead of being joined to the
    // previous point by a line.
    void NewSubPath() override { cairo_new_sub_path(m_cairo); }
    void Close() override { cairo_close_path(m_cairo); }
    void Clear() override { cairo_new_path(m_cairo); }
    void GetExtents(double& x1, double& y1, double& x2, double& y2) override
    {
        cairo_path_extents(m_cairo, &x1, &y1, &x2, &y2);
    }

private:
    cairo_t* m_cairo;
};
} // namespace Orvik::Graphics
