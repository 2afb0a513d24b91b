/*
 * Turns drawing calls into a list of primitives that tests can compare, without painting the
 * strokes and fills. Path calls collect device points and go on to the base path, which keeps the
 * current point right; StrokePath and FillPath then store a copy of those points with the line
 * width and antialias mode in force. The collected points stay until the path is cleared, so a
 * drawer has to call Clear between separate paths.
 */
#include "skin/widgets/tests/CRecordingSurface.h"

namespace Orvik::DataModel::GUIWidgets::Testing
{
namespace
{
cairo_t* CreateRecordingContext(int width, int height)
{
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cairo = cairo_create(image);
    // The context holds its own reference to the image, so dropping this one leaves the image to
    // live as long as the context.
    cairo_surface_destroy(image);
    return cairo;
}

// The surface takes its own reference to the context.
struct CRecordingContext
{
    explicit CRecordingContext(int width, int height) : cairo(CreateRecordingContext(width, height)) {}
    ~CRecordingContext() { cairo_destroy(cairo); }
    cairo_t* cairo;
};
} // namespace

// The temporary context lives until the base constructor has returned, which is long enough for
// the base to take its reference.
CRecordingSurface::CRecordingSurface(int width, int height, bool counting)
    : CairoDrawSurface(CRecordingContext(width, height).cairo), m_counting(counting)
{
}

CRecordingSurface::~CRecordingSurface() = default;

// The rectangle is in user units. cairo_clip narrows the clip already set, never widens it, and
// also empties cairo's current path, so call this before a path is begun.
void CRecordingSurface::Clip(double x, double y, double width, double height)
{
    cairo_rectangle(GetCairo(), x, y, width, height);
    cairo_clip(GetCairo());
}

void CRecordingSurface::Record(double x, double y)
{
    ++pathPoints;
    if (!m_counting)
    {
        // Converted at once with the matrix in force now, so a later change of the transformation
        // leaves recorded points alone.
        cairo_user_to_device(GetCairo(), &x, &y);
        m_path.push_back({x, y});
    }
}

void CRecordingSurface::Finish(char kind)
{
    if (m_counting)
    {
        return;
    }
    CPrimitive primitive;
    primitive.kind = kind;
    // Copied, not moved: a path that is filled and then stroked gives two primitives with the same
    // points.
    primitive.points = m_path;
    primitive.lineWidth = m_lineWidth;
    primitive.antialias = m_antialias;
    primitives.push_back(std::move(primitive));
}

void CRecordingSurface::StrokePath()
{
    ++strokes;
    Finish('S');
}

void CRecordingSurface::FillPath()
{
    ++fills;
    Finish('F');
}

void CRecordingSurface::WriteText(const char* text)
{
    ++texts;
    if (!m_counting)
    {
        double x = 0.0;
        double y = 0.0;
        // Read before the text is passed on, as writing it can move the current point. Without a
        // current point cairo answers (0, 0), which is then transformed like any other.
        cairo_get_current_point(GetCairo(), &x, &y);
        cairo_user_to_device(GetCairo(), &x, &y);
        CPrimitive primitive;
        primitive.kind = 'T';
        primitive.points.push_back({x, y});
        primitive.text = text;
        primitives.push_back(std::move(primitive));
    }
    CairoDrawSurface::WriteText(text);
}

void CRecordingSurface::SetLineWidth(double width)
{
    m_lineWidth = width;
    CairoDrawSurface::SetLineWidth(width);
}

void CRecordingSurface::SetAntialias(int antialias)
{
    m_antialias = antialias;
    CairoDrawSurface::SetAntialias(antialias);
}

void CRecordingSurface::MoveTo(double x, double y)
{
    Record(x, y);
    Inner().MoveTo(x, y);
}

void CRecordingSurface::LineTo(double x, double y)
{
    Record(x, y);
    Inner().LineTo(x, y);
}

void CRecordingSurface::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    // A curve adds just its end point; the two control points are left out of the record and the
    // count.
    Record(x3, y3);
    Inner().CurveTo(x1, y1, x2, y2, x3, y3);
}

void CRecordingSurface::Arc(double xc, double yc, double radius, double angle1, double angle2)
{
    // Arcs reach the base path but add no points, so pathPoints says nothing about them. The same
    // holds for the relative calls below.
    Inner().Arc(xc, yc, radius, angle1, angle2);
}

void CRecordingSurface::ArcNegative(double xc, double yc, double radius, double angle1, double angle2)
{
    Inner().ArcNegative(xc, yc, radius, angle1, angle2);
}

void CRecordingSurface::Rectangle(double x, double y, double width, double height)
{
    // Two opposite corners stand for the rectangle: (10, 20) with size 30 × 40 gives (10, 20) and
    // (40, 60) when nothing is transformed.
    Record(x, y);
    Record(x + width, y + height);
    Inner().Rectangle(x, y, width, height);
}

void CRecordingSurface::RelMoveTo(double dx, double dy)
{
    Inner().RelMoveTo(dx, dy);
}

void CRecordingSurface::RelLineTo(double dx, double dy)
{
    Inner().RelLineTo(dx, dy);
}

void CRecordingSurface::RelCurveTo(double dx1, double dy1, double dx2, double dy2, double dx3, double dy3)
{
    Inner().RelCurveTo(dx1, dy1, dx2, dy2, dx3, dy3);
}

void CRecordingSurface::Text(const char* text)
{
    Inner().Text(text);
}

void CRecordingSurface::NewSubPath()
{
    Inner().NewSubPath();
}

void CRecordingSurface::Close()
{
    Inner().Close();
}

void CRecordingSurface::Clear()
{
    // Empties the collected points only; pathPoints goes on as a total over all paths.
    m_path.clear();
    Inner().Clear();
}

void CRecordingSurface::GetExtents(double& x1, double& y1, double& x2, double& y2)
{
    Inner().GetExtents(x1, y1, x2, y2);
}
} // namespace Orvik::DataModel::GUIWidgets::Testing
