/*
 * Converts between a parameter's value and its position along a straight line between two bounds.
 * The divisor is cached, so a change to either bound must go through UpdateRange, whereas the type
 * is read afresh in each conversion.
 */
#include "datamodel/objects/CLinearPositionMapper.h"

#include "datamodel/objects/ParamValueType.h"

#include <cmath>

namespace Orvik::DataModel::Objects
{
CLinearPositionMapper::CLinearPositionMapper(int type, double min, double max)
    : m_type(type), m_min(min), m_max(max), m_range(1.0)
{
    UpdateRange();
}

double CLinearPositionMapper::ValueToPosition(double value) const
{
    // With bounds -10 and 30, value 10 gives (10 + 10) / 40 = 0.5.
    return (RoundValueByType(value, m_min, m_max, m_type) - m_min) / m_range;
}

double CLinearPositionMapper::PositionToValue(double position) const
{
    // Uses the true difference and not m_range, whose substitute of 1 would add the position to
    // min when the bounds are equal.
    return RoundValueByType((m_max - m_min) * position + m_min, m_min, m_max, m_type);
}

IParamPositionMapper* CLinearPositionMapper::Clone() const
{
    return new CLinearPositionMapper(*this);
}

void CLinearPositionMapper::SetMin(double min)
{
    m_min = min;
    UpdateRange();
}

void CLinearPositionMapper::SetMax(double max)
{
    m_max = max;
    UpdateRange();
}

void CLinearPositionMapper::SetType(int type)
{
    m_type = type;
}

void CLinearPositionMapper::UpdateRange()
{
    const double range = m_max - m_min;
    m_range = (range == 0.0 || std::isnan(range)) ? 1.0 : range;
}
} // namespace Orvik::DataModel::Objects
