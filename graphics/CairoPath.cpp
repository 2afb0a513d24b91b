/*
 * Supplies the arc calls of the path, whose angles arrive in degrees and go to cairo in radians:
 * 180 becomes 3.14159.
 */
#include "graphics/CairoPath.h"

namespace Orvik::Graphics
{
namespace
{
constexpr double kPathRadiansPerDegree = 0.017453292519943295;
}

void CairoPath::Arc(double xc, double yc, double radius, double angle1, double angle2)
{
    cairo_arc(m_cairo, xc, yc, radius, angle1 * kPathRadiansPerDegree, angle2 * kPathRadiansPerDegree);
}

void CairoPath::ArcNegative(double xc, double yc, double radius, double angle1, double angle2)
{
    // The sweep runs towards smaller angles: from 0 to 90 it covers 270 degrees, not 90.
    cairo_arc_negative(m_cairo, xc, yc, radius, angle1 * kPathRadiansPerDegree,
                       angle2 * kPathRadiansPerDegree);
}
} // namespace Orvik::Graphics
