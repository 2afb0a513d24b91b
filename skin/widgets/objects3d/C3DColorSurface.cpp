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
    m_gradient.SetHighColor(m_highColor);
    m_gradient.SetLowColor(m_lowColor);
    m_viewer.GetChangedEvent().Connect(&m_changed);
}

C3DColorSurface::~C3DColorSurface()
{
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

void C3DColorSurface::EmitVertex(double x, double y, double z, const CRGBDoubles& color) const
{
    glColor4d(color.red, color.green, color.blue, GetOpacity());
    glVertex3d(x, y, z);
}

void C3DColorSurface::DrawObject()
{
    Controls::IParamViewerConfig& xAxis = m_viewer.GetXConfig();
    Controls::IParamViewerConfig& yAxis = m_viewer.GetYConfig();
    const CAxisSampling xs = SampleAxis(xAxis, kDefaultSamples);
    const CAxisSampling ys = SampleAxis(yAxis, kDefaultSamples);
    if (xs.count < 2 || ys.count < 2)
    {
        return;
    }
    glPushAttrib(GL_POLYGON_BIT);
    // Smoothing each quad's edges on its own leaves seams between adjacent
    // quads of the mesh, and costs most of a frame in software renderers.
    glDisable(GL_POLYGON_SMOOTH);
    glPolygonMode(GL_FRONT_AND_BACK, m_drawStyle == k3DDrawPoints      ? GL_POINT
                                     : m_drawStyle == k3DDrawWireframe ? GL_LINE
                                                                       : GL_FILL);
    glBegin(GL_QUADS);
    m_previousValues.resize(ys.count);
    m_previousColors.resize(ys.count);
    const double x0 = xAxis.GetMinPosition(false);
    const double y0 = yAxis.GetMinPosition(false);
    double y = y0;
    for (int j = 0; j < ys.count; ++j, y += ys.step)
    {
        m_previousValues[j] = m_viewer.GetPositionAt(x0, y, false);
        m_gradient.GetColorDoubles(m_previousValues[j], m_previousColors[j]);
    }
    double previousX = x0;
    for (int i = 1; i < xs.count; ++i)
    {
        const double x = previousX + xs.step;
        y = y0;
        double value = m_viewer.GetPositionAt(x, y, false);
        CRGBDoubles color;
        m_gradient.GetColorDoubles(value, color);
        for (int j = 0; j + 1 < ys.count; ++j)
        {
            EmitVertex(previousX, y, m_previousValues[j], m_previousColors[j]);
            EmitVertex(x, y, value, color);
            y += ys.step;
            const double nextValue = m_viewer.GetPositionAt(x, y, false);
            CRGBDoubles nextColor;
            m_gradient.GetColorDoubles(nextValue, nextColor);
            EmitVertex(x, y, nextValue, nextColor);
            EmitVertex(previousX, y, m_previousValues[j + 1], m_previousColors[j + 1]);
            m_previousValues[j] = value;
            m_previousColors[j] = color;
            value = nextValue;
            color = nextColor;
        }
        m_previousValues[ys.count - 1] = value;
        m_previousColors[ys.count - 1] = color;
        previousX = x;
    }
    glEnd();
    glPopAttrib();
}
} // namespace Orvik::DataModel::GUIWidgets
