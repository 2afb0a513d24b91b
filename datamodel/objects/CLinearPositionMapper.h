#pragma once

#include "datamodel/objects/IParamPositionMapper.h"

namespace Orvik::DataModel::Objects
{
// Maps [min, max] linearly onto [0, 1], quantising values by the parameter's
// value type. A range of zero or NaN counts as 1 so that no division by zero
// happens: with min = max, value v gives position v - min and every position
// gives min.
class CLinearPositionMapper : public virtual IParamPositionMapper
{
public:
    CLinearPositionMapper(int type, double min, double max);

    double ValueToPosition(double value) const override;
    double PositionToValue(double position) const override;
    IParamPositionMapper* Clone() const override;

    // Kept in step by the owning parameter description.
    void SetMin(double min);
    void SetMax(double max);
    void SetType(int type);

private:
    void UpdateRange();

    int m_type;
    double m_min;
    double m_max;
    double m_range;
};
} // namespace Orvik::DataModel::Objects
