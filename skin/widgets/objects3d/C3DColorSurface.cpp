/*
 * Samples a surface on an X/Y lattice and draws it with OpenGL as quad strips, one per pair of
 * neighbouring columns. The viewer supplies positions and heights, the gradient turns each height
 * into a colour, and m_strip carries the two columns being drawn. Changes in the viewer, style or
 * colours end in NotifyIfVisible.
 */
#include "skin/widgets/objects3d/C3DColorSurface.h"

#include "skin/widgets/objects3d/AxisSampling.h"

#include <GL/gl.h>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{
constexpr int kDefaultSamples = 128;
} // namespace

C3DColorSurface::C3DColorSurface(Controls::ISurfaceCapture* surface)
    : m_viewer(surface), m_changed(this, &C3DColorSurface::NotifyIfVisible)
{
    // The gradient holds the colours that drawing uses, so it is given the member defaults before
    // anything can be drawn.
    m_gradient.SetHighColor(m_highColor);
    m_gradient.SetLowColor(m_lowColor);
    m_viewer.GetChangedEvent().Connect(&m_changed);
}

C3DColorSurface::~C3DColorSurface()
{
    // m_changed is declared after m_viewer and so destroyed before it; without this the viewer's
    // event would still point to a dead command.
    m_viewer.GetChangedEvent().RemoveAllOf(&m_changed);
}

void C3DColorSurface::SetDrawStyle(int style)
{
    if (style != m_drawStyle)
    {
        m_drawStyle = style;
        NotifyIfVisible();
    }
}

void C3DColorSurface::SetLowColor(const Core::CColor& color)
{
    if (!(color == m_lowColor))
    {
        m_lowColor = color;
        // m_lowColor only serves the comparison above; MakeVertex reads the gradient, so both must
        // change together, and before the notification.
        m_gradient.SetLowColor(color);
        NotifyIfVisible();
    }
}

void C3DColorSurface::SetHighColor(const Core::CColor& color)
{
    if (!(color == m_highColor))
    {
        m_highColor = color;
        m_gradient.SetHighColor(color);
        NotifyIfVisible();
    }
}

C3DColorSurface::CMeshVertex C3DColorSurface::MakeVertex(double x, double y, double value) const
{
    // The height is also the gradient's input. The gradient limits only the colour: a value of 1.5
    // is coloured as 1 but still drawn at height 1.5.
    CRGBDoubles color;
    m_gradient.GetColorDoubles(value, color);
    return {static_cast<float>(x),
            static_cast<float>(y),
            static_cast<float>(value),
            static_cast<float>(color.red),
            static_cast<float>(color.green),
            static_cast<float>(color.blue),
            GetOpacity()};
}

void C3DColorSurface::DrawObject()
{
    Controls::IParamViewerConfig& xAxis = m_viewer.GetXConfig();
    Controls::IParamViewerConfig& yAxis = m_viewer.GetYConfig();
    const CAxisSampling xs = SampleAxis(xAxis, kDefaultSamples);
    const CAxisSampling ys = SampleAxis(yAxis, kDefaultSamples);
    // A strip needs two columns of at least two samples each; fewer on either axis would leave no
    // quad.
    if (xs.count < 2 || ys.count < 2)
    {
        return;
    }
    // Two columns interleaved, the former one at even indices: a quad strip
    // over them draws the quads between the columns, each with the corners
    // (former, y), (x, y), (x, next y), (former, next y).
    m_strip.resize(2 * static_cast<std::size_t>(ys.count));
    const double x0 = xAxis.GetMinPosition(false);
    const double y0 = yAxis.GetMinPosition(false);
    double y = y0;
    for (int j = 0; j < ys.count; ++j, y += ys.step)
    {
        // The first column fills the even slots before the loop, which then evaluates only the new
        // column on each pass.
        m_strip[2 * j] = MakeVertex(x0, y, m_viewer.GetPositionAt(x0, y, false));
    }
    // Both pushes precede the state changes below and are matched by the two pops at the end, so
    // nothing between them may return early.
    glPushAttrib(GL_POLYGON_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glPolygonMode(GL_FRONT_AND_BACK, m_drawStyle == k3DDrawPoints      ? GL_POINT
                                     : m_drawStyle == k3DDrawWireframe ? GL_LINE
                                                                       : GL_FILL);
    // Smoothing each quad's edges on its own leaves seams between adjacent
    // quads of the mesh, and costs most of a frame in software renderers.
    glDisable(GL_POLYGON_SMOOTH);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // The pointers are set once for all strips, so m_strip must not be resized until the last
    // draw; the loop only overwrites its elements. The stride skips the other fields of each
    // vertex.
    glVertexPointer(3, GL_FLOAT, sizeof(CMeshVertex), &m_strip[0].x);
    glColorPointer(4, GL_FLOAT, sizeof(CMeshVertex), &m_strip[0].red);
    const GLsizei stripVertices = static_cast<GLsizei>(m_strip.size());
    double previousX = x0;
    for (int i = 1; i < xs.count; ++i)
    {
        const double x = previousX + xs.step;
        y = y0;
        for (int j = 0; j < ys.count; ++j, y += ys.step)
        {
            m_strip[2 * j + 1] = MakeVertex(x, y, m_viewer.GetPositionAt(x, y, false));
        }
        // With 128 samples on both axes this runs 127 times with 256 vertices each, for 16384
        // surface evaluations in total.
        glDrawArrays(GL_QUAD_STRIP, 0, stripVertices);
        for (int j = 0; j < ys.count; ++j)
        {
            // The new column becomes the former one of the next strip, which spares a second
            // evaluation and makes the shared edge identical in both strips.
            m_strip[2 * j] = m_strip[2 * j + 1];
        }
        previousX = x;
    }
    glPopClientAttrib();
    glPopAttrib();
}
} // namespace Orvik::DataModel::GUIWidgets
