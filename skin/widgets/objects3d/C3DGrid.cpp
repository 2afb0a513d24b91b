/*
 * Draws a reference lattice through the default positions of three parameter axes. Each axis is
 * reduced to a range, an origin and a bounded step, and its lattice positions are then walked
 * outwards from the origin, each giving one line in each of two planes. Changes to an axis
 * configuration arrive through m_changed and end in NotifyIfVisible.
 */
#include "skin/widgets/objects3d/C3DGrid.h"

#include "skin/widgets/objects3d/AxisSampling.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{
// Eleven positions make ten intervals, so the step is 0.1 when the axis shows at most one visible
// position.
constexpr int kDefaultLattice = 11;

// One axis of the lattice: its range, its origin and its step.
struct CLatticeAxis
{
    float start = 0.0f;
    float end = 0.0f;
    float origin = 0.0f;
    double step = 0.0;
    int count = 0;
};

CLatticeAxis MakeAxis(const Controls::IParamViewerConfig& config)
{
    CLatticeAxis axis;
    const CAxisSampling sampling = SampleAxis(config, kDefaultLattice);
    axis.count = sampling.count;
    axis.start = static_cast<float>(config.GetMinPosition(false));
    axis.end = static_cast<float>(config.GetMaxPosition(false));
    axis.origin = static_cast<float>(config.GetDefaultPosition(false));
    // Below two positions the step stays 0; DrawObject checks the count before using it.
    if (axis.count > 1)
    {
        // The sample count alone does not limit the lines, since the step may follow the visible
        // positions; this bounds them by the actual range.
        axis.step = BoundLatticeStep(sampling.step, axis.start, axis.end);
    }
    return axis;
}

// Calls draw for each lattice position origin + k step within the range,
// with a quarter-step tolerance at both ends: upwards from the origin, then
// downwards. Positions before the range are skipped, not walked.
template <class Draw> void ForEachLatticePosition(const CLatticeAxis& axis, Draw draw)
{
    // Beyond this many steps from the origin one more step may not change a
    // double: such a range cannot be reached by whole steps.
    constexpr double kMaxSteps = 0x1p45;
    // Written as a negated "less than" so that a NaN, or a step of 0, also ends here instead of
    // reaching the divisions and loops below.
    if (!(std::abs(axis.start - axis.origin) < kMaxSteps * axis.step &&
          std::abs(axis.end - axis.origin) < kMaxSteps * axis.step))
    {
        return;
    }
    // The tolerance keeps a line at the end of the range when rounding puts its position slightly
    // outside.
    const double quarter = axis.step / 4.0;
    const double low = axis.start - quarter;
    const double high = axis.end + quarter;
    // Range start 0.5, origin 0 and step 0.1 give low 0.475 and ceil(4.75) = 5, so the walk begins
    // at 0.5. An origin inside the range gives 0 and is drawn itself.
    const double first = std::max(0.0, std::ceil((low - axis.origin) / axis.step));
    // Each position is computed from k rather than by adding steps, so rounding errors do not
    // build up along the axis.
    for (double k = first, p = axis.origin + k * axis.step; p < high; ++k, p = axis.origin + k * axis.step)
    {
        draw(static_cast<float>(p));
    }
    // Starts at -1 at the highest so that the origin is not drawn twice. Origin 1, range end 0.5
    // and step 0.1 give floor(-4.75) = -5, again 0.5.
    const double last = std::min(-1.0, std::floor((high - axis.origin) / axis.step));
    for (double k = last, p = axis.origin + k * axis.step; p > low; --k, p = axis.origin + k * axis.step)
    {
        draw(static_cast<float>(p));
    }
}

void Line(float x0, float y0, float z0, float x1, float y1, float z1)
{
    glVertex3f(x0, y0, z0);
    glVertex3f(x1, y1, z1);
}
} // namespace

C3DGrid::C3DGrid(const Objects::IConstParamInfo* x, const Objects::IConstParamInfo* y,
                 const Objects::IConstParamInfo* z)
    : m_x(x), m_y(y), m_z(z), m_changed(this, &C3DGrid::NotifyIfVisible)
{
    m_x.GetChangedEvent().Connect(&m_changed);
    m_y.GetChangedEvent().Connect(&m_changed);
    m_z.GetChangedEvent().Connect(&m_changed);
}

C3DGrid::~C3DGrid()
{
    // The commands are removed while the configurations still exist; m_changed is the last member
    // and is destroyed before them.
    m_x.GetChangedEvent().RemoveAllOf(&m_changed);
    m_y.GetChangedEvent().RemoveAllOf(&m_changed);
    m_z.GetChangedEvent().RemoveAllOf(&m_changed);
}

void C3DGrid::DrawObject()
{
    const CLatticeAxis x = MakeAxis(m_x);
    const CLatticeAxis y = MakeAxis(m_y);
    const CLatticeAxis z = MakeAxis(m_z);
    // All three axes must be drawable, because the lines of each one run along the other two.
    if (x.count <= 1 || y.count <= 1 || z.count <= 1)
    {
        return;
    }
    constexpr float kByte = 1.0f / 255.0f;
    glColor4f(m_color.red * kByte, m_color.green * kByte, m_color.blue * kByte, GetOpacity());
    glBegin(GL_LINES);
    // Each x position gives a line along y in the plane z = origin and one along z in the plane y
    // = origin; the y and z passes below do likewise, so each plane gets lines in both directions.
    ForEachLatticePosition(x,
                           [&](float p)
                           {
                               Line(p, y.start, z.origin, p, y.end, z.origin);
                               Line(p, y.origin, z.start, p, y.origin, z.end);
                           });
    ForEachLatticePosition(y,
                           [&](float p)
                           {
                               Line(x.start, p, z.origin, x.end, p, z.origin);
                               Line(x.origin, p, z.start, x.origin, p, z.end);
                           });
    ForEachLatticePosition(z,
                           [&](float p)
                           {
                               Line(x.origin, y.start, p, x.origin, y.end, p);
                               Line(x.start, y.origin, p, x.end, y.origin, p);
                           });
    glEnd();
}
} // namespace Orvik::DataModel::GUIWidgets
