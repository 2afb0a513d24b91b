/*
 * Works out the spacing of grid lines once, in the constructor, so that drawing only has to walk
 * them.
 */
#include "skin/widgets/GridAxisLines.h"

namespace Orvik::DataModel::GUIWidgets
{
double ContinuousPositionsCount(double span)
{
    const double divisions = std::round(span / kContinuousDivisionPixels);
    // A span of 100 pixels gives 3 divisions and 4 positions; one of 10 rounds to none and gets
    // the minimum of 2.
    return divisions >= 1.0 ? divisions + 1.0 : 2.0;
}

CGridAxisLines::CGridAxisLines(double count, int length, double origin, int subdivisions)
    : m_length(length), m_last(length - 1), m_origin(LatticeOrigin(origin))
{
    m_last = std::max(m_last, 0.0);
    if (!(count > 1.0) || m_last == 0.0)
    {
        return;
    }
    m_step = 1.0 / (count - 1.0);
    const double pixels = m_step * m_last;
    if (pixels < kMinGridLineSpacing)
    {
        // With 101 positions on 201 pixels a step is 2 pixels, so it is doubled to 4.
        m_step *= std::ceil(kMinGridLineSpacing / pixels);
    }
    // So far from the axis that whole steps from it cannot be told apart:
    // no line of the lattice can be placed.
    if (!(std::abs(m_origin) < kMaxStepsFromOrigin * m_step))
    {
        m_step = 0.0;
        return;
    }
    if (subdivisions > 0)
    {
        m_subdivisions = subdivisions;
        m_spacing = m_step * m_last / (m_subdivisions + 1.0);
        if (m_spacing < kMinGridLineSpacing)
        {
            m_subdivisions = std::max(0.0, std::floor(m_step * m_last / kMinGridLineSpacing) - 1.0);
            m_spacing = m_step * m_last / (m_subdivisions + 1.0);
        }
    }
}
} // namespace Orvik::DataModel::GUIWidgets
