/*
 * Draws a space curve whose x and y come from two separate curves, with a half-transparent sheet
 * joining it to a base line. Both inputs are sampled in step into m_points, three floats a point,
 * and the lines and the sheet are then built from that one buffer. Changes of curve, colour or
 * count end in NotifyIfVisible.
 */
#include "skin/widgets/objects3d/C3DXYZCurves.h"

#include <GL/gl.h>

#include <algorithm>

namespace Orvik::DataModel::GUIWidgets
{
C3DXYZCurves::C3DXYZCurves(Controls::ICurveCapture* x, Controls::ICurveCapture* y)
    : m_x(x), m_y(y), m_changed(this, &C3DXYZCurves::NotifyIfVisible)
{
    m_x.GetChangedEvent().Connect(&m_changed);
    m_y.GetChangedEvent().Connect(&m_changed);
}

C3DXYZCurves::~C3DXYZCurves()
{
    // Needed before the members go: m_changed must not be left connected to either viewer's event.
    m_x.GetChangedEvent().RemoveAllOf(&m_changed);
    m_y.GetChangedEvent().RemoveAllOf(&m_changed);
}

void C3DXYZCurves::SetColor(const Core::CColor& color)
{
    if (!(color == m_color))
    {
        m_color = color;
        NotifyIfVisible();
    }
}

void C3DXYZCurves::SetPositionsCount(int count)
{
    if (count != m_positionsCount)
    {
        m_positionsCount = count;
        NotifyIfVisible();
    }
}

void C3DXYZCurves::DrawObject()
{
    // The count is stored as given and limited only here; a count below 2, negative ones included,
    // draws nothing and keeps n - 1 from being 0.
    const int n = std::min(m_positionsCount, kMaxPoints);
    if (n < 2)
    {
        return;
    }
    Controls::IParamViewerConfig& xInput = m_x.GetXConfig();
    Controls::IParamViewerConfig& yInput = m_y.GetXConfig();
    const double a0 = xInput.GetMinPosition(false);
    // Five points over [0, 1] give a step of 0.25, so both ends are sampled.
    const double da = (xInput.GetMaxPosition(false) - a0) / (n - 1);
    const double b0 = yInput.GetMinPosition(false);
    const double db = (yInput.GetMaxPosition(false) - b0) / (n - 1);
    m_points.resize(3 * static_cast<std::size_t>(n));
    double a = a0;
    double b = b0;
    // The two inputs advance together, each over its own range, so point i lies at the same
    // fraction of both.
    for (std::size_t i = 0; i < m_points.size(); i += 3, a += da, b += db)
    {
        m_points[i] = static_cast<float>(m_x.GetPositionAt(a, false));
        m_points[i + 1] = static_cast<float>(m_y.GetPositionAt(b, false));
        // Depth is the mean of the two inputs: 0.2 and 0.4 give 0.3. With equal ranges it is
        // simply the common input.
        m_points[i + 2] = static_cast<float>((a + b) / 2.0);
    }
    constexpr float kByte = 1.0f / 255.0f;
    const float red = m_color.red * kByte;
    const float green = m_color.green * kByte;
    const float blue = m_color.blue * kByte;
    // Index of the last point, where no segment starts: three points fill nine floats, last is 6,
    // and the loops run for 0 and 3.
    const std::size_t last = m_points.size() - 3;

    glBegin(GL_LINES);
    glColor4f(red, green, blue, GetOpacity());
    for (std::size_t i = 0; i < last; i += 3)
    {
        glVertex3fv(&m_points[i]);
        glVertex3fv(&m_points[i + 3]);
    }
    glEnd();

    // The base line stands at the default positions of the two output axes and runs along z.
    const float xBase = static_cast<float>(m_x.GetYConfig().GetDefaultPosition(false));
    const float yBase = static_cast<float>(m_y.GetYConfig().GetDefaultPosition(false));
    glBegin(GL_QUADS);
    glColor4f(red, green, blue, GetOpacity() * 0.5f);
    for (std::size_t i = 0; i < last; i += 3)
    {
        // The corners go base, curve, next curve point, next base, around the outline, so the
        // quad's edges do not cross by their order; i + 2 and i + 5 are the depths of the two
        // points.
        glVertex3f(xBase, yBase, m_points[i + 2]);
        glVertex3fv(&m_points[i]);
        glVertex3fv(&m_points[i + 3]);
        glVertex3f(xBase, yBase, m_points[i + 5]);
    }
    glEnd();
}
} // namespace Orvik::DataModel::GUIWidgets
