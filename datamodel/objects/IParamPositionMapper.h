#pragma once

namespace Orvik::DataModel::Objects
{
// Converts between a parameter's value and the normalised 0..1 position of
// hosts, controllers and widgets. Neither direction clamps: values outside the
// parameter's range give positions outside [0, 1] and the reverse.
class IParamPositionMapper
{
public:
    virtual double ValueToPosition(double value) const = 0;
    virtual double PositionToValue(double position) const = 0;
    // A new mapper of the same kind and settings; the caller owns it.
    virtual IParamPositionMapper* Clone() const = 0;
    virtual ~IParamPositionMapper() = default;
};
} // namespace Orvik::DataModel::Objects
