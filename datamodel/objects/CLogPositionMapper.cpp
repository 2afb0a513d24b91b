/*
 * Converts between value and position on a logarithmic scale, so equal steps in position multiply
 * the value by equal factors.
 */
#include "datamodel/objects/CLogPositionMapper.h"

#include "datamodel/objects/ParamValueType.h"

#include <cmath>

namespace Orvik::DataModel::Objects
{
CLogPositionMapper::CLogPositionMapper(int type, double min, double max)
    : m_type(type), m_min(min), m_max(max),
      m_scale(min != 0.0 && min != max ? 1.0 / std::log(max / min) : 1.0)
{
}

double CLogPositionMapper::ValueToPosition(double value) const
{
    // A min of 0 would make the quotient below a division by zero, so this case compares the
    // unrounded value with max.
    if (m_min == 0.0 || std::isnan(m_min))
    {
        return value == m_max ? 1.0 : 0.0;
    }
    return m_scale * std::log(RoundValueByType(value, m_min, m_max, m_type) / m_min);
}

double CLogPositionMapper::PositionToValue(double position) const
{
    // With bounds 20 and 20000, position 1/3 gives 20 * 1000^(1/3) = 200, and value 200 maps back
    // to ln(10) / ln(1000) = 1/3.
    return RoundValueByType(std::pow(m_min, 1.0 - position) * std::pow(m_max, position), m_min, m_max,
                            m_type);
}

IParamPositionMapper* CLogPositionMapper::Clone() const
{
    return new CLogPositionMapper(*this);
}
} // namespace Orvik::DataModel::Objects
