#pragma once

#include "datamodel/objects/IParamPositionMapper.h"

namespace Orvik::DataModel::Objects
{
// Maps [min, max] logarithmically onto [0, 1] (frequencies, times), quantising
// values by the value type. Meaningful for min and max of the same sign. With
// min = 0 only max maps to 1 and every other value to 0.
class CLogPositionMapper : public virtual IParamPositionMapper
{
public:
    CLogPositionMapper(int type, double min, double max);

    double ValueToPosition(double value) const override;
    double PositionToValue(double position) const override;
    IParamPositionMapper* Clone() const override;

private:
    int m_type;
    double m_min;
    double m_max;
    // 1 / ln(max / min), or 1 when min is 0 or equals max.
    double m_scale;
};
} // namespace Orvik::DataModel::Objects
